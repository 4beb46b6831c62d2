/*
 * Backs the two first-run pages about input devices: one takes the chosen device and continues at
 * once, the other waits to see both pen and touch. The second starts from the pointer types
 * already in the preferences, then detection calls set its flags, and a timeout or another device
 * puts it in the error state while either is missing.
 */
#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Onboarding/InputDeviceSelectionViewModel.h"
#include "AppLogic/Onboarding/PenAndTouchVerificationViewModel.h"
#include "AppLogic/Preferences/UserPreferences.h"

namespace Korvane::Onboarding {

InputDeviceSelectionViewModel::InputDeviceSelectionViewModel(std::function<void()> continueRequested)
    : OnboardingDialogViewModelBase(OnboardingPageType::DeviceSelection), _continueRequested(std::move(continueRequested)) {}

void InputDeviceSelectionViewModel::ChooseDevice(ModelCore::ModelingSetupEnum setup) {
  // Set before the callback, so whatever the callback runs already sees the new choice.
  SetModelingDevice(setup);
  if (_continueRequested) _continueRequested();
  // The page must outlive the callback, as its device is read afterwards.
  Analytics::AnalyticsHelper::TrackInputDeviceSelected(_modelingDevice);
}

PenAndTouchVerificationViewModel::PenAndTouchVerificationViewModel(std::function<void()> continueRequested,
                                                                   std::function<void()> cancelRequested)
    : OnboardingDialogViewModelBase(OnboardingPageType::DeviceVerification),
      _continueRequested(std::move(continueRequested)),
      _cancelRequested(std::move(cancelRequested)) {
  UpdateKnownDevices();
}

void PenAndTouchVerificationViewModel::UpdateKnownDevices() {
  using Preferences::PointerDeviceType;
  SetIsInErrorState(false);
  const auto& used = Preferences::UserPreferences::UsedPointerTypes();
  SetPenDetected(used.contains(PointerDeviceType::Pen));
  SetTouchDetected(used.contains(PointerDeviceType::Touch));
}

void PenAndTouchVerificationViewModel::SetPenDetected(bool value) {
  // IsContinueEnabled is announced only when the flag really changes.
  if (SetProperty(_isPenDetected, value, "IsPenDetected")) OnPropertyChanged("IsContinueEnabled");
}

void PenAndTouchVerificationViewModel::SetTouchDetected(bool value) {
  if (SetProperty(_isTouchDetected, value, "IsTouchDetected")) OnPropertyChanged("IsContinueEnabled");
}

void PenAndTouchVerificationViewModel::PenDetected() {
  if (_isPenDetected) return;
  SetPenDetected(true);
  // One device alone leaves the error standing; it clears once both are seen.
  if (_isTouchDetected) SetIsInErrorState(false);
}

void PenAndTouchVerificationViewModel::TouchDetected() {
  if (_isTouchDetected) return;
  SetTouchDetected(true);
  if (_isPenDetected) SetIsInErrorState(false);
}

// With both devices already detected, another pointer clears the error instead of raising it.
void PenAndTouchVerificationViewModel::OtherDetected() { SetIsInErrorState(!(_isPenDetected && _isTouchDetected)); }

void PenAndTouchVerificationViewModel::ErrorTimeoutReached() { OtherDetected(); }

}  // namespace Korvane::Onboarding
