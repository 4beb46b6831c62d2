/*
 * Declares tables from which usage events are built. Each struct under Schema pairs a fixed wire
 * name with an ordered list of typed keys, and the alias of the same name below wraps it in
 * EventType, whose constructor takes one argument per key in table order and stores the values at
 * once. Enumerations travel as text picked by position, so a member and its string must sit at the
 * same index; a member past the last string throws std::invalid_argument while the event is being
 * built. AppEventTypes feeds the aliases into EventCatalogue, so a new event needs a struct, an
 * alias and a list entry.
 */
#pragma once

#include <array>
#include <string_view>

#include "AppLogic/Analytics/EventSchema.h"

// Events of the application's life cycle and identity, screen and input devices, signing in and
// out, onboarding, surveys and learning content, a few settings, and diagnostics.

namespace Korvane::Analytics {
namespace Schema {

// The optional argument has no default, so a caller that doesn't know the source passes
// std::nullopt and the key is left out. A known source is looked up by index: MsStore is 1 and is
// sent as "ms_store".
struct AppLaunched {
  enum class InstallSource { AppStore, MsStore, Testflight, Website };
  static constexpr EventSchema kSchema{"app_launched",
      Optional(Enum<InstallSource>("install_source", {"app_store", "ms_store", "testflight", "website"}))};
};
// With no keys the schema deduces to EventSchema<>, so the event type has a constructor without
// arguments and its property map stays empty.
struct AppActivated {
  static constexpr EventSchema kSchema{"app_activated"};
};
struct AppDeactivated {
  static constexpr EventSchema kSchema{"app_deactivated"};
};
struct AppCrashed {
  static constexpr EventSchema kSchema{"app_crashed"};
};
// The reason is required, so the event can't be built without one. NewInstall has index 1 and is
// sent as "new_install".
struct TrackingIDGenerated {
  enum class Reason { LogOut, NewInstall };
  static constexpr EventSchema kSchema{"tracking_id_generated",
      Enum<Reason>("reason", {"log_out", "new_install"})};
};
// The three keys are independent: each is stored only if its argument has a value, and with three
// std::nullopt arguments the event goes out with an empty property map. All three arguments have
// the same type, so their order (adgroup, campaign, source) is not checked by the compiler.
struct InstallAttributionDataReceived {
  static constexpr EventSchema kSchema{"install_attribution_data_received",
      Optional(String("utm_adgroup")), Optional(String("utm_campaign")), Optional(String("utm_source"))};
};
// Shared by both orientation enumerations of ScreenInfoChanged, which must keep this order. A
// change here alters the text sent for both keys, so update both enumerations along with it.
inline constexpr const char* kOrientations[] = {"landscape", "landscape_flipped", "portrait", "portrait_flipped"};
// Takes nine arguments in key order, which puts resolution_height before resolution_width. The two
// resolutions share one type, as do raw_dpi_x and raw_dpi_y, so a swapped pair compiles and is
// stored under the wrong keys. The two orientations are distinct enumeration types and can't be
// exchanged by mistake.
struct ScreenInfoChanged {
  enum class CurrentOrientation { Landscape, LandscapeFlipped, Portrait, PortraitFlipped };
  enum class NativeOrientation { Landscape, LandscapeFlipped, Portrait, PortraitFlipped };
  static constexpr EventSchema kSchema{"screen_info_changed",
      Optional(Enum<CurrentOrientation>("current_orientation", kOrientations)),
      Optional(Double("diagonal_size_inches")),
      Double("logical_dpi"),
      Optional(Enum<NativeOrientation>("native_orientation", kOrientations)),
      Double("raw_dpi_x"),
      Double("raw_dpi_y"),
      Integer("resolution_height"),
      Integer("resolution_width"),
      Optional(Integer("scale_factor"))};
};
// The member's position picks the string sent, and hasInputDeviceUsed in AnalyticsHelperState
// holds one flag per member. A fifth device therefore needs a new member, a string at the same
// index and a longer flag array.
struct InputDeviceFirstUsedSinceLaunch {
  enum class UsedInputDevice { MouseOrTrackpad, Keyboard, Touch, Pen };
  static constexpr EventSchema kSchema{"input_device_first_used_since_launch",
      Enum<UsedInputDevice>("used_input_device", {"mouse_or_trackpad", "keyboard", "touch", "pen"})};
};
// The strings follow the members one to one, from PencilConnected at 0 to Wacom at 4. Insert a new
// member at the same place in both lists, or those after it are sent under a neighbour's text.
struct InputDeviceSelected {
  enum class SelectedInputDevice {
    PencilConnected, PencilSelected, MouseAndKeyboardSelected, TrackpadAndKeyboardSelected, Wacom };
  static constexpr EventSchema kSchema{"input_device_selected",
      Enum<SelectedInputDevice>("selected_input_device", {"pencil_connected", "pencil_selected",
          "mouse_and_keyboard_selected", "trackpad_and_keyboard_selected", "wacom"})};
};
// The two enumerations are separate types, so the compiler rejects swapped arguments. TryDesktop
// is the sixth member and takes strings[5], "try_desktop"; the order of the members matters only
// in that it matches the strings.
struct DeviceModellingSetupChosen {
  enum class Action { Pencil, MouseKeyboard, NotNow, TrackpadKeyboard, Wacom, TryDesktop };
  enum class OpenedFrom { Onboarding, InfoBubble, WorkspaceOpen };
  static constexpr EventSchema kSchema{"device_modelling_setup_chosen",
      Enum<Action>("action", {"pencil", "mouse_keyboard", "not_now", "trackpad_keyboard", "wacom", "try_desktop"}),
      Enum<OpenedFrom>("opened_from", {"onboarding", "info_bubble", "workspace_open"})};
};
// EventType derives from this struct, so callers reach the enumeration through the event itself,
// as BrowserAuthStarted::Source::Login.
struct BrowserAuthStarted {
  enum class Source { Login, Signup };
  static constexpr EventSchema kSchema{"browser_auth_started", Enum<Source>("source", {"login", "signup"})};
};
struct UserLoggedIn {
  static constexpr EventSchema kSchema{"user_logged_in"};
};
// The one-member enumeration leaves two possible forms of the event: with type "email", or without
// the key when the argument is std::nullopt.
struct UserSignedUp {
  enum class Type { Email };
  static constexpr EventSchema kSchema{"user_signed_up", Optional(Enum<Type>("type", {"email"}))};
};
struct UserLogoutInitiated {
  static constexpr EventSchema kSchema{"user_logout_initiated"};
};
// A request that got no response can be reported with std::nullopt, which drops
// response_status_code; a plain 0 would be stored as the number 0. The arguments context and error
// are neighbouring strings, so only their order tells them apart.
struct HTTPRequestFailed {
  // The only enumeration of the catalogue sent in capitals.
  enum class RequestMethod { Get, Head, Post, Put, Delete, Connect, Options, Trace, Patch };
  static constexpr EventSchema kSchema{"http_request_failed",
      String("context"),
      String("error"),
      Enum<RequestMethod>("request_method",
          {"GET", "HEAD", "POST", "PUT", "DELETE", "CONNECT", "OPTIONS", "TRACE", "PATCH"}),
      String("request_url"),
      Optional(Integer("response_status_code"))};
};
struct HelpContactSupportOpened {
  static constexpr EventSchema kSchema{"help_contact_support_opened"};
};
// Placement and SurveyType are declared anew in OnlineSurveyOpened. Though the members and strings
// agree, the types differ, so a value made for one event can't be passed to the other, and a new
// placement has to be added to each event that uses it.
struct OnlineSurveyPromptDisplayed {
  enum class Placement { Dashboard };
  enum class SurveyType { ProgressiveProfiling };
  static constexpr EventSchema kSchema{"online_survey_prompt_displayed",
      Enum<Placement>("placement", {"dashboard"}),
      Enum<SurveyType>("survey_type", {"progressive_profiling"})};
};
// Carries the same keys and texts as OnlineSurveyPromptDisplayed, so the two events can be matched
// on placement and survey_type as long as both tables change together.
struct OnlineSurveyOpened {
  enum class Placement { Dashboard };
  enum class SurveyType { ProgressiveProfiling };
  static constexpr EventSchema kSchema{"online_survey_opened",
      Enum<Placement>("placement", {"dashboard"}),
      Enum<SurveyType>("survey_type", {"progressive_profiling"})};
};
// The answers on work use and intent are required, while manufacturing is left out when its
// argument is std::nullopt.
struct SegmentationSurveyCompleted {
  // A C++ identifier can't begin with a digit, hence the leading underscore. The wire key is
  // spelled separately in the schema and doesn't depend on this name.
  enum class _3dForWork { Using3dAtCompany, ColleaguesUse3d, No3dUseAtCompany };
  enum class Intent { Professional, Personal, Educational };
  enum class Manufacturing { ManufacturedProducts, BuildingsInfrastructure, DigitalArtMedia };
  // "3d_for_work" comes first: digits sort before letters.
  static constexpr EventSchema kSchema{"segmentation_survey_completed",
      Enum<_3dForWork>("3d_for_work", {"using_3d_at_company", "colleagues_use_3d", "no_3d_use_at_company"}),
      Enum<Intent>("intent", {"professional", "personal", "educational"}),
      Optional(Enum<Manufacturing>("manufacturing",
          {"manufactured_products", "buildings_infrastructure", "digital_art_media"}))};
};
// Both lists hold 22 entries that are matched by position, and AuthorizedReseller sits at index 11
// in each, out of alphabetical order. Sorting only the enumeration would move it to index 1 and
// send it as "article", so move entries in both lists or in neither. The optional searching_for
// comes first, so callers without a text still pass std::nullopt before the source.
struct SegmentSurveyStepHearAboutUsCompleted {
  enum class Source {
    AppStore, Article, Baidu, Bilibili, ColleagueFriend, Douyin, Facebook, G2, GoogleSearch, Instagram, Linkedin,
    AuthorizedReseller, Pinterest, KorvaneBlog, Twitter, University, Wacom, Wechat, Weibo, Youku, Youtube, Zhihu };
  static constexpr EventSchema kSchema{"segment_survey_step_hear_about_us_completed",
      Optional(String("searching_for")),
      Enum<Source>("source", {"app_store", "article", "baidu", "bilibili", "colleague_friend", "douyin", "facebook",
          "g2", "google_search", "instagram", "linkedin", "authorized_reseller", "pinterest", "korvane_blog",
          "twitter", "university", "wacom", "wechat", "weibo", "youku", "youtube", "zhihu"})};
};
// The arguments is_multipart and part are neighbours, and bool and integers convert to each other
// implicitly, so a swapped pair still compiles. The schema fixes the type of watch_percentage but
// not its range; the number is stored as the caller gives it.
struct PostOnboardingVideoPartWatched {
  enum class Action { Closed, Paused };
  static constexpr EventSchema kSchema{"post_onboarding_video_part_watched",
      Enum<Action>("action", {"closed", "paused"}),
      Boolean("is_multipart"),
      Integer("part"),
      String("video"),
      Double("watch_percentage")};
};
// Shared by the CourseType enumerations of the course and video events below. Both must list their
// members in this order, so a new course type goes into three places at the same index.
inline constexpr const char* kCourseTypes[] = {"help_videos", "story", "tutorial_course", "update", "workflow"};
// The course name comes before its type here, whereas OnboardingTutorialVideoStarted begins with
// the type. OpenedFrom has no ToolHelp member, unlike the one of the video event.
struct OnboardingTutorialCourseOpened {
  enum class CourseType { HelpVideos, Story, TutorialCourse, Update, Workflow };
  enum class OpenedFrom { WhatIsNew, Learn };
  static constexpr EventSchema kSchema{"onboarding_tutorial_course_opened",
      String("course"),
      Enum<CourseType>("course_type", kCourseTypes),
      Enum<OpenedFrom>("opened_from", {"what_is_new", "learn"})};
};
// Its CourseType is a type of its own, not the one of OnboardingTutorialCourseOpened, so a value
// has to be converted between them. The two strings at the end are the parent course, then the
// video; exchanging them compiles.
struct OnboardingTutorialVideoStarted {
  enum class CourseType { HelpVideos, Story, TutorialCourse, Update, Workflow };
  enum class OpenedFrom { WhatIsNew, Learn, ToolHelp };
  static constexpr EventSchema kSchema{"onboarding_tutorial_video_started",
      Enum<CourseType>("course_type", kCourseTypes),
      Enum<OpenedFrom>("opened_from", {"what_is_new", "learn", "tool_help"}),
      String("parent_course"),
      String("video")};
};
// OpenedFrom differs in meaning from the enumerations of the same name above: index 1 is "stories"
// here but "learn" there. Convert by member and not by number.
struct OnboardingTutorialStoryOpened {
  enum class OpenedFrom { WhatIsNew, Stories, Tutorials };
  static constexpr EventSchema kSchema{"onboarding_tutorial_story_opened",
      Enum<OpenedFrom>("opened_from", {"what_is_new", "stories", "tutorials"}),
      String("story")};
};
// The key carries no unit, so every place that raises the event must measure the duration in the
// same one.
struct OnboardingTutorialStoriesRead {
  static constexpr EventSchema kSchema{"onboarding_tutorial_stories_read", Double("duration")};
};
// Both arguments are strings, the old language first and the new one second; the compiler can't
// notice an exchange.
struct AppChangeLanguage {
  static constexpr EventSchema kSchema{"app_change_language", String("from"), String("to")};
};
// Auto is a value of its own and is sent as "auto", so the event does not tell which of the two
// looks is then in effect.
struct ThemePreferenceUpdated {
  enum class Theme { Auto, Dark, Light };
  static constexpr EventSchema kSchema{"theme_preference_updated", Enum<Theme>("theme", {"auto", "dark", "light"})};
};
// The enumeration says where the switch was made, and to_value holds the state after it, not the
// one before.
struct EnableHotkeysToggled {
  enum class ChangedFrom { Settings, CommandSearch };
  static constexpr EventSchema kSchema{"enable_hotkeys_toggled",
      Enum<ChangedFrom>("changed_from", {"settings", "command_search"}),
      Boolean("to_value")};
};
// The log context sits between level and message, so a caller without one passes std::nullopt
// there. An empty map is not the same: the optional then has a value, and the key is stored with
// an empty map.
struct DebugLog {
  enum class Level { Debug, Info, Warning, Error };
  static constexpr EventSchema kSchema{"debug_log",
      String("component"),
      Enum<Level>("level", {"debug", "info", "warning", "error"}),
      Optional(StringMap("log_context")),
      String("message")};
};

}  // namespace Schema

using AppLaunched = EventType<Schema::AppLaunched>;
using AppActivated = EventType<Schema::AppActivated>;
using AppDeactivated = EventType<Schema::AppDeactivated>;
using AppCrashed = EventType<Schema::AppCrashed>;
using TrackingIDGenerated = EventType<Schema::TrackingIDGenerated>;
using InstallAttributionDataReceived = EventType<Schema::InstallAttributionDataReceived>;
using ScreenInfoChanged = EventType<Schema::ScreenInfoChanged>;
using InputDeviceFirstUsedSinceLaunch = EventType<Schema::InputDeviceFirstUsedSinceLaunch>;
using InputDeviceSelected = EventType<Schema::InputDeviceSelected>;
using DeviceModellingSetupChosen = EventType<Schema::DeviceModellingSetupChosen>;
using BrowserAuthStarted = EventType<Schema::BrowserAuthStarted>;
using UserLoggedIn = EventType<Schema::UserLoggedIn>;
using UserSignedUp = EventType<Schema::UserSignedUp>;
using UserLogoutInitiated = EventType<Schema::UserLogoutInitiated>;
using HTTPRequestFailed = EventType<Schema::HTTPRequestFailed>;
using HelpContactSupportOpened = EventType<Schema::HelpContactSupportOpened>;
using OnlineSurveyPromptDisplayed = EventType<Schema::OnlineSurveyPromptDisplayed>;
using OnlineSurveyOpened = EventType<Schema::OnlineSurveyOpened>;
using SegmentationSurveyCompleted = EventType<Schema::SegmentationSurveyCompleted>;
using SegmentSurveyStepHearAboutUsCompleted = EventType<Schema::SegmentSurveyStepHearAboutUsCompleted>;
using PostOnboardingVideoPartWatched = EventType<Schema::PostOnboardingVideoPartWatched>;
using OnboardingTutorialCourseOpened = EventType<Schema::OnboardingTutorialCourseOpened>;
using OnboardingTutorialVideoStarted = EventType<Schema::OnboardingTutorialVideoStarted>;
using OnboardingTutorialStoryOpened = EventType<Schema::OnboardingTutorialStoryOpened>;
using OnboardingTutorialStoriesRead = EventType<Schema::OnboardingTutorialStoriesRead>;
using AppChangeLanguage = EventType<Schema::AppChangeLanguage>;
using ThemePreferenceUpdated = EventType<Schema::ThemePreferenceUpdated>;
using EnableHotkeysToggled = EventType<Schema::EnableHotkeysToggled>;
using DebugLog = EventType<Schema::DebugLog>;

using AppEventTypes = EventList<AppLaunched, AppActivated, AppDeactivated, AppCrashed, TrackingIDGenerated,
    InstallAttributionDataReceived, ScreenInfoChanged, InputDeviceFirstUsedSinceLaunch, InputDeviceSelected,
    DeviceModellingSetupChosen, BrowserAuthStarted, UserLoggedIn, UserSignedUp, UserLogoutInitiated,
    HTTPRequestFailed, HelpContactSupportOpened, OnlineSurveyPromptDisplayed, OnlineSurveyOpened,
    SegmentationSurveyCompleted, SegmentSurveyStepHearAboutUsCompleted, PostOnboardingVideoPartWatched,
    OnboardingTutorialCourseOpened, OnboardingTutorialVideoStarted, OnboardingTutorialStoryOpened,
    OnboardingTutorialStoriesRead, AppChangeLanguage, ThemePreferenceUpdated, EnableHotkeysToggled, DebugLog>;

// Declared for the telemetry's sake; nothing in the application raises these.
inline constexpr std::string_view kDeclaredAppEventNames[] = {
    "account_forgot_password_pressed", "account_password_reset_failed", "account_password_reset_sent",
    "app_closed", "app_exit_stats_collected", "app_low_memory_warning", "apple_pencil_connection_changed",
    "browser_auth_loaded", "device_buy_pencil_link_pressed", "device_connect_pencil_modal_opened",
    "device_orientation_changed", "device_pointer_setup_link_opened", "device_settings_changed",
    "device_ui_handedness_changed", "dxgi_device_removed", "experiment_configuration_received",
    "get_started_modal_acted", "help_forum_opened", "help_gestures_opened", "help_gestures_tab_changed",
    "help_intent_bubble_disappeared", "help_keyboard_shortcuts_opened", "help_manual_opened", "help_menu_opened",
    "help_modeling_intro_opened", "help_tutorial_videos_opened", "help_webinars_opened",
    "help_whats_new_article_opened", "login_failed", "nps_score_submitted", "onboarding_started",
    "onboarding_tutorial_do_task_again_tapped", "onboarding_tutorial_finished", "onboarding_tutorial_forum_read",
    "onboarding_tutorial_intro_modal_seen", "onboarding_tutorial_manual_read", "onboarding_tutorial_opted_out",
    "onboarding_tutorial_retry_task_tapped", "onboarding_tutorial_step_completed", "onboarding_tutorial_story_read",
    "onboarding_tutorial_task_skip_tapped", "onboarding_tutorial_video_maximized",
    "onboarding_tutorial_video_minimized", "onboarding_tutorial_video_watched", "pointer_and_keyboard_connected",
    "push_notification_interacted", "reonboard_modal_seen", "screen_capturing_ended", "screen_capturing_started",
    "screenshot_created", "sign_up_failed", "system_info_collected", "theme_changed", "touchpad_gesture_used",
    "units_degree_format_changed", "units_foot_inch_format_changed", "units_general_changed", "user_logged_out",
    "view_navigation_preset_changed", "views_menu_used", "window_surface_resized"};

}  // namespace Korvane::Analytics
