/*
 * Declares a layout whose bottom row depends on the separators the state offers next.
 */
#pragma once

#include "Korvane/Overlay/Numpad/Layouts/NumpadLayoutBase.h"

namespace Korvane::Overlay::Numpad::Layouts {

// Digits, Backspace, Done and a colon: scales and counts.
class SimplifiedDigitNumpadLayout : public NumpadLayoutBase {
public:
  explicit SimplifiedDigitNumpadLayout(std::shared_ptr<CalculatorNumpadViewModel> viewModel);
  ModelCore::NumpadLayout GetLayoutType() const override { return ModelCore::NumpadLayout::SimplifiedDigit; }

  // True when the button stands for one of the state's two next separators.
  bool SeparatorButtonVisibility(const ModelCore::MTCalculatorNumpadState& state,
                                 ModelCore::NumpadButtonID separatorButton) const;
  // The zero's column span in the grid, 2 or 3, not a width in pixels.
  static int ZeroButtonWidth(ModelCore::NumpadSeparator primarySeparator);

protected:
  void ApplyState(const ModelCore::MTCalculatorNumpadState& state) override;
};

}  // namespace Korvane::Overlay::Numpad::Layouts
