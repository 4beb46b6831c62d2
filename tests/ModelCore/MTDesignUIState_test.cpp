#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ModelCore/KorvaAppInterface.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTDesignUIState.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTProjectVersion.h"
#include "TestSupport/CadFixtures.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using namespace ModelCore;

std::string Contents(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

MTCameraState Camera(double x) {
  MTCameraState camera;
  camera.Eye = {x, -80, 50};
  camera.Centre = {1, 2, 3};
  camera.Up = {0, 0, 1};
  camera.Scale = 42;
  camera.Projection = CameraProjection::Orthographic;
  return camera;
}

// The editor controller over a design of two boxes in its folder; the test stands in for the
// render panel, telling the camera where the view stands.
class DesignCameraTest : public ModelCoreTest {
protected:
  void SetUp() override {
    ModelCoreTest::SetUp();
    MTAsyncQueue::InitUIDispatcher();
    controller = std::dynamic_pointer_cast<MTEditorController>(MTKorvaAppEntryPoint::GetKorvaAppInterface()->GetEditorController());
    modelEditor = std::dynamic_pointer_cast<MTModelEditor>(controller->GetModelEditor());
    camera = modelEditor->CameraController();
    subscriptions.push_back(modelEditor->UIStateChanged.Subscribe([this](ProjectChangeFlags flags) {
      if (flags == ProjectChangeFlags::UIState) ++uiStateChanges;
    }));
    subscriptions.push_back(controller->WorkspaceLoaded.Subscribe([this] { ++loads; }));
    folder = _home->Path() / "workspaces" / "d" / "project";
    fs::create_directories(folder);
    const auto doc = CadFixtures::MakeTwoRoots();
    ASSERT_TRUE(MTDesignDocument::Write(folder / MTProjectVersion::kDocumentFileName, doc,
                                        MTProjectVersion::GetRawProjectVersionOfProjectLoadedInMode(ProjectMode::Stable)));
    CadFixtures::Close(doc);
  }
  void TearDown() override {
    subscriptions.clear();
    ASSERT_TRUE(MTKorvaAppEntryPoint::Shutdown(std::chrono::seconds(60)));
    controller.reset();
    ModelCoreTest::TearDown();
  }

  void Settle() {
    do controller->WaitIdleForTesting();
    while (_dispatcher->RunUntilIdle() > 0);
  }
  void Open() {
    controller->OpenProject(folder, ProjectMode::Stable);
    Settle();
  }
  void Close() {
    controller->CloseProject(nullptr);
    Settle();
  }

  std::shared_ptr<MTEditorController> controller;
  std::shared_ptr<MTModelEditor> modelEditor;
  std::shared_ptr<MTCameraController> camera;
  fs::path folder;
  int uiStateChanges = 0;
  int loads = 0;
  std::vector<Korvane::Subscription> subscriptions;
};

// Saved, the camera goes beside the design's document (which stays as it was) and the design's
// view state is reported changed once per change; closing keeps where the view was left; the
// design reopens there, for the view to take.
TEST_F(DesignCameraTest, TheCameraKeptWithTheDesignIsWhereItReopens) {
  Open();
  ASSERT_EQ(loads, 1);
  EXPECT_EQ(camera->CameraState(), std::nullopt) << "a design without a kept camera is framed by the view";
  const std::string document = Contents(folder / MTProjectVersion::kDocumentFileName);

  camera->SetCameraState(Camera(10));
  modelEditor->SaveUIState();
  modelEditor->SaveUIState();
  Settle();
  EXPECT_EQ(MTDesignUIState::ReadCamera(folder), Camera(10));
  EXPECT_EQ(uiStateChanges, 1);
  EXPECT_EQ(Contents(folder / MTProjectVersion::kDocumentFileName), document);

  camera->SetCameraState(Camera(20));
  Close();
  EXPECT_EQ(MTDesignUIState::ReadCamera(folder), Camera(20));
  EXPECT_EQ(camera->CameraState(), std::nullopt) << "a closed design's camera is forgotten";
  // Nothing is kept without an open design.
  camera->SetCameraState(Camera(30));
  modelEditor->SaveUIState();
  Settle();
  EXPECT_EQ(MTDesignUIState::ReadCamera(folder), Camera(20));

  Open();
  EXPECT_EQ(camera->PendingCameraState(), Camera(20));
  EXPECT_EQ(camera->CameraState(), Camera(20));
  // Once the view has taken it, the camera is the view's again.
  camera->SetCameraState(Camera(21));
  EXPECT_EQ(camera->PendingCameraState(), std::nullopt);
}

// A design made anew keeps its camera as an opened one does, when the editor is left (the design
// stays open behind the dashboard) and when it closes.
TEST_F(DesignCameraTest, ANewDesignKeepsItsCameraWhenTheEditorIsLeftAndWhenClosed) {
  const fs::path made = _home->Path() / "workspaces" / "n" / "project";
  camera->SetCameraState(Camera(99));
  controller->CreateProject(made, ProjectMode::Stable);
  Settle();
  ASSERT_EQ(loads, 1);
  EXPECT_EQ(camera->CameraState(), std::nullopt);
  camera->SetCameraState(Camera(7));
  controller->SetActiveEditor(EditorType::None);
  Settle();
  EXPECT_EQ(MTDesignUIState::ReadCamera(made), Camera(7));
  camera->SetCameraState(Camera(8));
  Close();
  EXPECT_EQ(MTDesignUIState::ReadCamera(made), Camera(8));
}

// A design from before cameras were kept, or with a kept camera that does not read, opens as
// always, framed by the view; what the camera showed before is not carried over.
TEST_F(DesignCameraTest, ADesignWithoutAReadableKeptCameraOpensFramed) {
  struct Row {
    const char* name;
    std::function<void(const fs::path& file)> make;
  };
  const auto text = [](std::string contents) {
    return [contents](const fs::path& file) { std::ofstream(file, std::ios::binary) << contents; };
  };
  MTCameraState eyeOnCentre = Camera(0);
  eyeOnCentre.Eye = eyeOnCentre.Centre;
  const std::string valid = "{\"camera\": " + Camera(5).ToText() + "}";
  const std::vector<Row> rows = {
      {"none", [](const fs::path&) {}},
      {"empty", text("")},
      {"not JSON", text("{\"camera\": {\"eye\": [1, 2")},
      {"no camera", text("{\"view\": 3}")},
      {"not an object", text("[1, 2, 3]")},
      {"camera not a camera", text("{\"camera\": \"front\"}")},
      {"eye on the centre", text("{\"camera\": " + eyeOnCentre.ToText() + "}")},
      {"not a number", text("{\"camera\": {\"eye\": [1, 2, 1e999], \"centre\": [0, 0, 0], \"up\": [0, 0, 1], "
                            "\"scale\": 1, \"projection\": \"perspective\"}}")},
      {"too large", text(valid + std::string(70 * 1024, ' '))},
      {"a folder", [](const fs::path& file) { fs::create_directories(file / "inner"); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path file = folder / MTDesignUIState::kFileName;
    fs::remove_all(file);
    row.make(file);
    camera->SetCameraState(Camera(99));
    const int loadsBefore = loads;
    Open();
    EXPECT_EQ(loads, loadsBefore + 1) << "the design opens";
    EXPECT_EQ(camera->PendingCameraState(), std::nullopt);
    EXPECT_EQ(camera->CameraState(), std::nullopt);
    Close();
  }
}

}  // namespace
