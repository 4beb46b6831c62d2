/*
 * Shows dialogs inside a real window, first directly through ShowAsync and at the end through
 * DialogManager, and reads the outcome from the returned task. A dialog is ended by a button
 * click, the Escape key, Hide or the loss of its window. After a click or key the tests process
 * events until the task completes. The manager and the popups provider are static state, so the
 * fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "AppLogic/App/DialogManager.h"
#include "Platform/UI/ContentDialog.h"
#include "Platform/UI/Popup.h"
#include "Platform/UI/Window.h"
#include "QtTestEnvironment.h"

namespace Korvane::Tests {
namespace {

using App::ContentDialogResult;
using App::DialogManager;
using App::DialogMode;
using Platform::UI::ContentDialog;
using Platform::UI::MakeDialog;

// The conflict message in the last test is expected to show this class name. Without Q_OBJECT,
// Qt's own meta-object still reports QLabel for it.
class ColourPicker : public QLabel {};

class ContentDialogTest : public QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    DialogManager::ResetForTesting();
    window = std::make_unique<Platform::UI::Window>();
    window->resize(800, 600);
    window->show();
  }
  void TearDown() override {
    // The window goes first, while the base fixture is still set up.
    window.reset();
    DialogManager::ResetForTesting();
    // Replaces the provider the last test installs with an empty one, so that it does not stay for
    // later tests.
    App::ContentDialogConflictException::SetOpenPopupsProvider({});
    QtTest::TearDown();
  }
  // Gives no secondary text, which the first test relies on when it expects that button to be
  // hidden.
  std::shared_ptr<ContentDialog> MakeTestDialog() {
    auto dialog = MakeDialog<ContentDialog>();
    dialog->SetTitle("Title");
    dialog->SetPrimaryButtonText("OK");
    dialog->SetCloseButtonText("Close");
    return dialog;
  }

  std::unique_ptr<Platform::UI::Window> window;
};

TEST_F(ContentDialogTest, ShowsInsideTheWindowAndAnswersTheClickedButton) {
  auto dialog = MakeTestDialog();
  std::vector<ContentDialogResult> closed;
  auto subscription = dialog->Closed.Subscribe([&](ContentDialogResult r) { closed.push_back(r); });
  auto shown = dialog->ShowAsync();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->window(), window.get());
  EXPECT_EQ(ContentDialog::OpenDialogIn(window.get()), dialog.get());
  EXPECT_FALSE(dialog->SecondaryButton()->isVisible());  // no text, no button

  dialog->PrimaryButton()->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
  EXPECT_EQ(shown.Result(), ContentDialogResult::Primary);
  EXPECT_EQ(closed, std::vector<ContentDialogResult>{ContentDialogResult::Primary});
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(ContentDialog::OpenDialogIn(window.get()), nullptr);
}

TEST_F(ContentDialogTest, ASecondOpenDialogIsRefusedWithAContentDialogError) {
  auto first = MakeTestDialog();
  auto second = MakeTestDialog();
  auto shown = first->ShowAsync();
  // The refusal does not throw here: the task comes back already faulted, and the exception
  // appears when Result() is called.
  auto refused = second->ShowAsync();
  ASSERT_TRUE(refused.IsFaulted());
  try {
    refused.Result();
  } catch (const std::exception& error) {
    EXPECT_NE(std::string(error.what()).find("ContentDialog"), std::string::npos);
  }
  first->Hide();
  EXPECT_EQ(shown.Result(), ContentDialogResult::None);
}

TEST_F(ContentDialogTest, ClosingCanBeCancelledAndEscapeClosesWithNone) {
  auto dialog = MakeTestDialog();
  bool keepOpen = true;
  // The arguments come by reference so that Cancel reaches the dialog. keepOpen is captured by
  // reference too, so changing it later changes the answer for the next attempt.
  auto closing = dialog->Closing.Subscribe([&](Platform::UI::ContentDialogClosingEventArgs& args) { args.Cancel = keepOpen; });
  auto shown = dialog->ShowAsync();
  dialog->PrimaryButton()->click();
  FlushDeferredDeletes();
  EXPECT_FALSE(shown.IsCompleted());
  EXPECT_TRUE(dialog->IsOpen());

  keepOpen = false;
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(dialog.get(), &escape);
  ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
  // None, not Primary: the earlier click whose closing was cancelled must leave no result behind.
  EXPECT_EQ(shown.Result(), ContentDialogResult::None);
}

TEST_F(ContentDialogTest, AWindowClosedUnderAnOpenDialogEndsItWithNone) {
  auto dialog = MakeTestDialog();
  auto shown = dialog->ShowAsync();
  window.reset();
  // No events are processed after the window dies, so its destruction itself has to complete the
  // task.
  ASSERT_TRUE(shown.IsCompleted());
  EXPECT_EQ(shown.Result(), ContentDialogResult::None);
  // A Qt parent deletes its children, while a shared_ptr holds this dialog, so it must have left
  // the window before the window was destroyed.
  EXPECT_EQ(dialog->parent(), nullptr);
}

TEST_F(ContentDialogTest, ThroughTheManagerAConflictNamesTheOpenPopup) {
  Platform::UI::VisualTreeHelper::InstallOpenPopupsProvider();
  auto* popup = new Platform::UI::Popup(window.get());
  popup->SetChild(new ColourPicker());
  popup->Open({10, 10});
  auto outside = MakeTestDialog();
  auto outsideShown = outside->ShowAsync();  // opened around the manager

  auto managed = MakeTestDialog();
  // The manager does not know of the dialog opened directly, so the conflict comes up when it
  // tries to show this one, and arrives through the task.
  auto failed = DialogManager::ShowAsync(managed, DialogMode::Enqueue);
  ASSERT_TRUE(ProcessEventsUntil([&] { return failed.IsCompleted(); }));
  try {
    failed.Result();
    FAIL() << "expected a conflict";
  } catch (const App::ContentDialogConflictException& conflict) {
    // The popup is named by its child's class, followed by the open dialog's class, with a space
    // between.
    EXPECT_STREQ(conflict.what(), "ShowAsync was called from ContentDialog when ColourPicker ContentDialog was open");
  }
  EXPECT_FALSE(DialogManager::IsDialogOpen());

  outside->Hide();
  popup->Close();
  // The same dialog object is shown again, so the failed attempt must leave both it and the
  // manager's queue usable.
  auto next = DialogManager::ShowAsync(managed, DialogMode::Enqueue);
  ASSERT_TRUE(ProcessEventsUntil([&] { return managed->IsOpen(); }));
  managed->PrimaryButton()->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return next.IsCompleted(); }));
  EXPECT_EQ(next.Result(), ContentDialogResult::Primary);
}

}  // namespace
}  // namespace Korvane::Tests
