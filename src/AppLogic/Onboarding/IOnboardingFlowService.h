#pragma once

#include <optional>
#include <string>

#include "AppLogic/Account/SurveyAnswers.h"
#include "AppLogic/Onboarding/OnboardingFlowStep.h"
#include "ModelCore/ModelingSetupEnum.h"

namespace Korvane::Onboarding {

// Which onboarding step each entry point shows next, and the record of the steps done. The start-up
// sequence and the first pages reach it through App::StartupServices; UI thread only.
class IOnboardingFlowService {
public:
  virtual ~IOnboardingFlowService() = default;
  // Follows the signed-in user from now on.
  virtual void Initialize() = 0;
  virtual std::optional<OnboardingFlowStep> NextStep(OnboardingFlowStepSource source) = 0;
  virtual bool HasIncompleteStep(OnboardingFlowStepSource source) { return NextStep(source).has_value(); }
  virtual bool HasCompletedOnboarding() = 0;
  virtual bool IsStepDone(OnboardingFlowStep step) {
    (void)step;
    return true;
  }
  // Marks the tutorial of that input set-up done.
  virtual void CompleteTutorial(ModelCore::ModelingSetupEnum setup) = 0;
  // Marks the work survey done with its answers (absent when not given) and the time it finished.
  virtual void CompleteWorkSurvey(std::optional<Account::SurveyAppUsageAnswers> downloadIntent = std::nullopt,
                                  std::optional<Account::SurveyWork3DUsageAnswers> useAtWork = std::nullopt,
                                  std::optional<Account::SurveyCompanyScopeAnswers> companyDesign = std::nullopt) = 0;
  virtual void MarkAsStudentOrTeacher() {}
  virtual void CompleteGetStartedDialog() = 0;
  // Designs manufactured products at a company that uses 3D.
  virtual bool IsMadUser() { return false; }
  // Whether the dashboard invites the user to the progressive-profiling survey.
  virtual bool ShouldViewProgressiveProfilingSurveyBanner() { return false; }
  // True when the survey was recorded as finished for that user.
  virtual bool CompleteProgressiveProfilingSurvey(const std::string& userId) {
    (void)userId;
    return false;
  }
};

}  // namespace Korvane::Onboarding
