/*
 * Runs the four-question work survey: the constructor builds the answer lists, the index setters
 * store a choice and reveal later questions, and the continue button turns the indexes back into
 * answers and sends them out. The shared state is a map from question to chosen index, from which
 * progress and the visible questions are worked out. Since an index only has meaning within its
 * list, the lists must keep the order they get in the constructor. A company question that is not
 * asked counts towards progress, so the survey can be finished without it.
 */
#include "AppLogic/Onboarding/OnboardingSurveyViewModel.h"

#include <algorithm>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Foundation/ApplicationLanguages.h"
#include "AppLogic/Onboarding/IOnboardingFlowService.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTLocalizationOption.h"

namespace Korvane::Onboarding {
namespace {

std::string Localized(const std::string& key) {
  // An answer without a text key gets an empty text and no lookup.
  return key.empty() ? std::string() : ModelCore::Localization::LocalizedString(key);
}

template <typename E>
void SortByText(std::vector<E>& answers, std::string (*text)(E)) {
  // Sorts by the translated text, so the order depends on the language. The comparison goes by
  // character codes, and answers with equal texts keep their table order.
  std::stable_sort(answers.begin(), answers.end(), [text](E a, E b) { return text(a) < text(b); });
}

template <typename E>
std::optional<E> AnswerAt(const std::vector<E>& answers, std::int32_t index) {
  // With three answers, indexes 0 to 2 give a value, while -1 and 3 give none.
  if (index < 0 || static_cast<std::size_t>(index) >= answers.size()) return std::nullopt;
  return answers[static_cast<std::size_t>(index)];
}

}  // namespace

OnboardingSurveyViewModel::OnboardingSurveyViewModel(std::function<void()> continueRequested,
                                                     std::shared_ptr<IOnboardingFlowService> flow)
    : OnboardingDialogViewModelBase(OnboardingPageType::Survey),
      _continueRequested(std::move(continueRequested)),
      _flow(std::move(flow)) {
  // Every question needs an entry: the index getters use at(), which throws on a missing key, and
  // Progress counts by walking this map.
  for (const auto& member : EnumTable<SurveyQuestions>::Members) _answerIndexMap[member.value] = -1;
  for (const auto& member : EnumTable<SurveyAppUsageAnswers>::Members) _appUsageAnswers.push_back(member.value);
  for (const auto& member : EnumTable<SurveyWork3DUsageAnswers>::Members) _work3DUsageAnswers.push_back(member.value);
  for (const auto& member : EnumTable<SurveyCompanyScopeAnswers>::Members) _companyScopeAnswers.push_back(member.value);
  // The two lists filled above keep the order of their enum tables; only this one and the
  // heard-about-us list are sorted.
  SortByText(_companyScopeAnswers, &GetCompanyScopeTypeString);

  auto language = ModelCore::MTLocalizationOption::FromLanguageTag(Foundation::ApplicationLanguages::PrimaryLanguageOverride());
  bool chinese = language == ModelCore::LanguageID::SimplifiedChinese || language == ModelCore::LanguageID::TraditionalChinese;
  // Names the group to leave out, not the one to keep: in Chinese, answers marked NonChinese are
  // dropped, and those with any other mark stay.
  const auto excluded = chinese ? SurveyAnswerLanguages::NonChinese : SurveyAnswerLanguages::Chinese;
  for (const auto& info : detail::kHeardAboutUsAnswers)
    if (info.OfferedTo != excluded) _heardAboutUsAnswers.push_back(info.Answer);
  SortByText(_heardAboutUsAnswers, &GetHeardAboutUsTypeString);
}

std::string OnboardingSurveyViewModel::GetUserUsageTypeString(SurveyAppUsageAnswers answer) { return Localized(TextKeyOf(answer)); }
std::string OnboardingSurveyViewModel::GetWork3DUsageTypeString(SurveyWork3DUsageAnswers answer) {
  return Localized(TextKeyOf(answer));
}
std::string OnboardingSurveyViewModel::GetCompanyScopeTypeString(SurveyCompanyScopeAnswers answer) {
  return Localized(TextKeyOf(answer));
}
std::string OnboardingSurveyViewModel::GetHeardAboutUsTypeString(SurveyHeardAboutUsAnswers answer) {
  return Localized(TextKeyOf(answer));
}

void OnboardingSurveyViewModel::SetIndex(SurveyQuestions question, std::int32_t index, std::size_t count,
                                         const char* propertyName) {
  // For a list of three, -1 to 2 pass. Here -1 clears the answer, and a refused index changes
  // nothing.
  if (index < -1 || (index >= 0 && static_cast<std::size_t>(index) >= count)) return;
  // Visibility and progress are worked out again only when the index has changed.
  if (SetProperty(_answerIndexMap[question], index, propertyName)) UpdateSurveyState();
}

void OnboardingSurveyViewModel::SetAppUsageIndex(std::int32_t index) {
  // The radio buttons clear their selection when rebuilt; that is no change of answer.
  if (index == -1) return;
  SetIndex(SurveyQuestions::AppUsage, index, _appUsageAnswers.size(), "AppUsageIndex");
}
void OnboardingSurveyViewModel::SetWork3DIndex(std::int32_t index) {
  SetIndex(SurveyQuestions::Work3DUsage, index, _work3DUsageAnswers.size(), "Work3DIndex");
}
void OnboardingSurveyViewModel::SetCompanyScopeIndex(std::int32_t index) {
  SetIndex(SurveyQuestions::CompanyScope, index, _companyScopeAnswers.size(), "CompanyScopeIndex");
}
void OnboardingSurveyViewModel::SetHeardAboutUsIndex(std::int32_t index) {
  SetIndex(SurveyQuestions::HeardAboutUs, index, _heardAboutUsAnswers.size(), "HeardAboutUsIndex");
}

bool OnboardingSurveyViewModel::IsQuestionAsked(SurveyQuestions question) const {
  if (question != SurveyQuestions::CompanyScope) return true;
  auto appUsage = AnswerAt(_appUsageAnswers, AppUsageIndex());
  auto work = AnswerAt(_work3DUsageAnswers, Work3DIndex());
  // Until both answers are known the company question counts as asked, so Progress does not credit
  // it too early.
  if (!appUsage || !work) return true;
  return appUsage == SurveyAppUsageAnswers::Professional || work != SurveyWork3DUsageAnswers::Nobody;
}

std::int32_t OnboardingSurveyViewModel::Progress() const {
  std::int32_t progress = 0;
  // Example: a non-professional use with Nobody at work counts three, for the two answers and the
  // unasked company question, and only the heard-about-us answer is still needed for four.
  for (const auto& [question, index] : _answerIndexMap)
    if (!IsQuestionAsked(question) || index >= 0) ++progress;
  return progress;
}

void OnboardingSurveyViewModel::UpdateSurveyState() {
  SetProperty(_isWork3DUsageQuestionVisible, IsAnswered(SurveyQuestions::AppUsage), "IsWork3DUsageQuestionVisible");
  // While this question is open, the two later ones keep the visibility they have.
  if (IsAnswered(SurveyQuestions::Work3DUsage)) {
    if (IsQuestionAsked(SurveyQuestions::CompanyScope)) {
      // Once shown, the last question stays. If a changed answer brings the company question back,
      // the user does not see the one below it vanish.
      SetProperty(_isHeardAboutUsQuestionVisible,
                  _isHeardAboutUsQuestionVisible || IsAnswered(SurveyQuestions::CompanyScope),
                  "IsHeardAboutUsQuestionVisible");
      SetProperty(_isCompanyScopeQuestionVisible, true, "IsCompanyScopeQuestionVisible");
    } else {
      SetProperty(_isCompanyScopeQuestionVisible, false, "IsCompanyScopeQuestionVisible");
      SetProperty(_isHeardAboutUsQuestionVisible, true, "IsHeardAboutUsQuestionVisible");
    }
  }
  // Both values are computed from the index map on each read, so no SetProperty call announces
  // them.
  OnPropertyChanged("IsContinueEnabled");
  OnPropertyChanged("Progress");
}

void OnboardingSurveyViewModel::OnContinueButtonClicked() {
  if (!IsContinueEnabled()) return;
  auto appUsage = AnswerAt(_appUsageAnswers, AppUsageIndex());
  auto work = AnswerAt(_work3DUsageAnswers, Work3DIndex());
  std::optional<SurveyCompanyScopeAnswers> company;
  // An index chosen earlier stays in the map after the question stops being asked; this check
  // keeps that old answer out of the report and the record.
  if (IsQuestionAsked(SurveyQuestions::CompanyScope)) company = AnswerAt(_companyScopeAnswers, CompanyScopeIndex());
  auto heard = AnswerAt(_heardAboutUsAnswers, HeardAboutUsIndex());
  // Guards the dereferences below.
  if (!appUsage || !work || !heard) return;

  // Written apart from the survey answers, as CompleteWorkSurvey does not set this flag.
  if (appUsage == SurveyAppUsageAnswers::Educational && _flow) _flow->MarkAsStudentOrTeacher();
  using Analytics::AnalyticsHelper;
  AnalyticsHelper::TrackEvent(Analytics::SegmentSurveyStepHearAboutUsCompleted(
      std::nullopt, SurveyAnalyticsExtensions::ToTelemetryEvent(*heard)));
  std::optional<Analytics::SegmentationSurveyCompleted::Manufacturing> manufacturing;
  // Stays empty when the company question was not asked.
  if (company) manufacturing = SurveyAnalyticsExtensions::ToTelemetryEvent(*company);
  AnalyticsHelper::TrackEvent(Analytics::SegmentationSurveyCompleted(SurveyAnalyticsExtensions::ToTelemetryEvent(*work),
                                                                     SurveyAnalyticsExtensions::ToTelemetryEvent(*appUsage),
                                                                     manufacturing));
  // Recorded before continuing, so code reached through the callback already finds the survey
  // done.
  if (_flow) _flow->CompleteWorkSurvey(appUsage, work, company);
  if (_continueRequested) _continueRequested();
}

}  // namespace Korvane::Onboarding
