#pragma once

#include <functional>

#include "AppLogic/Onboarding/OnboardingDialogViewModelBase.h"

namespace Korvane::Onboarding {

// Waits until both a pen and a multi-touch finger have touched the page; other input, or the view's
// timeout with a device missing, shows the error.
class PenAndTouchVerificationViewModel : public OnboardingDialogViewModelBase {
public:
  static constexpr int kErrorTimeoutSeconds = 20;

  PenAndTouchVerificationViewModel(std::function<void()> continueRequested, std::function<void()> cancelRequested);

  bool IsContinueEnabled() const override { return _isPenDetected && _isTouchDetected; }
  bool IsPenDetected() const { return _isPenDetected; }
  bool IsTouchDetected() const { return _isTouchDetected; }
  bool IsInErrorState() const { return _isInErrorState; }

  void PenDetected();
  void TouchDetected();
  void OtherDetected();
  void ErrorTimeoutReached();
  // Devices already used in the application window count as seen.
  void UpdateKnownDevices();

  void RequestContinue() const {
    if (_continueRequested) _continueRequested();
  }
  void RequestCancel() const {
    if (_cancelRequested) _cancelRequested();
  }

private:
  void SetPenDetected(bool value);
  void SetTouchDetected(bool value);
  void SetIsInErrorState(bool value) { SetProperty(_isInErrorState, value, "IsInErrorState"); }

  std::function<void()> _continueRequested;
  std::function<void()> _cancelRequested;
  bool _isPenDetected = false;
  bool _isTouchDetected = false;
  bool _isInErrorState = false;
};

}  // namespace Korvane::Onboarding
