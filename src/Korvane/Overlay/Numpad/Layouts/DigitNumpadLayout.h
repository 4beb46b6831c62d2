#pragma once

#include <array>

#include "Korvane/Overlay/Numpad/Layouts/NumpadLayoutBase.h"

namespace Korvane::Overlay::Numpad::Layouts {

// The full calculator: Backspace, Negate, the four operations, nine keys, Equal or Done, zero and
// the unit separators the state offers, packed into the bottom row beside the zero.
class DigitFrameNumpadLayout : public NumpadLayoutBase {
public:
  static constexpr int kColumns = 7;
  static constexpr int kSeparatorRow = 4;

  ModelCore::NumpadLayout GetLayoutType() const override { return _type; }
  // The calculator's decimal separator, asked each time.
  QString DecimalSeparator() const;

  bool SeparatorButtonVisibility(const ModelCore::MTCalculatorNumpadState& state,
                                 ModelCore::NumpadButtonID separatorButton) const;
  QColor SeparatorButtonForeground(const ModelCore::MTCalculatorNumpadState& state,
                                   ModelCore::NumpadButtonID separatorButton) const;
  QColor OperationBackground(ModelCore::NumpadButtonID buttonID, const ModelCore::MTCalculatorNumpadState& state) const;
  static int ZeroButtonSpan(ModelCore::NumpadSeparator secondarySeparator);
  static int SlashButtonColumn(ModelCore::NumpadSeparator secondarySeparator);
  static int SlashButtonSpan(ModelCore::NumpadSeparator secondarySeparator);

protected:
  // `keys`: the nine keys from the top left, row by row.
  DigitFrameNumpadLayout(std::shared_ptr<CalculatorNumpadViewModel> viewModel, ModelCore::NumpadLayout type,
                         const std::array<ModelCore::NumpadButtonID, 9>& keys, bool withNextAndMinutes);
  void ApplyState(const ModelCore::MTCalculatorNumpadState& state) override;

private:
  ModelCore::NumpadLayout _type;
  QColor _fractionIconColor;
};

class DigitNumpadLayout : public DigitFrameNumpadLayout {
public:
  explicit DigitNumpadLayout(std::shared_ptr<CalculatorNumpadViewModel> viewModel);
};

}  // namespace Korvane::Overlay::Numpad::Layouts
