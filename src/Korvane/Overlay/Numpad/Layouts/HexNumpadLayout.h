/*
 * Declares the layout whose own reaction to a state change is only to recolour Done; enabling and
 * disabling the buttons is left to the binding in the base class.
 */
#pragma once

#include "Korvane/Overlay/Numpad/Layouts/NumpadLayoutBase.h"

namespace Korvane::Overlay::Numpad::Layouts {

// Hexadecimal digits for colours, Backspace and Done.
class HexNumpadLayout : public NumpadLayoutBase {
public:
  explicit HexNumpadLayout(std::shared_ptr<CalculatorNumpadViewModel> viewModel);
  ModelCore::NumpadLayout GetLayoutType() const override { return ModelCore::NumpadLayout::Hex; }

protected:
  void ApplyState(const ModelCore::MTCalculatorNumpadState& state) override { ColorDoneButton(state); }
};

}  // namespace Korvane::Overlay::Numpad::Layouts
