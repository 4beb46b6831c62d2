#include "AppLogic/AdminMenu/CameraAdminPageViewModel.h"

#include <gtest/gtest.h>

#include "Core/Dispatcher.h"
#include "Core/ManualDispatcher.h"
#include "ModelCore/MTAsyncQueue.h"
#include "TestSupport/FakeEditorController.h"

namespace Korvane::Testing {
namespace {

using AdminMenu::CameraAdminPageViewModel;
using ModelCore::MTCameraState;

// The component's application interface with one editor.
class EditorApp : public ModelCore::IKorvaAppInterface {
public:
  void SetTheme(bool, std::function<void()> done) override {
    if (done) done();
  }
  void NewInputTypeDetected(ModelCore::InputType) override {}
  void SendWorkspaceComplexityStatistics(ModelCore::WorkspaceComplexityTrigger) override {}
  void SetOrientationCubeOffset(double, double) override {}
  std::shared_ptr<ModelCore::IMTEditorController> GetEditorController() override { return Editor; }
  std::shared_ptr<FakeEditorController> Editor = std::make_shared<FakeEditorController>();
};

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
  vm.GetCameraSerialization([&](std::string answered) { text = std::move(answered); });
  dispatcher->RunUntilIdle();
  EXPECT_EQ(text, shown.ToText());

  std::vector<bool> answers;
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

TEST_F(CameraAdminPageViewModelTest, OutsideTheEditorNothingIsAskedAndNothingLoads) {
  CameraAdminPageViewModel vm(nullptr);
  EXPECT_FALSE(vm.IsKorvaAppAvailable());
  bool asked = false;
  vm.GetCameraSerialization([&](std::string) { asked = true; });
  std::optional<bool> loaded;
  vm.SaveCameraGeometry(MTCameraState().ToText(), [&](bool ok) { loaded = ok; });
  dispatcher->RunUntilIdle();
  EXPECT_FALSE(asked);
  EXPECT_EQ(loaded, false);
}

}  // namespace
}  // namespace Korvane::Testing
