#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppLogic/Overlay/OrientationCubeMenuViewModel.h"
#include "ModelCore/MTModelEditor.h"

namespace Korvane::Overlay {
namespace {

struct RotatingEditor : ModelCore::MTModelEditor {
  void RotateCamera(bool clockwise) override { turns.push_back(clockwise ? "cw" : "ccw"); }
  std::vector<std::string> turns;
};

// The buttons turn the camera only while a locked plane exists, whichever entry is used; a repeated
// report of the same plane state is told once; the menu follows the cube's visibility, notified
// on changes only.
TEST(OrientationCubeMenuViewModelTest, TurnsOnlyWithALockedPlaneAndFollowsTheCube) {
  auto editor = std::make_shared<RotatingEditor>();
  OrientationCubeMenuViewModel menu(editor);
  std::vector<bool> told;
  int visibilityNotified = 0;
  auto a = menu.LockedPlaneChanged.Subscribe([&](bool exists) { told.push_back(exists); });
  auto b = menu.PropertyChanged.Subscribe([&](const std::string& name) {
    if (name == "IsOrientationCubeVisible") ++visibilityNotified;
  });

  menu.RotateCameraCW();
  menu.RotateCameraCCW();
  menu.RotateCamera(true);
  EXPECT_TRUE(editor->turns.empty());

  editor->DoesLockedPlaneExistChanged.Raise(true);
  editor->DoesLockedPlaneExistChanged.Raise(true);
  menu.RotateCameraCW();
  menu.RotateCameraCCW();
  menu.RotateCamera(false);
  EXPECT_EQ(editor->turns, (std::vector<std::string>{"cw", "ccw", "ccw"}));
  editor->DoesLockedPlaneExistChanged.Raise(false);
  menu.RotateCameraCW();
  EXPECT_EQ(editor->turns.size(), 3u);
  EXPECT_EQ(told, (std::vector<bool>{true, false}));

  EXPECT_TRUE(menu.IsOrientationCubeVisible());
  editor->SetOrientationCubeVisibility(false);
  editor->SetOrientationCubeVisibility(false);
  EXPECT_FALSE(menu.IsOrientationCubeVisible());
  editor->SetOrientationCubeVisibility(true);
  EXPECT_TRUE(menu.IsOrientationCubeVisible());
  EXPECT_EQ(visibilityNotified, 2);
}

}  // namespace
}  // namespace Korvane::Overlay
