#pragma once

#include "Korvane/Overlay/Numpad/Layouts/DigitNumpadLayout.h"

namespace Korvane::Overlay::Numpad::Layouts {

// The digit layout's frame with the powers of two from 2 to 512 for a fraction's denominator.
class DenominatorNumpadLayout : public DigitFrameNumpadLayout {
public:
  explicit DenominatorNumpadLayout(std::shared_ptr<CalculatorNumpadViewModel> viewModel);
};

}  // namespace Korvane::Overlay::Numpad::Layouts
