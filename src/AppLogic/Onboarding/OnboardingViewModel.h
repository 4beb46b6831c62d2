#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "AppLogic/Onboarding/OnboardingData.h"
#include "AppLogic/Overlay/SideMenus/SideMenuViewModel.h"
#include "ModelCore/IMTOnboardingHandler.h"
#include "ModelCore/IMTSketchStateHandler.h"

namespace Korvane::Onboarding {

// The in-editor tutorial, the classic side menu while it runs. This starting form records that a
// tutorial was started and with what; driving the native onboarding handler, its menu's buttons
// and its bubbles come with the in-editor onboarding.
class OnboardingViewModel : public Overlay::SideMenus::SideMenuViewModel {
public:
  OnboardingViewModel(std::shared_ptr<ModelCore::IMTOnboardingHandler> onboardingHandler,
                      std::shared_ptr<ModelCore::IMTSketchStateHandler> sketchStateHandler)
      : _onboardingHandler(std::move(onboardingHandler)), _sketchStateHandler(std::move(sketchStateHandler)) {}

  bool IsOnboardingActive() const { return _isOnboardingActive; }
  void StartOnboarding(const OnboardingData& data) {
    _startedWith = data;
    SetProperty(_isOnboardingActive, true, "IsOnboardingActive");
  }
  // Ends the tutorial and tells whoever waits for it.
  void FinishOnboarding(bool completed) {
    SetProperty(_isOnboardingActive, false, "IsOnboardingActive");
    if (auto callback = FinishedCallback) callback(completed);
  }
  const std::optional<OnboardingData>& StartedWith() const { return _startedWith; }

  // Called with whether the tutorial was completed.
  std::function<void(bool)> FinishedCallback;

private:
  std::shared_ptr<ModelCore::IMTOnboardingHandler> _onboardingHandler;
  std::shared_ptr<ModelCore::IMTSketchStateHandler> _sketchStateHandler;
  bool _isOnboardingActive = false;
  std::optional<OnboardingData> _startedWith;
};

}  // namespace Korvane::Onboarding
