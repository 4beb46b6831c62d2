/*
 * Exercises the camera page's view model against a fake editor: reading the camera as text,
 * applying edited text, and switching the target point mark. Reads and saves answer through
 * callbacks, which the tests check after running a manual dispatcher until it is idle. The view
 * model and the test look at the same camera controller, so a change made through one is visible
 * to the other. A view model built without an application covers use outside the editor.
 */
#include "AppLogic/AdminMenu/CameraAdminPageViewModel.h"

#include <gtest/gtest.h>

#include "Core/Dispatcher.h"
#include "Core/ManualDispatcher.h"
#include "ModelCore/MTAsyncQueue.h"
#include "TestSupport/FakeEditorController.h"
#include "TestSupport/TemporaryHome.h"

namespace Korvane::Testing {
namespace {

using AdminMenu::CameraAdminPageViewModel;
using ModelCore::MTCameraState;

// The component's application interface with one editor.
class EditorApp : public ModelCore::IKorvaAppInterface {
public:
  // Reports completion within the call itself and accepts an empty callback.
  void SetTheme(bool, std::function<void()> done) override {
    if (done) done();
  }
  void NewInputTypeDetected(ModelCore::InputType) override {}
  void SendWorkspaceComplexityStatistics(ModelCore::WorkspaceComplexityTrigger) override {}
  void SetOrientationCubeOffset(double, double) override {}
  std::shared_ptr<ModelCore::IMTEditorController> GetEditorController() override { return Editor; }
  // Public, so that a test reaches the same editor that the view model obtains through the
  // interface.
  std::shared_ptr<FakeEditorController> Editor = std::make_shared<FakeEditorController>();
};

// The manual dispatcher is made current before the queue's UI side is initialised, and TearDown
// goes the opposite way. Queued work then runs when a test calls RunUntilIdle.
class CameraAdminPageViewModelTest : public ::testing::Test {
protected:
  void SetUp() override {
    Dispatcher::SetCurrent(dispatcher);
    ModelCore::MTAsyncQueue::InitUIDispatcher();
  }
  void TearDown() override {
    ModelCore::MTAsyncQueue::Reset();
    Dispatcher::SetCurrent(nullptr);
  }
  std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
};

TEST_F(CameraAdminPageViewModelTest, TheTextComesFromTheEditorsCameraAndAnAcceptedOneMovesIt) {
  auto app = std::make_shared<EditorApp>();
  auto camera = app->Editor->ModelEditor->GetCameraController();
  MTCameraState shown;
  shown.Eye = {10, -10, 10};
  camera->SetCameraState(shown);
  CameraAdminPageViewModel vm(app);
  EXPECT_TRUE(vm.IsKorvaAppAvailable());
  std::string text;
  // The text arrives through the callback, so it is compared after the dispatcher has run.
  vm.GetCameraSerialization([&](std::string answered) { text = std::move(answered); });
  dispatcher->RunUntilIdle();
  EXPECT_EQ(text, shown.ToText());

  std::vector<bool> answers;
  // JSON that breaks off is answered with false and leaves the camera where it was; the whole text
  // that follows is answered with true and moves it.
  vm.SaveCameraGeometry("{\"eye\": ", [&](bool ok) { answers.push_back(ok); });
  dispatcher->RunUntilIdle();
  EXPECT_EQ(camera->CameraState(), shown);
  auto edited = shown;
  edited.Eye = {40, 0, 5};
  vm.SaveCameraGeometry(edited.ToText(), [&](bool ok) { answers.push_back(ok); });
  dispatcher->RunUntilIdle();
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
  EXPECT_EQ(camera->CameraState(), edited);
}

// An accepted text has the model editor keep its view state, the camera with the design; a
// refused one keeps nothing.
TEST_F(CameraAdminPageViewModelTest, AnAcceptedTextIsKeptWithTheDesign) {
  TemporaryHome home;
  auto app = std::make_shared<EditorApp>();
  std::vector<MTCameraState> kept;
  app->Editor->ModelEditor->SetDesignCameraKeeper([&](const MTCameraState& camera) { kept.push_back(camera); });
  auto camera = app->Editor->ModelEditor->GetCameraController();
  camera->SetCameraState(MTCameraState());
  CameraAdminPageViewModel vm(app);
  MTCameraState edited;
  edited.Eye = {3, 4, 5};
  // Callers may pass no callback. Both saves are issued before the dispatcher runs, and the single
  // kept camera shows that the first contributed nothing.
  vm.SaveCameraGeometry("not a camera", nullptr);
  vm.SaveCameraGeometry(edited.ToText(), nullptr);
  dispatcher->RunUntilIdle();
  EXPECT_EQ(kept, std::vector<MTCameraState>{edited});
}

// The switch opens off whatever the camera holds; each change tells the camera how long to mark
// its centre, and setting the same value again tells nothing.
TEST_F(CameraAdminPageViewModelTest, TheTargetPointSwitchSetsTheCamerasMarkDuration) {
  auto app = std::make_shared<EditorApp>();
  auto camera = app->Editor->ModelEditor->GetCameraController();
  camera->SetTargetPointShowDuration(7);
  std::vector<double> told;
  // Subscribed after the duration of 7 was set, so that value does not appear among those told.
  auto subscription = camera->TargetPointShowDurationChanged.Subscribe([&](double seconds) { told.push_back(seconds); });
  CameraAdminPageViewModel vm(app);
  std::vector<std::string> changed;
  auto changes = vm.PropertyChanged.Subscribe([&](const std::string& name) { changed.push_back(name); });
  EXPECT_FALSE(vm.ShowCameraTargetPointDuringGestures());
  vm.SetShowCameraTargetPointDuringGestures(true);
  vm.SetShowCameraTargetPointDuringGestures(true);
  EXPECT_EQ(camera->TargetPointShowDuration(), CameraAdminPageViewModel::kTargetPointShowSeconds);
  vm.SetShowCameraTargetPointDuringGestures(false);
  // Three calls with the values on, on and off lead to two notifications, the show duration and
  // then 0; the property change is likewise raised twice.
  EXPECT_EQ(told, (std::vector<double>{CameraAdminPageViewModel::kTargetPointShowSeconds, 0}));
  EXPECT_EQ(changed, (std::vector<std::string>(2, "ShowCameraTargetPointDuringGestures")));

  // Without an application there is no camera to tell, yet the switch still keeps its own state.
  CameraAdminPageViewModel outside(nullptr);
  outside.SetShowCameraTargetPointDuringGestures(true);
  EXPECT_TRUE(outside.ShowCameraTargetPointDuringGestures());
}

// The two callbacks differ when no editor is there: the one for the text is not called, while the
// one for saving is answered with false.
TEST_F(CameraAdminPageViewModelTest, OutsideTheEditorNothingIsAskedAndNothingLoads) {
  CameraAdminPageViewModel vm(nullptr);
  EXPECT_FALSE(vm.IsKorvaAppAvailable());
  bool asked = false;
  vm.GetCameraSerialization([&](std::string) { asked = true; });
  // Optional, so that an answer of false can be told from no answer at all.
  std::optional<bool> loaded;
  vm.SaveCameraGeometry(MTCameraState().ToText(), [&](bool ok) { loaded = ok; });
  dispatcher->RunUntilIdle();
  EXPECT_FALSE(asked);
  EXPECT_EQ(loaded, false);
}

}  // namespace
}  // namespace Korvane::Testing
