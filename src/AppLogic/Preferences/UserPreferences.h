#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "AppLogic/Preferences/ILocalApplicationSettings.h"
#include "AppLogic/Preferences/PreferenceEnums.h"
#include "Core/DateTimeOffset.h"
#include "Core/Event.h"
#include "Core/Task.h"
#include "ModelCore/CircularPatternMeasureType.h"
#include "ModelCore/CircularPatternOrientation.h"
#include "ModelCore/IMTModelEditor.h"
#include "ModelCore/LinearPatternMeasureType.h"
#include "ModelCore/LocalizationAdminOption.h"
#include "ModelCore/ModelingEngineMode.h"
#include "ModelCore/SpaceMouseNavigationMode.h"
#include "ModelCore/SubtractKeepOriginalsStrategy.h"
#include "Platform/AppModel/PointerDeviceType.h"

namespace Korvane::Preferences {

using Platform::AppModel::PointerDeviceType;

// The application's local preferences: app-wide keys in "userPreferences", per-user keys in the
// signed-in user's container, per-run switches in memory. Every read goes to the store.
class UserPreferences {
public:
  static constexpr std::string_view kUserPreferencesAsLocalApplicationSettings = "userPreferences";
  static constexpr std::string_view kUsedPointerDevicesKey = "inputDevice.usedPointerDevices";
  static constexpr std::string_view kCodeVerifiersKey = "authorization.codeVerifiers";
  static constexpr std::string_view kTrackingIdKey = "tracking.id";
  // Pending sign-in verifiers older than this are dropped; at most kMaxCodeVerifiers are kept.
  static constexpr std::int64_t kCodeVerifierLifetimeMs = 10 * 60 * 1000;
  static constexpr std::size_t kMaxCodeVerifiers = 5;

  static void Initialize();
  static void Initialize(std::shared_ptr<ILocalApplicationSettings> settings);

  static std::shared_ptr<ILocalApplicationSettings> LocalSettings();
  // None puts back the in-memory store the process starts with: the preferences always have one.
  static void SetLocalSettings(std::shared_ptr<ILocalApplicationSettings> settings);
  static std::shared_ptr<ILocalApplicationSettings> LocalUserSettings();
  static void SetLocalUserSettings(std::shared_ptr<ILocalApplicationSettings> settings);
  // Whether Initialize has given the preferences their store.
  static bool IsInitialized();
  // Raised with the signed-in user's container when it is given (none on signing out), and before
  // Clear empties the stores: the user's app properties, mirrored to the user service, follow both.
  static Event<std::shared_ptr<ILocalApplicationSettings>>& LocalUserSettingsChanged();
  static Event<>& Clearing();

  // Tool options
  static bool IntersectKeepOriginals();
  static void SetIntersectKeepOriginals(bool value);
  static bool MirrorKeepOriginals();
  static void SetMirrorKeepOriginals(bool value);
  static bool ReplaceFaceShouldReverse();
  static void SetReplaceFaceShouldReverse(bool value);
  static ModelCore::SubtractKeepOriginalsStrategy SubtractOriginalsStrategy();
  static void SetSubtractOriginalsStrategy(ModelCore::SubtractKeepOriginalsStrategy value);
  static bool UnionKeepOriginals();
  static void SetUnionKeepOriginals(bool value);
  static bool SplitKeepOriginals();
  static void SetSplitKeepOriginals(bool value);
  static ModelCore::LinearPatternMeasureType PatternInitialLinearMeasureType();
  static void SetPatternInitialLinearMeasureType(ModelCore::LinearPatternMeasureType value);
  static ModelCore::CircularPatternMeasureType PatternInitialCircularMeasureType();
  static void SetPatternInitialCircularMeasureType(ModelCore::CircularPatternMeasureType value);
  static ModelCore::CircularPatternOrientation PatternInitialCircularOrientation();
  static void SetPatternInitialCircularOrientation(ModelCore::CircularPatternOrientation value);

  // Settings, display and input
  static bool ShouldUploadCrashes();
  static void SetShouldUploadCrashes(bool value);
  static bool EnableAdvancedFillets();
  static void SetEnableAdvancedFillets(bool value);
  static ElementTheme RequestedTheme();
  static void SetRequestedTheme(ElementTheme value);
  static bool HasSetRadiusDiameterPreference();
  static void SetHasSetRadiusDiameterPreference(bool value);
  static bool ShouldWipeDocumentsOnNextAppLaunch();
  static void SetShouldWipeDocumentsOnNextAppLaunch(bool value);
  static bool ShowAllDetailsInInfoBubble();
  static void SetShowAllDetailsInInfoBubble(bool value);
  static bool WasLastInputDeviceMouse();
  static void SetWasLastInputDeviceMouse(bool value);
  static bool SpaceMouseKeepHorizonLevel();
  static ModelCore::SpaceMouseNavigationMode SpaceMouseNavigationMode();
  static bool DisplayPointerInputs();
  static void SetDisplayPointerInputs(bool value);
  static bool DisplayKeyPresses();
  static void SetDisplayKeyPresses(bool value);

