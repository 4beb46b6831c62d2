/*
 * Sits between a calculator and its popover: button presses go down to the calculator, and its
 * state reports come back up to listeners. Done is caught here instead and has the expression
 * evaluated. A value goes to the callbacks first, and closing is then posted to the dispatcher.
 */
#include "AppLogic/Overlay/Numpad/CalculatorNumpadViewModel.h"

#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "Core/Dispatcher.h"

namespace Korvane::Overlay::Numpad {

using ModelCore::NumpadButtonID;

CalculatorNumpadViewModel::CalculatorNumpadViewModel(std::string title, double initialValue,
                                                     ModelCore::NumpadValueType type,
                                                     ModelCore::DimensionAnnotationSign sign,
                                                     std::function<void(double)> calculatorUpdateCallback,
                                                     ModelCore::Unit workspaceUnit,
                                                     ModelCore::ImperialFormatType imperialFormat,
                                                     ModelCore::DegreeFormatType degreeFormat)
    : _numpad(std::make_shared<ModelCore::MTCalculatorNumpad>()) {
  // Subscribed before Initialize so that the first state is caught. The handler captures this
  // because weak_from_this is still empty inside a constructor.
  _stateSubscription = _numpad->StateChanged.Subscribe(
      [this](const ModelCore::MTCalculatorNumpadState& state) { OnStateChanged(state); });
  // The calculator takes the unit and formats first; its first state is stored before the title.
  _numpad->Initialize(workspaceUnit, imperialFormat, degreeFormat, type, sign, initialValue);
  // An empty std::function throws when called, so none is added.
  if (calculatorUpdateCallback) ValueUpdateCallback.Add(std::move(calculatorUpdateCallback));
  _title = std::move(title);
}

void CalculatorNumpadViewModel::OnStateChanged(const ModelCore::MTCalculatorNumpadState& state) {
  // Stored before either notification, so a listener that reads State() gets the new state.
  _state = state;
  StateChanged.Raise();
  OnPropertyChanged("State");
}

void CalculatorNumpadViewModel::HandleButtonPress(NumpadButtonID numpadButton) {
  if (numpadButton == NumpadButtonID::Done) {
    ValueUpdated();
    return;
  }
  _numpad->HandleButtonPress(numpadButton);
}

bool CalculatorNumpadViewModel::IsButtonEnabled(NumpadButtonID numpadButton,
                                                const ModelCore::MTCalculatorNumpadState& state) const {
  // The disabled buttons come from the state passed in, not from _state.
  return _numpad->IsButtonEnabled(numpadButton, state.disabledButtons);
}

bool CalculatorNumpadViewModel::ValueUpdated() {
  const auto value = _numpad->GetEvaluatedValue();
  // This tests for a missing value, not for zero: an evaluated 0 is passed on.
  if (!value) {
    Diagnostics::BreadCrumbCollector::Instance()->AddPopoverBreadCrumb(kEvaluationFailure);
    return false;
  }
  ValueUpdateCallback.Raise(*value);
  ClosePopover();
  return true;
}

void CalculatorNumpadViewModel::ClosePopover() {
  auto dispatcher = Dispatcher::Current();
  if (!dispatcher) return;
  // Posted rather than raised at once, so the current call finishes before listeners close the
  // popover; the weak pointer lets the task lapse if the view model has gone by then.
  dispatcher->Post([weak = weak_from_this()] {
    if (auto self = weak.lock()) self->PopoverDone.Raise();
  });
}

}  // namespace Korvane::Overlay::Numpad
