/*
 * Holds the flat record exchanged with the user service, together with the table that ties each
 * JSON name to its field. RemoteProperties fills such a record from its local data and merges a
 * received one back into it. Plain flags and optionals behave differently in that merge, so the
 * type chosen for a field decides whether a received value can replace a local one.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "AppLogic/Foundation/Json.h"
#include "AppLogic/Account/SurveyAnswers.h"
#include "Core/DateTimeOffset.h"

namespace Korvane::Account {

// The user's app properties as the user service keeps them. Members in wire order.
struct AppProperties {
  // A plain flag has no state for "unknown", so false has to serve for it. The merge in
  // RemoteProperties ORs such flags: a received false leaves a local true as it is.
  bool OnboardingIOSPencilCompleted = false;
  bool OnboardingIOSTrackpadCompleted = false;
  bool OnboardingIOSMouseCompleted = false;
  bool OnboardingMacOSTrackpadCompleted = false;
  bool OnboardingMacOSMouseCompleted = false;
  bool OnboardingWinPencilCompleted = false;
  bool OnboardingWinTrackpadCompleted = false;
  bool OnboardingWinMouseCompleted = false;
  bool OnboardingWinWacomCompleted = false;
  // Empty means no level is given, and the merge then keeps the local one. A level that is
  // present, 0 included, replaces it.
  std::optional<std::int32_t> GDPRAcceptanceLevel;
  // Three states: yes, no and not answered. Unlike with the plain flags, a received false does
  // replace a local true.
  std::optional<bool> SegmentationIsStudentOrTeacher;
  std::optional<bool> SegmentationIsDFCOrEntrepreneur;
  bool SegmentationWorkCompleted = false;
  bool SegmentationWorkWebCompleted = false;
  bool GetStartedPromptSeenIOS = false;
  bool GetStartedPromptSeenMacOS = false;
  bool GetStartedPromptSeenWin = false;
  // Counts only together with its version below: UpdateFromAppProperties takes over the pair when
  // both are present and ignores it when either is missing.
  std::optional<bool> IsSyncEnabled;
  std::optional<std::int64_t> IsSyncEnabled_Version;
  // This answer and the two after it are checked again by FromJsonText once converted, so a text
  // that matches no known description ends up empty.
  std::optional<Account::SurveyAppUsageAnswers> SegmentationV2DownloadIntent;
  std::optional<Account::SurveyWork3DUsageAnswers> SegmentationV2UseAtWork;
  std::optional<Account::SurveyCompanyScopeAnswers> SegmentationV2CompanyDesign;
  // A received time replaces the local one in the merge, even an earlier one; the two are not
  // compared.
  std::optional<DateTimeOffset> SegmentationV2FinishedAt;
  std::optional<DateTimeOffset> SegmentationV2ProgressiveProfilingFinishedAt;

  // The record's own member names, enumerations as description texts, the fixed UTC date-time form.
  static Foundation::JsonSerializerOptions SerializerOptions() { return Foundation::JsonSerializerOptions{false, true, true}; }

  std::string ToJsonText() const;
  // A survey answer this build does not know reads as no answer. Throws Foundation::JsonException.
  static AppProperties FromJsonText(std::string_view text);
};

}  // namespace Korvane::Account

// Specializes a template of another namespace, so it stands outside Korvane::Account and after the
// complete struct, whose member pointers it needs.
template <>
struct Korvane::Foundation::JsonRecord<Korvane::Account::AppProperties> {
  using T = Korvane::Account::AppProperties;
  // A tuple rather than an array, because the member pointers differ in type. The JSON names
  // cannot be derived from the field names: IsSyncEnabled travels as "sync_enabled_beta", and
  // GetStartedPromptSeenWin as "windows_get_started_prompt_seen".
  static constexpr auto Members = std::make_tuple(
      JsonMember{"onboarding_ios_pencil_completed", &T::OnboardingIOSPencilCompleted, true},
      JsonMember{"onboarding_ios_trackpad_completed", &T::OnboardingIOSTrackpadCompleted, true},
      JsonMember{"onboarding_ios_mouse_completed", &T::OnboardingIOSMouseCompleted, true},
      JsonMember{"onboarding_macos_trackpad_completed", &T::OnboardingMacOSTrackpadCompleted, true},
      JsonMember{"onboarding_macos_mouse_completed", &T::OnboardingMacOSMouseCompleted, true},
      JsonMember{"onboarding_win_pencil_completed", &T::OnboardingWinPencilCompleted, true},
      JsonMember{"onboarding_win_trackpad_completed", &T::OnboardingWinTrackpadCompleted, true},
      JsonMember{"onboarding_win_mouse_completed", &T::OnboardingWinMouseCompleted, true},
      JsonMember{"onboarding_win_wacom_completed", &T::OnboardingWinWacomCompleted, true},
      JsonMember{"gdpr_acceptance_level", &T::GDPRAcceptanceLevel, true},
      JsonMember{"segmentation_is_student_or_teacher", &T::SegmentationIsStudentOrTeacher, true},
      JsonMember{"segmentation_is_dfc_or_entrepreneur", &T::SegmentationIsDFCOrEntrepreneur, true},
      JsonMember{"segmentation_work_completed", &T::SegmentationWorkCompleted, true},
      JsonMember{"segmentation_work_web_completed", &T::SegmentationWorkWebCompleted, true},
      JsonMember{"ios_get_started_prompt_seen", &T::GetStartedPromptSeenIOS, true},
      JsonMember{"macos_get_started_prompt_seen", &T::GetStartedPromptSeenMacOS, true},
      JsonMember{"windows_get_started_prompt_seen", &T::GetStartedPromptSeenWin, true},
      JsonMember{"sync_enabled_beta", &T::IsSyncEnabled, true},
      JsonMember{"sync_enabled_beta_version", &T::IsSyncEnabled_Version, true},
      JsonMember{"segmentation_v2_download_intent", &T::SegmentationV2DownloadIntent, true},
      JsonMember{"segmentation_v2_use_at_work", &T::SegmentationV2UseAtWork, true},
      JsonMember{"segmentation_v2_company_design", &T::SegmentationV2CompanyDesign, true},
      JsonMember{"segmentation_v2_finished_at", &T::SegmentationV2FinishedAt, true},
      JsonMember{"segmentation_v2_progressive_profiling_finished_at", &T::SegmentationV2ProgressiveProfilingFinishedAt,
                 true});
};
