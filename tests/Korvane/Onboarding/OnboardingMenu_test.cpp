/*
 * Drives the tutorial's button menu through its view model and checks what a user would see. Calls
 * on the view model choose the look, FinishAnimations carries the slide to its end, and the state,
 * offset and shown buttons are then read from the widget. In the other direction, button events
 * are raised by hand and followed to the view model, to a callback or to the recording handler. A
 * separate test builds a menu over the source assets and looks for leftover placeholder letters.
 */
#include "Korvane/Onboarding/OnboardingMenu.h"

#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QLabel>

#include "TestSupport/QtTestEnvironment.h"
#include "UI.Controls/KorvaButton.h"
#include "tests/AppLogic/Onboarding/OnboardingTestSupport.h"

namespace Korvane::Testing {
namespace {

using Onboarding::OnboardingMenu;
using ModelCore::OnboardingMenuType;
using State = OnboardingMenu::OnboardingMenuStates;
using UI::Controls::KorvaButton;

class OnboardingMenuTest : public QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    window.resize(400, 700);
    // The fixture keeps a plain pointer and does not delete the menu; the window is handed over as
    // its parent.
    menu = new OnboardingMenu(vm, &window);
    window.show();
  }
  // Looks through nested children too, and counts an animation while it is Running, so a paused or
  // stopped one reads as not sliding.
  bool Sliding() const {
    for (auto* animation : menu->findChildren<QAbstractAnimation*>())
      if (animation->state() == QAbstractAnimation::Running) return true;
    return false;
  }
  // isVisibleTo asks whether a button would show if the menu did, so the answer does not depend on
  // the window being on screen. Names come in the order of this list, not of the layout, joined by
  // single spaces; no button gives an empty string.
  std::string Visible() const {
    std::string shown;
    for (KorvaButton* button : {menu->SketchMenuButton, menu->VisualizationMenuButton, menu->LineButton, menu->ArcButton,
                                menu->RectangleButton, menu->CircleButton, menu->ContinueButton, menu->DoAgainButton,
                                menu->RetryButton, menu->SkipButton})
      if (button->isVisibleTo(menu)) shown += std::string(shown.empty() ? "" : " ") + button->objectName().toStdString();
    return shown;
  }

  // Declared before the view model because members are initialised in this order and the view
  // model's initialiser takes the handler.
  std::shared_ptr<Onboarding::Testing::RecordingOnboardingHandler> handler =
      std::make_shared<Onboarding::Testing::RecordingOnboardingHandler>();
  std::shared_ptr<Onboarding::OnboardingViewModel> vm = std::make_shared<Onboarding::OnboardingViewModel>(
      std::weak_ptr<Overlay::OverlayViewModel>(), nullptr, std::weak_ptr<Layout::INonModalManager>(), handler, nullptr);
  QWidget window;
  OnboardingMenu* menu = nullptr;
};

