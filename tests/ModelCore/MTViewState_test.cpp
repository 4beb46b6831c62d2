/*
 * Checks that changing a view setting raises the matching event, first on MTViewState alone and
 * then through the model editor and its camera controller. Both tests subscribe handlers that
 * append a short string to one shared list, then walk a table of calls and compare the list with
 * what each row expects. Rows build on the state left by the rows before them, so their order
 * matters. The first test compares right after each call, while the second drains the fixture's
 * manual dispatcher first and ignores order.
 */
#include "ModelCore/MTViewState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ModelCore/MTModelEditor.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

namespace ModelCore {
namespace {

TEST(MTViewState, EachChangeRaisesItsEventOnceAndTheFieldOfViewStaysInItsRange) {
  MTViewState state;
  std::vector<std::string> raised;
  state.FieldOfViewChanged.Add([&](int fov) { raised.push_back("fov " + std::to_string(fov)); });
  state.TwoFingerRotationChanged.Add([&](bool on) { raised.push_back(on ? "twist on" : "twist off"); });
  // The plane is recorded as its enum number, so the tables read "plane 1" for YZ and "plane 2"
  // for ZX.
  state.GridPlaneChanged.Add([&](BasePlane plane) { raised.push_back("plane " + std::to_string(static_cast<int>(plane))); });
  state.HiddenEdgesVisibilityChanged.Add([&](bool on) { raised.push_back(on ? "hidden on" : "hidden off"); });
  state.AlignToGridPlaneRequested.Add([&](bool animated) { raised.push_back(animated ? "align animated" : "align"); });
  state.CurvatureVisualizationChanged.Add([&](bool on, bool horizontal) {
    raised.push_back(std::string(on ? "zebra on" : "zebra off") + (horizontal ? " horizontal" : " vertical"));
  });

  struct Row {
    std::function<void()> act;
    std::vector<std::string> raised;
  };
  // A repeated value must stay silent, which the empty lists state. Out-of-range angles are
  // clamped before they are stored and reported: 500 gives 120 and -3 gives 10. AlignToGridPlane
  // is a request rather than a stored setting, so it raises on each call. Changing only the zebra
  // direction, from (true, false) to (true, true), still counts as a change.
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
      {[&] { state.SetCurvatureVisualization(true, false); }, {"zebra on vertical"}},
      {[&] { state.SetCurvatureVisualization(true, false); }, {}},
      {[&] { state.SetCurvatureVisualization(true, true); }, {"zebra on horizontal"}},
  };
  // The starting values can still be checked here, because the table only holds lambdas and none
  // has run yet.
  EXPECT_EQ(state.FieldOfView(), MTViewState::kDefaultFieldOfView);
  EXPECT_FALSE(state.IsTwoFingerRotationAllowed());
  EXPECT_EQ(state.GridPlane(), BasePlane::XY);
  EXPECT_FALSE(state.IsCurvatureVisualizationEnabled());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    // Cleared per row so that a row answers only for its own call; an event left from the previous
    // row would otherwise fail a silent one.
    raised.clear();
    rows[i].act();
    EXPECT_EQ(raised, rows[i].raised);
  }
  // What remains is the last value each setting was given: the angle is 10, from the clamped -3,
  // and hidden edges are off again after being on.
  EXPECT_EQ(state.FieldOfView(), 10);
  EXPECT_TRUE(state.IsTwoFingerRotationAllowed());
  EXPECT_EQ(state.GridPlane(), BasePlane::YZ);
  EXPECT_FALSE(state.HiddenEdgesVisibility());
  EXPECT_TRUE(state.IsCurvatureVisualizationEnabled());
  EXPECT_TRUE(state.IsCurvatureVisualizationHorizontal());
}

