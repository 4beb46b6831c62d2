/*
 * Converts plain text into rich text for a single label, with a separate font for symbol
 * characters. Each rebuild splits the text into spans and produces the run list and the markup in
 * the same loop, so the two agree. Font values are read only during a rebuild.
 */
#include "UI.Controls/SymbolTextBlock.h"

#include <QVBoxLayout>

#include "AppLogic/UI.Controls/SymbolSpans.h"
#include "Platform.UI/ApplicationStyle.h"

namespace Korvane::UI::Controls {

SymbolTextBlock::SymbolTextBlock(QWidget* parent) : QWidget(parent), textBlock(new QLabel(this)) {
  textBlock->setObjectName("textBlock");
  textBlock->setTextFormat(Qt::RichText);  // built here from escaped runs only
  textBlock->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(textBlock);
}

void SymbolTextBlock::SetText(std::optional<std::string> value) {
  _text = std::move(value);
  Update();
}

void SymbolTextBlock::Update() {
  _runs.clear();
  // pointSizeF() is -1 for a font sized in pixels; 10 points stand in then.
  const double size = font().pointSizeF() > 0 ? font().pointSizeF() : 10.0;
  const int weight = font().weight();
  const QString symbolFamily = Platform::UI::ApplicationStyle::SymbolThemeFontFamily();
  QString html;
  for (const Span& span : SymbolSpans::Build(_text.value_or(""))) {
    const bool symbol = span.kind == Span::Kind::Symbol;
    // At a base of 10 points a symbol run gets 8.5, written as 8.50pt below.
    Run run{QString::fromStdString(span.text), symbol ? symbolFamily : QString(), symbol ? size * 0.85 : size, weight};
    // The control's own family stays the fallback for characters the symbol font lacks.
    QString families = run.fontFamily.isEmpty() ? QString("'%1'").arg(font().family())
                                                : QString("'%1', '%2'").arg(run.fontFamily, font().family());
    // The text is filled in last, so a "%1" typed in it is not taken for a placeholder. The
    // pre-wrap style keeps repeated spaces and line breaks that HTML would collapse.
    html += QString("<span style=\"font-family: %1; font-size: %2pt; font-weight: %3; white-space: pre-wrap;\">%4</span>")
                .arg(families)
                .arg(run.pointSize, 0, 'f', 2)
                .arg(weight)
                .arg(run.text.toHtmlEscaped());
    _runs.push_back(std::move(run));
  }
  textBlock->setText(html);
}

}  // namespace Korvane::UI::Controls
