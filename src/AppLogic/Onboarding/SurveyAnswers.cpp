/*
 * Translates survey answers into the keys of their display texts and into the values that
 * analytics events carry. Three questions use switches, while the heard-about-us answers come from
 * one table in the header, where a row holds both forms. The two directions treat an unknown value
 * differently: a text lookup gives an empty string, whereas InfoOf and the telemetry conversions
 * throw.
 */
#include "AppLogic/Onboarding/SurveyAnswers.h"

namespace Korvane::Onboarding {
namespace {

// Being noreturn, it can end a function that returns a value without a return statement after it.
// The cast lets one template print any enumeration.
template <typename E>
[[noreturn]] void ThrowUnknown(E value) {
  throw std::out_of_range("Unknown enum value: " + std::to_string(static_cast<std::int64_t>(value)));
}

}  // namespace

// Matches on the Answer field and not on the row's position, so the table may be reordered freely.
// The returned reference points into a constant with static storage and stays valid.
const HeardAboutUsAnswerInfo& InfoOf(SurveyHeardAboutUsAnswers answer) {
  for (const auto& info : detail::kHeardAboutUsAnswers)
    if (info.Answer == answer) return info;
  ThrowUnknown(answer);
}

// The key numbers do not follow the order of the cases (Professional is answer2, Personal is
// answer1), so a key cannot be computed from a position.
std::string TextKeyOf(SurveyAppUsageAnswers answer) {
  switch (answer) {
    case SurveyAppUsageAnswers::Professional: return "SegmentationSurvey.Question1.answer2";
    case SurveyAppUsageAnswers::Personal: return "SegmentationSurvey.Question1.answer1";
    case SurveyAppUsageAnswers::Educational: return "SegmentationSurvey.Question1.answer3";
  }
  // With no default label above, a compiler can warn about an enumerator that lacks a case.
  return {};
}

std::string TextKeyOf(SurveyWork3DUsageAnswers answer) {
  switch (answer) {
    case SurveyWork3DUsageAnswers::Me: return "SegmentationSurvey.Question2.answer1";
    case SurveyWork3DUsageAnswers::OnlyColleagues: return "SegmentationSurvey.Question2.answer2";
    case SurveyWork3DUsageAnswers::Nobody: return "SegmentationSurvey.Question2.answer3";
  }
  return {};
}

std::string TextKeyOf(SurveyCompanyScopeAnswers answer) {
  switch (answer) {
    case SurveyCompanyScopeAnswers::Architectural: return "SegmentationSurvey.Question3.answer2";
    case SurveyCompanyScopeAnswers::ArtAndMedia: return "SegmentationSurvey.Question3.answer3";
    case SurveyCompanyScopeAnswers::Manufacturing: return "SegmentationSurvey.Question3.answer1";
  }
  return {};
}

// Scans the table itself because InfoOf would throw where an empty key is wanted. MicrosoftStore
// gives "Account.Survey.HeardAboutUs.Answers.appstore.Win".
std::string TextKeyOf(SurveyHeardAboutUsAnswers answer) {
  for (const auto& info : detail::kHeardAboutUsAnswers)
    if (info.Answer == answer) return "Account.Survey.HeardAboutUs.Answers." + std::string(info.KeySuffix);
  return {};
}

Analytics::SegmentationSurveyCompleted::Intent SurveyAnalyticsExtensions::ToTelemetryEvent(SurveyAppUsageAnswers answer) {
  using Intent = Analytics::SegmentationSurveyCompleted::Intent;
  switch (answer) {
    case SurveyAppUsageAnswers::Professional: return Intent::Professional;
    case SurveyAppUsageAnswers::Personal: return Intent::Personal;
    case SurveyAppUsageAnswers::Educational: return Intent::Educational;
  }
  ThrowUnknown(answer);
}

Analytics::SegmentationSurveyCompleted::_3dForWork SurveyAnalyticsExtensions::ToTelemetryEvent(
    SurveyWork3DUsageAnswers answer) {
  using Work = Analytics::SegmentationSurveyCompleted::_3dForWork;
  switch (answer) {
    case SurveyWork3DUsageAnswers::Me: return Work::Using3dAtCompany;
    case SurveyWork3DUsageAnswers::OnlyColleagues: return Work::ColleaguesUse3d;
    case SurveyWork3DUsageAnswers::Nobody: return Work::No3dUseAtCompany;
  }
  ThrowUnknown(answer);
}

// The event type is called Manufacturing but carries all three company scopes.
Analytics::SegmentationSurveyCompleted::Manufacturing SurveyAnalyticsExtensions::ToTelemetryEvent(
    SurveyCompanyScopeAnswers answer) {
  using Scope = Analytics::SegmentationSurveyCompleted::Manufacturing;
  switch (answer) {
    case SurveyCompanyScopeAnswers::Architectural: return Scope::BuildingsInfrastructure;
    case SurveyCompanyScopeAnswers::ArtAndMedia: return Scope::DigitalArtMedia;
    case SurveyCompanyScopeAnswers::Manufacturing: return Scope::ManufacturedProducts;
  }
  ThrowUnknown(answer);
}

Analytics::SegmentSurveyStepHearAboutUsCompleted::Source SurveyAnalyticsExtensions::ToTelemetryEvent(
    SurveyHeardAboutUsAnswers answer) {
  // No check is needed here, since InfoOf throws for a value without a row.
  return InfoOf(answer).AnalyticsValue;
}

}  // namespace Korvane::Onboarding
