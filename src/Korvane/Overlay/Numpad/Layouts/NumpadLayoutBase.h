#pragma once

#include <memory>
#include <vector>

#include <QColor>
#include <QWidget>

#include "AppLogic/Overlay/Numpad/CalculatorNumpadViewModel.h"
#include "Korvane/Overlay/Numpad/Layouts/INumpadLayout.h"
#include "Platform.UI/Bindings.h"

class QGridLayout;

namespace Korvane::Overlay::Numpad::Layouts {

// What the four layouts share: the view model, the grid of buttons and the brushes. Every button's
// enabled state follows the view model's state, and so does whatever else a layout binds.
class NumpadLayoutBase : public QWidget, public INumpadLayout {
public:
  static constexpr int kButtonWidth = 56;
  static constexpr int kButtonHeight = 44;
  static constexpr int kSpacing = 4;
  // Four buttons side by side: the width of every layout.
  static constexpr int kLayoutWidth = 4 * kButtonWidth + 3 * kSpacing;

  const std::shared_ptr<CalculatorNumpadViewModel>& ViewModel() const { return _viewModel; }
  void ForEachButton(const std::function<void(NumpadButton*)>& callback) const override;
  // The button with that tag; null when the layout has none.
  NumpadButton* Button(ModelCore::NumpadButtonID tag) const;

  QColor DoneButtonBackground(const ModelCore::MTCalculatorNumpadState& state) const;

  QWidget* buttonsGrid;
  QColor DefaultNumpadBackground;
  QColor ActiveNumpadBackground;
  QColor DefaultDoneButtonBackground;
  QColor DisabledDoneButtonBackground;
  QColor DefaultNumpadForeground;
  QColor DisabledNumpadForeground;

protected:
  explicit NumpadLayoutBase(std::shared_ptr<CalculatorNumpadViewModel> viewModel);
  NumpadButton* AddButton(ModelCore::NumpadButtonID tag, const QString& text, int row, int column, int rowSpan = 1,
                          int columnSpan = 1);
  // Binds the buttons to the state; called once every button is in.
  void BindToState();
  // Applies what the state decides besides the enabled states.
  virtual void ApplyState(const ModelCore::MTCalculatorNumpadState& state) = 0;
  // Moves a button in the grid when it is not there yet.
  void PlaceButton(NumpadButton* button, int row, int column, int rowSpan, int columnSpan);
  void ColorDoneButton(const ModelCore::MTCalculatorNumpadState& state);

  QGridLayout* _grid;

private:
  std::shared_ptr<CalculatorNumpadViewModel> _viewModel;
  std::vector<NumpadButton*> _buttons;
  Platform::UI::Bindings _bindings;
};

}  // namespace Korvane::Overlay::Numpad::Layouts
