#include "UI.Controls/Dialogs/WorkspaceAlertDialogs.h"
#include "UI.Controls/Dialogs/SyncAlertDialogs.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTextDocument>

#include "AppLogic/Dialogs/HelpCenter.h"
#include "AppLogic/Foundation/StoreHelper.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/Sync/SyncController.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "Platform/AppModel/Launcher.h"
#include "TestSupport/FakeLauncher.h"
#include "TestSupport/FakeSyncController.h"
#include "tests/UI.Controls/Dialogs/DialogTestFixture.h"

namespace Korvane::UI::Controls {
namespace {

using Testing::ProcessEventsUntil;

class AlertDialogsTest : public Testing::DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Fixes the host that the help links start with, so the expected addresses don't depend on the
    // environment the tests run in.
    setenv("KORVANE_HELP_CENTER_HOST", "https://help.test", 1);
    Platform::AppModel::Launcher::SetCurrent(launcher);
    // Two separate stores: settings receives the design history switch, user receives the flag for
    // the opt-out alert.
    settings = std::make_shared<Preferences::MockLocalApplicationSettings>();
    user = std::make_shared<Preferences::MockLocalApplicationSettings>();
    Preferences::UserPreferences::Initialize(settings);
    Preferences::UserPreferences::SetLocalUserSettings(user);
    // Comes after the stores are in place, so that nothing kept from an earlier test's settings
    // decides the project mode.
    Workspace::WorkspaceKernelInterop::ResetForTesting();
  }
  // What SetUp installed is static or in the environment and would outlive the test, so it is
  // taken out here before the base class cleans up.
  void TearDown() override {
    Sync::SyncController::SetInstance(nullptr);
    Preferences::UserPreferences::SetLocalUserSettings(nullptr);
    Workspace::WorkspaceKernelInterop::ResetForTesting();
    Platform::AppModel::Launcher::SetCurrent(nullptr);
    unsetenv("KORVANE_HELP_CENTER_HOST");
    DialogTest::TearDown();
  }

  // Shows the dialog, clicks the button at `index` and waits until it has closed.
  void ShowAndClick(const std::shared_ptr<ConfirmDialog>& dialog, std::size_t index) {
    auto shown = dialog->ShowAsync(App::DialogMode::Replace);
    // A fatal check in a helper leaves only the helper, so after a failure here the calling test
    // still runs its remaining checks.
    ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() == dialog.get(); }));
    auto buttons = ButtonsOf(dialog->ButtonsPanel);
    // Guards the indexing below; positions count from 0 in the order of the panel.
    ASSERT_LT(index, buttons.size());
    Click(buttons[index]);
    ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
  }

  // Created with the fixture object, so it already exists when SetUp installs it as the current
  // launcher.
  std::shared_ptr<Platform::AppModel::Fakes::FakeLauncher> launcher = std::make_shared<Platform::AppModel::Fakes::FakeLauncher>();
  std::shared_ptr<Preferences::MockLocalApplicationSettings> settings;
  std::shared_ptr<Preferences::MockLocalApplicationSettings> user;
};

struct Button {
  const char* labelKey;
  // Compared with the button's "accent" property.
  bool primary;
  std::string launches;  // the address the button opens, or empty
};

struct FactoryCase {
  const char* name;
  // A function and not a finished dialog, because the test needs a new one for each button it
  // presses.
  std::function<std::shared_ptr<ConfirmDialog>()> make;
  const char* titleKey;
  const char* messageKey;
  std::vector<Button> buttons;
};

