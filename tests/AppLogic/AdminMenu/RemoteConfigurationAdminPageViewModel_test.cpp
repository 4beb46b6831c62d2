/*
 * Tests the admin pages for overriding remote configurations and for choosing how localized
 * strings are loaded. The first page offers each configuration's allowed values behind an entry
 * with the value -1, which stands for no override, and turns a choice into a set or reset call on
 * a static handler. The tests compare the page with what the handler reports, and rebuild the page
 * or reset the handler to see what was stored. The localization test reloads the strings to
 * imitate the next start.
 */
#include "AppLogic/AdminMenu/RemoteConfigurationAdminPageViewModel.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "AppLogic/AdminMenu/LocalizationAdminPageViewModel.h"
#include "AppLogic/Preferences/SettingsValues.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "ModelCore/Localization.h"
#include "TestSupport/PropertyLog.h"
#include "tests/AppLogic/Account/AccountTestSupport.h"

namespace Korvane::Testing {
namespace {

using AdminMenu::LocalizationAdminPageViewModel;
using AdminMenu::RemoteConfigurationAdminPageViewModel;
using AdminMenu::RemoteConfigurationViewModel;
using ModelCore::LocalizationAdminOption;
using ModelCore::MTRemoteConfigurationHandler;
using ModelCore::MTRemoteConfigurationValueInfo;
using ModelCore::RemoteConfigurationID;
using Preferences::UserPreferences;

class RemoteConfigurationAdminPageViewModelTest : public Account::Testing::AccountTest {
protected:
  void SetUp() override {
    AccountTest::SetUp();
    UserPreferences::Initialize(settings);
    MTRemoteConfigurationHandler::ResetForTesting();
  }
  // Handler and strings are static, so both are put back here. Otherwise an override or the
  // raw-key strings loaded by one test would show in the next.
  void TearDown() override {
    MTRemoteConfigurationHandler::ResetForTesting();
    ModelCore::Localization::Reset();
    AccountTest::TearDown();
  }
  // Builds a new page on each call, so the entry reflects the overrides of that moment. The shared
  // pointer keeps the entry alive after the page is gone. An id that is not listed gives null,
  // which callers must not dereference.
  static std::shared_ptr<RemoteConfigurationViewModel> Configuration(RemoteConfigurationID id) {
    RemoteConfigurationAdminPageViewModel page;
    for (const auto& configuration : page.Configurations())
      if (configuration->ConfigurationID() == id) return configuration;
    return nullptr;
  }
  // Asks the handler instead of the page. The result is empty both when there is no override and
  // when the id is unknown, so it cannot tell these two apart.
  static std::optional<std::int32_t> OverrideOf(RemoteConfigurationID id) {
    for (const auto& configuration : MTRemoteConfigurationHandler::GetAllRemoteConfigurations())
      if (configuration.ConfigID == id) return configuration.OverrideValue;
    return std::nullopt;
  }
};

TEST_F(RemoteConfigurationAdminPageViewModelTest, ConfigurationsComeInReverseOrderBehindNoOverride) {
  std::vector<RemoteConfigurationID> ids;
  RemoteConfigurationAdminPageViewModel page;
  for (const auto& configuration : page.Configurations())
    ids.push_back(configuration->ConfigurationID());
  std::vector<RemoteConfigurationID> reversed;
  // Inserting at the front turns the handler's order round: A, B, C becomes C, B, A.
  for (const auto& configuration : MTRemoteConfigurationHandler::GetAllRemoteConfigurations())
    reversed.insert(reversed.begin(), configuration.ConfigID);
  EXPECT_EQ(ids, reversed);

  auto abc = Configuration(RemoteConfigurationID::AppTest_ABC);
  ASSERT_NE(abc, nullptr);
  // The entry for no override is added in front of the allowed values, and it is also the selected
  // one as long as nothing is stored.
  EXPECT_EQ(abc->AllValues(), (std::vector<MTRemoteConfigurationValueInfo>{{-1, "noOverride"}, {0, "a"}, {1, "b"}, {2, "c"}}));
  EXPECT_EQ(abc->SelectedValue(), (MTRemoteConfigurationValueInfo{-1, "noOverride"}));
  // A configuration without allowed values offers no override only.
  EXPECT_EQ(RemoteConfigurationViewModel({RemoteConfigurationID::AppTest, 0, std::nullopt, {}}).AllValues().size(), 1u);
}

TEST_F(RemoteConfigurationAdminPageViewModelTest, AChoiceOverridesAndNoOverrideResetsNeverStoringMinusOne) {
  const auto id = RemoteConfigurationID::AppTest_ABC;
  auto vm = Configuration(id);
  PropertyLog log(*vm);
  // Value 2 goes to the handler as the override, and the page sends one notification.
  vm->SetSelectedValue({2, "c"});
  EXPECT_EQ(OverrideOf(id), 2);
  EXPECT_EQ(log.names, (std::vector<std::string>{"SelectedValue"}));
  // Built again (and after the handler's reset) it opens on the stored override.
  MTRemoteConfigurationHandler::ResetForTesting();
  EXPECT_EQ(Configuration(id)->SelectedValue(), (MTRemoteConfigurationValueInfo{2, "c"}));

  // The value -1 exists only on the page. Choosing it must reset the override, not store -1, so
  // the handler reports no override and the configuration falls back to its value 0.
  vm->SetSelectedValue({-1, "noOverride"});
  EXPECT_EQ(OverrideOf(id), std::nullopt);
  EXPECT_EQ(MTRemoteConfigurationHandler::GetValue(id), 0);
  EXPECT_EQ(Configuration(id)->SelectedValue().Value, -1);
}

TEST_F(RemoteConfigurationAdminPageViewModelTest, TheSelectedEntryAgainCallsNothing) {
  const auto id = RemoteConfigurationID::AppTest_ABC;
  // Makes the page and the handler disagree: `shown` is what the page was built with, `since` what
  // the handler holds when the entry is selected again.
  struct Row {
    std::optional<std::int32_t> shown;  // the override when the page is built
    std::optional<std::int32_t> since;  // set elsewhere afterwards
  };
  // The first row would reveal a needless set: the page shows 2, the override is then removed, and
  // selecting 2 again must not bring it back. The second would reveal a needless reset: the page
  // shows no override, 1 is set afterwards, and that 1 must survive.
  for (const Row& row : {Row{2, std::nullopt}, Row{std::nullopt, 1}}) {
    if (row.shown) MTRemoteConfigurationHandler::SetOverrideValue(id, *row.shown);
    else MTRemoteConfigurationHandler::ResetOverrideValue(id);
    auto vm = Configuration(id);
    if (row.since) MTRemoteConfigurationHandler::SetOverrideValue(id, *row.since);
    else MTRemoteConfigurationHandler::ResetOverrideValue(id);
    PropertyLog log(*vm);
    // Passes back the page's own selection, which is out of date compared with the handler, so
    // only a call to the handler could change the override.
    vm->SetSelectedValue(vm->SelectedValue());
    EXPECT_EQ(OverrideOf(id), row.since);  // neither set nor reset
    EXPECT_TRUE(log.names.empty());
  }
}

TEST_F(RemoteConfigurationAdminPageViewModelTest, TheLocalizationOptionIsStoredByNameAndAppliesAtTheNextLoad) {
  // The folder has to be known before the strings are loaded. Nothing has been chosen yet, so this
  // first load uses the default option.
  ModelCore::Localization::SetStringsFolder(std::filesystem::path(KORVANE_SOURCE_ASSETS_DIR) / "strings");
  ModelCore::Localization::LoadLocalizedStrings(UserPreferences::LocalizationAdminOption());
  const std::string key = "General.close";
  const auto text = ModelCore::Localization::LocalizedString(key);
  // A key without a text would come back as the key itself. Then the checks below could not tell a
  // loaded text from a raw key, so the test stops here.
  ASSERT_NE(text, key);

  LocalizationAdminPageViewModel vm;
  EXPECT_EQ(vm.LocalizationAdminOptionValues(),
            (std::vector<LocalizationAdminOption>{LocalizationAdminOption::None, LocalizationAdminOption::ShouldUseLongestString,
                                                  LocalizationAdminOption::ShouldUseRawStringKey}));
  EXPECT_EQ(vm.SelectedLocalizationAdminOption(), LocalizationAdminOption::None);
  vm.SetSelectedLocalizationAdminOption(LocalizationAdminOption::ShouldUseRawStringKey);
  // The option is stored as its name, not as a number.
  EXPECT_EQ(Preferences::GetValue<std::string>(*settings, "adminSettings.localizationAdminOptionKey"), "ShouldUseRawStringKey");
  EXPECT_EQ(ModelCore::Localization::LocalizedString(key), text);  // this run keeps its texts
  // The next start loads with the stored option: raw keys.
  ModelCore::Localization::LoadLocalizedStrings(UserPreferences::LocalizationAdminOption());
  EXPECT_EQ(ModelCore::Localization::LocalizedString(key), key);

  // Read ignoring case; anything else is None.
  for (auto [stored, read] : {std::pair{"shoulduselongeststring", LocalizationAdminOption::ShouldUseLongestString},
                              std::pair{"raw", LocalizationAdminOption::None}}) {
    // Writes the setting directly, as the page itself could not produce these spellings. The first
    // differs from the option's name only in case and is accepted; `raw` is merely a part of a
    // name and reads as None.
    Preferences::SetValue<std::string>(*settings, "adminSettings.localizationAdminOptionKey", std::string(stored));
    EXPECT_EQ(LocalizationAdminPageViewModel().SelectedLocalizationAdminOption(), read) << stored;
  }
}

}  // namespace
}  // namespace Korvane::Testing
