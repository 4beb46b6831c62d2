/*
 * Fills the shared four-column grid with hex digits, Backspace in the top right corner and Done
 * below it, spanning rows 1 to 5, then binds the buttons to the state.
 */
#include "Korvane/Overlay/Numpad/Layouts/HexNumpadLayout.h"

#include <QGridLayout>

namespace Korvane::Overlay::Numpad::Layouts {

using B = ModelCore::NumpadButtonID;

HexNumpadLayout::HexNumpadLayout(std::shared_ptr<CalculatorNumpadViewModel> viewModel)
    : NumpadLayoutBase(std::move(viewModel)) {
  for (int column = 0; column < 4; ++column) _grid->setColumnStretch(column, 1);
  AddButton(B::HexD, "D", 0, 0);
  AddButton(B::HexE, "E", 0, 1);
  AddButton(B::HexF, "F", 0, 2);
  AddButton(B::Backspace, QStringLiteral("\u232B"), 0, 3);
  AddButton(B::HexA, "A", 1, 0);
  AddButton(B::HexB, "B", 1, 1);
  AddButton(B::HexC, "C", 1, 2);
  AddButton(B::Done, QStringLiteral("\u2713"), 1, 3, 5, 1);
  const B digits[] = {B::Number7, B::Number8, B::Number9, B::Number4, B::Number5,
                      B::Number6, B::Number1, B::Number2, B::Number3};
  // The label is the enum value itself, so Number1 to Number9 must have the values 1 to 9. Index
  // 4, Number5, lands in row 2 + 4 / 3 = 3, column 4 % 3 = 1.
  for (int i = 0; i < 9; ++i) AddButton(digits[i], QString::number(static_cast<int>(digits[i])), 2 + i / 3, i % 3);
  AddButton(B::HexFF, "FF", 5, 0);
  AddButton(B::Number0, "0", 5, 1);
  AddButton(B::Hex00, "00", 5, 2);
  BindToState();
}

}  // namespace Korvane::Overlay::Numpad::Layouts
