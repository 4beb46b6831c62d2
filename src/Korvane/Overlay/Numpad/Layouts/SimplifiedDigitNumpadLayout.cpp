/*
 * Lays out the digits in three columns with Backspace and Done in the fourth, Done spanning rows 1
 * to 3. On each state change the bottom row is arranged anew: the zero grows or shrinks and the
 * colon is shown or hidden.
 */
#include "Korvane/Overlay/Numpad/Layouts/SimplifiedDigitNumpadLayout.h"

#include <QGridLayout>

#include "ModelCore/MTNumpadButtonIDExtensions.h"

namespace Korvane::Overlay::Numpad::Layouts {

using B = ModelCore::NumpadButtonID;
using ModelCore::NumpadSeparator;

SimplifiedDigitNumpadLayout::SimplifiedDigitNumpadLayout(std::shared_ptr<CalculatorNumpadViewModel> viewModel)
    : NumpadLayoutBase(std::move(viewModel)) {
  for (int column = 0; column < 4; ++column) _grid->setColumnStretch(column, 1);
  AddButton(B::Number7, "7", 0, 0);
  AddButton(B::Number8, "8", 0, 1);
  AddButton(B::Number9, "9", 0, 2);
  AddButton(B::Backspace, QStringLiteral("\u232B"), 0, 3);
  AddButton(B::Number4, "4", 1, 0);
  AddButton(B::Number5, "5", 1, 1);
  AddButton(B::Number6, "6", 1, 2);
  AddButton(B::Done, QStringLiteral("\u2713"), 1, 3, 3, 1);
  AddButton(B::Number1, "1", 2, 0);
  AddButton(B::Number2, "2", 2, 1);
  AddButton(B::Number3, "3", 2, 2);
  // Starts at the full three columns, which includes the colon's cell at row 3, column 2;
  // ApplyState then sets the span the state calls for.
  AddButton(B::Number0, "0", 3, 0, 1, ZeroButtonWidth(NumpadSeparator::None));
  AddButton(B::Colon, ":", 3, 2);
  BindToState();
}

bool SimplifiedDigitNumpadLayout::SeparatorButtonVisibility(const ModelCore::MTCalculatorNumpadState& state,
                                                            B separatorButton) const {
  // A match with either the primary or the secondary separator is enough.
  for (const auto separator : {state.nextPrimarySeparator, state.nextSecondarySeparator})
    if (ModelCore::MTNumpadButtonIDExtensions::FromSeparator(separator) == separatorButton) return true;
  return false;
}

int SimplifiedDigitNumpadLayout::ZeroButtonWidth(NumpadSeparator primarySeparator) {
  // Without a primary separator the zero covers columns 0 to 2; otherwise it covers 0 and 1 and
  // leaves column 2 free.
  return primarySeparator == NumpadSeparator::None ? 3 : 2;
}

void SimplifiedDigitNumpadLayout::ApplyState(const ModelCore::MTCalculatorNumpadState& state) {
  ColorDoneButton(state);
  PlaceButton(Button(B::Number0), 3, 0, 1, ZeroButtonWidth(state.nextPrimarySeparator));
  Platform::UI::ShowIf(Button(B::Colon), SeparatorButtonVisibility(state, B::Colon));
}

}  // namespace Korvane::Overlay::Numpad::Layouts
