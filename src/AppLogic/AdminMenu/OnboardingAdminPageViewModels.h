#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AppLogic/Account/IRemoteProperties.h"
#include "AppLogic/AdminMenu/BoolState.h"
#include "AppLogic/AdminMenu/NullableBoolState.h"
#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Onboarding/OnboardingViewModel.h"

namespace Korvane::AdminMenu {

// The user's onboarding flags, each a choice. Nothing is cached: a read is the record's value, a
// write goes through the record's own setter, which stores the flag and syncs the app properties.
class OnboardingFlowAdminPageViewModel : public Foundation::BindableBase {
public:
  explicit OnboardingFlowAdminPageViewModel(std::shared_ptr<Account::IRemoteProperties> remoteProperties);

  std::vector<BoolState> BoolStates() const { return {BoolState::No, BoolState::Yes}; }
  std::vector<NullableBoolState> NullableBoolStates() const {
    return {NullableBoolState::Null, NullableBoolState::No, NullableBoolState::Yes};
  }

  NullableBoolState CurrentStudentTeacherState() const;
  void SetCurrentStudentTeacherState(NullableBoolState value);
  BoolState CurrentWorkSurveyCompleteState() const;
  void SetCurrentWorkSurveyCompleteState(BoolState value);
  BoolState HasSeenGetStartedDialog() const;
  void SetHasSeenGetStartedDialog(BoolState value);
  BoolState CurrentWindowsPencilTutorialCompleteState() const;
  void SetCurrentWindowsPencilTutorialCompleteState(BoolState value);
  BoolState CurrentWindowsMouseTutorialCompleteState() const;
  void SetCurrentWindowsMouseTutorialCompleteState(BoolState value);
  BoolState CurrentWindowsTrackPadTutorialCompleteState() const;
  void SetCurrentWindowsTrackPadTutorialCompleteState(BoolState value);
  BoolState CurrentWindowsWacomTutorialCompleteState() const;
  void SetCurrentWindowsWacomTutorialCompleteState(BoolState value);

  // False without a signed-in user's properties: the lists show No and change nothing.
  bool HasOnboardingData() const { return Data() != nullptr; }

private:
  std::shared_ptr<Account::OnboardingFlowData> Data() const;

  std::shared_ptr<Account::IRemoteProperties> _remoteProperties;
};

// The tutorial's switches, its stored step, the buttons that drive the running tutorial and the
// watched share of the post-onboarding video.
class OnboardingTutorialAdminPageViewModel : public Foundation::BindableBase {
public:
  static constexpr std::int32_t kOnboardingStepValues = 11;

  // `onboardingVM` is none outside the editor.
  explicit OnboardingTutorialAdminPageViewModel(std::shared_ptr<Onboarding::OnboardingViewModel> onboardingVM);

  bool IsOnboardingViewModelPresent() const { return _onboardingVM != nullptr; }
  std::vector<BoolState> BoolStates() const { return {BoolState::No, BoolState::Yes}; }
  BoolState HideOnboardingVideo() const;
  void SetHideOnboardingVideo(BoolState value);
  BoolState HideOnboardingUIForContent() const;
  void SetHideOnboardingUIForContent(BoolState value);
  std::vector<std::int32_t> OnboardingStepIndices() const;
  std::int32_t OnboardingStepIndex() const { return _currentOnboardingStep; }
  void SetOnboardingStepIndex(std::int32_t value);
  std::string OnboardingVideoWatchedPercentageText() const;

  void ResetOnboardingVideoWatchedPercentage();
  void PlayOnboardingVideo();
  void CloseVideo();
  void ResetCurrentStep();
  void ShowNextStep();
  void Finish();

private:
  std::shared_ptr<Onboarding::OnboardingViewModel> _onboardingVM;
  std::int32_t _currentOnboardingStep;
};

// One-time hints and the new side-menu tour shown again.
class PostOnboardingAdminPageViewModel : public Foundation::BindableBase {
public:
  void ResetDrawingTooltipConfirmation();
  void ResetConstraintMenuTeachingTip();
  void ResetRadiusDiameterPreference();
  void ResetNewUITour();
};

}  // namespace Korvane::AdminMenu
