/*
 * Drives the settings view model against fakes of the render panel, editor, navigation, sync
 * controller and application view, and checks what its setters pass on, store, track and announce.
 * The fixture prepares the process-wide objects the view model relies on, signs in a local user,
 * and takes it all down again in TearDown. View models built through Make share the fixture's
 * fakes, so a test can change a fake and build a second one to learn what is read at construction.
 * The fakes keep the values they were sent in order, and a property log keeps the change
 * notifications, which together separate a real change from a repeated set.
 */
#include "AppLogic/Settings/SettingsViewModel.h"

#include <gtest/gtest.h>

#include <regex>

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/Account/UMSClient.h"
#include "AppLogic/App/ThemeManager.h"
#include "AppLogic/Foundation/ApplicationLanguages.h"
#include "AppLogic/Preferences/AppVersionHandler.h"
#include "AppLogic/Preferences/SettingsValues.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/Settings/ResolutionScaleTooltip.h"
#include "ModelCore/IKorvaAppInterface.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "TestSupport/FakeSyncController.h"
#include "TestSupport/FakeViewNavigation.h"
#include "TestSupport/PropertyLog.h"
#include "tests/AppLogic/Account/AccountTestSupport.h"

namespace Korvane::Settings {
namespace {

using ModelCore::AntiAliasingQuality;
using ModelCore::SideMenuLabelVisibilityMode;
using Preferences::ElementTheme;
using Preferences::UserPreferences;
using Wrapper = SettingsViewModel::AntiAliasingQualityWrapper;

// The render panel's settings: what it supports, what it holds and every set asked of it.
class FakeRenderPanelSettings : public ModelCore::IMTRenderPanelSettings {
public:
  // Counts the query even though it changes nothing else, so a test can show that the panel was
  // never asked.
  AntiAliasingQuality GetAntiAliasingQuality() const override {
    ++reads;
    return quality;
  }
  bool SupportsAntiAliasingQuality(AntiAliasingQuality q) const override {
    ++reads;
    return std::find(supported.begin(), supported.end(), q) != supported.end();
  }
  // Records a repeated value as well. The fake does no filtering, so a missing entry means that
  // the view model held the call back.
  void SetAntiAliasingQuality(AntiAliasingQuality q) override {
    quality = q;
    qualitySets.push_back(q);
  }
  float GetResolutionScale() const override { return scale; }
  void SetResolutionScale(float s) override {
    scale = s;
    scaleSets.push_back(s);
  }

