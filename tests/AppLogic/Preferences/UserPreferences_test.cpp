/*
 * Checks the static user preferences against an in-memory store that counts its writes, covering
 * defaults, stored text forms, per-run and per-user values, pens, colour migration and code
 * verifiers. The preferences are reached through static calls and outlive a single test, so the
 * fixture gives them a fresh store, dispatcher and clock before each test and detaches them
 * afterwards. Tests either write raw keys and read through the preferences, or set through the
 * preferences and inspect the raw store. Calling Initialize again on the same store plays the part
 * of an application restart. Asynchronous calls are brought to their result through the fixture's
 * manual dispatcher.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>

#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/SettingsValues.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Core/Dispatcher.h"
#include "Core/ManualDispatcher.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTModelEditor.h"
#include "Platform/AppModel/ApplicationData.h"
#include "TestSupport/Await.h"
#include "TestSupport/TemporaryHome.h"

using namespace Korvane;
using namespace Korvane::Preferences;

namespace {

// Counts writes, so that a test can see how often the store is touched.
class CountingSettings : public MockLocalApplicationSettings {
public:
  // Counts calls rather than changes: storing an equal value or removing a key with nullopt adds
  // one too. Direct SetItem calls made by a test are counted as well, so tests that check the
  // count leave the store alone until then.
  void SetItem(std::string_view key, std::optional<PropertyValue> value) override {
    ++writes;
    MockLocalApplicationSettings::SetItem(key, std::move(value));
  }
  int writes = 0;
};

class UserPreferencesTest : public ::testing::Test {
protected:
  // Starts each test with nobody signed in, an empty store and a reset app config, so that pens or
  // preferences set by an earlier test can't show up as defaults.
  void SetUp() override {
    _home.emplace("korvane-prefs");
    _dispatcher = std::make_shared<ManualDispatcher>();
    Dispatcher::SetCurrent(_dispatcher);
    ModelCore::MTKorvaAppConfig::ResetForTesting();
    _settings = std::make_shared<CountingSettings>();
    UserPreferences::SetLocalUserSettings(nullptr);
    UserPreferences::Initialize(_settings);
    // The lambda reads _now at the moment of each call, so a test moves time forward simply by
    // assigning that field.
    UserPreferences::SetClock([this] { return _now; });
  }
  void TearDown() override {
    // The clock lambda holds a pointer to this fixture, so it must be removed before the fixture
    // is destroyed.
    UserPreferences::SetClock(nullptr);
    UserPreferences::SetLocalUserSettings(nullptr);
    // Handing over a new store makes the preferences let go of this test's counting store, so
    // later calls can't reach it.
    UserPreferences::Initialize(std::make_shared<MockLocalApplicationSettings>());
    ModelCore::MTKorvaAppConfig::ResetForTesting();
    Dispatcher::SetCurrent(nullptr);
    _home.reset();
  }

  // The dispatcher goes along with the task because work posted to a ManualDispatcher runs when it
  // is pumped, not by itself.
  template <typename T>
  T Await(Task<T> task) {
    return Korvane::Testing::Await(*_dispatcher, task);
  }

  // Gives the text exactly as stored, or nullopt when the key is missing or holds something other
  // than text.
  std::optional<std::string> StoredText(std::string_view key) { return GetValue<std::string>(*_settings, key); }

  std::optional<Korvane::Testing::TemporaryHome> _home;
  std::shared_ptr<ManualDispatcher> _dispatcher;
  std::shared_ptr<CountingSettings> _settings;
  // A fixed starting moment keeps the expiry tests independent of the real clock.
  DateTimeOffset _now = DateTimeOffset::FromUnixMilliseconds(1'700'000'000'000);
};

TEST_F(UserPreferencesTest, FreshStoreReadsEveryDefault) {
  struct Row {
    const char* name;
    bool value;
    bool expected;
  };
  // The getters run while this array is being built, so each one is asked before the first
  // comparison. A row that fails prints its name, since the bare booleans would not tell which
  // preference was wrong.
  const Row rows[] = {
      {"IntersectKeepOriginals", UserPreferences::IntersectKeepOriginals(), false},
      {"MirrorKeepOriginals", UserPreferences::MirrorKeepOriginals(), true},
      {"ReplaceFaceShouldReverse", UserPreferences::ReplaceFaceShouldReverse(), true},
      {"UnionKeepOriginals", UserPreferences::UnionKeepOriginals(), false},
      {"SplitKeepOriginals", UserPreferences::SplitKeepOriginals(), false},
      {"ShouldUploadCrashes", UserPreferences::ShouldUploadCrashes(), true},
      {"EnableAdvancedFillets", UserPreferences::EnableAdvancedFillets(), false},
      {"HasSetRadiusDiameterPreference", UserPreferences::HasSetRadiusDiameterPreference(), false},
      {"ShouldWipeDocumentsOnNextAppLaunch", UserPreferences::ShouldWipeDocumentsOnNextAppLaunch(), false},
      {"ShowAllDetailsInInfoBubble", UserPreferences::ShowAllDetailsInInfoBubble(), true},
      {"WasLastInputDeviceMouse", UserPreferences::WasLastInputDeviceMouse(), false},
      {"SpaceMouseKeepHorizonLevel", UserPreferences::SpaceMouseKeepHorizonLevel(), false},
      {"DisplayPointerInputs", UserPreferences::DisplayPointerInputs(), false},
      {"DisplayKeyPresses", UserPreferences::DisplayKeyPresses(), false},
      {"HasSeenConstraintsMenuTeachingTip", UserPreferences::HasSeenConstraintsMenuTeachingTip(), false},
      {"HasSeenNewUITour", UserPreferences::HasSeenNewUITour(), false},
      {"LineFinishOnboarding", UserPreferences::LineFinishAtLastPointTooltipShownDuringOnboardingKey(), false},
      {"LineFinishSketching", UserPreferences::LineFinishAtLastPointTooltipShownDuringSketchingKey(), false},
      {"HasSeenSTLInfoDialog", UserPreferences::HasSeenSTLInfoDialog(), false},
      {"HasSeen3MFIsBetterThanSTLDialog", UserPreferences::HasSeen3MFIsBetterThanSTLDialog(), false},
      {"CrashedLastTime", UserPreferences::CrashedLastTime(), false},
      {"IsVerboseDebugLoggingEnabled", UserPreferences::IsVerboseDebugLoggingEnabled(), false},
      {"IsProjectFoldersEnabledOnNextAppLaunch", UserPreferences::IsProjectFoldersEnabledOnNextAppLaunch(), false},
      {"ForceSyncOptOutAlert", UserPreferences::ForceSyncOptOutAlert(), false},
      {"IsNonBlockingWebExportPublishEnabled", UserPreferences::IsNonBlockingWebExportPublishEnabled(), false},
      {"GltfExportEnabled", UserPreferences::GltfExportEnabled(), false},
      {"UsdzExportEnabled", UserPreferences::UsdzExportEnabled(), false},
      {"DesignHistoryEnabled", UserPreferences::DesignHistoryEnabled(), false},
      {"NewSideMenuEnabled", UserPreferences::NewSideMenuEnabled(), true},
      {"HideOnboardingVideos", UserPreferences::HideOnboardingVideos(), false},
      {"HideOnboardingUIForContent", UserPreferences::HideOnboardingUIForContent(), false},
      {"IsFirstAppLaunch", UserPreferences::IsFirstAppLaunch(), true},
      {"IsProjectFoldersEnabled", UserPreferences::IsProjectFoldersEnabled(), false},
  };
  for (const auto& row : rows) EXPECT_EQ(row.value, row.expected) << row.name;

  EXPECT_EQ(UserPreferences::SubtractOriginalsStrategy(), ModelCore::SubtractKeepOriginalsStrategy::KeepRemoved);
  EXPECT_EQ(UserPreferences::PatternInitialLinearMeasureType(), ModelCore::LinearPatternMeasureType::CentralNeighbourDistance);
  EXPECT_EQ(UserPreferences::PatternInitialCircularMeasureType(), ModelCore::CircularPatternMeasureType::TotalAngle);
  EXPECT_EQ(UserPreferences::PatternInitialCircularOrientation(), ModelCore::CircularPatternOrientation::Rotated);
  EXPECT_EQ(UserPreferences::RequestedTheme(), ElementTheme::Default);
  EXPECT_EQ(UserPreferences::SpaceMouseNavigationMode(), ModelCore::SpaceMouseNavigationMode::Object);
  EXPECT_EQ(UserPreferences::AdminUMSSyncAppProperties(), AdminUMSAppPropertiesSyncState::Yes);
  EXPECT_EQ(UserPreferences::LocalizationAdminOption(), ModelCore::LocalizationAdminOption::None);
  EXPECT_EQ(UserPreferences::ModelingEngineMode(), ModelCore::ModelingEngineMode::LegacyDirectModeling);
  // This preference has no default to fall back on: unset is a state of its own, apart from true
  // and false.
  EXPECT_FALSE(UserPreferences::IsSyncVisible().has_value());
  EXPECT_EQ(UserPreferences::OnboardingStepIndex(), 0);
  EXPECT_EQ(UserPreferences::NumberOfAppStarts(), 0);
  // Reading a default must not write it back. The count also covers the Initialize call in SetUp,
  // so starting up on an empty store leaves it empty.
  EXPECT_EQ(_settings->writes, 0);
}

TEST_F(UserPreferencesTest, EnumerationTextForms) {
  struct Row {
    const char* stored;
    ModelCore::SubtractKeepOriginalsStrategy read;
  };
  // Names match without regard to case, so "keepAll" and "KEEPALL" both give KeepAll. The space in
  // "keep all" makes it match no name, and it falls back to the default KeepRemoved, as the empty
  // text does.
  const Row rows[] = {{"keepAll", ModelCore::SubtractKeepOriginalsStrategy::KeepAll},
                      {"KEEPALL", ModelCore::SubtractKeepOriginalsStrategy::KeepAll},
                      {"KeepNone", ModelCore::SubtractKeepOriginalsStrategy::KeepNone},
                      {"keep all", ModelCore::SubtractKeepOriginalsStrategy::KeepRemoved},
                      {"", ModelCore::SubtractKeepOriginalsStrategy::KeepRemoved}};
  for (const auto& row : rows) {
    _settings->SetItem("tools.subtractOriginalsStrategy", PropertyValue(std::string(row.stored)));
    EXPECT_EQ(UserPreferences::SubtractOriginalsStrategy(), row.read) << row.stored;
  }
  _settings->SetItem("tools.subtractOriginalsStrategy", PropertyValue(true));  // another kind
  EXPECT_EQ(UserPreferences::SubtractOriginalsStrategy(), ModelCore::SubtractKeepOriginalsStrategy::KeepRemoved);

  // The stored form differs by preference: the theme is written as lower-case "dark", while the
  // two admin options keep the enumerator's own spelling, as in "Override". These texts are what
  // saved settings contain, so changing a form changes the stored format.
  UserPreferences::SetRequestedTheme(ElementTheme::Dark);
  EXPECT_EQ(StoredText("settings.requestedTheme"), "dark");
  UserPreferences::SetAdminUMSSyncAppProperties(AdminUMSAppPropertiesSyncState::Override);
  EXPECT_EQ(StoredText("admin.ums.syncAppProperties"), "Override");
  UserPreferences::SetLocalizationAdminOption(ModelCore::LocalizationAdminOption::ShouldUseRawStringKey);
  EXPECT_EQ(StoredText("adminSettings.localizationAdminOptionKey"), "ShouldUseRawStringKey");
  EXPECT_EQ(UserPreferences::LocalizationAdminOption(), ModelCore::LocalizationAdminOption::ShouldUseRawStringKey);
}

TEST_F(UserPreferencesTest, ModelingEngineModeOverTwoKeys) {
  // The two keys together give one mode. With design history on and the engine key off the result
  // is still DesignHistory, so the first key alone is enough for that mode.
  _settings->SetItem("adminSettings.enableDesignHistory", PropertyValue(true));
  _settings->SetItem("adminSettings.enableDesignHistoryEngine", PropertyValue(false));
  EXPECT_EQ(UserPreferences::ModelingEngineMode(), ModelCore::ModelingEngineMode::DesignHistory);
  EXPECT_TRUE(UserPreferences::NewDesignHistorySidebarEnabled());
  // Choosing the legacy mode has to switch the design history key off again. If it stayed true,
  // the next read would still answer DesignHistory.
  UserPreferences::SetModelingEngineMode(ModelCore::ModelingEngineMode::LegacyDirectModeling);
  EXPECT_FALSE(UserPreferences::DesignHistoryEnabled());
  UserPreferences::SetModelingEngineMode(ModelCore::ModelingEngineMode::SingleEngineDirectModeling);
  EXPECT_EQ(UserPreferences::ModelingEngineMode(), ModelCore::ModelingEngineMode::SingleEngineDirectModeling);
}

TEST_F(UserPreferencesTest, PerRunValuesAndNextLaunchSwitches) {
  // The setter changes the stored switch, but the value for the running session was fixed by
  // Initialize and stays false. It turns true after the second Initialize below, when the switch
  // is read again.
  UserPreferences::SetIsProjectFoldersEnabledOnNextAppLaunch(true);
  EXPECT_FALSE(UserPreferences::IsProjectFoldersEnabled());
  // A stored tracking id marks an installation that has run before, so after the next Initialize
  // this no longer counts as the first launch.
  _settings->SetItem("tracking.id", PropertyValue(std::string("TRACK")));
  UserPreferences::Initialize(_settings);
  EXPECT_TRUE(UserPreferences::IsProjectFoldersEnabled());
  EXPECT_FALSE(UserPreferences::IsFirstAppLaunch());
  UserPreferences::IncrementNumberOfAppStarts();
  UserPreferences::IncrementNumberOfAppStarts();
  EXPECT_EQ(UserPreferences::NumberOfAppStarts(), 2);
}

TEST_F(UserPreferencesTest, UsedPointerDevicesWriteTheStoreAtMostThreeTimes) {
  // The result tells whether the device kind was new: true for the first mouse, false for the
  // second.
  EXPECT_TRUE(UserPreferences::AddUsedPointerDevice(PointerDeviceType::Mouse));
  EXPECT_FALSE(UserPreferences::AddUsedPointerDevice(PointerDeviceType::Mouse));
  const PointerDeviceType kinds[] = {PointerDeviceType::Touch, PointerDeviceType::Pen, PointerDeviceType::Mouse};
  // The index cycles through Touch, Pen and Mouse. Mouse was written above, so press 0 adds the
  // second write and press 1 the third, and the remaining 9,998 presses find their kind already
  // known and must not touch the store.
  for (int press = 0; press < 10'000; ++press) UserPreferences::AddUsedPointerDevice(kinds[press % 3]);
  EXPECT_EQ(_settings->writes, 3);
  // Mouse was added first yet is listed last, so the text does not follow the order of first use.
  EXPECT_EQ(StoredText("inputDevice.usedPointerDevices"), "touch,pen,mouse");
  // Starting again on the same store has to rebuild the set from the stored text. Pen is then
  // known already, and adding it reports false.
  UserPreferences::Initialize(_settings);
  EXPECT_EQ(UserPreferences::UsedPointerTypes().size(), 3u);
  EXPECT_FALSE(UserPreferences::AddUsedPointerDevice(PointerDeviceType::Pen));
}

TEST_F(UserPreferencesTest, PerUserValuesFollowTheSignedInUser) {
  EXPECT_FALSE(UserPreferences::CurrentUser::HasSeenOptOutAlert());
  UserPreferences::CurrentUser::SetHasSeenOptOutAlert(true);  // nobody signed in: ignored
  EXPECT_FALSE(UserPreferences::CurrentUser::HasSeenOptOutAlert());

  // Two stores stand for two accounts. Switching to B must show B's unset values, and switching
  // back must bring A's values back, which works only if they live in the user's store and not in
  // a copy shared between users.
  auto userA = std::make_shared<MockLocalApplicationSettings>();
  auto userB = std::make_shared<MockLocalApplicationSettings>();
  UserPreferences::SetLocalUserSettings(userA);
  UserPreferences::CurrentUser::SetHasSeenOptOutAlert(true);
  UserPreferences::CurrentUser::SetLastSuccessfulSyncDate(_now);
  UserPreferences::SetLocalUserSettings(userB);
  EXPECT_FALSE(UserPreferences::CurrentUser::HasSeenOptOutAlert());
  EXPECT_FALSE(UserPreferences::CurrentUser::LastSuccessfulSyncDate().has_value());
  UserPreferences::SetLocalUserSettings(userA);
  EXPECT_TRUE(UserPreferences::CurrentUser::HasSeenOptOutAlert());
  EXPECT_EQ(UserPreferences::CurrentUser::LastSuccessfulSyncDate(), _now);
}

TEST_F(UserPreferencesTest, PensGoThroughTheComponentsPenHandler) {
  auto pens = ModelCore::MTKorvaAppConfig::GetInstance()->GetSketchPenHandler();
  // A circle is not one of the polygon drawing modes. The read can't translate it and answers
  // Pentagon, so a pen of the wrong family never reaches the caller.
  pens->SetRecentMultiOptionPen(ModelCore::MultiOptionSketchPenType::Polygon, ModelCore::SketchPen::CirclePen);
  EXPECT_EQ(UserPreferences::RecentPolygonPen(), PolygonDrawingMode::Pentagon);
  UserPreferences::SetRecentPolygonPen(PolygonDrawingMode::Octagon);
  // The setter is checked on the handler itself, which shows that the choice was translated to the
  // component's own pen and handed over.
  EXPECT_EQ(pens->GetRecentMultiOptionPen(ModelCore::MultiOptionSketchPenType::Polygon), ModelCore::SketchPen::PolygonOctagonPen);
  // The other pen families are checked as round trips, so the translation has to agree in both
  // directions for the mode used.
  UserPreferences::SetRecentLinePen(LineDrawingMode::Arc);
  EXPECT_EQ(UserPreferences::RecentLinePen(), LineDrawingMode::Arc);
  UserPreferences::SetRecentRectanglePen(RectangleDrawingMode::ThreePointsFitting);
  EXPECT_EQ(UserPreferences::RecentRectanglePen(), RectangleDrawingMode::ThreePointsFitting);
  UserPreferences::SetRecentSplinePen(SplineDrawingMode::ControlPoint);
  EXPECT_EQ(UserPreferences::RecentSplinePen(), SplineDrawingMode::ControlPoint);
}

TEST_F(UserPreferencesTest, MigrateColorsMovesLegacyKeysIntoTheEditor) {
  ModelCore::MTModelEditor editor;
  UserPreferences::MigrateColors(editor);
  EXPECT_EQ(_settings->writes, 0);  // nothing to migrate: nothing stored

  // Eight digits carry the alpha first, so this text becomes alpha FF, red 10, green 20 and blue
  // 30.
  _settings->SetItem("tools.defaultColor", PropertyValue(std::string("#FF102030")));
  // Each colour is paired with a number, and the higher number comes first in the palette: green
  // with 2 lands at index 0 and red with 1 at index 1. Six-digit colours get a full alpha of FF.
  _settings->SetItem("tools.recentColors", PropertyValue(ApplicationDataCompositeValue{{"#FF0000", 1}, {"#00FF00", 2}}));
  UserPreferences::MigrateColors(editor);
  EXPECT_EQ(editor.DefaultShapeColor(), (ModelCore::Color{0xFF, 0x10, 0x20, 0x30}));
  EXPECT_EQ(editor.GetColorPaletteManager()->GetColorAtIndex(0), (ModelCore::Color{0xFF, 0x00, 0xFF, 0x00}));
  EXPECT_EQ(editor.GetColorPaletteManager()->GetColorAtIndex(1), (ModelCore::Color{0xFF, 0xFF, 0x00, 0x00}));
  // The legacy keys are removed once they have been moved. Left in place, they would be migrated
  // again and could overwrite colours chosen in the editor since.
  EXPECT_FALSE(_settings->Item("tools.defaultColor").has_value());
  EXPECT_FALSE(_settings->Item("tools.recentColors").has_value());

  // Text that is not a hex colour makes the migration throw, and the key stays in the store, so a
  // failed conversion does not lose the old value.
  _settings->SetItem("tools.defaultColor", PropertyValue(std::string("red")));
  EXPECT_THROW(UserPreferences::MigrateColors(editor), std::invalid_argument);
  EXPECT_TRUE(_settings->Item("tools.defaultColor").has_value());
}

TEST_F(UserPreferencesTest, CodeVerifiersAreStoredEncryptedAndServeOnce) {
  const std::string verifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
  Await(UserPreferences::AddAuthorizationCodeVerifier("challenge-1", verifier));
  Await(UserPreferences::AddAuthorizationCodeVerifier("challenge-2", "second-verifier"));

  // The verifiers share one composite value under a single key, with the challenge as the name of
  // each entry, so two additions give a size of two.
  auto stored = GetValue<ApplicationDataCompositeValue>(*_settings, UserPreferences::kCodeVerifiersKey);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->size(), 2u);
  // Looks for the plain verifier inside each stored text, not just for equality, so a verifier
  // wrapped in other text would be caught too. The std::get also requires each entry to be a
  // string.
  for (const auto& [challenge, value] : *stored)
    EXPECT_EQ(std::get<std::string>(value).find(verifier), std::string::npos) << "verifier stored in the clear";

  // A successful read uses the verifier up: the second request for the same challenge gets
  // nothing, just like a challenge that was never added.
  EXPECT_EQ(Await(UserPreferences::GetAuthorizationCodeVerifier("challenge-1")), verifier);
  EXPECT_FALSE(Await(UserPreferences::GetAuthorizationCodeVerifier("challenge-1")).has_value());
  EXPECT_FALSE(Await(UserPreferences::GetAuthorizationCodeVerifier("unknown")).has_value());
  UserPreferences::RemoveAllAuthorizationCodeVerifiers();
  EXPECT_FALSE(Await(UserPreferences::GetAuthorizationCodeVerifier("challenge-2")).has_value());
}

TEST_F(UserPreferencesTest, CodeVerifiersExpireAndAreBounded) {
  Await(UserPreferences::AddAuthorizationCodeVerifier("old", "old-verifier"));
  // Moves the clock one millisecond past the lifetime, counted from the moment the verifier was
  // added, so the entry is found but too old to be served.
  _now = DateTimeOffset::FromUnixMilliseconds(_now.ToUnixMilliseconds() + UserPreferences::kCodeVerifierLifetimeMs + 1);
  EXPECT_FALSE(Await(UserPreferences::GetAuthorizationCodeVerifier("old")).has_value());

  // The clock advances a second before each addition, giving the seven entries distinct times.
  // Without that, there would be no single oldest entry to drop.
  for (int i = 0; i < 7; ++i) {
    _now = DateTimeOffset::FromUnixMilliseconds(_now.ToUnixMilliseconds() + 1000);
    Await(UserPreferences::AddAuthorizationCodeVerifier("c" + std::to_string(i), "v" + std::to_string(i)));
  }
  auto stored = GetValue<ApplicationDataCompositeValue>(*_settings, UserPreferences::kCodeVerifiersKey);
  // Seven additions leave exactly the permitted number, so additions beyond the limit push out
  // older entries instead of being refused. That is why c0 is gone while c6, the newest, can still
  // be read.
  EXPECT_EQ(stored->size(), UserPreferences::kMaxCodeVerifiers);
  EXPECT_FALSE(Await(UserPreferences::GetAuthorizationCodeVerifier("c0")).has_value());  // the oldest went first
  EXPECT_EQ(Await(UserPreferences::GetAuthorizationCodeVerifier("c6")), "v6");
}

}  // namespace
