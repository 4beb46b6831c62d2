/*
 * Keeps the application's preferences behind static accessors that share one process-wide State.
 * Most getters and setters go straight to the current settings store under a text key, with the
 * default for an unset key written in the getter; the recent sketch pens live in the model
 * component's pen handler, and the per-run switches stay in memory. Initialize puts the store in
 * place and then takes snapshots from it: the pointer devices used, the first-launch flag and the
 * project-folders flag. Until then the accessors work on an in-memory store. Sign-in code
 * verifiers are encrypted, dated, limited in number and removed on first use, while per-user
 * values go to a second store that may be absent.
 */
#include "AppLogic/Preferences/UserPreferences.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "AppLogic/Foundation/EncryptionHelper.h"
#include "AppLogic/Foundation/FeatureFlags.h"
#include "AppLogic/Foundation/HashSetExtensions.h"
#include "AppLogic/Preferences/LocalApplicationSettings.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/SettingsValues.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "Platform/AppModel/ApplicationData.h"

// Gives the enum helpers the names of the pointer kinds. A new kind needs its own row in Members
// and a larger array size, because the cap on the used-device set is taken from this table.
template <>
struct Korvane::EnumTable<Korvane::Platform::AppModel::PointerDeviceType> {
  using E = Korvane::Platform::AppModel::PointerDeviceType;
  static constexpr std::string_view TypeName = "Windows.Devices.Input.PointerDeviceType";
  static constexpr std::array<EnumMember<E>, 3> Members{{{E::Touch, "Touch"}, {E::Pen, "Pen"}, {E::Mouse, "Mouse"}}};
  static constexpr E Last = E::Mouse;
};

namespace Korvane::Preferences {

namespace {

using ModelCore::MultiOptionSketchPenType;
using ModelCore::SketchPen;

// Comes to 3 with the present table. AddUsedPointerDevice compares the set's size with it to see
// that no kind is left to record.
const std::size_t kTotalRecognizablePointerTypes = EnumInfo<PointerDeviceType>::Members.size();

// Everything here lasts for one run. What must outlive the process is written to one of the two
// stores or to the pen handler.
struct State {
  // Reads before Initialize see an empty store rather than failing.
  std::shared_ptr<ILocalApplicationSettings> localSettings = std::make_shared<MockLocalApplicationSettings>();
  // Null while nobody is signed in. The CurrentUser accessors test for that on each call, and
  // Clear skips it.
  std::shared_ptr<ILocalApplicationSettings> localUserSettings;
  bool initialized = false;
  // In-memory copy of the stored set. Initialize fills it, AddUsedPointerDevice updates it
  // together with the store, and Clear empties it.
  std::set<PointerDeviceType> usedPointerDevices;
  bool skipOnboarding = false, autoLogin = false, skipSurvey = false, shouldAllowRequestMocking = false;
  std::optional<std::string> telemetryTestApiUrl;
  // Both are samples taken by Initialize, so a later change to the keys behind them does not show
  // here during the same run.
  bool isProjectFoldersEnabled = false, isFirstAppLaunch = false;
  // Dates new verifiers and measures their age. Adding and getting must use the same clock for the
  // lifetime to mean anything.
  std::function<DateTimeOffset()> clock = [] { return DateTimeOffset::Now(); };
};

// The state is built on first use, so code that runs during static initialisation elsewhere can
// call the preferences without depending on the order of translation units.
State& S() {
  static State state;
  return state;
}

// The reference lasts only as long as State holds that store. Fetch it again for each use instead
// of keeping it across a call that may swap the store.
ILocalApplicationSettings& Store() { return *S().localSettings; }

// The fallback is handed out but not written back, so changing a default in a getter also changes
// the result for users who never set that key.
bool Bool(std::string_view key, bool fallback) { return GetValueOrDefault<bool>(Store(), key, fallback); }
void SetBool(std::string_view key, bool value) { Store().SetItem(key, PropertyValue(value)); }

template <typename E>
E EnumOr(std::string_view key, E fallback) {
  // An empty result from the lookup becomes the fallback, so callers get a usable enum value
  // without checking.
  return GetEnumByName<E>(Store(), key).value_or(fallback);
}

// A missing key and a damaged text both give an empty set, but only std::invalid_argument counts
// as damage. Other exceptions pass through to Initialize's caller.
std::set<PointerDeviceType> ReadUsedPointerDevices() {
  auto text = GetValue<std::string>(Store(), UserPreferences::kUsedPointerDevicesKey);
  if (!text) return {};
  // The application writes only valid sets; a damaged one reads as empty rather than failing.
  try {
    return Foundation::HashSetExtensions::ToHashsetOfEnums<PointerDeviceType>(*text);
  } catch (const std::invalid_argument&) {
    return {};
  }
}

// Both pointers are dereferenced unchecked, so the component's configuration and its pen handler
// must exist before a recent-pen accessor is called.
ModelCore::IMTSketchPenHandler& Pens() { return *ModelCore::MTKorvaAppConfig::GetInstance()->GetSketchPenHandler(); }

// "#AARRGGBB", "#RRGGBB", "#ARGB" or "#RGB"; anything else is a format error.
ModelCore::Color FromHexString(std::string_view text) {
  auto fail = [&] { return std::invalid_argument("Not a colour: " + std::string(text)); };
  if (text.empty() || text[0] != '#') throw fail();
  std::string digits(text.substr(1));
  // The parameter is unsigned char because std::isxdigit is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes. A lone "#" passes this test, since there is nothing
  // to check, and is turned down by the length test below.
  if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isxdigit(c); })) throw fail();
  if (digits.size() == 3 || digits.size() == 4) {
    std::string wide;
    // Each short digit is doubled: "#F80" becomes "FF8800", and "#8F80" becomes "88FF8800".
    for (char c : digits) wide += std::string(2, c);
    digits = wide;
  }
  // Colours without alpha are made opaque, so "FF8800" becomes "FFFF8800". This has to follow the
  // widening, which can itself produce six digits.
  if (digits.size() == 6) digits = "FF" + digits;
  if (digits.size() != 8) throw fail();
  // Reads the i-th pair of digits as base 16. With "80FF8800" the four calls give 128, 255, 136
  // and 0, alpha first. The checks above guarantee eight hex digits, so std::stoul cannot fail
  // here.
  auto byte = [&](int i) { return static_cast<std::uint8_t>(std::stoul(digits.substr(static_cast<std::size_t>(i) * 2, 2), nullptr, 16)); };
  return {byte(0), byte(1), byte(2), byte(3)};
}

