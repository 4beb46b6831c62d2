/*
 * Exercises a title bar's back button: when a back request runs the command, how the window's
 * mouse and key events reach it, and how the button slides, resizes and changes its icon. The
 * fixture's command only increments wentBack, so a check compares that counter before and after an
 * event. Events are sent synchronously, and animations are finished by hand, so no test waits for
 * real time. The bar starts with its back button disabled and hidden, and a test must enable it
 * before a request can count.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "Platform/AppModel/Package.h"
#include "Platform.UI/Texts.h"
#include "Platform.UI/VisualStateManager.h"
#include "TestSupport/QtTestEnvironment.h"
#include "UI.Controls/TitleBarControl.h"

namespace Korvane::UI::Controls {
namespace {

// The event lives on the stack and is delivered before sendEvent returns, so wentBack is already
// up to date for the caller. The result tells whether a receiver accepted the key.
bool SendBackKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(target, &press);
  return press.isAccepted();
}

// The field is a sibling of the bar, not its child, so an event sent to it shows that the bar
// answers for the whole window. Both widgets belong to window and go away with it.
class TitleBarControlTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    bar = new TitleBarControl(&window);
    field = new QLineEdit(&window);
    layout->addWidget(bar);
    layout->addWidget(field);
    bar->SetBackButtonCommand([this] { ++wentBack; });
  }
  QWidget window;
  TitleBarControl* bar = nullptr;
  QLineEdit* field = nullptr;
  int wentBack = 0;
};

TEST_F(TitleBarControlTest, TryGoBackTable) {
  struct Case {
    bool enabled;
    bool hasCommand;
    bool result;
  };
  for (const Case& c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
    wentBack = 0;
    bar->SetIsBackButtonEnabled(c.enabled);
    if (!c.hasCommand) bar->SetBackButtonCommand(nullptr);
    EXPECT_EQ(bar->TryGoBack(), c.result);
    EXPECT_EQ(wentBack, c.result ? 1 : 0);
    // Puts the command back after the row that removed it, so each case starts from the same
    // state.
    bar->SetBackButtonCommand([this] { ++wentBack; });
  }
  EXPECT_EQ(bar->AppName(), Platform::AppModel::Package::DisplayName());
  EXPECT_EQ(bar->DraggableElement()->objectName(), "DraggableGrid");
  EXPECT_EQ(bar->BackButton->objectName(), "MainBackButton");
  EXPECT_EQ(bar->BackButton->accessibleName(), Platform::UI::Tr("General.back"));
}

TEST_F(TitleBarControlTest, WindowBackRequestsAreTakenOnlyWhileShown) {
  window.show();
  // Disabled: nothing runs, but the request is still handled here.
  QMouseEvent back(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), field->mapToGlobal(QPointF(1, 1)),
                   Qt::BackButton, Qt::BackButton, Qt::NoModifier);
  QApplication::sendEvent(field, &back);
  EXPECT_EQ(wentBack, 0);

  bar->SetIsBackButtonEnabled(true);
  QApplication::sendEvent(field, &back);
  SendBackKey(field, Qt::Key_Left, Qt::AltModifier);
  SendBackKey(field, Qt::Key_Back, Qt::NoModifier);
  // One each for the mouse back button, Alt+Left and the dedicated back key.
  EXPECT_EQ(wentBack, 3);
  SendBackKey(field, Qt::Key_Left, Qt::NoModifier);  // a plain Left is the field's
  EXPECT_EQ(wentBack, 3);

  // Still enabled with a command, so hiding alone must stop the request.
  bar->hide();
  SendBackKey(field, Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(wentBack, 3);
}

TEST_F(TitleBarControlTest, BackButtonSlidesInAndOut) {
  using Platform::UI::VisualStateManager;
  window.show();
  EXPECT_EQ(bar->BackButton->maximumWidth(), 0);
  bar->SetIsBackButtonVisible(true);
  // The state changes at once; the width reaches its final value only when the animation ends.
  EXPECT_EQ(VisualStateManager::CurrentState(bar, "BackButtonStates"), "ButtonVisible");
  bar->FinishAnimationsForTesting();
  EXPECT_EQ(bar->BackButton->maximumWidth(), 40);
  bar->SetIsBackButtonVisible(true);  // the same value replays nothing
  bar->FinishAnimationsForTesting();
  EXPECT_EQ(bar->BackButton->maximumWidth(), 40);
  bar->SetIsBackButtonVisible(false);
  bar->FinishAnimationsForTesting();
  EXPECT_EQ(bar->BackButton->maximumWidth(), 0);
  EXPECT_EQ(VisualStateManager::CurrentState(bar, "BackButtonStates"), "ButtonHidden");

  // A button slid to zero width still runs the command when clicked from code, so visibility and
  // enabling are independent.
  bar->SetIsBackButtonEnabled(true);
  bar->BackButton->click();
  EXPECT_EQ(wentBack, 1);
}

TEST(BackButtonTest, SizeAndIconStates) {
  BackButton button;
  EXPECT_EQ(button.height(), 42);
  EXPECT_EQ(button.AnimatedIconMargin(), QMargins(0, -8, 0, 8));
  button.SetIsCompact(true);
  EXPECT_EQ(button.height(), 34);
  // Top and bottom offsets cancel out, here -21 + 21 = 0, so the icon moves up without changing
  // its height.
  EXPECT_EQ(button.AnimatedIconMargin(), QMargins(0, -21, 0, 21));
  button.SetIsCompact(false);
  EXPECT_EQ(button.height(), 42);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&button, &press);
  EXPECT_EQ(button.AnimatedIconState(), BackButton::kButtonStatePressed);
  // Leaving resets the pressed look even though no release was sent.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&button, &leave);
  EXPECT_EQ(button.AnimatedIconState(), BackButton::kButtonStateNormal);
}

}  // namespace
}  // namespace Korvane::UI::Controls
