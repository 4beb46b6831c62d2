/*
 * Builds the button grid shared by the digit and denominator layouts and keeps it in step with the
 * calculator's state. The constructor makes each button once, several of them in the same cells;
 * ApplyState then only colours, shows, hides and moves them. The upper rows stay put, while the
 * bottom row is divided anew from the separators the state offers next. The two concrete layouts
 * differ in their nine number keys and in whether they have Next and Minutes.
 */
#include "Korvane/Overlay/Numpad/Layouts/DigitNumpadLayout.h"

#include <vector>

#include <QGridLayout>
#include <QPainter>
#include <QPixmap>

#include "Korvane/Overlay/Numpad/Layouts/DenominatorNumpadLayout.h"
#include "ModelCore/MTNumpadButtonIDExtensions.h"
#include "ModelCore/NumberFormatter.h"
#include "Platform.UI/Bindings.h"
#include "Platform.UI/Texts.h"

namespace Korvane::Overlay::Numpad::Layouts {

using B = ModelCore::NumpadButtonID;
using ModelCore::MTNumpadButtonIDExtensions;
using ModelCore::NumpadSeparator;

namespace {

QString KeyText(B key) {
  switch (key) {
    case B::Number16: return "16";
    case B::Number32: return "32";
    case B::Number64: return "64";
    case B::Number128: return "128";
    case B::Number256: return "256";
    case B::Number512: return "512";
    // Prints the id's numeric value, so a key may fall through to here only if that value is the
    // number on it, as for the single digits. Other number keys need a case above.
    default: return QString::number(static_cast<int>(key));
  }
}

// The fraction key's icon: two places for numbers over and under a fraction bar, in the key's colour.
QIcon FractionIcon(const QColor& color) {
  QPixmap pixmap(28, 28);
  // A new pixmap starts with undefined contents, so it is cleared before drawing.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(color, 1.6));
  // The drawing is symmetrical about the bar at height 14: this box ends at 10.5 and the lower one
  // starts at 17.5, each 3.5 away.
  painter.drawRoundedRect(QRectF(9.5, 2.5, 9, 8), 1.5, 1.5);
  painter.drawLine(QPointF(5, 14), QPointF(23, 14));
  painter.drawRoundedRect(QRectF(9.5, 17.5, 9, 8), 1.5, 1.5);
  return QIcon(pixmap);
}

}  // namespace

DigitFrameNumpadLayout::DigitFrameNumpadLayout(std::shared_ptr<CalculatorNumpadViewModel> viewModel,
                                               ModelCore::NumpadLayout type, const std::array<B, 9>& keys,
                                               bool withNextAndMinutes)
    : NumpadLayoutBase(std::move(viewModel)), _type(type) {
  // Seven columns, the first twice as wide: the upper keys span two each, while the bottom row
  // splits into the zero, up to four separators and the slash.
  _grid->setColumnStretch(0, 2);
  _grid->setColumnMinimumWidth(0, kButtonWidth);
  for (int column = 1; column < kColumns; ++column) {
    _grid->setColumnStretch(column, 1);
    // Two narrow columns and the spacing between them are as wide as one button: twice (width -
    // spacing) / 2, plus the spacing, gives the width.
    _grid->setColumnMinimumWidth(column, (kButtonWidth - kSpacing) / 2);
  }
  // Maps one of four key positions to grid columns: position 0 is the wide column 0, and position
  // 2 starts at column 2 * 2 - 1 = 3 and covers 3 and 4.
  const auto addUpper = [&](B tag, const QString& text, int row, int position) {
    return AddButton(tag, text, row, position == 0 ? 0 : 2 * position - 1, 1, position == 0 ? 1 : 2);
  };
  addUpper(B::Backspace, QStringLiteral("\u232B"), 0, 0);
  addUpper(B::Negate, QStringLiteral("\u00B1"), 0, 1);
  addUpper(B::Divide, QStringLiteral("\u00F7"), 0, 2);
  addUpper(B::Multiply, QStringLiteral("\u00D7"), 0, 3);
  // The keys come in reading order, three to a row from the top, so keys[0] sits right under
  // Backspace.
  for (int i = 0; i < 3; ++i) addUpper(keys[i], KeyText(keys[i]), 1, i);
  addUpper(B::Minus, QStringLiteral("\u2212"), 1, 3);
  for (int i = 3; i < 6; ++i) addUpper(keys[i], KeyText(keys[i]), 2, i - 3);
  addUpper(B::Plus, QStringLiteral("+"), 2, 3);
  for (int i = 6; i < 9; ++i) addUpper(keys[i], KeyText(keys[i]), 3, i - 6);
  addUpper(B::Equal, QStringLiteral("="), 3, 3);
  // Shares its cell with Equal; ApplyState shows one of the two, depending on whether the value
  // can be committed.
  addUpper(B::Done, QStringLiteral("\u2713"), 3, 3);
  AddButton(B::Number0, QStringLiteral("0"), kSeparatorRow, 0, 1, ZeroButtonSpan(NumpadSeparator::None));
  using Platform::UI::Tr;
  // From here on the separators are all put at column 4 for a start. ApplyState gives those it
  // shows a place of their own.
  AddButton(B::Feet, Tr("Overlay.OrientationCubeMenu.UnitsMenu.Units.Abbreviations.ft"), kSeparatorRow, 4, 1, 3);
  AddButton(B::Inches, Tr("Overlay.OrientationCubeMenu.UnitsMenu.Units.Abbreviations.inc"), kSeparatorRow, 4, 1, 3);
  AddButton(B::DecimalSeparator, DecimalSeparator(), kSeparatorRow, 4, 1, 3);
  AddButton(B::Slash, QStringLiteral("/"), kSeparatorRow, SlashButtonColumn(NumpadSeparator::None), 1,
            SlashButtonSpan(NumpadSeparator::None));
  if (withNextAndMinutes) AddButton(B::Next, QStringLiteral("\u2192"), kSeparatorRow, 4, 1, 3);
  auto* fraction = AddButton(B::Fraction, QString(), kSeparatorRow, 4, 1, 3);
  fraction->setIconSize(QSize(22, 22));
  AddButton(B::Colon, QStringLiteral(":"), kSeparatorRow, 4, 1, 3);
  AddButton(B::Degrees, QStringLiteral("\u00B0"), kSeparatorRow, 4, 1, 3);
  if (withNextAndMinutes) AddButton(B::Minutes, QStringLiteral("'"), kSeparatorRow, 4, 1, 3);
  // Comes last because ApplyState looks buttons up by id and uses most of them without a null
  // check.
  BindToState();
}

QString DigitFrameNumpadLayout::DecimalSeparator() const {
  return QString::fromStdString(ModelCore::NumberFormatter::GetDecimalSeparator());
}

// A separator is visible if it is any of the three the state offers next, whichever rank it has.
bool DigitFrameNumpadLayout::SeparatorButtonVisibility(const ModelCore::MTCalculatorNumpadState& state,
                                                       B separatorButton) const {
  for (const auto separator : {state.nextPrimarySeparator, state.nextSecondarySeparator, state.nextTertiarySeparator})
    if (MTNumpadButtonIDExtensions::FromSeparator(separator) == separatorButton) return true;
  return false;
}

QColor DigitFrameNumpadLayout::SeparatorButtonForeground(const ModelCore::MTCalculatorNumpadState& state,
                                                         B separatorButton) const {
  return ViewModel()->IsButtonEnabled(separatorButton, state) ? DefaultNumpadForeground : DisabledNumpadForeground;
}

// Marks the key of the operation in progress; the other operation keys get the default background.
QColor DigitFrameNumpadLayout::OperationBackground(B buttonID, const ModelCore::MTCalculatorNumpadState& state) const {
  return state.currentOperation == MTNumpadButtonIDExtensions::GetAsOperation(buttonID) ? ActiveNumpadBackground
                                                                                       : DefaultNumpadBackground;
}

// This and the two slash functions divide the seven columns together and must change together.
// Without a secondary separator the zero takes 0 to 3 and the slash 4 to 6; with one, the zero
// takes 0, the slash 5 and 6, and columns 1 to 4 are free for others.
int DigitFrameNumpadLayout::ZeroButtonSpan(NumpadSeparator secondarySeparator) {
  return secondarySeparator == NumpadSeparator::None ? 4 : 1;
}
int DigitFrameNumpadLayout::SlashButtonColumn(NumpadSeparator secondarySeparator) {
  return secondarySeparator == NumpadSeparator::None ? 4 : 5;
}
int DigitFrameNumpadLayout::SlashButtonSpan(NumpadSeparator secondarySeparator) {
  return secondarySeparator == NumpadSeparator::None ? 3 : 2;
}

void DigitFrameNumpadLayout::ApplyState(const ModelCore::MTCalculatorNumpadState& state) {
  using Platform::UI::ShowIf;
  for (const auto operation : {B::Divide, B::Multiply, B::Minus, B::Plus})
    Button(operation)->SetColors(OperationBackground(operation, state), DefaultNumpadForeground);
  ShowIf(Button(B::Equal), !state.isValueCommitable);
  ShowIf(Button(B::Done), state.isValueCommitable);
  ColorDoneButton(state);

  const int zeroSpan = ZeroButtonSpan(state.nextSecondarySeparator);
  PlaceButton(Button(B::Number0), kSeparatorRow, 0, 1, zeroSpan);
  auto* slash = Button(B::Slash);
  const bool slashShown = SeparatorButtonVisibility(state, B::Slash);
  ShowIf(slash, slashShown);
  PlaceButton(slash, kSeparatorRow, SlashButtonColumn(state.nextSecondarySeparator), 1,
              SlashButtonSpan(state.nextSecondarySeparator));

  // The other separators shown share the room between the zero and the slash.
  std::vector<NumpadButton*> shown;
  ForEachButton([&](NumpadButton* button) {
    const auto tag = button->Tag();
    // Relies on the order of the ids: whatever lies below DecimalSeparator is not treated as a
    // separator and keeps its place. The slash has been placed already.
    if (tag < B::DecimalSeparator || tag == B::Slash) return;
    const bool visible = SeparatorButtonVisibility(state, tag);
    ShowIf(button, visible);
    if (visible) shown.push_back(button);
  });
  const int start = zeroSpan;
  // A hidden slash gives its columns to the others.
  const int end = slashShown ? SlashButtonColumn(state.nextSecondarySeparator) : kColumns;
  const int count = static_cast<int>(shown.size());
  for (int i = 0, column = start; i < count; ++i) {
    // Equal shares, with the last button taking what the division leaves. With a secondary
    // separator and the slash shown, two others get (5 - 1) / 2 = 2 columns each, at 1 and 3; with
    // the slash hidden they get (7 - 1) / 2 = 3, at 1 and 4. A span never falls below one column.
    const int span = std::max(1, i + 1 == count ? end - column : (end - start) / count);
    PlaceButton(shown[static_cast<std::size_t>(i)], kSeparatorRow, column, 1, span);
    column += span;
  }

  if (auto* fraction = Button(B::Fraction)) {
    const QColor color = SeparatorButtonForeground(state, B::Fraction);
    // The icon is a pixmap with its colour painted in, so it is drawn again when the colour
    // changes, but not on each state.
    if (color != _fractionIconColor) {
      _fractionIconColor = color;
      fraction->setIcon(FractionIcon(color));
    }
  }
}

DigitNumpadLayout::DigitNumpadLayout(std::shared_ptr<CalculatorNumpadViewModel> viewModel)
    : DigitFrameNumpadLayout(std::move(viewModel), ModelCore::NumpadLayout::Digit,
                             {B::Number7, B::Number8, B::Number9, B::Number4, B::Number5, B::Number6, B::Number1,
                              B::Number2, B::Number3},
                             true) {}

// Powers of two grow from the bottom row up, as digits do on the digit layout: 2, 4, 8, then 16,
// 32, 64, then 128, 256, 512.
DenominatorNumpadLayout::DenominatorNumpadLayout(std::shared_ptr<CalculatorNumpadViewModel> viewModel)
    : DigitFrameNumpadLayout(std::move(viewModel), ModelCore::NumpadLayout::Denominator,
                             {B::Number128, B::Number256, B::Number512, B::Number16, B::Number32, B::Number64,
                              B::Number2, B::Number4, B::Number8},
                             false) {}

}  // namespace Korvane::Overlay::Numpad::Layouts
