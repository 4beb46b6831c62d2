/*
 * Drives SyncAdminPageViewModel through its public calls and checks what reaches the model editor,
 * the stored settings, the local folder and the sync controller. The fixture hands one settings
 * object to both UserPreferences and KernelPreferences before a test, and clears the static
 * controller and the kernel preferences after it. Tests get their page from Make, which answers
 * the confirmation question with a fixed value and counts how often it was asked. An editor must
 * have gone through KernelPreferences::Init before a page is made, or the page has no snapshot
 * sections.
 */
#include "AppLogic/AdminMenu/SyncAdminPageViewModel.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "AppLogic/Preferences/KernelPreferences.h"
#include "AppLogic/Preferences/SettingsValues.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/Sync/SyncController.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "ModelCore/MTModelEditor.h"
#include "Platform/AppModel/ApplicationData.h"
#include "TestSupport/FakeSyncController.h"
#include "TestSupport/PropertyLog.h"
#include "tests/AppLogic/Account/AccountTestSupport.h"

namespace Korvane::Testing {
namespace {

using AdminMenu::AdminMenuHost;
using AdminMenu::NullableBoolState;
using AdminMenu::SyncAdminPageViewModel;
using Preferences::KernelPreferences;
using Preferences::UserPreferences;

class SyncAdminPageViewModelTest : public Account::Testing::AccountTest {
protected:
  void SetUp() override {
    AccountTest::SetUp();
    UserPreferences::Initialize(settings);
    KernelPreferences::ResetForTesting(settings);
  }
  void TearDown() override {
    // The instance is static, so a fake controller set by one test would otherwise still be there
    // for the next one.
    Sync::SyncController::SetInstance(nullptr);
    KernelPreferences::ResetForTesting();
    AccountTest::TearDown();
  }
  // The Confirm callback captures this to count into asked, so a page must not ask after the
  // fixture is gone. A coroutine lambda reads its captures from the closure object, so the
  // callback must also outlive the task it returned.
  std::shared_ptr<SyncAdminPageViewModel> Make(bool answer = true) {
    AdminMenuHost host;
    host.Confirm = [this, answer](std::string, std::string, std::string) -> Task<bool> {
      ++asked;
      co_return answer;
    };
    return std::make_shared<SyncAdminPageViewModel>(std::move(host));
  }
  static std::vector<std::string> Labels(const AdminMenu::SnapshotConfigAdminPageViewModel& section) {
    std::vector<std::string> labels;
    for (const auto& item : section.AllValues()) labels.push_back(item->Label());
    return labels;
  }
  // Shared by all pages one test makes, so it adds up over several Make calls.
  int asked = 0;
};

TEST_F(SyncAdminPageViewModelTest, SectionsShowTheDefaultsAndOnlyAReplacingChoiceReachesTheEditor) {
  EXPECT_TRUE(Make()->SnapshotConfigVMs().empty());  // no model editor yet

  auto editor = std::make_shared<ModelCore::MTModelEditor>();
  KernelPreferences::Init(editor);
  auto vm = Make();
  const auto& sections = vm->SnapshotConfigVMs();
  ASSERT_EQ(sections.size(), 7u);
  std::vector<std::string> titles;
  for (const auto& section : sections) {
    titles.push_back(section->Title());
    // A null selection ends the test here, before the next line dereferences it.
    ASSERT_NE(section->SelectedValue(), nullptr) << section->Title();
    EXPECT_TRUE(section->SelectedValue()->Label().ends_with(" (default)")) << section->Title();
  }
  EXPECT_EQ(titles, (std::vector<std::string>{
                        "Iterative snapshotting - iterativeSnapshotEnabled", "Iterative snapshotting - sqlBackupStepPageCount",
                        "Iterative snapshotting - binaryCopyChunkSizeBytes", "Iterative snapshotting - iterationDurationLimitMs",
                        "Iterative snapshotting - collectMetrics", "Iterative snapshotting - testSQLBlockingDurationMs",
                        "Iterative snapshotting - testBFSBlockingDurationMs"}));
  // The default entry carries the suffix after its value text. Here that text is empty, so the
  // label is the suffix alone, and False and True are separate choices.
  EXPECT_EQ(Labels(*sections[0]), (std::vector<std::string>{" (default)", "False", "True"}));
  EXPECT_EQ(Labels(*sections[1]), (std::vector<std::string>{"1", "16", "1024 (default)", "5120", "10240"}));
  EXPECT_EQ(Labels(*sections[4]), (std::vector<std::string>{"False (default)", "True"}));
  EXPECT_EQ(Labels(*sections[6]), (std::vector<std::string>{" (default)", "100", "500", "1000", "10000", "200000"}));
  // Building the sections handed the editor nothing.
  EXPECT_EQ(editor->SnapshotConfig(), *editor->GetDefaultSnapshotConfig());

  const auto before = editor->SnapshotConfig();
  // Index 1 is "16" in the list checked above. Only the page count may differ from the copy taken
  // before, going from the default 1024 to 16.
  sections[1]->SetSelectedValue(sections[1]->AllValues()[1]);  // 16
  auto expected = before;
  expected.sqlBackupStepPageCount = 16;
  EXPECT_EQ(editor->SnapshotConfig(), expected);
  // A null choice is ignored: the selection stays on 16.
  sections[1]->SetSelectedValue(nullptr);
  EXPECT_EQ(sections[1]->SelectedValue(), sections[1]->AllValues()[1]);
  KernelPreferences::ResetForTesting(settings);
}

TEST_F(SyncAdminPageViewModelTest, SyncVisibilityIsThreeWayAndStoresOnlyChanges) {
  auto vm = Make();
  PropertyLog log(*vm);
  EXPECT_EQ(vm->IsSyncVisible(), NullableBoolState::Null);
  vm->SetIsSyncVisible(NullableBoolState::No);
  // The repeated No must neither store nor notify. Four set calls in this test therefore log three
  // names.
  vm->SetIsSyncVisible(NullableBoolState::No);
  EXPECT_EQ(Preferences::GetValue<bool>(*settings, "adminSettings.isSyncVisible"), false);
  vm->SetIsSyncVisible(NullableBoolState::Yes);
  EXPECT_EQ(vm->IsSyncVisible(), NullableBoolState::Yes);
  // Null removes the stored item instead of writing a third value, so the key is absent
  // afterwards.
  vm->SetIsSyncVisible(NullableBoolState::Null);
  EXPECT_FALSE(settings->Item("adminSettings.isSyncVisible").has_value());
  EXPECT_EQ(log.names, (std::vector<std::string>{"IsSyncVisible", "IsSyncVisible", "IsSyncVisible"}));

  vm->SetForceOptOutAlert(true);
  vm->SetIsProjectFoldersEnabledOnNextAppLaunch(true);
  EXPECT_TRUE(UserPreferences::ForceSyncOptOutAlert());
  EXPECT_TRUE(UserPreferences::IsProjectFoldersEnabledOnNextAppLaunch());
}

TEST_F(SyncAdminPageViewModelTest, TheStorageResetAsksAndMarksOnlyWhenConfirmed) {
  const auto marker = Platform::AppModel::ApplicationData::Current()->LocalFolder() /
                      Workspace::WorkspaceStorage::kStorageResetMarkerFolderName;
  // The temporary page lives until the end of the full expression, so it is still there while
  // Await runs the task.
  EXPECT_FALSE(Await(Make(false)->ResetStorageButtonClicked()));
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_TRUE(Await(Make(true)->ResetStorageButtonClicked()));
  EXPECT_TRUE(std::filesystem::is_directory(marker));
  // One question for the refused reset and one for the confirmed reset.
  EXPECT_EQ(asked, 2);
}

TEST_F(SyncAdminPageViewModelTest, TheUpdateDemandComesAfterTenSecondsAlsoWithThePageGone) {
  auto controller = std::make_shared<FakeSyncController>();
  Sync::SyncController::SetInstance(controller);
  int demanded = 0;
  auto counting = controller->AppUpdateRequired.Subscribe([&] { ++demanded; });
  // The only shared pointer dies at the end of this statement, so the pending demand must not
  // depend on the page being alive.
  Make()->TriggerAppUpdateRequiredButtonClicked();  // the page is dropped at once
  // One millisecond short of the delay nothing may have fired. The next single step reaches it
  // exactly, which pins the limit from both sides.
  dispatcher->AdvanceBy(SyncAdminPageViewModel::kAppUpdateRequiredDelayMs - 1);
  EXPECT_EQ(demanded, 0);
  dispatcher->AdvanceBy(1);
  EXPECT_EQ(demanded, 1);
}

}  // namespace
}  // namespace Korvane::Testing