// Hidden until the tutorial shows a menu; the pen column slides in with Line selected, changes in
// place to Continue and Redo, slides out for the single main button and out again when dismissed.
// The buttons reach the tutorial.
TEST_F(OnboardingMenuTest, ItsThreeLooksSlideInAndOutAndItsButtonsReachTheTutorial) {
  EXPECT_EQ(menu->MenuState(), State::None);
  EXPECT_LT(menu->HiddenOffset(), -OnboardingMenu::kMarginOffset);
  EXPECT_EQ(menu->TranslateX(), menu->HiddenOffset());
  EXPECT_FALSE(Sliding());

  vm->ShowOnboardingMenu(OnboardingMenuType::Sketch);
  EXPECT_TRUE(Sliding());
  FinishAnimations(menu);
  EXPECT_EQ(menu->MenuState(), State::ConfirmAndSketch);
  EXPECT_EQ(menu->TranslateX(), 0.0);
  EXPECT_EQ(Visible(), "LineButton ArcButton RectangleButton CircleButton Onboarding_RetryButton");
  EXPECT_EQ(menu->LineButton->SelectionState(), UI::Controls::Selection::Selected);
  EXPECT_EQ(menu->ArcButton->SelectionState(), UI::Controls::Selection::None);

  // Raising the event directly needs no mouse position, so the check does not depend on where the
  // button lies.
  menu->ArcButton->Click.Raise(menu->ArcButton);
  EXPECT_EQ(vm->ActiveSketchButton(), Onboarding::OnboardingSketchMenuButtons::Arc);
  EXPECT_EQ(menu->ArcButton->SelectionState(), UI::Controls::Selection::Selected);
  EXPECT_EQ(menu->LineButton->SelectionState(), UI::Controls::Selection::None);
  menu->ArcButton->Deselected.Raise(menu->ArcButton);
  EXPECT_EQ(vm->ActiveSketchButton(), std::nullopt);
  menu->RetryButton->Click.Raise(menu->RetryButton);

  // No animation is finished before the next look at the buttons, since this change must take
  // effect at once.
  vm->UpdateConfirmMenuToCompletedState();
  EXPECT_FALSE(Sliding());
  EXPECT_EQ(Visible(), "Onboarding_ContinueButton DoAgainButton");
  menu->ContinueButton->Click.Raise(menu->ContinueButton);
  menu->DoAgainButton->Click.Raise(menu->DoAgainButton);

  int selected = 0;
  vm->ShowMainMenu(OnboardingMenuType::Visualization, [&] { ++selected; });
  EXPECT_TRUE(Sliding());
  EXPECT_EQ(Visible(), "Onboarding_ContinueButton DoAgainButton") << "the column slides out as it was";
  FinishAnimations(menu);
  EXPECT_EQ(menu->MenuState(), State::Main);
  EXPECT_EQ(Visible(), "MainMenu_VisualizationButton");
  menu->VisualizationMenuButton->Click.Raise(menu->VisualizationMenuButton);
  EXPECT_EQ(selected, 1);

  vm->UpdateConfirmMenuToSkippableState();
  FinishAnimations(menu);
  EXPECT_EQ(Visible(), "SkipButton");
  menu->SkipButton->Click.Raise(menu->SkipButton);
  // The calls in order come from Retry, Continue, Do again and Skip. Retry and Do again both reset
  // the step, which is why that entry appears twice; the Arc and Visualization clicks add nothing
  // here.
  EXPECT_EQ(handler->Calls,
            (std::vector<std::string>{"ResetCurrentStep", "ShowNextStep", "ResetCurrentStep", "SkipCurrentStep"}));

  vm->DismissConfirmMenu();
  FinishAnimations(menu);
  EXPECT_EQ(menu->MenuState(), State::None);
  EXPECT_EQ(menu->TranslateX(), menu->HiddenOffset());
  EXPECT_EQ(Visible(), "");
}

// Every button shows its packaged picture, not the stand-in letter, with the classic side menu
// (whose own pictures are not packaged) as with the new one.
TEST_F(OnboardingMenuTest, EveryButtonShowsItsPicture) {
  const char* before = std::getenv("KORVANE_ASSETS");
  // Copied before setenv, which may invalidate the pointer getenv returned. Afterwards that
  // pointer only tells whether the variable existed.
  const std::string was = before ? before : "";
  // Set before the menu is built, so that its buttons are made with these assets in place.
  setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 1);
  OnboardingMenu pictured(vm);
  for (KorvaButton* button : {pictured.SketchMenuButton, pictured.VisualizationMenuButton, pictured.LineButton,
                              pictured.ArcButton, pictured.RectangleButton, pictured.CircleButton, pictured.ContinueButton,
                              pictured.DoAgainButton, pictured.RetryButton, pictured.SkipButton}) {
    auto* initial = button->findChild<QLabel*>("Initial");
    ASSERT_NE(initial, nullptr);
    // This menu is not shown, so isVisible would be false for any label; isHidden tells whether
    // the letter itself was hidden.
    EXPECT_TRUE(initial->isHidden()) << button->objectName().toStdString();
  }
  // A variable that was unset is removed again, not left behind as an empty one.
  if (before) setenv("KORVANE_ASSETS", was.c_str(), 1);
  else unsetenv("KORVANE_ASSETS");
}

}  // namespace
}  // namespace Korvane::Testing