// The camera controller's and the model editor's view calls set the one view state the render
// panel follows; its changes are raised by the view state and again by the interface's own event.
TEST_F(ModelCoreTest, CameraAndModelEditorViewCallsSetTheViewStateAndRaiseTheirEvents) {
  MTAsyncQueue::InitUIDispatcher();
  auto editor = std::make_shared<MTModelEditor>();
  // The same object under two types: the interface gives the camera and the events under test,
  // while the concrete editor gives the view state behind them.
  std::shared_ptr<IMTModelEditor> modelEditor = editor;
  auto camera = modelEditor->GetCameraController();
  MTViewState& state = *editor->ViewState();
  std::vector<std::string> raised;
  // Declared after the list, so the subscriptions are destroyed before the strings their handlers
  // append to.
  std::vector<Korvane::Subscription> s;
  s.push_back(state.FieldOfViewChanged.Subscribe([&](int fov) { raised.push_back("state fov " + std::to_string(fov)); }));
  s.push_back(state.TwoFingerRotationChanged.Subscribe([&](bool on) { raised.push_back(on ? "state twist on" : "state twist off"); }));
  s.push_back(state.GridPlaneChanged.Subscribe([&](BasePlane p) { raised.push_back("state plane " + std::to_string(static_cast<int>(p))); }));
  s.push_back(state.AlignToGridPlaneRequested.Subscribe([&](bool animated) { raised.push_back(animated ? "state align animated" : "state align"); }));
  s.push_back(state.HiddenEdgesVisibilityChanged.Subscribe([&](bool on) { raised.push_back(on ? "state hidden on" : "state hidden off"); }));
  s.push_back(state.CurvatureVisualizationChanged.Subscribe([&](bool on, bool horizontal) {
    raised.push_back(std::string(on ? "state zebra on" : "state zebra off") + (horizontal ? " horizontal" : ""));
  }));
  s.push_back(camera->FieldOfViewChanged.Subscribe([&](int fov) { raised.push_back("camera fov " + std::to_string(fov)); }));
  s.push_back(camera->TwoFingerRotationChanged.Subscribe([&](bool on) { raised.push_back(on ? "camera twist on" : "camera twist off"); }));
  s.push_back(modelEditor->HiddenEdgesVisibilityChanged.Subscribe([&](bool on) { raised.push_back(on ? "editor hidden on" : "editor hidden off"); }));
  s.push_back(modelEditor->CurvatureVisualizationChanged.Subscribe([&](bool on, bool horizontal) {
    raised.push_back(std::string(on ? "editor zebra on" : "editor zebra off") + (horizontal ? " horizontal" : ""));
  }));

  struct Row {
    const char* name;
    std::function<void()> call;
    std::vector<std::string> raised;  // once the dispatcher has run, in any order
  };
  // Settings are made from different sides on purpose. ZebraAgain repeats the values through the
  // editor's own setter and must find them already set, and HiddenEdges starts at the view state
  // and must still reach the editor's event.
  const std::vector<Row> rows = {
      {"Fov", [&] { camera->SetFOV(70); }, {"state fov 70", "camera fov 70"}},
      {"FovAgain", [&] { camera->SetFOV(70); }, {}},
      {"TwoFingers", [&] { camera->SetTwoFingerRotation(true); }, {"state twist on", "camera twist on"}},
      {"Align", [&] { camera->AlignToGridPlane(true); }, {"state align animated"}},
      {"GridPlane", [&] { modelEditor->SetGridPlane(BasePlane::ZX); }, {"state plane 2"}},
      {"Zebra", [&] { modelEditor->SetZebraSettings(true, true); }, {"state zebra on horizontal", "editor zebra on horizontal"}},
      {"ZebraAgain", [&] { editor->SetCurvatureVisualization(true, true); }, {}},
      {"HiddenEdges", [&] { state.SetHiddenEdgesVisibility(true); }, {"state hidden on", "editor hidden on"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    raised.clear();
    row.call();
    // Runs the queued work before comparing, since an interface's event may arrive later than the
    // call that caused it.
    _dispatcher->RunUntilIdle();
    std::vector<std::string> expected = row.raised;
    // Sorting both lists drops the order but keeps the count, so an event raised twice still fails
    // the row.
    std::sort(raised.begin(), raised.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(raised, expected);
  }
  // Set on the view state by the last row, read back here through the interface.
  EXPECT_TRUE(modelEditor->GetHiddenEdgesVisibility());

  // The queries answer once, later, with the values the view state holds.
  std::vector<std::string> answers;
  camera->GetFOV([&](int fov) { answers.push_back("fov " + std::to_string(fov)); });
  camera->GetTwoFingerRotation([&](bool on) { answers.push_back(on ? "twist on" : "twist off"); });
  // Still empty before the dispatcher runs, which shows that the queries do not call back from
  // inside the call.
  EXPECT_TRUE(answers.empty());
  _dispatcher->RunUntilIdle();
  // Unlike the rows, the order counts here: answers arrive in the order they were asked.
  EXPECT_EQ(answers, (std::vector<std::string>{"fov 70", "twist on"}));
}

}  // namespace
}  // namespace ModelCore
