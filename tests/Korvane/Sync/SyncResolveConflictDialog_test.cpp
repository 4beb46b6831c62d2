/*
 * Walks the conflict flow from the selection dialog through a confirmation to the controller call,
 * with real project storage and a fake controller that records what it is asked. SetUp builds one
 * linked design whose local and remote copies differ in date. The tests then act as the user, by
 * clicks and keys, and fetch each dialog through Opened, because the flow moves from one to the
 * next while events are processed. FlowEnded has to hold before the recorded calls are compared.
 */
#include "Korvane/Sync/SyncResolveConflictDialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include "Korvane/Dashboard/DashboardItem.h"
#include "Korvane/Sync/SyncConfirmKeepBothDialog.h"
#include "Korvane/Sync/SyncResolveConflictDialogs.h"
#include "ModelCore/MTProjectStorage.h"
#include "TestSupport/FakeSyncController.h"
#include "tests/UI.Controls/Dialogs/DialogTestFixture.h"

namespace Korvane::Sync {
namespace {

using Korvane::Testing::ProcessEventsUntil;
using Strategy = ModelCore::SyncConflictResolutionStrategy;

// The conflict flow over the application's own dialogs, in a shown window.
class SyncResolveConflictDialogTest : public Testing::DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_TRUE(ModelCore::MTProjectStorage::Configure(home / "projects", home / "support") ==
                ModelCore::ProjectStorageInitializeResult::Success);
    storage = ModelCore::MTProjectStorage::Instance();
    design = *storage->CreateProject("u1");
    storage->RenameProject(design, "Hinge");
    storage->SetLastModifiedAt(design, DateTimeOffset::FromUnixMilliseconds(1'700'000'000'000));
    storage->LinkRemote(design, ModelCore::MTRemoteProjectID{"r1"});
    // The remote date, 1'600'000'000'000 ms, lies before the local 1'700'000'000'000 ms set above.
    // The badge checks in the first test rest on this order.
    storage->SetRemoteVersion(design, 2, std::string(64, 'a'), DateTimeOffset::FromUnixMilliseconds(1'600'000'000'000));
    // The lambdas capture this and read the members when called, so the flow must not be used once
    // the fixture is gone.
    flow = std::make_shared<Dashboard::SyncResolveConflictFlow>(Dashboard::SyncResolveConflictFlow::Dependencies{
        [this] { return storage; }, [this] { return controller; }, std::make_shared<SyncResolveConflictDialogs>()});
  }
  void TearDown() override {
    // Released first, since the flow reaches the storage through the fixture.
    flow.reset();
    Korvane::Testing::FlushDeferredDeletes();
    ModelCore::MTProjectStorage::Reset();
    DialogTest::TearDown();
  }

  // Polls until the open dialog is a T. A dialog of another type casts to null and the wait goes
  // on, so the previous step's dialog is not mistaken for the next one. Null comes back if the
  // wait fails, which is why callers assert the result.
  template <typename T>
  T* Opened() {
    T* dialog = nullptr;
    ProcessEventsUntil([&] { return (dialog = dynamic_cast<T*>(OpenDialog())) != nullptr; });
    return dialog;
  }
  // Both must be empty: the flow holds no dialog and the window shows none.
  bool FlowEnded() {
    return ProcessEventsUntil([&] { return !flow->CurrentDialog() && !OpenDialog(); });
  }

  std::shared_ptr<ModelCore::IMTProjectStorage> storage;
  std::shared_ptr<Korvane::Testing::FakeSyncController> controller = std::make_shared<Korvane::Testing::FakeSyncController>();
  std::shared_ptr<Dashboard::SyncResolveConflictFlow> flow;
  ModelCore::MTProjectID design;
};

TEST_F(SyncResolveConflictDialogTest, ACardAndKeepSelectedLeadToTheConfirmation) {
  flow->ShowForWorkspace(design);
  auto* select = Opened<SyncResolveConflictDialog>();
  ASSERT_TRUE(select);
  EXPECT_EQ(select->Title(), Q("Sync.ResolveConflict.title"));
  EXPECT_FALSE(select->PrimaryButton()->isEnabled());  // nothing selected yet
  EXPECT_FALSE(select->LocalNewerBadge->isHidden());
  EXPECT_TRUE(select->RemoteNewerBadge->isHidden());
  EXPECT_EQ(select->Cards[0]->Title(), "Hinge");
  EXPECT_LE(select->width(), static_cast<int>(SyncResolveConflictDialog::kDialogMaxWidth));
  EXPECT_EQ(select->CardGrid->width(), select->width() - 50);

  // The second card is the remote copy; choosing it is what enables the primary button.
  QTest::mouseClick(select->Cards[1], Qt::LeftButton);
  EXPECT_TRUE(select->PrimaryButton()->isEnabled());
  Click(select->PrimaryButton());
  auto* confirm = Opened<UI::Controls::ConfirmDialog>();
  ASSERT_TRUE(confirm);
  EXPECT_EQ(confirm->objectName(), "SyncConfirmSelectedDialog");
  // Cancelled: the selection comes back with the remote card still chosen.
  ASSERT_EQ(ButtonsOf(confirm->ButtonsPanel).size(), 2u);
  Click(ButtonsOf(confirm->ButtonsPanel).back());
  // Fetched anew, as the flow shows the selection again after the cancel and the earlier pointer
  // may no longer be valid.
  select = Opened<SyncResolveConflictDialog>();
  ASSERT_TRUE(select);
  EXPECT_TRUE(select->PrimaryButton()->isEnabled());
  Click(select->PrimaryButton());
  confirm = Opened<UI::Controls::ConfirmDialog>();
  ASSERT_TRUE(confirm);
  Click(ButtonsOf(confirm->ButtonsPanel).front());
  ASSERT_TRUE(FlowEnded());
  // A single entry proves that the cancelled round never reached the controller. The 1 is the
  // strategy for the remote card, and the text ends in a space because no name follows.
  EXPECT_EQ(controller->calls, (std::vector<std::string>{"ResolveConflict " + design.Value + " 1 "}));
}

TEST_F(SyncResolveConflictDialogTest, KeepBothAsksTheNameAndSavesWhatWasTyped) {
  flow->ShowForWorkspace(design);
  auto* select = Opened<SyncResolveConflictDialog>();
  ASSERT_TRUE(select);
  // Keeping both needs no card selected, unlike the primary button.
  Click(select->SecondaryButton());
  auto* name = Opened<SyncConfirmKeepBothDialog>();
  ASSERT_TRUE(name);
  EXPECT_EQ(name->NameTextBox->text(), "Hinge (this PC)");
  name->NameTextBox->clear();
  EXPECT_FALSE(name->SaveButton->isEnabled());
  QTest::keyClick(name->NameTextBox, Qt::Key_Return);  // an empty name is not saved
  Korvane::Testing::FlushDeferredDeletes();
  // The same pointer as before, so Return neither closed the dialog nor led on to another.
  EXPECT_EQ(OpenDialog(), name);
  QTest::keyClicks(name->NameTextBox, "Hinge, mine");
  EXPECT_TRUE(name->SaveButton->isEnabled());
  QTest::keyClick(name->NameTextBox, Qt::Key_Return);
  ASSERT_TRUE(FlowEnded());
  // Here the strategy is 2, followed by the typed name in place of the suggested "Hinge (this
  // PC)".
  EXPECT_EQ(controller->calls, (std::vector<std::string>{"ResolveConflict " + design.Value + " 2 Hinge, mine"}));
}

}  // namespace
}  // namespace Korvane::Sync