TEST_F(AlertDialogsTest, FactoryTable) {
  const std::string learnMore = "https://help.test/hc/en-us/articles/7859723710108";
  // Taken from the same helper the application code has, so this tests that the button opens that
  // address, not how the address is made up.
  const std::string update = Foundation::StoreHelper::GetUpdateURI();
  // The buttons are listed in the order of the panel. The "(stable)" row expects the release
  // wording because the fixture leaves the design history setting unset; the next test turns it on
  // and gets the beta wording.
  const std::vector<FactoryCase> cases{
      {"existing older", WorkspaceAlertDialogs::CreateOlderThanSupportedWorkspaceDialogForExistingWorkspace,
       "Dashboard.Designs.IncompatibleDesignAlert.OlderThanSupported.title",
       "Dashboard.Designs.IncompatibleDesignAlert.OlderThanSupported.message",
       {{"Dashboard.Designs.IncompatibleDesignAlert.OlderThanSupported.learnMore", false, learnMore},
        {"General.ok", true, ""}}},
      {"existing newer", WorkspaceAlertDialogs::CreateNewerThanSupportedWorkspaceDialogForExistingWorkspace,
       "Dashboard.Designs.IncompatibleDesignAlert.NewerThanSupported.title",
       "Dashboard.Designs.IncompatibleDesignAlert.NewerThanSupported.message",
       {{"General.update", true, update}, {"General.cancel", false, ""}}},
      {"existing unsupported (stable)", WorkspaceAlertDialogs::CreateUnsupportedWorkspaceDialogForExistingWorkspace,
       "Dashboard.Designs.IncompatibleDesignAlert.UnsupportedBetaInRelease.title",
       "Dashboard.Designs.IncompatibleDesignAlert.UnsupportedBetaInRelease.message",
       {{"General.ok", true, ""}}},
      {"imported older", WorkspaceAlertDialogs::CreateOlderThanSupportedWorkspaceDialogForImportedWorkspace,
       "Import.Failure.OCC.title", "Import.Failure.OCC.description",
       {{"Import.Failure.OCC.learnMore", false, learnMore}, {"General.ok", true, ""}}},
      {"imported newer", WorkspaceAlertDialogs::CreateNewerThanSupportedWorkspaceDialogForImportedWorkspace,
       "Import.Failure.Outdated.title", "ErrorMessages.fileVersionNewer",
       {{"General.update", true, update}, {"General.cancel", false, ""}}},
      {"imported unsupported", WorkspaceAlertDialogs::CreateUnsupportedWorkspaceDialogForImportedWorkspace,
       "Import.Failure.title", "ErrorMessages.betaFileNotSupported", {{"General.cancel", true, ""}}},
      {"update required", SyncAlertDialogs::CreateAppUpdateRequiredDialog,
       "Sync.ServiceEventAlerts.UpdateRequired.title", "Sync.ServiceEventAlerts.UpdateRequired.message",
       {{"General.update", true, update}, {"General.cancel", false, ""}}},
      {"design busy", SyncAlertDialogs::CreateDesignBusyDialog, "Dashboard.Sync.DesignBusyAlert.title",
       "Dashboard.Sync.DesignBusyAlert.message", {{"General.ok", false, ""}}},
  };
  for (const auto& c : cases) {
    // Pressing a button closes the dialog, so each button gets a dialog of its own.
    for (std::size_t pressed = 0; pressed < c.buttons.size(); ++pressed) {
      SCOPED_TRACE(std::string(c.name) + ", button " + std::to_string(pressed));
      // The launcher is shared by all rows, so earlier addresses must go before this press is
      // judged.
      launcher->launched.clear();
      auto dialog = c.make();
      EXPECT_EQ(dialog->TitleBlock->text(), Q(c.titleKey));
      EXPECT_EQ(dialog->MessageBlock->text(), Q(c.messageKey));
      auto buttons = ButtonsOf(dialog->ButtonsPanel);
      // Fatal, because the loop below uses the same index for both lists.
      ASSERT_EQ(buttons.size(), c.buttons.size());
      for (std::size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->text(), Q(c.buttons[i].labelKey));
        EXPECT_EQ(buttons[i]->property("accent").toBool(), c.buttons[i].primary);
      }
      ShowAndClick(dialog, pressed);
      const auto& expected = c.buttons[pressed].launches;
      // The list is compared whole: a button with an address must open it exactly once, and one
      // without, such as Cancel, must open nothing.
      EXPECT_EQ(launcher->launched, expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected});
      EXPECT_EQ(OpenDialog(), nullptr);
    }
  }
}