  // The 2x quality is left out on purpose of the list, which gives the tests a quality that the
  // panel can hold but does not offer.
  std::vector<AntiAliasingQuality> supported{AntiAliasingQuality::kNone, AntiAliasingQuality::kMSAA4x};
  AntiAliasingQuality quality = AntiAliasingQuality::kMSAA4x;
  float scale = 1.0f;
  // Mutable because the queries that count themselves are const.
  mutable int reads = 0;
  std::vector<AntiAliasingQuality> qualitySets;
  std::vector<float> scaleSets;
};

class FakeEditorSettings : public ModelCore::IMTEditorSettings {
public:
  // Follows from the recorded sets, so a test that assigns the mode field directly does not make
  // the mode count as set.
  bool SideMenuLabelVisibilityModeHasBeenSet() const override { return !sets.empty(); }
  SideMenuLabelVisibilityMode GetSideMenuLabelVisibilityMode() const override { return mode; }
  void SetSideMenuLabelVisibilityMode(SideMenuLabelVisibilityMode m) override {
    mode = m;
    sets.push_back(m);
  }
  SideMenuLabelVisibilityMode mode = SideMenuLabelVisibilityMode::Hovered;
  std::vector<SideMenuLabelVisibilityMode> sets;
};

// Of the calls that change the view, just the requested theme is kept, in order. The windowing and
// title bar calls do nothing, as no test here looks at them.
struct FakeView : App::IApplicationView {
  App::ApplicationTheme RequestedTheme() const override { return App::ApplicationTheme::Light; }
  void SetPreferredLaunchWindowingModeAuto() override {}
  void ExitFullScreenMode() override {}
  void SetExtendViewIntoTitleBar(bool) override {}
  void SetTitleBarColors(const App::ApplicationViewTitleBar&) override {}
  void SetTitleBar(App::ITitleBarControl&) override {}
  void SetRequestedTheme(ElementTheme theme) override { applied.push_back(theme); }
  std::vector<ElementTheme> applied;
};

class SettingsViewModelTest : public Account::Testing::AccountTest {
protected:
  // The base fixture goes first, because the settings store used below belongs to it. The account
  // manager must be initialized before a user can be signed in on it.
  void SetUp() override {
    AccountTest::SetUp();
    ModelCore::MTKorvaAppConfig::ResetForTesting();
    UserPreferences::Initialize(settings);
    Preferences::AppVersionHandler::SetInstanceForTesting(
        std::make_shared<Preferences::AppVersionHandler>(settings, Preferences::AppVersion{0, 1, 0, 0}));
    auto config = std::make_shared<Account::Testing::FakeUserManagementConfig>("http://127.0.0.1:9");
    Account::AccountManager::Initialize(std::make_shared<Account::UMSClient>(settings, config, std::nullopt, true), config);
    Account::AccountManager::Instance()->ForceLocalLoginUser(std::make_shared<Account::LoginUser>("u1", "ada@example.com"));
    App::ThemeManager::SetCurrent(themes);
  }
  // Takes the process-wide objects down in the reverse of the order in which SetUp put them in
  // place, with the base fixture last, so nothing set up here outlives what it was built on.
  void TearDown() override {
    App::ThemeManager::SetCurrent({});
    Account::AccountManager::ResetForTesting();
    Preferences::AppVersionHandler::SetInstanceForTesting(nullptr);
    ModelCore::MTKorvaAppConfig::ResetForTesting();
    AccountTest::TearDown();
  }

  // The placement follows from the panel: with one the view model is made for the editor, and with
  // null for the dashboard. The other collaborators are the same shared fakes either way.
  std::shared_ptr<SettingsViewModel> Make(std::shared_ptr<FakeRenderPanelSettings> panel) {
    return std::make_shared<SettingsViewModel>(panel, sync, menu, navigation, editor,
                                               panel ? SettingsPlacement::Editor : SettingsPlacement::Dashboard);
  }

