#pragma once

#include <functional>
#include <memory>
#include <string>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Overlay/IPopoverViewModelWithPopoverDone.h"
#include "Core/Event.h"
#include "ModelCore/AnnotationTypes.h"
#include "ModelCore/MTCalculatorNumpad.h"
#include "ModelCore/Units.h"

namespace Korvane::Overlay::Numpad {

// The numpad popover's logic over one native calculator: forwards the presses, mirrors the state
// the calculator reports and, on Done, hands the evaluated value to the caller and asks to be
// closed. One per popover.
class CalculatorNumpadViewModel : public Foundation::BindableBase,
                                  public IPopoverViewModelWithPopoverDone,
                                  public std::enable_shared_from_this<CalculatorNumpadViewModel> {
public:
  static constexpr const char* kEvaluationFailure = "Failed to evaluate expression";

  CalculatorNumpadViewModel(std::string title, double initialValue, ModelCore::NumpadValueType type,
                            ModelCore::DimensionAnnotationSign sign, std::function<void(double)> calculatorUpdateCallback,
                            ModelCore::Unit workspaceUnit, ModelCore::ImperialFormatType imperialFormat,
                            ModelCore::DegreeFormatType degreeFormat);

  const std::string& Title() const { return _title; }
  // The last state the calculator reported; the default one before the first report.
  const ModelCore::MTCalculatorNumpadState& State() const { return _state; }

  // Done commits (ValueUpdated); every other button goes to the calculator.
  void HandleButtonPress(ModelCore::NumpadButtonID numpadButton);
  bool IsButtonEnabled(ModelCore::NumpadButtonID numpadButton, const ModelCore::MTCalculatorNumpadState& state) const;
  // Hands the evaluated value to ValueUpdateCallback and asks to be closed. Without a value: false,
  // with the breadcrumb kEvaluationFailure; nothing is called and the popover stays open.
  bool ValueUpdated();
  // Raises PopoverDone on a later turn of the UI dispatcher; without one, nothing.
  void ClosePopover();

  Event<> StateChanged;  // before the "State" notification
  Event<double> ValueUpdateCallback;

private:
  void OnStateChanged(const ModelCore::MTCalculatorNumpadState& state);

  std::string _title;
  ModelCore::MTCalculatorNumpadState _state;
  std::shared_ptr<ModelCore::MTCalculatorNumpad> _numpad;
  Subscription _stateSubscription;
};

}  // namespace Korvane::Overlay::Numpad
