/*
 * Turns a string, a list of matched positions and a highlight switch into the styled rich text of
 * one label. Each setter stores its value and renders again, unless nothing changed. `BuildRuns`
 * depends on its arguments alone: it cuts the text by weight first and by symbol second, and
 * `Render` writes each run that has text as one styled span.
 */
#include "Korvane/Overlay/CommandSearch/CommandItemTextBlock.h"

#include <set>

#include <QHBoxLayout>

#include "AppLogic/UI.Controls/SymbolSpans.h"
#include "Platform.UI/ApplicationStyle.h"

namespace Korvane::Overlay::CommandSearch {

using UI::Controls::SymbolSpans;

CommandItemTextBlock::CommandItemTextBlock(QWidget* parent) : QWidget(parent), textBlock(new QLabel(this)) {
  textBlock->setObjectName("textBlock");
  textBlock->setTextFormat(Qt::RichText);  // built here from escaped runs only
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(textBlock);
}

void CommandItemTextBlock::SetText(std::optional<std::string> value) {
  if (value == _text) return;
  _text = std::move(value);
  Render();
}

void CommandItemTextBlock::SetMatchingIndices(std::optional<std::vector<std::int32_t>> value) {
  if (value == _matchingIndices) return;
  _matchingIndices = std::move(value);
  Render();
}

void CommandItemTextBlock::SetHighlightMatchingIndices(bool value) {
  if (value == _highlightMatchingIndices) return;
  _highlightMatchingIndices = value;
  Render();
}

// "Save" with the indices 0 and 2 gives an empty normal run, bold "S", normal "a", bold "v" and
// normal "e".
std::vector<CommandItemTextBlock::Run> CommandItemTextBlock::BuildRuns(
    const QString& text, const std::optional<std::vector<std::int32_t>>& indices, bool highlight) {
  // Bold first: a normal run before each matched character (empty ones too), the character alone.
  std::vector<Run> weighted;
  if (indices && highlight) {
    // A set makes the order of the indices and any duplicates irrelevant.
    const std::set<std::int32_t> matched(indices->begin(), indices->end());
    QString collected;
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (!matched.contains(static_cast<std::int32_t>(i))) {
        collected += text[i];
        continue;
      }
      // Two matches side by side put an empty run between them; it stays in the result, and
      // `Render` skips it.
      weighted.push_back({collected, false, false});
      collected.clear();
      weighted.push_back({QString(text[i]), true, false});
    }
    if (!collected.isEmpty()) weighted.push_back({collected, false, false});
  } else {
    weighted.push_back({text, false, false});
  }
  // Then each run is cut where symbols and ordinary characters meet; a surrogate pair stays whole.
  std::vector<Run> runs;
  for (const Run& run : weighted) {
    if (run.text.isEmpty()) {
      runs.push_back(run);
      continue;
    }
    // The symbol flag is a placeholder until the first character sets it, so `started` keeps it
    // from causing a cut.
    Run piece{{}, run.bold, false};
    bool started = false;
    for (const char32_t code : run.text.toUcs4()) {
      const bool symbol = SymbolSpans::IsSymbol(code);
      if (started && symbol != piece.symbol) {
        runs.push_back(piece);
        piece = Run{{}, run.bold, symbol};
      }
      piece.symbol = symbol;
      piece.text += QString::fromUcs4(&code, 1);
      started = true;
    }
    // The last piece has at least one character, since empty runs were passed on above.
    runs.push_back(piece);
  }
  return runs;
}

void CommandItemTextBlock::Render() {
  ++_renderCount;
  if (!_text) {
    _runs.clear();
    textBlock->setText(QString());
    return;
  }
  _runs = BuildRuns(QString::fromStdString(*_text), _matchingIndices, _highlightMatchingIndices);
  // A font sized in pixels reports a point size of -1, so 10 points stand in.
  const double size = font().pointSizeF() > 0 ? font().pointSizeF() : 10.0;
  const QString symbolFamily = Platform::UI::ApplicationStyle::SymbolThemeFontFamily();
  QString html;
  for (const Run& run : _runs) {
    if (run.text.isEmpty()) continue;
    // Runs may begin or end with a space, which would otherwise be collapsed where spans meet.
    QString style = QString("white-space: pre; font-weight: %1;").arg(run.bold ? 700 : 400);
    if (run.symbol && !symbolFamily.isEmpty())
      style += QString(" font-family: '%1', '%2'; font-size: %3pt;").arg(symbolFamily, font().family()).arg(size * 0.85, 0, 'f', 2);
    // Filling both places in one call keeps a "%1" inside the text from being taken for a
    // placeholder.
    html += QString("<span style=\"%1\">%2</span>").arg(style, run.text.toHtmlEscaped());
  }
  textBlock->setText(html);
}

}  // namespace Korvane::Overlay::CommandSearch
