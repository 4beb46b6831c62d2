/*
 * These tests drive the onboarding dialog in a window, with its timers on a hand-advanced
 * dispatcher and its links caught by a fake launcher. A test calls Show with a start page and a
 * run type, clicks its way from page to page, and checks the visible page, the progress bar, the
 * open state and the chosen setup. Pages change through queued work and animations, so the helpers
 * settle the dialog before a page is looked up and after a click or key. Time passes when a test
 * calls AdvanceBy, which lets it check the last moment before a timeout.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabletEvent>
#include <QTouchEvent>

#include "AppLogic/App/BrowserHandler.h"
#include "AppLogic/Dialogs/HelpCenter.h"
#include "Core/ManualDispatcher.h"
#include "Korvane/Onboarding/OnboardingDialog.h"
#include "Korvane/Onboarding/OnboardingPages.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform/AppModel/Launcher.h"
#include "TestSupport/FakeLauncher.h"
#include "TestSupport/PointerDevices.h"
#include "TestSupport/QtTestEnvironment.h"
#include "Platform.UI/UIHelper.h"
#include "UI.Controls/FlipViewWithoutUserControls.h"

namespace Korvane::Testing {
namespace {

using ModelCore::ModelingSetupEnum;
using ModelCore::OnboardingTypeEnum;
using Onboarding::OnboardingDialog;
using Onboarding::OnboardingDialogViewModel;
using Onboarding::OnboardingPageType;

// The dialog in a window, its timers on virtual time.
class OnboardingDialogTest : public QtTest {
protected:
  // The manual dispatcher and fake launcher become current before Show builds the dialog, so its
  // timers and launches go to them.
  void SetUp() override {
    QtTest::SetUp();
    window.resize(1200, 800);
    window.show();
    Dispatcher::SetCurrent(manual);
    Platform::AppModel::Launcher::SetCurrent(launcher);
    App::BrowserHandler::ShouldOpenURLs = true;
  }
  // The dialog goes first, while the dispatcher and window still exist. Then the dispatcher is
  // cleared and Qt's deferred deletions are flushed, before the base class takes down its
  // environment.
  void TearDown() override {
    App::BrowserHandler::ShouldOpenURLs = false;
    Platform::AppModel::Launcher::SetCurrent(nullptr);
    dialog.reset();
    manual->Clear();
    FlushDeferredDeletes();
    QtTest::TearDown();
  }

  // ShowAsync is not awaited: its task is kept in shown so that a test can check that closing
  // completes it. RunUntilIdle then runs the work that opening queued.
  void Show(OnboardingPageType start, OnboardingTypeEnum type) {
    dialog = Platform::UI::MakeDialog<OnboardingDialog>(std::make_shared<OnboardingDialogViewModel>(start, type));
    dialog->SetHostWindow(&window);
    shown = dialog->ShowAsync();
    manual->RunUntilIdle();
  }
  // Searches the whole flip view by type, so it can also find a page that is no longer selected.
  // After a navigation the tests use ShownPage with a dynamic_cast, which also proves which page
  // is in front.
  template <typename T>
  T* Page() {
    Settle();
    return Platform::UI::UIHelper::FindChild<T>(dialog->flipView);
  }
  // The page shown now (pages left behind stay in the strip; a page taken away is hidden).
  QWidget* ShownPage() {
    Settle();
    QList<QWidget*> pages;
    // Direct children alone are the pages; a deeper search would count their labels and buttons
    // too. Hidden pages are skipped so that list positions match SelectedIndex. With three pages
    // and the last one taken away, the list holds two, and index 1 gives the second.
    for (auto* page : dialog->flipView->_scrollViewer->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!page->isHidden()) pages.push_back(page);
    const int index = dialog->flipView->SelectedIndex();
    return index >= 0 && index < pages.size() ? pages[index] : nullptr;
  }
  // Queued work goes first because it can start animations; these are then run to their end, and
  // the Qt events left over are processed last. Virtual time does not move here, so a pending
  // timeout stays pending.
  void Settle() {
    manual->RunUntilIdle();
    FinishAnimations(dialog.get());
    QCoreApplication::processEvents();
  }
  // ASSERT_TRUE leaves this helper, not the calling test: a null button records a failure and the
  // test carries on. QAbstractButton::click does nothing on a disabled button.
  void Click(QAbstractButton* button) {
    ASSERT_TRUE(button);
    button->click();
    Settle();
  }
  bool IsOpen() const { return dialog->IsOpen(); }
  // Sends the press straight to the focused widget, or to the dialog when nothing has focus, so
  // the test does not depend on the window being active.
  void Key(Qt::Key key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog->focusWidget() ? dialog->focusWidget() : dialog.get(), &down);
    Settle();
  }

  // Declared before the dialog, so it is destroyed after it; the dialog holds a pointer to it as
  // host.
  QWidget window;
  std::shared_ptr<ManualDispatcher> manual = std::make_shared<ManualDispatcher>();
  std::shared_ptr<Platform::AppModel::Fakes::FakeLauncher> launcher = std::make_shared<Platform::AppModel::Fakes::FakeLauncher>();
  std::shared_ptr<OnboardingDialog> dialog;
  Task<App::ContentDialogResult> shown;
};

TEST_F(OnboardingDialogTest, AnInitialMouseRunGoesWelcomeDeviceLoaderAndClosesOnlyWhenTheLoaderEnds) {
  Show(OnboardingPageType::Welcome, OnboardingTypeEnum::Initial);
  ASSERT_TRUE(IsOpen());
  EXPECT_TRUE(dialog->ProgressBar->isHidden());  // no bar on the welcome page
  // Pencil is the result before a device is chosen, so the final check for KeyboardAndMouse proves
  // that the click changed it.
  EXPECT_EQ(dialog->Result(), ModelingSetupEnum::Pencil);

  // The user can neither close the dialog nor move the focus with Tab.
  Key(Qt::Key_Escape);
  EXPECT_TRUE(IsOpen());
  auto* welcome = Page<Onboarding::OnboardingWelcomeUserControl>();
  ASSERT_TRUE(welcome);
  welcome->ContinueButton->setFocus();
  Key(Qt::Key_Tab);
  EXPECT_EQ(dialog->focusWidget(), welcome->ContinueButton);

  Click(welcome->ContinueButton);
  Click(welcome->ContinueButton);  // a second click on the page left does nothing
  auto* devices = dynamic_cast<Onboarding::InputDeviceSelectorUserControl*>(ShownPage());
  ASSERT_TRUE(devices);
  EXPECT_FALSE(dialog->ProgressBar->isHidden());
  EXPECT_EQ(dialog->ProgressBar->value(), 1);
  EXPECT_EQ(dialog->ProgressBar->maximum(), 10);

  Click(devices->MouseButton);
  ASSERT_TRUE(dynamic_cast<Onboarding::OnboardingFakeLoaderUserControl*>(ShownPage()));
  EXPECT_EQ(dialog->ProgressBar->value(), 3);
  // The loader ends at 6000: after 5999 the dialog must still be open, and one more unit closes
  // it.
  manual->AdvanceBy(5999);
  Settle();
  EXPECT_TRUE(IsOpen());
  manual->AdvanceBy(1);
  Settle();
  EXPECT_FALSE(IsOpen());
  EXPECT_TRUE(shown.IsCompleted());
  EXPECT_EQ(dialog->Result(), ModelingSetupEnum::KeyboardAndMouse);
  // A closed dialog must leave no timer behind that could fire later.
  EXPECT_EQ(manual->PendingTimerCount(), 0u);
}

// The bar's track reads as a track on the dialog's panel in each theme: not a bright line on the dark one.
TEST_F(OnboardingDialogTest, TheProgressBarsTrackFollowsTheTheme) {
  // The theme is application-wide, so a destructor puts Light back even when a failed assertion
  // leaves the test early.
  struct LightAgain {
    ~LightAgain() { Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Light); }
  } lightAgain;
  // An Initial run is needed here, since a Manual run hides the bar.
  Show(OnboardingPageType::DeviceSelection, OnboardingTypeEnum::Initial);
  for (auto theme : {App::ApplicationTheme::Light, App::ApplicationTheme::Dark}) {
    const bool dark = theme == App::ApplicationTheme::Dark;
    SCOPED_TRACE(dark ? "dark" : "light");
    Platform::UI::ApplicationStyle::SetRequestedTheme(theme);
    Settle();
    const QImage picture = dialog->grab().toImage();
    const QRect bar(dialog->ProgressBar->mapTo(dialog.get(), QPoint(0, 0)), dialog->ProgressBar->size());
    // Sampled 4 pixels in from the right end, where a bar at 1 of 10 is still unfilled. The second
    // sample lies 12 pixels below the bar, on the panel.
    const int track = qGray(picture.pixel(bar.right() - 4, bar.center().y()));
    const int panel = qGray(picture.pixel(bar.right() - 4, bar.bottom() + 12));
    // qGray runs from 0 to 255, split here at 128. In the dark theme a track of 60 on a panel of
    // 40 passes both checks, while a track of 230 fails both: it is not below 128, and it differs
    // by 190.
    EXPECT_EQ(track < 128, dark) << "track " << track;
    EXPECT_LT(std::abs(track - panel), 96) << "track " << track << " on the panel's " << panel;
  }
}

// The device buttons are tap targets a finger hits, in the application's style.
TEST_F(OnboardingDialogTest, TheDeviceButtonsAreFingerSized) {
  struct LightAgain {
    ~LightAgain() { Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Light); }
  } lightAgain;
  Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Light);
  Show(OnboardingPageType::DeviceSelection, OnboardingTypeEnum::Manual);
  auto* devices = Page<Onboarding::InputDeviceSelectorUserControl>();
  ASSERT_TRUE(devices);
  // The button's text goes into the failure message to tell which of the three is too small.
  for (QPushButton* button : {devices->MouseButton, devices->PenAndTouchButton, devices->WacomButton}) {
    EXPECT_GE(button->height(), 56) << button->text().toStdString();
    EXPECT_GE(button->width(), 320) << button->text().toStdString();
  }
}

TEST_F(OnboardingDialogTest, ThePenAndTouchCheckWantsAPenAndAMultiTouchFinger) {
  Show(OnboardingPageType::DeviceSelection, OnboardingTypeEnum::Manual);
  EXPECT_TRUE(dialog->ProgressBar->isHidden());
  Click(Page<Onboarding::InputDeviceSelectorUserControl>()->PenAndTouchButton);
  auto* check = dynamic_cast<Onboarding::PenAndTouchVerificationUserControl*>(ShownPage());
  ASSERT_TRUE(check);
  EXPECT_TRUE(check->ErrorBox->isHidden());
  EXPECT_TRUE(check->ContinueButton->isHidden());
  EXPECT_FALSE(check->PenArea->isHidden());
  EXPECT_TRUE(check->PenDetected->isHidden());

  // A mouse press on a child (a label) counts as other input: the error at once.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), check->PenTap->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(check->PenTap, &press);
  Settle();
  EXPECT_FALSE(check->ErrorBox->isHidden());
  Click(check->LearnMoreButton);
  // Comparing the whole vector also proves that one click launched one address.
  EXPECT_EQ(launcher->launched,
            std::vector<std::string>{Dialogs::HelpCenter::ArticleUri(Dialogs::HelpCenter::kPenAndTouchArticle)});

  QTabletEvent pen(QEvent::TabletPress, TestPen(), QPointF(5, 5), check->mapToGlobal(QPointF(5, 5)), 0.5, 0, 0, 0, 0, 0,
                   Qt::NoModifier, Qt::LeftButton, Qt::LeftButton);
  // The pen event goes to the touch area on purpose: the kind of device decides what is detected,
  // not the area it lands on.
  QCoreApplication::sendEvent(check->TouchArea, &pen);
  Settle();
  EXPECT_FALSE(check->PenDetected->isHidden());
  EXPECT_TRUE(check->ContinueButton->isHidden());

  // A touch screen that tells one contact apart is other input; one with ten counts.
  QPointingDevice single("single touch", 1020, QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger,
                         QInputDevice::Capability::Position, 1, 0);
  // Both calls send the same one-finger touch, so the differing outcomes come from the device and
  // not from the number of fingers down.
  auto touch = [&](const QPointingDevice* device) {
    QTouchEvent begin(QEvent::TouchBegin, device, Qt::NoModifier,
                      {QEventPoint(1, QEventPoint::Pressed, QPointF(20, 20), check->mapToGlobal(QPointF(20, 20)))});
    QCoreApplication::sendEvent(check, &begin);
    Settle();
  };
  touch(&single);
  EXPECT_TRUE(check->TouchDetected->isHidden());
  EXPECT_FALSE(check->ErrorBox->isHidden());
  touch(TestTouchScreen());
  EXPECT_FALSE(check->TouchDetected->isHidden());
  EXPECT_TRUE(check->ErrorBox->isHidden());
  EXPECT_FALSE(check->ContinueButton->isHidden());
  manual->AdvanceBy(20000);  // with both seen the timeout shows nothing
  Settle();
  EXPECT_TRUE(check->ErrorBox->isHidden());

  // A manual run closes after the check, without the loader.
  Click(check->ContinueButton);
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(dialog->Result(), ModelingSetupEnum::Pencil);
}

// Follows the bar through a detour: 1 on the device page, 2 on the check, back to 1, then 3 on the
// loader.
TEST_F(OnboardingDialogTest, TheCheckTimesOutWithADeviceMissingAndBackLeadsToAnotherChoice) {
  Show(OnboardingPageType::Welcome, OnboardingTypeEnum::Initial);
  Click(Page<Onboarding::OnboardingWelcomeUserControl>()->ContinueButton);
  Click(dynamic_cast<Onboarding::InputDeviceSelectorUserControl*>(ShownPage())->PenAndTouchButton);
  auto* check = dynamic_cast<Onboarding::PenAndTouchVerificationUserControl*>(ShownPage());
  ASSERT_TRUE(check);
  EXPECT_EQ(dialog->ProgressBar->value(), 2);
  manual->AdvanceBy(19999);
  Settle();
  EXPECT_TRUE(check->ErrorBox->isHidden());
  manual->AdvanceBy(1);
  Settle();
  EXPECT_FALSE(check->ErrorBox->isHidden());

  Click(check->BackButton);
  // Back removes the check from the strip, leaving the welcome and device pages.
  EXPECT_EQ(dialog->flipView->Count(), 2);
  EXPECT_EQ(dialog->ProgressBar->value(), 1);
  auto* devices = dynamic_cast<Onboarding::InputDeviceSelectorUserControl*>(ShownPage());
  ASSERT_TRUE(devices);
  Click(devices->WacomButton);
  EXPECT_TRUE(dynamic_cast<Onboarding::OnboardingFakeLoaderUserControl*>(ShownPage()));
  EXPECT_EQ(dialog->ProgressBar->value(), 3);
  manual->AdvanceBy(6000);
  Settle();
  EXPECT_FALSE(IsOpen());
  // The second choice wins over the pen and touch choice made before going back.
  EXPECT_EQ(dialog->Result(), ModelingSetupEnum::Wacom);
}

TEST_F(OnboardingDialogTest, TheSurveyShowsQuestionsAsTheyAreAnsweredAndFinishCloses) {
  Show(OnboardingPageType::Survey, OnboardingTypeEnum::Initial);
  EXPECT_EQ(dialog->ProgressBar->value(), 9);
  auto* survey = Page<Onboarding::OnboardingSurveyUserControl>();
  ASSERT_TRUE(survey);
  EXPECT_TRUE(survey->Work3DUsageBlock->isHidden());
  EXPECT_FALSE(survey->FinishButton->isEnabled());
  EXPECT_EQ(survey->Work3DUsageQuestion->currentIndex(), -1);  // the placeholder shows

  // Personal, nobody at work uses 3D: the company question is skipped.
  const auto& usage = survey->AppUsageAnswers;
  // Asserted before the indexing below, which would otherwise read past the end of a shorter list.
  ASSERT_EQ(usage.size(), 3u);
  Click(usage[1]);
  EXPECT_FALSE(survey->Work3DUsageBlock->isHidden());
  EXPECT_TRUE(survey->HeardAboutUsBlock->isHidden());
  survey->Work3DUsageQuestion->setCurrentIndex(2);
  Settle();
  EXPECT_TRUE(survey->CompanyScopeBlock->isHidden());
  EXPECT_FALSE(survey->HeardAboutUsBlock->isHidden());
  // The last question is visible but unanswered, so the survey cannot be finished yet.
  EXPECT_FALSE(survey->FinishButton->isEnabled());
  // Professional asks it after all.
  Click(usage[0]);
  // The answer about 3D at work is still index 2, so the block returns because of the changed
  // usage answer alone.
  EXPECT_FALSE(survey->CompanyScopeBlock->isHidden());
  survey->CompanyScopeQuestion->setCurrentIndex(0);
  survey->HeardAboutUsQuestion->setCurrentIndex(3);
  Settle();
  EXPECT_EQ(survey->HeardAboutUsQuestion->count(), 16);
  ASSERT_TRUE(survey->FinishButton->isEnabled());
  Click(survey->FinishButton);
  // No virtual time was advanced, so finishing the survey closes the dialog without a loader wait.
  EXPECT_FALSE(IsOpen());
}

}  // namespace
}  // namespace Korvane::Testing