TEST_F(AlertDialogsTest, UnsupportedExistingDesignFollowsTheProjectMode) {
  settings->SetItem("adminSettings.enableDesignHistory", Preferences::PropertyValue(true));
  // The fixture's reset ran before this setting was written, so another is needed for the project
  // mode to follow it.
  Workspace::WorkspaceKernelInterop::ResetForTesting();
  // Fatal, since the texts below mean nothing if the mode didn't change.
  ASSERT_EQ(Workspace::WorkspaceKernelInterop::ProjectMode(), ModelCore::ProjectMode::Beta);
  auto dialog = WorkspaceAlertDialogs::CreateUnsupportedWorkspaceDialogForExistingWorkspace();
  EXPECT_EQ(dialog->TitleBlock->text(), Q("Dashboard.Designs.IncompatibleDesignAlert.UnsupportedBeta.title"));
  EXPECT_EQ(dialog->MessageBlock->text(), Q("Dashboard.Designs.IncompatibleDesignAlert.UnsupportedBeta.message"));
}

TEST_F(AlertDialogsTest, ImportToRunsOnlyTheChosenCallback) {
  // Position 0 is the new design, 1 the current one and 2 Cancel, for which both counters must
  // stay at 0.
  for (std::size_t pressed : {0u, 1u, 2u}) {
    SCOPED_TRACE(pressed);
    int onNew = 0, onCurrent = 0;
    auto dialog = WorkspaceAlertDialogs::CreateImportToDialog("part.stl", [&] { ++onNew; }, [&] { ++onCurrent; });
    EXPECT_EQ(dialog->TitleBlock->text(), Q("Import.Location.title"));
    auto buttons = ButtonsOf(dialog->ButtonsPanel);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->text(), Q("Import.Location.new"));
    EXPECT_EQ(buttons[1]->text(), Q("Import.Location.current"));
    EXPECT_EQ(buttons[2]->text(), Q("General.cancel"));
    for (auto* button : buttons) EXPECT_FALSE(button->property("accent").toBool());
    ShowAndClick(dialog, pressed);
    EXPECT_EQ(onNew, pressed == 0 ? 1 : 0);
    EXPECT_EQ(onCurrent, pressed == 1 ? 1 : 0);
  }
}

TEST_F(AlertDialogsTest, ImportToShowsTheNameAsTypedAfterTheDescription) {
  // No button is pressed here, so both callbacks can be left null.
  auto dialog = WorkspaceAlertDialogs::CreateImportToDialog("<i>bracket</i> & co.stl", nullptr, nullptr);
  // What the user reads: the description, a line break, the name with its angle brackets.
  QTextDocument document;
  // The label's text is HTML. Rendering it and reading it back as plain text shows whether the
  // name was escaped: as markup, the <i> tags would vanish from the result.
  document.setHtml(dialog->MessageBlock->text());
  QString plain = document.toPlainText();
  // U+2028 is Qt's line separator inside a paragraph. It is turned into a newline so the
  // comparison needs only one form of line break.
  plain.replace(QChar(0x2028), '\n');
  EXPECT_EQ(plain, Q("Import.Location.description") + "\n<i>bracket</i> & co.stl");
}

