#include <gtest/gtest.h>

#include <QCoreApplication>

#include <string>
#include <vector>

#include "Korvane/Overlay/OrientationCubeMenu.h"
#include "ModelCore/MTModelEditor.h"
#include "Platform.UI/HitTest.h"
#include "TestSupport/QtTestEnvironment.h"
#include "TestSupport/ScopedEnvironment.h"
#include "UI.Controls/KorvaButton.h"
#include "UI.Controls/ThemedImage.h"
#include "tests/Korvane/Layout/LayoutTestSupport.h"

namespace Korvane::Overlay {
namespace {

using Platform::UI::HitTest;

struct RotatingEditor : ModelCore::MTModelEditor {
  void RotateCamera(bool clockwise) override { turns.push_back(clockwise ? "cw" : "ccw"); }
  std::vector<std::string> turns;
};

// The fades run on a clock the test steps, so none ends on its own.
class OrientationCubeMenuTest : public Testing::QtTest {
protected:
  void SetUp() override {
    clock.install();
    QtTest::SetUp();
    environment.Set("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR);
    menu = std::make_unique<OrientationCubeMenu>();
    menu->SetViewModel(viewModel);
    menu->show();
  }
  void TearDown() override {
    menu.reset();
    QtTest::TearDown();
    clock.uninstall();
  }
  void Lock(bool locked) { editor->DoesLockedPlaneExistChanged.Raise(locked); }
  // The timer takes a started animation on its next turn, and its first tick is its start.
  void Step(int ms) {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      clock.Advance(0);
    }
    clock.Advance(ms);
    QCoreApplication::processEvents();
  }
  // Opacity of each button and whether it takes input.
  std::string State() const {
    std::string out;
    for (const auto* button : {menu->RotateCCWButton, menu->RotateCWButton})
      out += std::to_string(static_cast<int>(menu->OpacityOf(button) * 100 + 0.5)) +
             (HitTest::TakesPointer(button) ? "+" : "-") + " ";
    return out;
  }

  Testing::ManualAnimationDriver clock;
  Testing::ScopedEnvironment environment;
  std::shared_ptr<RotatingEditor> editor = std::make_shared<RotatingEditor>();
  std::shared_ptr<OrientationCubeMenuViewModel> viewModel = std::make_shared<OrientationCubeMenuViewModel>(editor);
  std::unique_ptr<OrientationCubeMenu> menu;
};

TEST_F(OrientationCubeMenuTest, TheButtonsTakeInputOnlyAfterAFadeInAndStopAtOnceWhenTheLockGoes) {
  EXPECT_EQ(State(), "0- 0- ");
  EXPECT_EQ(menu->buttonGrid->width(), 130);
  ASSERT_TRUE(menu->RotateCWButtonImage->ImageConfiguration());
  EXPECT_EQ(*menu->RotateCWButtonImage->ImageConfiguration()->ImageKey(), "overlay_orientationCubeRotationArrowCW");
  EXPECT_TRUE(menu->RotateCWButtonImage->baseBitmapIcon->HasPicture());
  EXPECT_TRUE(menu->RotateCCWButtonImage->baseBitmapIcon->HasPicture());

  Lock(true);
  Lock(true);  // told once
  Step(75);
  const std::string halfway = State();
  EXPECT_NE(halfway, "0- 0- ");
  EXPECT_EQ(halfway.find('+'), std::string::npos) << "no input before the fade ends: " << halfway;
  Step(100);
  EXPECT_EQ(State(), "100+ 100+ ");

  // The lock goes: no input at once, and the fade-out starts from 1.
  Lock(false);
  EXPECT_EQ(State(), "100- 100- ");
  Step(1000);
  EXPECT_EQ(State(), "0- 0- ");
  // The lock comes and goes again before its fade-in ends: the end reads the lock as it is then.
  Lock(true);
  Lock(false);
  Step(1000);
  EXPECT_EQ(State(), "0- 0- ");
}

TEST_F(OrientationCubeMenuTest, ClicksTurnOnlyWithALockAndTheMenuFollowsTheCube) {
  menu->RotateCWButton->Click.Raise(menu->RotateCWButton);
  EXPECT_TRUE(editor->turns.empty());
  Lock(true);
  Step(200);
  menu->RotateCWButton->Click.Raise(menu->RotateCWButton);
  menu->RotateCCWButton->Click.Raise(menu->RotateCCWButton);
  EXPECT_EQ(editor->turns, (std::vector<std::string>{"cw", "ccw"}));

  editor->OrientationCubeVisibilityChanged.Raise(false);
  EXPECT_FALSE(menu->buttonGrid->isVisible());
  editor->OrientationCubeVisibilityChanged.Raise(true);
  EXPECT_TRUE(menu->buttonGrid->isVisible());
  EXPECT_EQ(State(), "100+ 100+ ") << "as the fades left them";

  // A view model set later shows its cube state at once.
  auto hidden = std::make_shared<OrientationCubeMenuViewModel>(editor);
  hidden->SetIsOrientationCubeVisible(false);
  menu->SetViewModel(hidden);
  EXPECT_FALSE(menu->buttonGrid->isVisible());
}

}  // namespace
}  // namespace Korvane::Overlay
