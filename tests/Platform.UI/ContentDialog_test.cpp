/*
 * Checks a content dialog that is shown as a child of a Window and not as a window of its own: the
 * result it ends with, the room it gives its content, and its colour in both themes. Tests keep
 * what ShowAsync returns and close the dialog by a button, Escape, Hide or the window's
 * destruction to see which result comes out. One test goes through DialogManager, whose static
 * state the fixture resets before and after a test.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppLogic/App/DialogManager.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/ContentDialog.h"
#include "Platform.UI/Popup.h"
#include "Platform.UI/Window.h"
#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::Testing {
namespace {

using App::ContentDialogResult;
using App::DialogManager;
using App::DialogMode;
using Platform::UI::ContentDialog;
using Platform::UI::MakeDialog;

// Adds nothing to QLabel but a C++ type name, which the conflict message must contain. Without
// Q_OBJECT its meta-object still says QLabel, so the name cannot come from there.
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
  // The window goes first, so a dialog still open in it ends before the manager is reset. The
  // popups provider is static state that one test installs; the empty one keeps it from outliving
  // that test.
  void TearDown() override {
    window.reset();
    DialogManager::ResetForTesting();
    App::ContentDialogConflictException::SetOpenPopupsProvider({});
    QtTest::TearDown();
  }
  // The secondary text stays unset on purpose: the first test relies on it to find that button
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

TEST_F(ContentDialogTest, ContentShownWhileOpenGetsTheRoomItNeeds) {
  auto dialog = MakeTestDialog();
  auto* content = new QWidget();
  auto* layout = new QVBoxLayout(content);
  auto* always = new QLabel("A text that is on screen from the start and wraps over more than one line here.");
  auto* later = new QLabel("A text shown only in a later state of the dialog, long enough to wrap onto a second line too.");
  auto* button = new QPushButton("Below the texts");
  for (auto* label : {always, later}) label->setWordWrap(true);
  layout->addWidget(always);
  layout->addWidget(later);
  layout->addWidget(button);
  later->hide();
  dialog->SetContent(content);
  auto shown = dialog->ShowAsync();
  // Measured while `later` is still hidden, so growth beyond this height comes from showing it.
  const int heightBefore = dialog->height();

  later->show();
  // The wait's own answer is dropped because the next check tests the same condition and prints
  // both heights if it fails.
  ProcessEventsUntil([&] { return dialog->height() > heightBefore; }, 2000);
  EXPECT_GT(dialog->height(), heightBefore);
  // Nothing is squeezed below what it needs to be read.
  for (QWidget* widget : std::initializer_list<QWidget*>{always, later, button}) {
    // A wrapping label needs more height the narrower it is, so its need is asked for at the width
    // it was really given.
    const int needed = widget->hasHeightForWidth() ? widget->heightForWidth(widget->width()) : widget->minimumSizeHint().height();
    EXPECT_GE(widget->height(), needed) << widget->metaObject()->className();
  }
  EXPECT_LE(later->geometry().bottom(), button->geometry().top());
  dialog->PrimaryButton()->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
}

TEST_F(ContentDialogTest, ASecondOpenDialogIsRefusedWithAContentDialogError) {
  auto first = MakeTestDialog();
  auto second = MakeTestDialog();
  auto shown = first->ShowAsync();
  // The refusal arrives as a faulted result, not as an exception from the call, and is there
  // before any events are processed.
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
  // The handler gets the arguments by reference, so setting Cancel reaches the dialog. Reading
  // keepOpen on each closing lets one subscription refuse the click and later admit Escape.
  auto closing = dialog->Closing.Subscribe([&](Platform::UI::ContentDialogClosingEventArgs& args) { args.Cancel = keepOpen; });
  auto shown = dialog->ShowAsync();
  dialog->PrimaryButton()->click();
  FlushDeferredDeletes();
  EXPECT_FALSE(shown.IsCompleted());
  EXPECT_TRUE(dialog->IsOpen());

  keepOpen = false;
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Sent straight to the dialog, the key needs no keyboard focus. The result must be None even
  // though Primary was clicked before: a cancelled click leaves nothing behind.
  QCoreApplication::sendEvent(dialog.get(), &escape);
  ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
  EXPECT_EQ(shown.Result(), ContentDialogResult::None);
}

TEST_F(ContentDialogTest, AWindowClosedUnderAnOpenDialogEndsItWithNone) {
  auto dialog = MakeTestDialog();
  auto shown = dialog->ShowAsync();
  window.reset();
  ASSERT_TRUE(shown.IsCompleted());
  EXPECT_EQ(shown.Result(), ContentDialogResult::None);
  // The shared pointer owns the dialog, while a Qt parent deletes its children. The dying window
  // must therefore let go of it, or it would be deleted twice.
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
  auto failed = DialogManager::ShowAsync(managed, DialogMode::Enqueue);
  ASSERT_TRUE(ProcessEventsUntil([&] { return failed.IsCompleted(); }));
  try {
    failed.Result();
    FAIL() << "expected a conflict";
  } catch (const App::ContentDialogConflictException& conflict) {
    // Both things open in the window are named: the popup by the type of its child, then the
    // dialog shown directly.
    EXPECT_STREQ(conflict.what(), "ShowAsync was called from ContentDialog when ColourPicker ContentDialog was open");
  }
  // A failed show must not stay counted as open. The same dialog is then shown again through the
  // manager and has to open once the window is free.
  EXPECT_FALSE(DialogManager::IsDialogOpen());

  outside->Hide();
  popup->Close();
  auto next = DialogManager::ShowAsync(managed, DialogMode::Enqueue);
  ASSERT_TRUE(ProcessEventsUntil([&] { return managed->IsOpen(); }));
  managed->PrimaryButton()->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return next.IsCompleted(); }));
  EXPECT_EQ(next.Result(), ContentDialogResult::Primary);
}


// The panel's look belongs to every dialog, whatever object name a dialog gives itself: the
// window's dim backdrop must not show through it.
TEST_F(ContentDialogTest, ADialogThatNamesItselfKeepsThePanelInBothThemes) {
  using Platform::UI::ApplicationStyle;
  for (auto theme : {App::ApplicationTheme::Light, App::ApplicationTheme::Dark}) {
    ApplicationStyle::SetRequestedTheme(theme);
    auto dialog = MakeTestDialog();
    dialog->setObjectName("ExportDialog");
    auto shown = dialog->ShowAsync();
    ASSERT_TRUE(ProcessEventsUntil([&] { return dialog->isVisible(); }));
    const QImage image = window->grab().toImage();
    // Six pixels in from the dialog's left edge at half its height, in window coordinates because
    // the picture is of the whole window, backdrop included.
    const QPoint inside = dialog->mapTo(window.get(), QPoint(6, dialog->height() / 2));
    const QColor panel = theme == App::ApplicationTheme::Light ? QColor("#FFFFFF") : QColor("#2B2B2B");
    EXPECT_EQ(QColor(image.pixel(inside)).name().toStdString(), panel.name().toStdString()) << "theme " << static_cast<int>(theme);
    dialog->Hide();
    ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
  }
  // The theme belongs to the whole application and TearDown does not restore it.
  ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Light);
}

}  // namespace
}  // namespace Korvane::Testing
