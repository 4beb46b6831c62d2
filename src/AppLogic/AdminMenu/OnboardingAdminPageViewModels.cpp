/*
 * Backs three onboarding pages. The flow page translates choices to and from the flags of the
 * user's onboarding record, which it fetches anew for each call and which may be missing. The
 * tutorial page mixes stored preferences, one cached step index and calls passed on to a tutorial
 * view model that may also be missing. The last page clears stored flags, so that their hints
 * count as not yet shown.
 */
#include "AppLogic/AdminMenu/OnboardingAdminPageViewModels.h"

#include <cmath>

#include "AppLogic/Overlay/PostOnboardingVideoPlayerViewModel.h"
#include "AppLogic/Preferences/UserPreferences.h"

namespace Korvane::AdminMenu {

using Account::OnboardingFlowData;
using Preferences::UserPreferences;

// ---- flow ----

OnboardingFlowAdminPageViewModel::OnboardingFlowAdminPageViewModel(std::shared_ptr<Account::IRemoteProperties> remoteProperties)
    : _remoteProperties(std::move(remoteProperties)) {}

// The result may be null, so callers check it. The returned shared_ptr also keeps the record alive
// while a caller uses it.
std::shared_ptr<OnboardingFlowData> OnboardingFlowAdminPageViewModel::Data() const {
  return _remoteProperties ? _remoteProperties->OnboardingData() : nullptr;
}

namespace {

// The flag is picked by a pointer to the record's getter, which lets the six yes/no flags share
// one null check. Without a record the answer is No.
BoolState Read(const std::shared_ptr<OnboardingFlowData>& data, bool (OnboardingFlowData::*get)() const) {
  return data ? ToBoolState(((*data).*get)()) : BoolState::No;
}

// Counterpart of Read. Without a record the value is dropped, so writing Yes and reading again
// still gives No.
void Write(const std::shared_ptr<OnboardingFlowData>& data, void (OnboardingFlowData::*set)(bool), BoolState value) {
  if (data) ((*data).*set)(ToBool(value));
}

}  // namespace

NullableBoolState OnboardingFlowAdminPageViewModel::CurrentStudentTeacherState() const {
  auto data = Data();
  // Null stands for two cases here, no record and an unanswered question; HasOnboardingData tells
  // them apart.
  return data ? ToNullableBoolState(data->IsStudentOrTeacher()) : NullableBoolState::Null;
}
void OnboardingFlowAdminPageViewModel::SetCurrentStudentTeacherState(NullableBoolState value) {
  // Choosing Null passes an empty optional, which takes the answer back to unset rather than to
  // No.
  if (auto data = Data()) data->SetIsStudentOrTeacher(ToOptionalBool(value));
}
BoolState OnboardingFlowAdminPageViewModel::CurrentWorkSurveyCompleteState() const {
  return Read(Data(), &OnboardingFlowData::DidCompleteWorkSurvey);
}
void OnboardingFlowAdminPageViewModel::SetCurrentWorkSurveyCompleteState(BoolState value) {
  Write(Data(), &OnboardingFlowData::SetDidCompleteWorkSurvey, value);
}
BoolState OnboardingFlowAdminPageViewModel::HasSeenGetStartedDialog() const {
  return Read(Data(), &OnboardingFlowData::HasSeenWinGetStartedPrompt);
}
void OnboardingFlowAdminPageViewModel::SetHasSeenGetStartedDialog(BoolState value) {
  Write(Data(), &OnboardingFlowData::SetHasSeenWinGetStartedPrompt, value);
}
BoolState OnboardingFlowAdminPageViewModel::CurrentWindowsPencilTutorialCompleteState() const {
  return Read(Data(), &OnboardingFlowData::DidCompleteWinPencilTutorial);
}
void OnboardingFlowAdminPageViewModel::SetCurrentWindowsPencilTutorialCompleteState(BoolState value) {
  Write(Data(), &OnboardingFlowData::SetDidCompleteWinPencilTutorial, value);
}
BoolState OnboardingFlowAdminPageViewModel::CurrentWindowsMouseTutorialCompleteState() const {
  return Read(Data(), &OnboardingFlowData::DidCompleteWinMouseTutorial);
}
void OnboardingFlowAdminPageViewModel::SetCurrentWindowsMouseTutorialCompleteState(BoolState value) {
  Write(Data(), &OnboardingFlowData::SetDidCompleteWinMouseTutorial, value);
}
BoolState OnboardingFlowAdminPageViewModel::CurrentWindowsTrackPadTutorialCompleteState() const {
  return Read(Data(), &OnboardingFlowData::DidCompleteWinTrackpadTutorial);
}
void OnboardingFlowAdminPageViewModel::SetCurrentWindowsTrackPadTutorialCompleteState(BoolState value) {
  Write(Data(), &OnboardingFlowData::SetDidCompleteWinTrackpadTutorial, value);
}
BoolState OnboardingFlowAdminPageViewModel::CurrentWindowsWacomTutorialCompleteState() const {
  return Read(Data(), &OnboardingFlowData::DidCompleteWinWacomTutorial);
}
void OnboardingFlowAdminPageViewModel::SetCurrentWindowsWacomTutorialCompleteState(BoolState value) {
  Write(Data(), &OnboardingFlowData::SetDidCompleteWinWacomTutorial, value);
}

// ---- tutorial ----

OnboardingTutorialAdminPageViewModel::OnboardingTutorialAdminPageViewModel(
    std::shared_ptr<Onboarding::OnboardingViewModel> onboardingVM)
    : _onboardingVM(std::move(onboardingVM)), _currentOnboardingStep(UserPreferences::OnboardingStepIndex()) {}

// The two hide switches have no field: they are read from the preference on each call, unlike the
// step index below.
BoolState OnboardingTutorialAdminPageViewModel::HideOnboardingVideo() const {
  return ToBoolState(UserPreferences::HideOnboardingVideos());
}
void OnboardingTutorialAdminPageViewModel::SetHideOnboardingVideo(BoolState value) {
  UserPreferences::SetHideOnboardingVideos(ToBool(value));
}
BoolState OnboardingTutorialAdminPageViewModel::HideOnboardingUIForContent() const {
  return ToBoolState(UserPreferences::HideOnboardingUIForContent());
}
void OnboardingTutorialAdminPageViewModel::SetHideOnboardingUIForContent(BoolState value) {
  UserPreferences::SetHideOnboardingUIForContent(ToBool(value));
}

std::vector<std::int32_t> OnboardingTutorialAdminPageViewModel::OnboardingStepIndices() const {
  std::vector<std::int32_t> indices;
  // With kOnboardingStepValues at 11 this offers the steps 0 to 10.
  for (std::int32_t i = 0; i < kOnboardingStepValues; ++i) indices.push_back(i);
  return indices;
}

void OnboardingTutorialAdminPageViewModel::SetOnboardingStepIndex(std::int32_t value) {
  // The comparison is with the step read at construction or last set here: with 3 shown, choosing
  // 3 writes nothing, while 4 is announced and stored. The value is passed on unchecked, so
  // callers should take it from OnboardingStepIndices.
  if (SetProperty(_currentOnboardingStep, value, "OnboardingStepIndex")) UserPreferences::SetOnboardingStepIndex(value);
}

std::string OnboardingTutorialAdminPageViewModel::OnboardingVideoWatchedPercentageText() const {
  // The share is a fraction and is rounded to the nearest whole percent: 0.456 becomes 45.6 and
  // shows as 46%.
  const double share = Overlay::PostOnboardingVideoPlayerViewModel().VideoWatchPercentage();
  return "Bracket mount tutorial video watched: " + std::to_string(static_cast<long>(std::lround(share * 100.0))) + "%";
}

void OnboardingTutorialAdminPageViewModel::ResetOnboardingVideoWatchedPercentage() {
  // Both this and the text above use a temporary player view model, so a reset shows up only if
  // the share is kept outside that object.
  Overlay::PostOnboardingVideoPlayerViewModel().SetVideoWatchPercentage(0.0);
  // The text is computed on demand and has no field to set, so its change must be announced by
  // hand.
  OnPropertyChanged("OnboardingVideoWatchedPercentageText");
}

void OnboardingTutorialAdminPageViewModel::PlayOnboardingVideo() {
  // Plays one fixed clip in its mouse variant, whatever step is stored. As with the buttons below,
  // nothing happens without a tutorial view model.
  if (_onboardingVM) _onboardingVM->ShowVideo("01CameraMove", ModelCore::TutorialType::EngineerOnboardingWithMouse, false, nullptr);
}

void OnboardingTutorialAdminPageViewModel::CloseVideo() {
  if (_onboardingVM) _onboardingVM->CloseVideo();
}

// The tutorial's own menu presses: they go straight to its handler, running or not.
void OnboardingTutorialAdminPageViewModel::ResetCurrentStep() {
  if (_onboardingVM) _onboardingVM->ResetCurrentStep();
}

void OnboardingTutorialAdminPageViewModel::ShowNextStep() {
  if (_onboardingVM) _onboardingVM->ShowNextStep();
}

void OnboardingTutorialAdminPageViewModel::Finish() {
  if (_onboardingVM) _onboardingVM->Finish(ModelCore::OnboardingFinishType::Done);
}

// ---- post onboarding ----

void PostOnboardingAdminPageViewModel::ResetDrawingTooltipConfirmation() {
  // The same tooltip has separate flags for onboarding and for sketching; clearing one alone would
  // leave it marked as shown in the other.
  UserPreferences::SetLineFinishAtLastPointTooltipShownDuringOnboardingKey(false);
  UserPreferences::SetLineFinishAtLastPointTooltipShownDuringSketchingKey(false);
}

void PostOnboardingAdminPageViewModel::ResetConstraintMenuTeachingTip() {
  UserPreferences::SetHasSeenConstraintsMenuTeachingTip(false);
}

void PostOnboardingAdminPageViewModel::ResetRadiusDiameterPreference() {
  // Clears the marker that a preference was set; the radius or diameter choice itself is not
  // written here.
  UserPreferences::SetHasSetRadiusDiameterPreference(false);
}

void PostOnboardingAdminPageViewModel::ResetNewUITour() { UserPreferences::SetHasSeenNewUITour(false); }

}  // namespace Korvane::AdminMenu