// A stored verifier: "<created, Unix ms>:<encrypted verifier>".
struct StoredVerifier {
  std::int64_t createdMs = 0;
  std::string encrypted;
};

// Gives none for a value that is not a string, has no colon, or has no usable number in front of
// it. Callers treat such an entry as if it had expired.
std::optional<StoredVerifier> ParseStoredVerifier(const Platform::AppModel::ScalarValue& value) {
  auto text = Platform::AppModel::ValueAs<std::string>(value);
  if (!text) return std::nullopt;
  // The first colon is the separator, so further colons in the encrypted part stay with it.
  auto colon = text->find(':');
  if (colon == std::string::npos) return std::nullopt;
  try {
    // "5000:ab:c" gives createdMs 5000 and encrypted "ab:c". std::stoll throws both for text that
    // is not a number and for one too large for the type, and the handler below covers both.
    return StoredVerifier{std::stoll(text->substr(0, colon)), text->substr(colon + 1)};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Drops entries that are too old or unreadable and keeps the newest kMaxCodeVerifiers.
ApplicationDataCompositeValue PrunedVerifiers(const ApplicationDataCompositeValue& stored, std::int64_t nowMs) {
  // The time comes first in the pair so that the sort below orders by age without a comparator of
  // its own.
  std::vector<std::pair<std::int64_t, std::string>> fresh;
  for (const auto& [challenge, value] : stored) {
    auto entry = ParseStoredVerifier(value);
    // The limit is inclusive: an entry exactly 600000 ms old stays, one of 600001 ms goes.
    if (entry && nowMs - entry->createdMs <= UserPreferences::kCodeVerifierLifetimeMs) fresh.emplace_back(entry->createdMs, challenge);
  }
  // Newest first. Entries with the same millisecond are ordered by challenge text, descending,
  // which keeps the result repeatable.
  std::sort(fresh.begin(), fresh.end(), std::greater<>());
  ApplicationDataCompositeValue kept;
  // Copies at most five entries with their stored value unchanged. With six fresh ones, the last
  // in the sorted order, the oldest, is left out. The lookup cannot miss, because each challenge
  // was taken from the same composite.
  for (std::size_t i = 0; i < fresh.size() && i < UserPreferences::kMaxCodeVerifiers; ++i)
    kept.emplace(fresh[i].second, stored.at(fresh[i].second));
  return kept;
}

// An absent key reads as an empty composite, so the first verifier needs no special case.
ApplicationDataCompositeValue StoredVerifiers() {
  return GetValue<ApplicationDataCompositeValue>(Store(), UserPreferences::kCodeVerifiersKey).value_or(ApplicationDataCompositeValue{});
}

}  // namespace

// Opens the store named "userPreferences" and leaves the loading to the overload that takes a
// store.
void UserPreferences::Initialize() {
  Initialize(std::make_shared<LocalApplicationSettings>(kUserPreferencesAsLocalApplicationSettings));
  S().isFirstAppLaunch = !GetValue<std::string>(Store(), kTrackingIdKey).has_value();
}

// The store must not be null, because the reads below dereference it at once. SetLocalSettings is
// the call that accepts null.
void UserPreferences::Initialize(std::shared_ptr<ILocalApplicationSettings> settings) {
  auto& s = S();
  // Has to come first: each of the reads that follow goes through Store() and would otherwise
  // sample the previous store.
  s.localSettings = std::move(settings);
  s.usedPointerDevices = ReadUsedPointerDevices();
  // A store without a tracking id counts as a first launch. The answer is fixed at this point, so
  // an id written later in the run does not change it.
  s.isFirstAppLaunch = !GetValue<std::string>(Store(), kTrackingIdKey).has_value();
  // Puts the switch saved for the next launch into force. IsProjectFoldersEnabled returns this
  // copy for the rest of the run.
  s.isProjectFoldersEnabled = IsProjectFoldersEnabledOnNextAppLaunch();
  s.initialized = true;
}

bool UserPreferences::IsInitialized() { return S().initialized; }
// Outside State: a reset of the preferences keeps who listens.
Event<std::shared_ptr<ILocalApplicationSettings>>& UserPreferences::LocalUserSettingsChanged() {
  static Event<std::shared_ptr<ILocalApplicationSettings>> changed;
  return changed;
}
Event<>& UserPreferences::Clearing() {
  static Event<> clearing;
  return clearing;
}

std::shared_ptr<ILocalApplicationSettings> UserPreferences::LocalSettings() { return S().localSettings; }
// Swaps the store and nothing else. The used pointer devices, the launch flags and IsInitialized
// keep their values; Initialize is the call that samples them again.
void UserPreferences::SetLocalSettings(std::shared_ptr<ILocalApplicationSettings> settings) {
  S().localSettings = settings ? std::move(settings) : std::make_shared<MockLocalApplicationSettings>();
}
std::shared_ptr<ILocalApplicationSettings> UserPreferences::LocalUserSettings() { return S().localUserSettings; }
void UserPreferences::SetLocalUserSettings(std::shared_ptr<ILocalApplicationSettings> settings) {
  // Stored before the event is raised, so a handler that calls LocalUserSettings already gets the
  // new container, or null after a sign-out. The pointer is copied here because the event still
  // needs it.
  S().localUserSettings = settings;
  LocalUserSettingsChanged()(std::move(settings));
}

// Tool options
bool UserPreferences::IntersectKeepOriginals() { return Bool("tools.intersectKeepOriginals", false); }
void UserPreferences::SetIntersectKeepOriginals(bool v) { SetBool("tools.intersectKeepOriginals", v); }
// Reads true when unset, unlike the intersect, union and split options, which read false.
bool UserPreferences::MirrorKeepOriginals() { return Bool("tools.mirrorKeepOriginals", true); }
void UserPreferences::SetMirrorKeepOriginals(bool v) { SetBool("tools.mirrorKeepOriginals", v); }
bool UserPreferences::ReplaceFaceShouldReverse() { return Bool("tools.replaceFaceShouldReverse", true); }
void UserPreferences::SetReplaceFaceShouldReverse(bool v) { SetBool("tools.replaceFaceShouldReverse", v); }
ModelCore::SubtractKeepOriginalsStrategy UserPreferences::SubtractOriginalsStrategy() {
  return EnumOr("tools.subtractOriginalsStrategy", ModelCore::SubtractKeepOriginalsStrategy::KeepRemoved);
}
void UserPreferences::SetSubtractOriginalsStrategy(ModelCore::SubtractKeepOriginalsStrategy v) {
  SetEnum(Store(), "tools.subtractOriginalsStrategy", std::optional(v));
}
bool UserPreferences::UnionKeepOriginals() { return Bool("tools.unionKeepOriginals", false); }
void UserPreferences::SetUnionKeepOriginals(bool v) { SetBool("tools.unionKeepOriginals", v); }
bool UserPreferences::SplitKeepOriginals() { return Bool("tools.splitKeepOriginals", false); }
void UserPreferences::SetSplitKeepOriginals(bool v) { SetBool("tools.splitKeepOriginals", v); }
ModelCore::LinearPatternMeasureType UserPreferences::PatternInitialLinearMeasureType() {
  return EnumOr("tools.patternInitialLinearMeasureType", ModelCore::LinearPatternMeasureType::CentralNeighbourDistance);
}
void UserPreferences::SetPatternInitialLinearMeasureType(ModelCore::LinearPatternMeasureType v) {
  SetEnum(Store(), "tools.patternInitialLinearMeasureType", std::optional(v));
}
ModelCore::CircularPatternMeasureType UserPreferences::PatternInitialCircularMeasureType() {
  return EnumOr("tools.patternInitialCircularMeasureType", ModelCore::CircularPatternMeasureType::TotalAngle);
}
void UserPreferences::SetPatternInitialCircularMeasureType(ModelCore::CircularPatternMeasureType v) {
  SetEnum(Store(), "tools.patternInitialCircularMeasureType", std::optional(v));
}
ModelCore::CircularPatternOrientation UserPreferences::PatternInitialCircularOrientation() {
  return EnumOr("tools.patternInitialCircularOrientation", ModelCore::CircularPatternOrientation::Rotated);
}
void UserPreferences::SetPatternInitialCircularOrientation(ModelCore::CircularPatternOrientation v) {
  SetEnum(Store(), "tools.patternInitialCircularOrientation", std::optional(v));
}

// Settings, display and input
bool UserPreferences::ShouldUploadCrashes() { return Bool("settings.shouldUploadCrashes", true); }
void UserPreferences::SetShouldUploadCrashes(bool v) { SetBool("settings.shouldUploadCrashes", v); }
bool UserPreferences::EnableAdvancedFillets() { return Bool("settings.enableAdvancedFillets", false); }
void UserPreferences::SetEnableAdvancedFillets(bool v) { SetBool("settings.enableAdvancedFillets", v); }
ElementTheme UserPreferences::RequestedTheme() { return EnumOr("settings.requestedTheme", ElementTheme::Default); }
void UserPreferences::SetRequestedTheme(ElementTheme v) { SetEnum(Store(), "settings.requestedTheme", std::optional(v)); }
bool UserPreferences::HasSetRadiusDiameterPreference() { return Bool("settings.hasSetRadiusDiameterPreference", false); }
void UserPreferences::SetHasSetRadiusDiameterPreference(bool v) { SetBool("settings.hasSetRadiusDiameterPreference", v); }
// Only the request is kept here. Nothing in this class acts on it or sets it back to false.
bool UserPreferences::ShouldWipeDocumentsOnNextAppLaunch() { return Bool("settings.shouldWipeDocumentsOnNextAppLaunch", false); }
void UserPreferences::SetShouldWipeDocumentsOnNextAppLaunch(bool v) { SetBool("settings.shouldWipeDocumentsOnNextAppLaunch", v); }
bool UserPreferences::ShowAllDetailsInInfoBubble() { return Bool("infoBubble.showAllDetails", true); }
void UserPreferences::SetShowAllDetailsInInfoBubble(bool v) { SetBool("infoBubble.showAllDetails", v); }
bool UserPreferences::WasLastInputDeviceMouse() { return Bool("inputDevice.wasLastInputDeviceMouse", false); }
void UserPreferences::SetWasLastInputDeviceMouse(bool v) { SetBool("inputDevice.wasLastInputDeviceMouse", v); }
bool UserPreferences::SpaceMouseKeepHorizonLevel() { return Bool("app.userDefaults.viewNavigation.keepHorizonLevel", false); }
ModelCore::SpaceMouseNavigationMode UserPreferences::SpaceMouseNavigationMode() {
  return EnumOr("app.userDefaults.viewNavigation.spaceMouseNavigationMode", ModelCore::SpaceMouseNavigationMode::Object);
}
bool UserPreferences::DisplayPointerInputs() { return Bool("tutorialMode.displayPointerInput", false); }
void UserPreferences::SetDisplayPointerInputs(bool v) { SetBool("tutorialMode.displayPointerInput", v); }
bool UserPreferences::DisplayKeyPresses() { return Bool("tutorialMode.displayKeyboardPresses", false); }
void UserPreferences::SetDisplayKeyPresses(bool v) { SetBool("tutorialMode.displayKeyboardPresses", v); }

// Onboarding, hints and dialogs seen
std::int32_t UserPreferences::OnboardingStepIndex() {
  return GetValueOrDefault<std::int32_t>(Store(), "onboarding.onboardingNextStepIndex", 0);
}
void UserPreferences::SetOnboardingStepIndex(std::int32_t v) { Store().SetItem("onboarding.onboardingNextStepIndex", PropertyValue(v)); }
bool UserPreferences::HasSeenConstraintsMenuTeachingTip() { return Bool("onboarding.hasSeenConstraintsMenuTeachingTip", false); }
void UserPreferences::SetHasSeenConstraintsMenuTeachingTip(bool v) { SetBool("onboarding.hasSeenConstraintsMenuTeachingTip", v); }
bool UserPreferences::HasSeenNewUITour() { return Bool("onboarding.hasSeenNewUITour", false); }
void UserPreferences::SetHasSeenNewUITour(bool v) { SetBool("onboarding.hasSeenNewUITour", v); }
// Returns the flag itself, not a key, in spite of the name's ending. The same goes for the
// sketching variant below.
bool UserPreferences::LineFinishAtLastPointTooltipShownDuringOnboardingKey() {
  return Bool("lineFinishAtLastPointTooltipShownDuringOnboarding", false);
}
void UserPreferences::SetLineFinishAtLastPointTooltipShownDuringOnboardingKey(bool v) {
  SetBool("lineFinishAtLastPointTooltipShownDuringOnboarding", v);
}
bool UserPreferences::LineFinishAtLastPointTooltipShownDuringSketchingKey() {
  return Bool("lineFinishAtLastPointTooltipShownDuringSketching", false);
}
void UserPreferences::SetLineFinishAtLastPointTooltipShownDuringSketchingKey(bool v) {
  SetBool("lineFinishAtLastPointTooltipShownDuringSketching", v);
}
bool UserPreferences::HasSeenSTLInfoDialog() { return Bool("app.userDefaults.import.hasSeenSTLInfoDialog", false); }
void UserPreferences::SetHasSeenSTLInfoDialog(bool v) { SetBool("app.userDefaults.import.hasSeenSTLInfoDialog", v); }
bool UserPreferences::HasSeen3MFIsBetterThanSTLDialog() { return Bool("hasSeen3MFIsBetterThanSTLDialog", false); }
void UserPreferences::SetHasSeen3MFIsBetterThanSTLDialog(bool v) { SetBool("hasSeen3MFIsBetterThanSTLDialog", v); }

// Application state
bool UserPreferences::CrashedLastTime() { return Bool("appstate.crashedLastTime", false); }
void UserPreferences::SetCrashedLastTime(bool v) { SetBool("appstate.crashedLastTime", v); }
std::int32_t UserPreferences::NumberOfAppStarts() { return GetValueOrDefault<std::int32_t>(Store(), "appstate.numberOfAppStarts", 0); }
void UserPreferences::IncrementNumberOfAppStarts() {
  // On an unset key the count starts from 0, so the first call stores 1. The cast keeps the stored
  // type the one NumberOfAppStarts asks for.
  Store().SetItem("appstate.numberOfAppStarts", PropertyValue(static_cast<std::int32_t>(NumberOfAppStarts() + 1)));
}

// Admin-menu switches
AdminUMSAppPropertiesSyncState UserPreferences::AdminUMSSyncAppProperties() {
  return EnumOr("admin.ums.syncAppProperties", AdminUMSAppPropertiesSyncState::Yes);
}
void UserPreferences::SetAdminUMSSyncAppProperties(AdminUMSAppPropertiesSyncState v) {
  // The text form is given explicitly here and for the localization option, while the other enum
  // setters use SetEnum's default. Reading goes through EnumOr in both cases, so whichever form is
  // written must be one GetEnumByName can read.
  SetEnum(Store(), "admin.ums.syncAppProperties", std::optional(v), EnumTextForm::Name);
}
// Has three outcomes: none means that no choice was stored, which callers can tell apart from a
// stored false.
std::optional<bool> UserPreferences::IsSyncVisible() { return GetValue<bool>(Store(), "adminSettings.isSyncVisible"); }
void UserPreferences::SetIsSyncVisible(std::optional<bool> v) { SetValue(Store(), "adminSettings.isSyncVisible", v); }
bool UserPreferences::IsVerboseDebugLoggingEnabled() {
  // The feature flag wins. While it is on, the stored switch is not even read, so storing false
  // does not turn verbose logging off.
  return Foundation::FeatureFlags::IsEnabled(Foundation::FeatureFlags::localSyncEnv) ||
         Bool("adminSettings.isVerboseDebugLoggingEnabled", false);
}
void UserPreferences::SetIsVerboseDebugLoggingEnabled(bool v) { SetBool("adminSettings.isVerboseDebugLoggingEnabled", v); }
// Initialize copies this value into the flag for the run. Setting it afterwards leaves
// IsProjectFoldersEnabled as it was until the next Initialize.
bool UserPreferences::IsProjectFoldersEnabledOnNextAppLaunch() {
  return Bool("adminSettings.isProjectFoldersEnabledOnNextAppLaunch", false);
}
void UserPreferences::SetIsProjectFoldersEnabledOnNextAppLaunch(bool v) {
  SetBool("adminSettings.isProjectFoldersEnabledOnNextAppLaunch", v);
}
bool UserPreferences::ForceSyncOptOutAlert() { return Bool("adminSettings.forceSyncOptOutAlert", false); }
void UserPreferences::SetForceSyncOptOutAlert(bool v) { SetBool("adminSettings.forceSyncOptOutAlert", v); }
bool UserPreferences::IsNonBlockingWebExportPublishEnabled() {
  return Bool("adminSettings.isNonBlockingWebExportPublishEnabled", false);
}
void UserPreferences::SetIsNonBlockingWebExportPublishEnabled(bool v) {
  SetBool("adminSettings.isNonBlockingWebExportPublishEnabled", v);
}
bool UserPreferences::GltfExportEnabled() { return Bool("adminSettings.enableGltfExport", false); }
void UserPreferences::SetGltfExportEnabled(bool v) { SetBool("adminSettings.enableGltfExport", v); }
bool UserPreferences::UsdzExportEnabled() { return Bool("adminSettings.enableUsdzExport", false); }
void UserPreferences::SetUsdzExportEnabled(bool v) { SetBool("adminSettings.enableUsdzExport", v); }
// Has no setter of its own; SetModelingEngineMode writes this key.
bool UserPreferences::DesignHistoryEnabled() { return Bool("adminSettings.enableDesignHistory", false); }
// Reads true when unset, unlike the other boolean admin switches.
bool UserPreferences::NewSideMenuEnabled() { return Bool("adminSettings.isNewSideMenuEnabled", true); }
void UserPreferences::SetNewSideMenuEnabled(bool v) { SetBool("adminSettings.isNewSideMenuEnabled", v); }
bool UserPreferences::HideOnboardingVideos() { return Bool("adminSettings.hideOnboardingVideos", false); }
void UserPreferences::SetHideOnboardingVideos(bool v) { SetBool("adminSettings.hideOnboardingVideos", v); }
bool UserPreferences::HideOnboardingUIForContent() { return Bool("adminSettings.hideOnboardingUIForVideoContent", false); }
void UserPreferences::SetHideOnboardingUIForContent(bool v) { SetBool("adminSettings.hideOnboardingUIForVideoContent", v); }
ModelCore::LocalizationAdminOption UserPreferences::LocalizationAdminOption() {
  return EnumOr("adminSettings.localizationAdminOptionKey", ModelCore::LocalizationAdminOption::None);
}
void UserPreferences::SetLocalizationAdminOption(ModelCore::LocalizationAdminOption v) {
  SetEnum(Store(), "adminSettings.localizationAdminOptionKey", std::optional(v), EnumTextForm::Name);
}

// Derived
ModelCore::ModelingEngineMode UserPreferences::ModelingEngineMode() {
  // Two stored switches encode three modes, and design history is tested first: if it is on, the
  // engine switch does not matter. Neither being set means legacy modeling.
  if (Bool("adminSettings.enableDesignHistory", false)) return ModelCore::ModelingEngineMode::DesignHistory;
  if (Bool("adminSettings.enableDesignHistoryEngine", false)) return ModelCore::ModelingEngineMode::SingleEngineDirectModeling;
  return ModelCore::ModelingEngineMode::LegacyDirectModeling;
}
void UserPreferences::SetModelingEngineMode(ModelCore::ModelingEngineMode v) {
  using M = ModelCore::ModelingEngineMode;
  // A value outside the three known modes, such as one cast from an integer, leaves both switches
  // untouched.
  if (v != M::LegacyDirectModeling && v != M::SingleEngineDirectModeling && v != M::DesignHistory) return;
  // Legacy stores false and false, single engine true and false, design history true and true, in
  // the order engine, history. ModelingEngineMode reads each pair back as the same mode.
  SetBool("adminSettings.enableDesignHistoryEngine", v != M::LegacyDirectModeling);
  SetBool("adminSettings.enableDesignHistory", v == M::DesignHistory);
}

// Kept by the component's pen handler
LineDrawingMode UserPreferences::RecentLinePen() {
  // Pens the switch does not name, the automatic pen among them, read as Automatic. The value
  // comes from the pen handler, so swapping or clearing the settings store does not touch it.
  switch (Pens().GetRecentMultiOptionPen(MultiOptionSketchPenType::Curve)) {
    case SketchPen::CurveArcPen: return LineDrawingMode::Arc;
    case SketchPen::CurveLinePen: return LineDrawingMode::Line;
    default: return LineDrawingMode::Automatic;
  }
}
// Any mode other than Line and Arc selects the automatic pen, the counterpart of the default case
// in the getter.
void UserPreferences::SetRecentLinePen(LineDrawingMode v) {
  Pens().SetRecentMultiOptionPen(MultiOptionSketchPenType::Curve, v == LineDrawingMode::Line  ? SketchPen::CurveLinePen
                                                                  : v == LineDrawingMode::Arc ? SketchPen::CurveArcPen
                                                                                              : SketchPen::CurveAutomaticPen);
}
SplineDrawingMode UserPreferences::RecentSplinePen() {
  // Only the control-point pen is tested for; whatever else the handler reports reads as FitPoint.
  return Pens().GetRecentMultiOptionPen(MultiOptionSketchPenType::Spline) == SketchPen::SplineControlPen
             ? SplineDrawingMode::ControlPoint
             : SplineDrawingMode::FitPoint;
}
void UserPreferences::SetRecentSplinePen(SplineDrawingMode v) {
  Pens().SetRecentMultiOptionPen(MultiOptionSketchPenType::Spline,
                                 v == SplineDrawingMode::ControlPoint ? SketchPen::SplineControlPen : SketchPen::SplineFitPen);
}
RectangleDrawingMode UserPreferences::RecentRectanglePen() {
  switch (Pens().GetRecentMultiOptionPen(MultiOptionSketchPenType::Rectangle)) {
    case SketchPen::RectangleCenterPen: return RectangleDrawingMode::Center;
    case SketchPen::RectangleThreePointsDirectPen: return RectangleDrawingMode::ThreePointsDirect;
    case SketchPen::RectangleThreePointsFittingPen: return RectangleDrawingMode::ThreePointsFitting;
    default: return RectangleDrawingMode::Diagonal;
  }
}
void UserPreferences::SetRecentRectanglePen(RectangleDrawingMode v) {
  // Diagonal is the starting value and stays if no test below matches. The getter falls back to
  // the same mode, so the two must be changed together.
  SketchPen pen = SketchPen::RectangleDiagonalPen;
  if (v == RectangleDrawingMode::Center) pen = SketchPen::RectangleCenterPen;
  if (v == RectangleDrawingMode::ThreePointsDirect) pen = SketchPen::RectangleThreePointsDirectPen;
  if (v == RectangleDrawingMode::ThreePointsFitting) pen = SketchPen::RectangleThreePointsFittingPen;
  Pens().SetRecentMultiOptionPen(MultiOptionSketchPenType::Rectangle, pen);
}
PolygonDrawingMode UserPreferences::RecentPolygonPen() {
  switch (Pens().GetRecentMultiOptionPen(MultiOptionSketchPenType::Polygon)) {
    case SketchPen::PolygonTrianglePen: return PolygonDrawingMode::Triangle;
    case SketchPen::PolygonHexagonPen: return PolygonDrawingMode::Hexagon;
    case SketchPen::PolygonOctagonPen: return PolygonDrawingMode::Octagon;
    // Pentagon is the fallback here and the starting value in the setter, so a mode that is set
    // reads back as itself.
    default: return PolygonDrawingMode::Pentagon;
  }
}
void UserPreferences::SetRecentPolygonPen(PolygonDrawingMode v) {
  SketchPen pen = SketchPen::PolygonPentagonPen;
  if (v == PolygonDrawingMode::Triangle) pen = SketchPen::PolygonTrianglePen;
  if (v == PolygonDrawingMode::Hexagon) pen = SketchPen::PolygonHexagonPen;
  if (v == PolygonDrawingMode::Octagon) pen = SketchPen::PolygonOctagonPen;
  Pens().SetRecentMultiOptionPen(MultiOptionSketchPenType::Polygon, pen);
}

// Per run
bool UserPreferences::SkipOnboarding() { return S().skipOnboarding; }
void UserPreferences::SetSkipOnboarding(bool v) { S().skipOnboarding = v; }
bool UserPreferences::AutoLogin() { return S().autoLogin; }
void UserPreferences::SetAutoLogin(bool v) { S().autoLogin = v; }
bool UserPreferences::SkipSurvey() { return S().skipSurvey; }
void UserPreferences::SetSkipSurvey(bool v) { S().skipSurvey = v; }
bool UserPreferences::ShouldAllowRequestMocking() { return S().shouldAllowRequestMocking; }
void UserPreferences::SetShouldAllowRequestMocking(bool v) { S().shouldAllowRequestMocking = v; }
#if KORVANE_INTERNAL_BUILD
std::optional<std::string> UserPreferences::TelemetryTestApiUrl() { return S().telemetryTestApiUrl; }
void UserPreferences::SetTelemetryTestApiUrl(std::optional<std::string> v) { S().telemetryTestApiUrl = std::move(v); }
#endif
// The value in force for this run, which may differ from the stored
// IsProjectFoldersEnabledOnNextAppLaunch.
bool UserPreferences::IsProjectFoldersEnabled() { return S().isProjectFoldersEnabled; }
#if KORVANE_INTERNAL_BUILD
void UserPreferences::SetIsProjectFoldersEnabledForTesting(bool value) { S().isProjectFoldersEnabled = value; }
// The whole State is replaced, so IsInitialized is false again and reads go to a new in-memory
// store until Initialize or SetLocalSettings supplies another.
void UserPreferences::ResetForTesting() { S() = State{}; }
#endif
bool UserPreferences::IsFirstAppLaunch() { return S().isFirstAppLaunch; }

// Refers to the live set, which AddUsedPointerDevice and Clear change. Copy it to compare before
// and after.
const std::set<PointerDeviceType>& UserPreferences::UsedPointerTypes() { return S().usedPointerDevices; }

// Returns true only when the kind was new and has been handed to the store. For a kind already
// known it returns false without writing.
bool UserPreferences::AddUsedPointerDevice(PointerDeviceType kind) {
  auto& used = S().usedPointerDevices;
  if (used.size() >= kTotalRecognizablePointerTypes || used.contains(kind)) return false;
  used.insert(kind);
  // The whole set is written each time as one text, the form ReadUsedPointerDevices parses at the
  // next Initialize.
  Store().SetItem(kUsedPointerDevicesKey, PropertyValue(Foundation::HashSetExtensions::SerializeToString(used)));
  return true;
}

Task<void> UserPreferences::AddAuthorizationCodeVerifier(std::string codeChallenge, std::string codeVerifier) {
  if (codeChallenge.empty()) throw std::invalid_argument("key");
  // Awaited before the stored verifiers are read. Suspending between the read and the write below
  // would let another add slip in, and its entry would then be overwritten.
  auto encrypted = co_await Foundation::EncryptionHelper::EncryptAsync(std::move(codeVerifier));
  const auto nowMs = S().clock().ToUnixMilliseconds();
  auto verifiers = StoredVerifiers();
  // Adding the same challenge again replaces its verifier and restarts its lifetime.
  verifiers.insert_or_assign(codeChallenge, std::to_string(nowMs) + ":" + encrypted.value_or(""));
  // Pruning follows the insertion, so the new entry counts toward the limit: with five fresh ones
  // already stored, a sixth pushes out the oldest.
  Store().SetItem(kCodeVerifiersKey, PropertyValue(PrunedVerifiers(verifiers, nowMs)));
}

Task<std::optional<std::string>> UserPreferences::GetAuthorizationCodeVerifier(std::string codeChallenge) {
  auto verifiers = StoredVerifiers();
  auto found = verifiers.find(codeChallenge);
  // An unknown challenge returns without writing, so nothing is pruned on this path.
  if (found == verifiers.end()) co_return std::nullopt;
  // Must be parsed before the erase below, which invalidates the iterator and destroys the value
  // it points to.
  auto entry = ParseStoredVerifier(found->second);
  // A verifier serves one exchange only; expired ones are gone as well.
  verifiers.erase(found);
  const auto nowMs = S().clock().ToUnixMilliseconds();
  // Written before the decryption is awaited, so a second request for the same challenge finds
  // nothing even while the first is still pending. The verifier is used up whatever the decryption
  // gives.
  Store().SetItem(kCodeVerifiersKey, PropertyValue(PrunedVerifiers(verifiers, nowMs)));
  // The age is checked here as well because this entry was taken out before the pruning could
  // judge it. One created at 0 and requested at 600001 gives none.
  if (!entry || nowMs - entry->createdMs > kCodeVerifierLifetimeMs) co_return std::nullopt;
  co_return co_await Foundation::EncryptionHelper::DecryptAsync(entry->encrypted);
}

void UserPreferences::RemoveAllAuthorizationCodeVerifiers() {
  // Stores an empty composite instead of removing the key. StoredVerifiers gives the same result
  // for both.
  Store().SetItem(kCodeVerifiersKey, PropertyValue(ApplicationDataCompositeValue{}));
}

// An empty function brings back the system clock, so the clock can always be called without a
// check.
void UserPreferences::SetClock(std::function<DateTimeOffset()> clock) {
  S().clock = clock ? std::move(clock) : [] { return DateTimeOffset::Now(); };
}

void UserPreferences::Clear() {
  auto& s = S();
  // Emptied before the event, so Clearing handlers already see no used devices while the stores
  // still hold their values.
  s.usedPointerDevices.clear();
  Clearing()();
  // Only LocalApplicationSettings is emptied. Another implementation, such as the in-memory store,
  // keeps its values, and a null user store fails the cast and is skipped. The per-run switches
  // and launch flags are left alone.
  if (auto* local = dynamic_cast<LocalApplicationSettings*>(s.localSettings.get())) local->Clear();
  if (auto* user = dynamic_cast<LocalApplicationSettings*>(s.localUserSettings.get())) user->Clear();
}

// Initialize runs after the clearing has finished, so the device set and both launch flags are
// sampled from what is left. Clearing is not raised on this path.
Task<void> UserPreferences::ResetLocalUserSettings() {
  co_await Platform::AppModel::ApplicationData::Current()->ClearAsync();
  Initialize(std::make_shared<LocalApplicationSettings>(kUserPreferencesAsLocalApplicationSettings));
}

// Moves colours from the settings into the model editor. Either key may be absent, and each is
// handled independently of the other.
void UserPreferences::MigrateColors(ModelCore::IMTModelEditor& modelEditor) {
  if (auto text = GetValue<std::string>(Store(), "tools.defaultColor")) {
    modelEditor.SetDefaultShapeColor(FromHexString(*text));
    // Reset only after the editor has taken the colour. If the text is malformed, FromHexString
    // throws first and the old setting remains.
    Store().SetItem("tools.defaultColor", std::nullopt);
  }
  if (auto recent = GetValue<ApplicationDataCompositeValue>(Store(), "tools.recentColors")) {
    // Palette slots follow the composite's order: its keys sorted by text.
    std::int32_t index = 0;
    // The colour is the key and the value is unused. With the keys "#00FF00" and "#FF0000", green
    // goes to slot 0 and red to slot 1. A malformed key throws with the earlier slots already set
    // and the setting still in place.
    for (const auto& [hex, ignored] : *recent)
      modelEditor.GetColorPaletteManager()->SetColorAtIndex(FromHexString(hex), index++);
    Store().SetItem("tools.recentColors", std::nullopt);
  }
}

std::optional<DateTimeOffset> UserPreferences::CurrentUser::LastSuccessfulSyncDate() {
  // The local shared_ptr keeps the container alive for the whole read, even if the user store is
  // replaced meanwhile. None can mean either that nobody is signed in or that no sync date is
  // stored.
  auto user = S().localUserSettings;
  return user ? GetValue<DateTimeOffset>(*user, "sync.lastSuccessfulSyncDate") : std::nullopt;
}
void UserPreferences::CurrentUser::SetLastSuccessfulSyncDate(std::optional<DateTimeOffset> v) {
  // Without a signed-in user the date is dropped, not held back for the next sign-in.
  if (auto user = S().localUserSettings) SetValue(*user, "sync.lastSuccessfulSyncDate", v);
}
bool UserPreferences::CurrentUser::HasSeenOptOutAlert() {
  auto user = S().localUserSettings;
  // False while nobody is signed in, the same answer as for a user who has not seen the alert.
  return user ? GetValueOrDefault<bool>(*user, "sync.hasSeenOptOutAlert", false) : false;
}
void UserPreferences::CurrentUser::SetHasSeenOptOutAlert(bool v) {
  if (auto user = S().localUserSettings) user->SetItem("sync.hasSeenOptOutAlert", PropertyValue(v));
}

}  // namespace Korvane::Preferences
