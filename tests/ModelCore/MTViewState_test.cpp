#include "ModelCore/MTViewState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ModelCore {
namespace {

TEST(MTViewState, EachChangeRaisesItsEventOnceAndTheFieldOfViewStaysInItsRange) {
  MTViewState state;
  std::vector<std::string> raised;
  state.FieldOfViewChanged.Add([&](int fov) { raised.push_back("fov " + std::to_string(fov)); });
  state.TwoFingerRotationChanged.Add([&](bool on) { raised.push_back(on ? "twist on" : "twist off"); });
  state.GridPlaneChanged.Add([&](BasePlane plane) { raised.push_back("plane " + std::to_string(static_cast<int>(plane))); });
  state.HiddenEdgesVisibilityChanged.Add([&](bool on) { raised.push_back(on ? "hidden on" : "hidden off"); });
  state.AlignToGridPlaneRequested.Add([&](bool animated) { raised.push_back(animated ? "align animated" : "align"); });

  struct Row {
    std::function<void()> act;
    std::vector<std::string> raised;
  };
  const std::vector<Row> rows{
      {[&] { state.SetFieldOfView(60); }, {"fov 60"}},
      {[&] { state.SetFieldOfView(60); }, {}},
      {[&] { state.SetFieldOfView(500); }, {"fov 120"}},
      {[&] { state.SetFieldOfView(-3); }, {"fov 10"}},
      {[&] { state.SetTwoFingerRotation(true); }, {"twist on"}},
      {[&] { state.SetTwoFingerRotation(true); }, {}},
      {[&] { state.SetGridPlane(BasePlane::YZ); }, {"plane 1"}},
      {[&] { state.SetGridPlane(BasePlane::YZ); }, {}},
      {[&] { state.SetHiddenEdgesVisibility(true); }, {"hidden on"}},
      {[&] { state.SetHiddenEdgesVisibility(false); }, {"hidden off"}},
      {[&] { state.AlignToGridPlane(true); }, {"align animated"}},
      {[&] { state.AlignToGridPlane(false); }, {"align"}},
  };
  EXPECT_EQ(state.FieldOfView(), MTViewState::kDefaultFieldOfView);
  EXPECT_FALSE(state.IsTwoFingerRotationAllowed());
  EXPECT_EQ(state.GridPlane(), BasePlane::XY);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    raised.clear();
    rows[i].act();
    EXPECT_EQ(raised, rows[i].raised);
  }
  EXPECT_EQ(state.FieldOfView(), 10);
  EXPECT_TRUE(state.IsTwoFingerRotationAllowed());
  EXPECT_EQ(state.GridPlane(), BasePlane::YZ);
  EXPECT_FALSE(state.HiddenEdgesVisibility());
}

}  // namespace
}  // namespace ModelCore
