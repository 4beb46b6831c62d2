/*
 * Shows a text whole when it fits, and otherwise shortens its middle so that the start and the
 * last characters stay readable. Setting the text splits off the tail and measures the full width;
 * that width against the control's width then selects one of three visual states. The labels are
 * filled from that state, on each new text and on each change of width. An empty text selects the
 * placeholder.
 */
#include "UI.Controls/TextBlockWithCenterEllipsis.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QResizeEvent>

#include "Platform.UI/VisualStateManager.h"

namespace Korvane::UI::Controls {

using Platform::UI::VisualStateManager;

namespace {
constexpr const char* kStates = "TextStates";
}

TextBlockWithCenterEllipsis::TextBlockWithCenterEllipsis(QWidget* parent)
    : QWidget(parent),
      mainGrid(new QWidget(this)),
      textLeftPortion(new QLabel(mainGrid)),
      textRightPortion(new QLabel(mainGrid)),
      placeholderTextBlock(new QLabel(mainGrid)) {
  mainGrid->setObjectName("mainGrid");
  textLeftPortion->setObjectName("textLeftPortion");
  textRightPortion->setObjectName("textRightPortion");
  placeholderTextBlock->setObjectName("placeholderTextBlock");
  for (QLabel* label : {textLeftPortion, textRightPortion, placeholderTextBlock}) {
    label->setTextFormat(Qt::PlainText);
    // Ignored lets a label become narrower than its text; otherwise the labels would hold the
    // control at full text width and nothing would be cut. The tail gets a fixed policy below, as
    // its width is set explicitly.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  textRightPortion->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  VisualStateManager::DefineGroup(this, kStates, {"PlaceholderVisible", "TextFits", "TextNotFits"});
  auto* row = new QHBoxLayout(mainGrid);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(textLeftPortion, 1);
  row->addWidget(textRightPortion);
  row->addWidget(placeholderTextBlock, 1);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(mainGrid);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  SetPlaceholderForeground(_placeholderForeground);
  UpdateState(width());
}

void TextBlockWithCenterEllipsis::SetText(std::optional<std::string> value) {
  _text = std::move(value);
  const QString text = QString::fromStdString(_text.value_or(""));
  // The last nine characters (a pair of surrogates is one); a short text leaves no tail behind from
  // a longer one.
  qsizetype tailStart = text.size();
  int characters = 0;
  while (tailStart > 0 && characters < kVisibleCharacterCountOnTheRight) {
    --tailStart;
    // Stepping over both halves of a surrogate pair keeps the cut from splitting one character.
    if (tailStart > 0 && text[tailStart].isLowSurrogate() && text[tailStart - 1].isHighSurrogate()) --tailStart;
    ++characters;
  }
  // With nine characters kept, "document-2024.txt" splits at 8 into "document" and "-2024.txt". A
  // text of nine or fewer reaches position 0 and gets no separate tail.
  const bool longer = characters == kVisibleCharacterCountOnTheRight && tailStart > 0;
  textRightPortion->setText(longer ? text.mid(tailStart) : QString());
  _headLength = longer ? tailStart : text.size();
  _leftText = text;
  _desiredWidthForText = QFontMetricsF(font()).horizontalAdvance(text);
  // The size hint depends on the text, so the parent layout has to ask for it again.
  updateGeometry();
  UpdateState(width());
}

void TextBlockWithCenterEllipsis::SetPlaceholderText(std::optional<std::string> value) {
  _placeholderText = std::move(value);
  placeholderTextBlock->setText(QString::fromStdString(_placeholderText.value_or("")));
}

void TextBlockWithCenterEllipsis::SetPlaceholderForeground(QColor value) {
  _placeholderForeground = value;
  // A style sheet, so that the application's style sheet cannot reset it on polish.
  placeholderTextBlock->setStyleSheet(QString("color: %1;").arg(value.name(QColor::HexArgb)));
}

void TextBlockWithCenterEllipsis::SetTextAlignment(Qt::Alignment value) {
  _textAlignment = value;
  textLeftPortion->setAlignment(value | Qt::AlignVCenter);
}

QString TextBlockWithCenterEllipsis::State() const { return VisualStateManager::CurrentState(this, kStates); }

void TextBlockWithCenterEllipsis::UpdateState(int width) {
  // An empty text selects the placeholder whatever the width, and a text exactly as wide as the
  // control still fits.
  const char* state = _leftText.isEmpty() ? "PlaceholderVisible" : _desiredWidthForText > width ? "TextNotFits" : "TextFits";
  VisualStateManager::GoToState(this, state, false);
  ShowState();
}

void TextBlockWithCenterEllipsis::ShowState() {
  const QString state = State();
  placeholderTextBlock->setVisible(state == "PlaceholderVisible");
  textLeftPortion->setVisible(state != "PlaceholderVisible");
  const bool cut = state == "TextNotFits";
  // The tail is empty for a text too short to split; the left label then elides the whole text at
  // its end.
  textRightPortion->setVisible(cut && !textRightPortion->text().isEmpty());
  if (!cut) {
    // An earlier cut may have left a shortened text in the label, so the full one is put back.
    textLeftPortion->setText(_leftText);
    return;
  }
  // The start up to an ellipsis, in the room the tail leaves.
  const QFontMetrics metrics(textLeftPortion->font());
  // isVisibleTo answers for this control alone, so the tail is measured even while the window is
  // not yet on screen.
  const int tail = textRightPortion->isVisibleTo(this) ? metrics.horizontalAdvance(textRightPortion->text()) + 1 : 0;
  textRightPortion->setFixedWidth(tail);
  const QString head = tail > 0 ? _leftText.left(_headLength) : _leftText;
  // In a control narrower than the tail the remaining room would be negative; with a width of 30
  // and a tail of 60 it becomes 0.
  textLeftPortion->setText(metrics.elidedText(head, Qt::ElideRight, std::max(0, width() - tail)));
  // elidedText adds no ellipsis when the head alone fits, so one is appended to mark the join with
  // the tail.
  if (tail > 0 && !textLeftPortion->text().endsWith(QChar(0x2026))) textLeftPortion->setText(textLeftPortion->text() + QChar(0x2026));
}

void TextBlockWithCenterEllipsis::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only a change of width can change what fits.
  if (event->size().width() != event->oldSize().width()) UpdateState(event->size().width());
}

QSize TextBlockWithCenterEllipsis::sizeHint() const {
  QFontMetrics metrics(font());
  // Rounding up and adding two pixels lets the text fit at its own hint: 100.3 becomes 101, then
  // 103.
  const int width = _leftText.isEmpty() ? metrics.horizontalAdvance(placeholderTextBlock->text()) : int(std::ceil(_desiredWidthForText));
  return {width + 2, metrics.height() + 2};
}

// The small minimum width allows a layout to squeeze the control, which is what brings the
// shortened form into use.
QSize TextBlockWithCenterEllipsis::minimumSizeHint() const { return {20, QFontMetrics(font()).height() + 2}; }

}  // namespace Korvane::UI::Controls
