#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Account/IRemoteProperties.h"
#include "AppLogic/Account/LoginUser.h"
#include "AppLogic/Onboarding/IOnboardingFlowService.h"
#include "Core/DateTimeOffset.h"
#include "Core/Event.h"

namespace Korvane::Account {
class AccountManager;
}

namespace Korvane::Onboarding {

struct OnboardingFlowExtensions {
  // The steps an entry point leads through, in order.
  static std::vector<OnboardingFlowStep> Steps(OnboardingFlowStepSource source);
};

// The onboarding flow over the signed-in user's onboarding record. Holds only the login user: the
// record is read afresh on every call, so an answer changes as soon as a flag is written or the
// server's copy is merged. Writes go through the record's notifying setters (each one store and push).
class OnboardingFlowController : public IOnboardingFlowService {
public:
  using Clock = std::function<DateTimeOffset()>;
  using PropertiesSource = std::function<std::shared_ptr<Account::IRemoteProperties>()>;

  // By default the current remote properties and the system's clock.
  explicit OnboardingFlowController(PropertiesSource properties = {}, Clock utcNow = {});
  ~OnboardingFlowController() override;

  void Initialize() override;
  void OnLoggedInUserChanged(std::shared_ptr<const Account::LoginUser> user);

  std::optional<OnboardingFlowStep> NextStep(OnboardingFlowStepSource source) override;
  bool HasIncompleteStep(OnboardingFlowStepSource source) override;
  bool HasCompletedOnboarding() override;
  bool IsStepDone(OnboardingFlowStep step) override;
  void CompleteTutorial(ModelCore::ModelingSetupEnum setup) override;
  void CompleteWorkSurvey(std::optional<Account::SurveyAppUsageAnswers> downloadIntent,
                          std::optional<Account::SurveyWork3DUsageAnswers> useAtWork,
                          std::optional<Account::SurveyCompanyScopeAnswers> companyDesign) override;
  bool CompleteProgressiveProfilingSurvey(const std::string& userId) override;
  void MarkAsStudentOrTeacher() override;
  void CompleteGetStartedDialog() override;
  bool IsMadUser() override;
  bool ShouldViewProgressiveProfilingSurveyBanner() override;

private:
  // The current record; none before the preferences are up.
  std::shared_ptr<Account::OnboardingFlowData> Data() const;
  DateTimeOffset UtcNow() const;

  PropertiesSource _properties;
  Clock _utcNow;
  std::shared_ptr<const Account::LoginUser> _currentLoginUser;
  std::weak_ptr<Account::AccountManager> _accountManager;
  EventToken _loginUserToken{};
};

}  // namespace Korvane::Onboarding
