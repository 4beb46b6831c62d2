/*
 * Works out which onboarding step an entry point should ask for next, and records steps as they
 * are finished. A question runs from HasCompletedOnboarding or HasIncompleteStep through NextStep
 * to IsStepDone, which looks at the record fetched by Data() and at the login user kept here. The
 * completion methods fetch the same record and set its flags, so the next question sees them
 * without any cache to refresh. Initialize has to run for sign-ins to be followed; with no login
 * user the sign-up prompt counts as not done.
 */
#include "AppLogic/Onboarding/OnboardingFlowController.h"

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/Account/RemoteProperties.h"
#include "AppLogic/Preferences/UserPreferences.h"

namespace Korvane::Onboarding {

using Account::OnboardingFlowData;

// The order matters, because NextStep returns the first undone step: for Overlay, a signed-in user
// who has not done the survey gets WorkSurvey, whatever the state of GetStartedPrompt.
std::vector<OnboardingFlowStep> OnboardingFlowExtensions::Steps(OnboardingFlowStepSource source) {
  switch (source) {
    case OnboardingFlowStepSource::Welcome: return {OnboardingFlowStep::Tutorial};
    case OnboardingFlowStepSource::Dashboard: return {OnboardingFlowStep::SignUpPrompt};
    case OnboardingFlowStepSource::Overlay:
      return {OnboardingFlowStep::SignUpPrompt, OnboardingFlowStep::WorkSurvey, OnboardingFlowStep::GetStartedPrompt};
  }
  // Only a value outside the enum gets here; the empty list makes NextStep answer that nothing is
  // left.
  return {};
}

OnboardingFlowController::OnboardingFlowController(PropertiesSource properties, Clock utcNow)
    : _properties(std::move(properties)), _utcNow(std::move(utcNow)) {
  // An empty source is replaced once here, so Data() can call _properties without a check. An
  // empty clock is left as it is and handled in UtcNow.
  if (!_properties) _properties = [] { return std::shared_ptr<Account::IRemoteProperties>(Account::RemoteProperties::Current()); };
}

OnboardingFlowController::~OnboardingFlowController() {
  // The registered callback captures `this`, so it must be gone before this object is. If the
  // manager has already been destroyed, the lock fails and there is nothing to unregister.
  if (auto manager = _accountManager.lock()) manager->RemoveRegistrationForLoggedInUser(_loginUserToken);
}

void OnboardingFlowController::Initialize() {
  auto manager = Account::AccountManager::Instance();
  if (!manager) return;
  // The old registration goes first, since registering again overwrites the token needed to remove
  // it.
  if (auto previous = _accountManager.lock()) previous->RemoveRegistrationForLoggedInUser(_loginUserToken);
  _accountManager = manager;
  // The call also returns a user, so someone signed in before this point is known without waiting
  // for a change.
  _currentLoginUser = manager->RegisterForLoggedInUserChanges(
      _loginUserToken, [this](std::shared_ptr<const Account::LoginUser> user) { OnLoggedInUserChanged(std::move(user)); });
}

void OnboardingFlowController::OnLoggedInUserChanged(std::shared_ptr<const Account::LoginUser> user) {
  _currentLoginUser = std::move(user);
}

std::shared_ptr<OnboardingFlowData> OnboardingFlowController::Data() const {
  // May be null, so callers check the result before they use it.
  auto properties = _properties();
  return properties ? properties->OnboardingData() : nullptr;
}

DateTimeOffset OnboardingFlowController::UtcNow() const {
  return (_utcNow ? _utcNow() : DateTimeOffset::Now()).ToUniversalTime();
}

std::optional<OnboardingFlowStep> OnboardingFlowController::NextStep(OnboardingFlowStepSource source) {
  for (auto step : OnboardingFlowExtensions::Steps(source))
    if (!IsStepDone(step)) return step;
  return std::nullopt;
}

bool OnboardingFlowController::HasIncompleteStep(OnboardingFlowStepSource source) { return NextStep(source).has_value(); }

// Sign-up is part of both Dashboard and Overlay, so this stays false for a signed-out user even
// with every flag set.
bool OnboardingFlowController::HasCompletedOnboarding() {
  return !NextStep(OnboardingFlowStepSource::Welcome) && !NextStep(OnboardingFlowStepSource::Dashboard) &&
         !NextStep(OnboardingFlowStepSource::Overlay);
}

bool OnboardingFlowController::IsStepDone(OnboardingFlowStep step) {
  auto data = Data();
  // Without a record (before start-up finished) nothing is asked of the user.
  if (!data) return step != OnboardingFlowStep::SignUpPrompt || _currentLoginUser != nullptr;
  switch (step) {
    case OnboardingFlowStep::Tutorial:
      // With this preference on, the tutorial counts as done whatever the record says.
      if (Preferences::UserPreferences::DesignHistoryEnabled()) return true;
      // A tutorial finished in any edition, with any input device, counts.
      return data->DidCompleteIOSPencilTutorial || data->DidCompleteIOSMouseTutorial ||
             data->DidCompleteIOSTrackpadTutorial || data->DidCompleteMacOSMouseTutorial ||
             data->DidCompleteMacOSTrackpadTutorial || data->DidCompleteWinPencilTutorial() ||
             data->DidCompleteWinMouseTutorial() || data->DidCompleteWinTrackpadTutorial() ||
             data->DidCompleteWinWacomTutorial();
    case OnboardingFlowStep::SignUpPrompt: return _currentLoginUser != nullptr;
    case OnboardingFlowStep::WorkSurvey: return data->DidCompleteWorkSurvey();
    case OnboardingFlowStep::GetStartedPrompt:
      return data->HasSeenWinGetStartedPrompt() || data->HasSeenMacOSGetStartedPrompt || data->HasSeenIOSGetStartedPrompt;
  }
  // A value outside the enum counts as done, so NextStep cannot stop at it.
  return true;
}

void OnboardingFlowController::CompleteTutorial(ModelCore::ModelingSetupEnum setup) {
  auto data = Data();
  if (!data) return;
  // One flag is enough, since IsStepDone accepts a tutorial done with any device.
  switch (setup) {
    case ModelCore::ModelingSetupEnum::Pencil: data->SetDidCompleteWinPencilTutorial(true); break;
    case ModelCore::ModelingSetupEnum::KeyboardAndMouse: data->SetDidCompleteWinMouseTutorial(true); break;
    case ModelCore::ModelingSetupEnum::KeyboardAndTrackpad: data->SetDidCompleteWinTrackpadTutorial(true); break;
    case ModelCore::ModelingSetupEnum::Wacom: data->SetDidCompleteWinWacomTutorial(true); break;
  }
}

void OnboardingFlowController::CompleteWorkSurvey(std::optional<Account::SurveyAppUsageAnswers> downloadIntent,
                                                  std::optional<Account::SurveyWork3DUsageAnswers> useAtWork,
                                                  std::optional<Account::SurveyCompanyScopeAnswers> companyDesign) {
  auto data = Data();
  if (!data) return;
  data->SetDidCompleteWorkSurvey(true);
  data->SetSegmentationV2DownloadIntent(downloadIntent);
  data->SetSegmentationV2UseAtWork(useAtWork);
  data->SetSegmentationV2CompanyDesign(companyDesign);
  // This time starts the 30-day window that ShouldViewProgressiveProfilingSurveyBanner checks.
  data->SetSegmentationV2FinishedAt(UtcNow());
}

bool OnboardingFlowController::CompleteProgressiveProfilingSurvey(const std::string& userId) {
  // The id must be that of the current login user, so a survey finished for another account is not
  // written to this record. False tells the caller that nothing was stored.
  if (userId.empty() || !_currentLoginUser || _currentLoginUser->UserID != userId) return false;
  auto data = Data();
  if (!data) return false;
  data->SetSegmentationV2ProgressiveProfilingFinishedAt(UtcNow());
  return true;
}

void OnboardingFlowController::MarkAsStudentOrTeacher() {
  if (auto data = Data()) data->SetIsStudentOrTeacher(true);
}

void OnboardingFlowController::CompleteGetStartedDialog() {
  if (auto data = Data()) data->SetHasSeenWinGetStartedPrompt(true);
}

bool OnboardingFlowController::IsMadUser() {
  auto data = Data();
  if (!data) return false;
  // An unanswered question equals none of the values below, so it makes the result false.
  auto useAtWork = data->SegmentationV2UseAtWork();
  bool usesAtWork = useAtWork == Account::SurveyWork3DUsageAnswers::Me ||
                    useAtWork == Account::SurveyWork3DUsageAnswers::OnlyColleagues;
  return usesAtWork && data->SegmentationV2CompanyDesign() == Account::SurveyCompanyScopeAnswers::Manufacturing;
}

bool OnboardingFlowController::ShouldViewProgressiveProfilingSurveyBanner() {
  auto data = Data();
  if (!data) return false;
  auto finishedAt = data->SegmentationV2FinishedAt();
  if (!finishedAt) return false;
  using Days = std::chrono::duration<double, std::ratio<86400>>;
  // Fractional days keep the limit exact: 30 days and 12 hours give 30.5 and hide the banner,
  // where whole days would be cut to 30 and still show it.
  double ageInDays = std::chrono::duration_cast<Days>(UtcNow().UtcTime - finishedAt->UtcTime).count();
  if (!IsMadUser()) return false;
  if (data->SegmentationV2ProgressiveProfilingFinishedAt()) return false;
  return ageInDays <= 30.0;
}

}  // namespace Korvane::Onboarding
