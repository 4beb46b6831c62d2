#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Onboarding/OnboardingDialogViewModelBase.h"
#include "AppLogic/Onboarding/SurveyAnswers.h"

namespace Korvane::Onboarding {

class IOnboardingFlowService;

// The work survey: questions appear as earlier ones are answered; the company question is skipped
// for users who neither model professionally nor work where 3D is used.
class OnboardingSurveyViewModel : public OnboardingDialogViewModelBase {
public:
  // `flow` records the answers (none: they are only reported); the language is read once, here.
  OnboardingSurveyViewModel(std::function<void()> continueRequested, std::shared_ptr<IOnboardingFlowService> flow);

  const std::vector<SurveyAppUsageAnswers>& AppUsageAnswers() const { return _appUsageAnswers; }
  const std::vector<SurveyWork3DUsageAnswers>& Work3DUsageAnswers() const { return _work3DUsageAnswers; }
  const std::vector<SurveyCompanyScopeAnswers>& CompanyScopeAnswers() const { return _companyScopeAnswers; }
  const std::vector<SurveyHeardAboutUsAnswers>& HeardAboutUsAnswers() const { return _heardAboutUsAnswers; }

  // Index into the question's list; -1 = unanswered. An index outside the list is ignored.
  std::int32_t AppUsageIndex() const { return _answerIndexMap.at(SurveyQuestions::AppUsage); }
  void SetAppUsageIndex(std::int32_t index);
  std::int32_t Work3DIndex() const { return _answerIndexMap.at(SurveyQuestions::Work3DUsage); }
  void SetWork3DIndex(std::int32_t index);
  std::int32_t CompanyScopeIndex() const { return _answerIndexMap.at(SurveyQuestions::CompanyScope); }
  void SetCompanyScopeIndex(std::int32_t index);
  std::int32_t HeardAboutUsIndex() const { return _answerIndexMap.at(SurveyQuestions::HeardAboutUs); }
  void SetHeardAboutUsIndex(std::int32_t index);

  bool IsWork3DUsageQuestionVisible() const { return _isWork3DUsageQuestionVisible; }
  bool IsCompanyScopeQuestionVisible() const { return _isCompanyScopeQuestionVisible; }
  bool IsHeardAboutUsQuestionVisible() const { return _isHeardAboutUsQuestionVisible; }

  // Questions answered or not asked, out of all four.
  std::int32_t Progress() const;
  std::int32_t MaxProgress() const { return 4; }
  bool IsContinueEnabled() const override { return Progress() == MaxProgress(); }

  static std::string GetUserUsageTypeString(SurveyAppUsageAnswers answer);
  static std::string GetWork3DUsageTypeString(SurveyWork3DUsageAnswers answer);
  static std::string GetCompanyScopeTypeString(SurveyCompanyScopeAnswers answer);
  static std::string GetHeardAboutUsTypeString(SurveyHeardAboutUsAnswers answer);

  // Finish: reports and records the answers, then continues. Does nothing until every asked
  // question is answered.
  void OnContinueButtonClicked();

private:
  bool IsAnswered(SurveyQuestions question) const { return _answerIndexMap.at(question) >= 0; }
  bool IsQuestionAsked(SurveyQuestions question) const;
  void SetIndex(SurveyQuestions question, std::int32_t index, std::size_t count, const char* propertyName);
  void UpdateSurveyState();

  std::function<void()> _continueRequested;
  std::shared_ptr<IOnboardingFlowService> _flow;
  std::map<SurveyQuestions, std::int32_t> _answerIndexMap;
  std::vector<SurveyAppUsageAnswers> _appUsageAnswers;
  std::vector<SurveyWork3DUsageAnswers> _work3DUsageAnswers;
  std::vector<SurveyCompanyScopeAnswers> _companyScopeAnswers;
  std::vector<SurveyHeardAboutUsAnswers> _heardAboutUsAnswers;
  bool _isWork3DUsageQuestionVisible = false;
  bool _isCompanyScopeQuestionVisible = false;
  bool _isHeardAboutUsQuestionVisible = false;
};

}  // namespace Korvane::Onboarding