  std::shared_ptr<FakeRenderPanelSettings> panel = std::make_shared<FakeRenderPanelSettings>();
  // Must stay above the menu, whose initializer uses it, as members are initialized in the order
  // they are declared. The view has to precede the theme manager for the same reason.
  std::shared_ptr<Korvane::Testing::FakeSyncController> sync = std::make_shared<Korvane::Testing::FakeSyncController>();
  std::shared_ptr<Sync::SyncMenuViewModel> menu =
      std::make_shared<Sync::SyncMenuViewModel>(sync, std::nullopt, Sync::SyncMenuViewModel::Placement::EditorSettings);
  std::shared_ptr<Korvane::Testing::FakeViewNavigation> navigation =
      std::make_shared<Korvane::Testing::FakeViewNavigation>(ModelCore::ViewNavigationPreset::KorvaDefault);
  std::shared_ptr<FakeEditorSettings> editor = std::make_shared<FakeEditorSettings>();
  std::shared_ptr<FakeView> view = std::make_shared<FakeView>();
  std::shared_ptr<App::ThemeManager> themes = std::make_shared<App::ThemeManager>(view);
};

TEST_F(SettingsViewModelTest, AboutTextIsTheVersionAndTheCommitsFirstEightCharacters) {
  auto vm = Make(panel);
  // The match covers the whole text, so nothing may follow the eight lower-case hex digits, and
  // the escaped dots match real dots alone.
  EXPECT_TRUE(std::regex_match(vm->BuildInfo(), std::regex(R"(0\.1\.0\.0 #[0-9a-f]{8})"))) << vm->BuildInfo();
}

TEST_F(SettingsViewModelTest, AntiAliasingOffersWhatThePanelSupportsAndSetsOnlyChanges) {
  auto vm = Make(panel);
  ASSERT_EQ(vm->AvailableAntiAliasingQualities(),
            (std::vector<Wrapper>{{AntiAliasingQuality::kNone}, {AntiAliasingQuality::kMSAA4x}}));
  EXPECT_EQ(vm->CurrentAntiAliasingQuality(), Wrapper{AntiAliasingQuality::kMSAA4x});
  Korvane::Testing::PropertyLog log(*vm);
  // The panel already holds 4x, so this set is dropped. The next one, to none, is the single call
  // that reaches the panel and the single notification in the log.
  vm->SetCurrentAntiAliasingQuality(Wrapper{AntiAliasingQuality::kMSAA4x});
  vm->SetCurrentAntiAliasingQuality(Wrapper{AntiAliasingQuality::kNone});
  EXPECT_EQ(panel->qualitySets, std::vector{AntiAliasingQuality::kNone});
  EXPECT_EQ(log.names, std::vector<std::string>{"CurrentAntiAliasingQuality"});

  // A current quality the panel does not offer leaves the choice empty.
  panel->quality = AntiAliasingQuality::kMSAA2x;
  EXPECT_EQ(Make(panel)->CurrentAntiAliasingQuality(), std::nullopt);

  // The texts of the choices.
  EXPECT_EQ(Wrapper{AntiAliasingQuality::kMSAA2x}.ToString(), "2x MSAA");
  EXPECT_EQ(Wrapper{AntiAliasingQuality::kMSAA4x}.ToString(), "4x MSAA");
  // A number without a text of its own gives an empty string rather than a failure.
  EXPECT_EQ(Wrapper{static_cast<AntiAliasingQuality>(7)}.ToString(), "");
}

TEST_F(SettingsViewModelTest, WithoutARenderPanelNothingIsOfferedAndNothingReachesAPanel) {
  auto vm = Make(nullptr);
  EXPECT_FALSE(vm->HasRenderPanel());
  EXPECT_TRUE(vm->AvailableAntiAliasingQualities().empty());
  EXPECT_EQ(vm->CurrentAntiAliasingQuality(), std::nullopt);
  // With no panel to ask, the scale reads as 1.0, and setting it is accepted and goes nowhere.
  EXPECT_EQ(vm->ResolutionScale(), 1.0);
  vm->SetResolutionScale(0.5);
  vm->SetCurrentAntiAliasingQuality(Wrapper{AntiAliasingQuality::kMSAA4x});
  // This panel belongs to the fixture and was never handed to the view model, so the untouched
  // counter and lists show that it is not reached by another route.
  EXPECT_EQ(panel->reads, 0);
  EXPECT_TRUE(panel->scaleSets.empty());
  EXPECT_TRUE(panel->qualitySets.empty());
}

TEST_F(SettingsViewModelTest, ResolutionScaleGoesToThePanelOnEverySet) {
  auto vm = Make(panel);
  Korvane::Testing::PropertyLog log(*vm);
  // Unlike the anti-aliasing choice, an equal scale is sent again and no notification is raised.
  // The value 0.75 has an exact form in both float and double, so the comparisons below hold
  // without a tolerance.
  vm->SetResolutionScale(0.75);
  vm->SetResolutionScale(0.75);
  EXPECT_EQ(panel->scaleSets, (std::vector<float>{0.75f, 0.75f}));
  EXPECT_EQ(vm->ResolutionScale(), 0.75);
  EXPECT_TRUE(log.names.empty());
}

TEST(ResolutionScaleTooltipTest, BoundsBelongToTheUpperBand) {
  ModelCore::Localization::Reset();  // no table: a key answers itself
  const std::string low = "Dashboard.Settings.renderingQuality.low", medium = "Dashboard.Settings.renderingQuality.medium",
                    high = "Dashboard.Settings.renderingQuality.high";
  // There are three bands with limits at 0.75 and 1.0, and a limit belongs to the band above it:
  // 0.7499 is low but 0.75 is medium, and 0.9999 is medium but 1.0 is high.
  const std::pair<double, std::string> cases[] = {{0.5, low},     {0.7499, low}, {0.75, medium},
                                                  {0.9999, medium}, {1.0, high},   {2.0, high}};
  for (const auto& [value, text] : cases) EXPECT_EQ(ResolutionScaleTooltip(value), text) << value;
}

TEST_F(SettingsViewModelTest, ThemeSameDoesNothingOtherIsStoredTrackedAndAppliedAtOnce) {
  auto vm = Make(panel);
  ASSERT_EQ(vm->ThemeOptions().size(), 3u);
  EXPECT_EQ(vm->ThemeOptions()[0].Theme, ElementTheme::Light);
  EXPECT_EQ(vm->ThemeOptions()[1].Theme, ElementTheme::Dark);
  EXPECT_EQ(vm->ThemeOptions()[2].Theme, ElementTheme::Default);
  EXPECT_EQ(vm->SelectedTheme()->Theme, ElementTheme::Default);

  // The default theme is already selected, so choosing it again must leave no event and no call to
  // the view.
  vm->SetSelectedTheme(vm->ThemeOptionsDictionary().at(ElementTheme::Default));
  EXPECT_TRUE(analytics->events.empty());
  EXPECT_TRUE(view->applied.empty());

  // Three real changes that end where they began. The last one still counts, because it differs
  // from Light, the theme in force at that moment.
  vm->SetSelectedTheme(vm->ThemeOptionsDictionary().at(ElementTheme::Dark));
  vm->SetSelectedTheme(vm->ThemeOptionsDictionary().at(ElementTheme::Light));
  vm->SetSelectedTheme(vm->ThemeOptionsDictionary().at(ElementTheme::Default));
  EXPECT_EQ(UserPreferences::RequestedTheme(), ElementTheme::Default);
  // The default theme has two spellings: the store gets "default", while the tracked event says
  // "auto".
  EXPECT_EQ(Preferences::GetValue<std::string>(*settings, "settings.requestedTheme"), "default");
  std::vector<std::string> tracked;
  for (const auto& e : EventsNamed("theme_preference_updated")) tracked.push_back(Analytics::Testing::TextOf(e, "theme"));
  EXPECT_EQ(tracked, (std::vector<std::string>{"dark", "light", "auto"}));
  EXPECT_EQ(view->applied, (std::vector{ElementTheme::Dark, ElementTheme::Light, ElementTheme::Default}));
  // The theme is applied to the view at once, so there is no reason to ask for a restart.
  EXPECT_FALSE(vm->IsRestartRequiredThemeWarningVisible());

  // Unreadable stored theme: follow the system.
  Preferences::SetValue<std::string>(*settings, "settings.requestedTheme", std::string("purple"));
  // The same view model notices text changed underneath it, so the selection is worked out from
  // the stored preference on each read and not kept from construction.
  EXPECT_EQ(vm->SelectedTheme()->Theme, ElementTheme::Default);
}

TEST_F(SettingsViewModelTest, LanguageStoresItsTagAndShowsTheNote) {
  auto vm = Make(panel);
  EXPECT_EQ(vm->SupportedLanguages().size(), 11u);
  EXPECT_EQ(vm->SelectedLanguage(), ModelCore::LanguageID::English);
  Korvane::Testing::PropertyLog log(*vm);
  // English is the language in force, so choosing it must neither show the restart note nor add to
  // the log.
  vm->SetSelectedLanguage(ModelCore::LanguageID::English);
  EXPECT_FALSE(vm->IsRestartRequiredLanguageWarningVisible());
  vm->SetSelectedLanguage(ModelCore::LanguageID::German);
  EXPECT_EQ(Foundation::ApplicationLanguages::PrimaryLanguageOverride(), "de-DE");
  EXPECT_EQ(vm->SelectedLanguage(), ModelCore::LanguageID::German);
  EXPECT_TRUE(vm->IsRestartRequiredLanguageWarningVisible());
  // The exact list also proves that the earlier choice of English announced nothing. The selection
  // is announced before the note.
  EXPECT_EQ(log.names, (std::vector<std::string>{"SelectedLanguage", "IsRestartRequiredLanguageWarningVisible"}));
  EXPECT_TRUE(analytics->events.empty());

  // An unknown stored tag reads as English.
  Foundation::ApplicationLanguages::SetPrimaryLanguageOverride("tlh");
  EXPECT_EQ(vm->SelectedLanguage(), ModelCore::LanguageID::English);

  // The view model doesn't restart anything here: it raises an event and leaves the restart to
  // whoever listens.
  int restarts = 0;
  auto heard = vm->RestartRequested.Subscribe([&] { ++restarts; });
  vm->RestartForLanguageChange();
  EXPECT_EQ(restarts, 1);
}

TEST_F(SettingsViewModelTest, HotkeysAreTrackedOnEveryTapAndReachTheCommandStore) {
  auto vm = Make(panel);
  EXPECT_FALSE(vm->HotkeysEnabled());
  vm->SetHotkeysEnabled(true);
  // The second tap changes nothing but must still be tracked, which is why the expected events
  // read on, on, off.
  vm->SetHotkeysEnabled(true);
  // The switch is checked on the command store of the shared app config, as that is where the
  // setting has to arrive to take effect.
  EXPECT_TRUE(ModelCore::MTKorvaAppConfig::GetInstance()->GetCommandStore()->GetShouldSingleKeysTriggerHotkeys());
  vm->SetHotkeysEnabled(false);
  EXPECT_FALSE(vm->HotkeysEnabled());
  std::vector<std::string> values;
  for (const auto& e : EventsNamed("enable_hotkeys_toggled")) {
    EXPECT_EQ(Analytics::Testing::TextOf(e, "changed_from"), "settings");
    // Reading the property as a bool also fixes its kind, because std::get throws if the event
    // carries text or a number instead.
    values.push_back(std::get<bool>(*e.Properties().Find("to_value")) ? "on" : "off");
  }
  EXPECT_EQ(values, (std::vector<std::string>{"on", "on", "off"}));
}

TEST_F(SettingsViewModelTest, SideMenuLabelModeNeverHasNoSelectionAndAChoiceSetsTheMode) {
  auto vm = Make(panel);
  ASSERT_EQ(vm->SideMenuLabelVisibilities().size(), 3u);
  EXPECT_EQ(vm->SelectedSideMenuLabelVisibility()->Mode, SideMenuLabelVisibilityMode::Hovered);
  // Assigned directly on the fake, so the list of sets stays empty and the last check sees just
  // the choice made through the view model. Never is not among the three offered modes, hence the
  // empty selection.
  editor->mode = SideMenuLabelVisibilityMode::Never;
  EXPECT_EQ(vm->SelectedSideMenuLabelVisibility(), std::nullopt);
  vm->SetSelectedSideMenuLabelVisibility(vm->SideMenuLabelVisibilities()[2]);
  EXPECT_EQ(editor->sets, std::vector{SideMenuLabelVisibilityMode::HoveredItemOnly});
}

TEST_F(SettingsViewModelTest, DisplaySwitchesAndReverseZoomWriteOnlyOnChange) {
  auto vm = Make(panel);
  Korvane::Testing::PropertyLog log(*vm);
  // Off is already the current state, so this first call must be dropped. Of the two calls with
  // true that follow, one gets through.
  vm->SetDisplayPointerInput(false);
  vm->SetDisplayPointerInput(true);
  vm->SetDisplayPointerInput(true);
  vm->SetDisplayKeyPresses(true);
  vm->SetReverseZoomScrollDirection(false);
  vm->SetReverseZoomScrollDirection(true);
  vm->SetReverseZoomScrollDirection(true);
  EXPECT_TRUE(UserPreferences::DisplayPointerInputs());
  EXPECT_TRUE(UserPreferences::DisplayKeyPresses());
  // Three calls were made, false, true and true, and the navigation hears of the one that changed
  // something.
  EXPECT_EQ(navigation->reverseZoomSets, std::vector<bool>{true});
  EXPECT_EQ(log.names, (std::vector<std::string>{"DisplayPointerInput", "DisplayKeyPresses", "ReverseZoomScrollDirection"}));
  // The reverse-zoom switch is read once, at construction.
  navigation->reverseZoom = false;
  EXPECT_TRUE(vm->ReverseZoomScrollDirection());
  // A newly built view model picks up the value that the older one doesn't see.
  EXPECT_FALSE(Make(panel)->ReverseZoomScrollDirection());
}

TEST_F(SettingsViewModelTest, PresetsHideTheDialogFirstAndUnheardEventsAreSkipped) {
  auto vm = Make(panel);
  vm->ShowNavigationPresetsDialog();  // nobody listens
  std::vector<std::string> order;
  // Both handlers write to one list, which makes their relative order visible: the settings dialog
  // has to be hidden before the presets dialog is shown.
  auto hidden = vm->SettingsDialogHidden.Subscribe([&] { order.push_back("hidden"); });
  auto shown = vm->NavigationPresetsDialogShown.Subscribe([&] { order.push_back("presets"); });
  vm->ShowNavigationPresetsDialog();
  EXPECT_EQ(order, (std::vector<std::string>{"hidden", "presets"}));
}

TEST_F(SettingsViewModelTest, SyncTabVisibilityIsTheControllersAndNoneWithoutOne) {
  sync->visible = true;
  EXPECT_TRUE(Make(panel)->IsSyncTabVisible());
  sync->visible = false;
  EXPECT_FALSE(Make(panel)->IsSyncTabVisible());
  // Built directly, because Make passes the fixture's controller and menu. Without a controller
  // the tab is hidden, and the missing menu is returned as null.
  SettingsViewModel none(nullptr, nullptr, nullptr, navigation, editor, SettingsPlacement::Dashboard);
  EXPECT_FALSE(none.IsSyncTabVisible());
  EXPECT_EQ(none.SyncMenuViewModel(), nullptr);
}

TEST_F(SettingsViewModelTest, EmailFollowsTheUserAndDisposeStopsFollowingAndDropsTheSyncMenu) {
  auto vm = Make(panel);
  EXPECT_EQ(vm->UserEmail(), "ada@example.com");
  auto account = Account::AccountManager::Instance();
  account->ForceLocalLoginUser(std::make_shared<Account::LoginUser>("u2", "grace@example.com"));
  EXPECT_EQ(vm->UserEmail(), "grace@example.com");
  std::weak_ptr<Sync::SyncMenuViewModel> weakMenu = menu;
  // With the fixture's own reference gone, the view model is what keeps the menu alive. The weak
  // pointer expires only if Dispose really releases it.
  menu.reset();
  vm->Dispose();
  EXPECT_TRUE(weakMenu.expired());
  EXPECT_FALSE(account->LoginUserChanged.HasHandlers());
  // Signing out after Dispose must not reach the view model. Its address stays at the last one it
  // saw, since it no longer listens to the account.
  account->ForceLocalLoginUser(nullptr);
  EXPECT_EQ(vm->UserEmail(), "grace@example.com");
  account->ForceLocalLoginUser(std::make_shared<Account::LoginUser>("u2", "grace@example.com"));
  // A new view model takes the address from whoever is signed in when it is built, and has none
  // when nobody is.
  EXPECT_EQ(Make(panel)->UserEmail(), "grace@example.com");
  account->ForceLocalLoginUser(nullptr);
  EXPECT_EQ(Make(panel)->UserEmail(), std::nullopt);
}

TEST_F(SettingsViewModelTest, LogoutHidesTheDialogBeforeTheLogoutAndOutlivesTheViewModel) {
  auto vm = Make(panel);
  std::vector<std::string> order;
  auto account = Account::AccountManager::Instance();
  auto users = account->LoginUserChanged.Subscribe([&](std::shared_ptr<const Account::LoginUser> user) {
    // Only the change to no user is recorded, so the entry marks the moment of the logout itself.
    if (!user) order.push_back("logged out");
  });
  // Plays the part of a dialog that lets go of its view model as soon as it closes. The last
  // reference held by the test goes away in the middle of Logout, so the rest of the logout must
  // not depend on that reference.
  auto hidden = vm->SettingsDialogHidden.Subscribe([&] {
    order.push_back("hidden");
    vm->Dispose();
    vm.reset();  // closing the dialog drops the view model
  });
  auto task = vm->Logout();
  // The task is held by the test and not by the view model, so it can be run to its end after the
  // view model has been dropped. From here on vm is empty and must not be used.
  Finish(task);
  EXPECT_EQ(order, (std::vector<std::string>{"hidden", "logged out"}));
  EXPECT_EQ(account->CurrentUser(), nullptr);
}

}  // namespace
}  // namespace Korvane::Settings