  // Onboarding, hints and dialogs seen
  static std::int32_t OnboardingStepIndex();
  static void SetOnboardingStepIndex(std::int32_t value);
  static bool HasSeenConstraintsMenuTeachingTip();
  static void SetHasSeenConstraintsMenuTeachingTip(bool value);
  static bool HasSeenNewUITour();
  static void SetHasSeenNewUITour(bool value);
  static bool LineFinishAtLastPointTooltipShownDuringOnboardingKey();
  static void SetLineFinishAtLastPointTooltipShownDuringOnboardingKey(bool value);
  static bool LineFinishAtLastPointTooltipShownDuringSketchingKey();
  static void SetLineFinishAtLastPointTooltipShownDuringSketchingKey(bool value);
  static bool HasSeenSTLInfoDialog();
  static void SetHasSeenSTLInfoDialog(bool value);
  static bool HasSeen3MFIsBetterThanSTLDialog();
  static void SetHasSeen3MFIsBetterThanSTLDialog(bool value);

  // Application state
  static bool CrashedLastTime();
  static void SetCrashedLastTime(bool value);
  static std::int32_t NumberOfAppStarts();
  static void IncrementNumberOfAppStarts();

  // Admin-menu switches
  static AdminUMSAppPropertiesSyncState AdminUMSSyncAppProperties();
  static void SetAdminUMSSyncAppProperties(AdminUMSAppPropertiesSyncState value);
  static std::optional<bool> IsSyncVisible();
  static void SetIsSyncVisible(std::optional<bool> value);
  static bool IsVerboseDebugLoggingEnabled();
  static void SetIsVerboseDebugLoggingEnabled(bool value);
  static bool IsProjectFoldersEnabledOnNextAppLaunch();
  static void SetIsProjectFoldersEnabledOnNextAppLaunch(bool value);
  static bool ForceSyncOptOutAlert();
  static void SetForceSyncOptOutAlert(bool value);
  static bool IsNonBlockingWebExportPublishEnabled();
  static void SetIsNonBlockingWebExportPublishEnabled(bool value);
  static bool GltfExportEnabled();
  static void SetGltfExportEnabled(bool value);
  static bool UsdzExportEnabled();
  static void SetUsdzExportEnabled(bool value);
  static bool DesignHistoryEnabled();
  static bool NewSideMenuEnabled();
  static void SetNewSideMenuEnabled(bool value);
  static bool HideOnboardingVideos();
  static void SetHideOnboardingVideos(bool value);
  static bool HideOnboardingUIForContent();
  static void SetHideOnboardingUIForContent(bool value);
  static ModelCore::LocalizationAdminOption LocalizationAdminOption();
  static void SetLocalizationAdminOption(ModelCore::LocalizationAdminOption value);

  // Derived
  static ModelCore::ModelingEngineMode ModelingEngineMode();
  static void SetModelingEngineMode(ModelCore::ModelingEngineMode value);
  static bool NewSideMenuDisabled() { return !NewSideMenuEnabled(); }
  static bool NewDesignHistorySidebarEnabled() { return DesignHistoryEnabled() && NewSideMenuEnabled(); }

  // Kept by the component's pen handler
  static LineDrawingMode RecentLinePen();
  static void SetRecentLinePen(LineDrawingMode value);
  static SplineDrawingMode RecentSplinePen();
  static void SetRecentSplinePen(SplineDrawingMode value);
  static RectangleDrawingMode RecentRectanglePen();
  static void SetRecentRectanglePen(RectangleDrawingMode value);
  static PolygonDrawingMode RecentPolygonPen();
  static void SetRecentPolygonPen(PolygonDrawingMode value);

  // Per run, in memory only
  static bool SkipOnboarding();
  static void SetSkipOnboarding(bool value);
  static bool AutoLogin();
  static void SetAutoLogin(bool value);
  static bool SkipSurvey();
  static void SetSkipSurvey(bool value);
  static bool ShouldAllowRequestMocking();
  static void SetShouldAllowRequestMocking(bool value);
#if KORVANE_INTERNAL_BUILD
  static std::optional<std::string> TelemetryTestApiUrl();
  static void SetTelemetryTestApiUrl(std::optional<std::string> value);
  // In force at once, for this process only.
  static void SetIsProjectFoldersEnabledForTesting(bool value);
  // The process's own flags (launch options, pointer types used, the clock) as at start, and no
  // settings containers: one test's launch options do not reach the next.
  static void ResetForTesting();
#endif
  static bool IsProjectFoldersEnabled();
  static bool IsFirstAppLaunch();

  // Pointer devices the user has used.
  static const std::set<PointerDeviceType>& UsedPointerTypes();
  static bool AddUsedPointerDevice(PointerDeviceType kind);

  // Pending sign-in code verifiers, kept encrypted. Getting a verifier uses it up.
  static Task<void> AddAuthorizationCodeVerifier(std::string codeChallenge, std::string codeVerifier);
  static Task<std::optional<std::string>> GetAuthorizationCodeVerifier(std::string codeChallenge);
  static void RemoveAllAuthorizationCodeVerifiers();
  // The clock that dates the verifiers (tests).
  static void SetClock(std::function<DateTimeOffset()> clock);

  static void Clear();
  static Task<void> ResetLocalUserSettings();
  static void MigrateColors(ModelCore::IMTModelEditor& modelEditor);

  // Values of the signed-in user; defaults and ignored writes while nobody is signed in.
  class CurrentUser {
  public:
    static std::optional<DateTimeOffset> LastSuccessfulSyncDate();
    static void SetLastSuccessfulSyncDate(std::optional<DateTimeOffset> value);
    static bool HasSeenOptOutAlert();
    static void SetHasSeenOptOutAlert(bool value);
  };
};

}  // namespace Korvane::Preferences