TEST(ShortenFileName, KeepsUpTo255CodePointsAndCutsLongerOnesInTheMiddle) {
  const std::string a255(255, 'a');
  // The limit is inclusive: a name of exactly 255 comes back unchanged.
  EXPECT_EQ(WorkspaceAlertDialogs::ShortenFileName(a255), a255);
  // 127 + 6 + 123 = 256, one more than is kept whole, with the word placed where the cut falls.
  std::string b256 = std::string(127, 'x') + "MIDDLE" + std::string(123, 'y');
  ASSERT_EQ(b256.size(), 256u);
  auto shortened = WorkspaceAlertDialogs::ShortenFileName(b256);
  EXPECT_EQ(QString::fromStdString(shortened).toUcs4().size(), 256);
  // Positions 0 to 126 stay, the M at 127 gives way to the ellipsis and everything from 128 on
  // follows: 127 + 1 + 128 = 256 code points.
  EXPECT_EQ(shortened, std::string(127, 'x') + "\u2026" + b256.substr(128));

  // 300 code points of three bytes each: cut by code points, never inside a sequence.
  std::string wide;
  // 150 of one character, then 150 of another. The 127 kept at the front and the 128 at the back
  // each fall within one half, so both sides can be compared with a single repeated character; 45
  // are dropped between them.
  for (int i = 0; i < 300; ++i) wide += (i < 150 ? "\u6f22" : "\u5b57");
  auto cut = QString::fromStdString(WorkspaceAlertDialogs::ShortenFileName(wide));
  EXPECT_EQ(cut.size(), 256);
  EXPECT_EQ(cut.left(127), QString(127, QChar(0x6f22)));
  EXPECT_EQ(cut.at(127), QChar(0x2026));
  EXPECT_EQ(cut.right(128), QString(128, QChar(0x5b57)));
  // Beyond the basic plane (two UTF-16 units each) the count is still by code points.
  std::string emoji;
  // In a QString these 256 symbols take 512 units, so the check below converts to UCS-4 to count
  // code points.
  for (int i = 0; i < 256; ++i) emoji += "\U0001F600";
  EXPECT_EQ(QString::fromStdString(WorkspaceAlertDialogs::ShortenFileName(emoji)).toUcs4().size(), 256);
}

TEST_F(AlertDialogsTest, OptOutRecordsTheAlertSeenAndOnlyDisableSwitchesSyncOff) {
  struct Row {
    const char* name;
    std::size_t pressed;
    bool withController;
    std::vector<bool> sets;
    int callbacks;
  };
  // The callback follows the Disable button alone: it also runs when there is no controller to
  // switch off.
  for (const Row& row : std::vector<Row>{{"disable", 0, true, {false}, 1},
                                         {"cancel", 1, true, {}, 0},
                                         {"disable without controller", 0, false, {}, 1}}) {
    SCOPED_TRACE(row.name);
    // The rows share one user store, so the flag is removed to make each row start with the alert
    // unseen.
    user->SetItem("sync.hasSeenOptOutAlert", std::nullopt);
    // Starts switched on and is built even when it isn't installed, so its sets can be checked as
    // empty in the row without a controller.
    auto controller = std::make_shared<Korvane::Testing::FakeSyncController>(true);
    Sync::SyncController::SetInstance(row.withController ? controller : nullptr);
    int callbacks = 0;
    auto dialog = SyncAlertDialogs::CreateOptOutDialog([&] { ++callbacks; });
    auto buttons = ButtonsOf(dialog->ButtonsPanel);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->text(), Q("Sync.OptOutAlert.disable"));
    EXPECT_EQ(buttons[1]->text(), Q("General.cancel"));
    EXPECT_FALSE(buttons[0]->property("accent").toBool());
    EXPECT_FALSE(buttons[1]->property("accent").toBool());
    ShowAndClick(dialog, row.pressed);
    // Holds for Cancel too: having been shown the alert is what counts, not agreeing to it.
    EXPECT_TRUE(Preferences::UserPreferences::CurrentUser::HasSeenOptOutAlert());
    EXPECT_EQ(controller->sets, row.sets);
    EXPECT_EQ(callbacks, row.callbacks);
  }
}

}  // namespace
}  // namespace Korvane::UI::Controls
