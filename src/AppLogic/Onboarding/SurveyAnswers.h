#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "AppLogic/Account/SurveyAnswers.h"
#include "AppLogic/Analytics/AppEvents.h"
#include "Core/EnumInfo.h"

// The questions of the onboarding survey and the answers of its heard-about-us question; the other
// answers are those the user's onboarding record stores (Account/SurveyAnswers.h).
namespace Korvane::Onboarding {

using Account::SurveyAppUsageAnswers;
using Account::SurveyCompanyScopeAnswers;
using Account::SurveyWork3DUsageAnswers;

enum class SurveyQuestions : std::int32_t { AppUsage = 0, CompanyScope = 1, HeardAboutUs = 2, Work3DUsage = 3 };

enum class SurveyHeardAboutUsAnswers : std::int32_t {
  Article,
  Baidu,
  Bilibili,
  Douyin,
  Facebook,
  Friend,
  Google,
  G2,
  Instagram,
  LinkedIn,
  MicrosoftStore,
  Pinterest,
  KorvaneBlog,
  Twitter,
  University,
  Wacom,
  WeChat,
  Weibo,
  Youtube,
  Zhihu,
  AuthorizedReseller,
};

// For which application languages an answer is offered.
enum class SurveyAnswerLanguages { All, Chinese, NonChinese };

// One heard-about-us answer: its text key is "Account.Survey.HeardAboutUs.Answers." + key suffix.
struct HeardAboutUsAnswerInfo {
  SurveyHeardAboutUsAnswers Answer;
  std::string_view KeySuffix;
  SurveyAnswerLanguages OfferedTo;
  Analytics::SegmentSurveyStepHearAboutUsCompleted::Source AnalyticsValue;
};

namespace detail {
using HeardSource = Analytics::SegmentSurveyStepHearAboutUsCompleted::Source;
using A = SurveyHeardAboutUsAnswers;
using L = SurveyAnswerLanguages;
inline constexpr std::array<HeardAboutUsAnswerInfo, 21> kHeardAboutUsAnswers{{
    {A::Article, "article", L::All, HeardSource::Article},
    {A::Baidu, "baidu", L::Chinese, HeardSource::Baidu},
    {A::Bilibili, "bilibili", L::Chinese, HeardSource::Bilibili},
    {A::Douyin, "douyin", L::All, HeardSource::Douyin},
    {A::Facebook, "facebook", L::All, HeardSource::Facebook},
    {A::Friend, "friend", L::All, HeardSource::ColleagueFriend},
    {A::Google, "google", L::All, HeardSource::GoogleSearch},
    {A::G2, "g2", L::NonChinese, HeardSource::G2},
    {A::Instagram, "instagram", L::All, HeardSource::Instagram},
    {A::LinkedIn, "linkedin", L::NonChinese, HeardSource::Linkedin},
    {A::MicrosoftStore, "appstore.Win", L::All, HeardSource::AppStore},
    {A::Pinterest, "pinterest", L::NonChinese, HeardSource::Pinterest},
    {A::KorvaneBlog, "korvaneBlog", L::NonChinese, HeardSource::KorvaneBlog},
    {A::Twitter, "twitter", L::NonChinese, HeardSource::Twitter},
    {A::University, "university", L::All, HeardSource::University},
    {A::Wacom, "wacom", L::All, HeardSource::Wacom},
    {A::WeChat, "weChat", L::Chinese, HeardSource::Wechat},
    {A::Weibo, "weibo", L::Chinese, HeardSource::Weibo},
    {A::Youtube, "youtube", L::All, HeardSource::Youtube},
    {A::Zhihu, "zhihu", L::Chinese, HeardSource::Zhihu},
    {A::AuthorizedReseller, "authorizedReseller", L::All, HeardSource::AuthorizedReseller},
}};
}  // namespace detail

// The table row of an answer; throws std::out_of_range for a value outside the enumeration.
const HeardAboutUsAnswerInfo& InfoOf(SurveyHeardAboutUsAnswers answer);

// The text keys of the answers ("" for a value outside its enumeration).
std::string TextKeyOf(SurveyAppUsageAnswers answer);
std::string TextKeyOf(SurveyWork3DUsageAnswers answer);
std::string TextKeyOf(SurveyCompanyScopeAnswers answer);
std::string TextKeyOf(SurveyHeardAboutUsAnswers answer);

// The answers as the analytics events report them; a value outside its enumeration throws
// std::out_of_range "Unknown enum value: N".
struct SurveyAnalyticsExtensions {
  static Analytics::SegmentationSurveyCompleted::Intent ToTelemetryEvent(SurveyAppUsageAnswers answer);
  static Analytics::SegmentationSurveyCompleted::_3dForWork ToTelemetryEvent(SurveyWork3DUsageAnswers answer);
  static Analytics::SegmentationSurveyCompleted::Manufacturing ToTelemetryEvent(SurveyCompanyScopeAnswers answer);
  static Analytics::SegmentSurveyStepHearAboutUsCompleted::Source ToTelemetryEvent(SurveyHeardAboutUsAnswers answer);
};

}  // namespace Korvane::Onboarding

template <>
struct Korvane::EnumTable<Korvane::Onboarding::SurveyQuestions> {
  using E = Korvane::Onboarding::SurveyQuestions;
  static constexpr std::string_view TypeName = "Korvane.Onboarding.SurveyQuestions";
  static constexpr std::array<EnumMember<E>, 4> Members{{{E::AppUsage, "AppUsage"},
                                                         {E::CompanyScope, "CompanyScope"},
                                                         {E::HeardAboutUs, "HeardAboutUs"},
                                                         {E::Work3DUsage, "Work3DUsage"}}};
  static constexpr E Last = E::Work3DUsage;
};
