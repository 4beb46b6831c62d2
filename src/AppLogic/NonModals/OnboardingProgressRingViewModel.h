/*
 * Holds the state of the tutorial's progress panel and passes the user's choice to end it on to
 * the tutorial's handler. The setters store a value and notify the bound view under the property's
 * name; none of them calls the handler, so reaching full progress does not finish the tutorial by
 * itself.
 */
#pragma once

#include <memory>
#include <string>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Layout/INonModalViewModel.h"
#include "ModelCore/IMTOnboardingHandler.h"

namespace Korvane::NonModals {

// The tutorial's floating progress indicator, as the tutorial reports its progress.
class OnboardingProgressRingViewModel : public Foundation::BindableBase, public Layout::INonModalViewModel {
public:
  // The handler is fixed for the life of the view model and may be null.
  explicit OnboardingProgressRingViewModel(std::shared_ptr<ModelCore::IMTOnboardingHandler> onboardingHandler)
      : _onboardingHandler(std::move(onboardingHandler)) {}

  // 0 to 1.
  float ProgressValue() const { return _progressValue; }
  // The value is stored as passed, so the caller keeps it within the range.
  void SetProgressValue(float value) { SetProperty(_progressValue, value, "ProgressValue"); }
  const std::string& ProgressText() const { return _progressText; }
  void SetProgressText(std::string value) { SetProperty(_progressText, std::move(value), "ProgressText"); }
  bool IsProgressControlEnabled() const { return _isProgressControlEnabled; }
  void SetIsProgressControlEnabled(bool value) {
    SetProperty(_isProgressControlEnabled, value, "IsProgressControlEnabled");
  }
  const std::shared_ptr<ModelCore::IMTOnboardingHandler>& OnboardingHandler() const { return _onboardingHandler; }

  // Ends the tutorial the way the user chose (the classic ring's quit).
  void Finish(ModelCore::OnboardingFinishType finishType) {
    // Without a handler the request is dropped. The panel's own values stay unchanged either way.
    if (_onboardingHandler) _onboardingHandler->Finish(finishType);
  }

private:
  // Shared ownership keeps the handler alive for as long as the panel can still ask it to finish.
  std::shared_ptr<ModelCore::IMTOnboardingHandler> _onboardingHandler;
  float _progressValue = 0;
  std::string _progressText;
  // Off until the tutorial turns it on.
  bool _isProgressControlEnabled = false;
};

}  // namespace Korvane::NonModals
