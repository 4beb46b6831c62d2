#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>

#include <QGuiApplication>
#include <QWindow>

#include <dlfcn.h>

#include <cmath>
#include <memory>

#include "ModelCore.UI/RenderPanel.h"
#include "ModelCore/MTCameraController.h"
#include "TestSupport/QtTestEnvironment.h"

namespace {

using Korvane::Testing::ProcessEventsUntil;
using ModelCore::MTCameraController;
using ModelCore::MTCameraState;
using ModelCore::RenderPanel;

// Mesa's software driver stays loaded, so that the sanitizers can name its frames at exit.
[[maybe_unused]] void* const g_keepSoftwareDriver =
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);

bool Near(const std::array<double, 3>& a, const std::array<double, 3>& b, double tolerance = 1e-6) {
  return std::abs(a[0] - b[0]) < tolerance && std::abs(a[1] - b[1]) < tolerance && std::abs(a[2] - b[2]) < tolerance;
}

// The camera's text and the view: the panel tells the camera where it stands, and a loaded text moves it.
class RenderPanelCameraGl : public ::testing::Test {
protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs GLX (run under xvfb-run)";
    panel = std::make_unique<RenderPanel>();
    ASSERT_FALSE(panel->IsHeadless());
    panel->resize(400, 300);
    panel->show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return panel->windowHandle() && panel->windowHandle()->isExposed(); }));
    TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(-5, -5, -5), 10, 10, 10).Shape();
    BRepMesh_IncrementalMesh(box, 0.1);
    auto bodies = std::make_shared<ModelCore::RenderBodies>();
    bodies->SetBodies({ModelCore::RenderBody{"box", box, 1.0, 0.0, 0.0, {}}});
    panel->SetBodySource(bodies);
  }
  std::unique_ptr<RenderPanel> panel;
};

TEST_F(RenderPanelCameraGl, ThePanelPushesItsCameraAndALoadedTextMovesTheView) {
  auto camera = std::make_shared<MTCameraController>();
  panel->SetCameraController(camera);
  ASSERT_TRUE(ProcessEventsUntil([&] { return camera->CameraState().has_value(); }));
  // The first frames frame the box; then the view rests.
  ProcessEventsUntil([] { return false; }, 500);
  const MTCameraState shown = *camera->CameraState();

  // Refused: nothing moves.
  camera->LoadSerialization(R"({"eye": [1, 2, 3], "centre": [1, 2, 3], "up": [0, 0, 1], "scale": 5, "projection": "perspective"})",
                            nullptr);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(camera->CameraState(), shown);

  auto edited = shown;
  edited.Eye = {60, -40, 30};
  edited.Centre = {0, 0, 0};
  edited.Up = {0, 0, 1};
  edited.Projection = ModelCore::CameraProjection::Orthographic;
  edited.Scale = 25;
  bool accepted = false;
  camera->LoadSerialization(edited.ToText(), [&](bool ok) { accepted = ok; });
  ASSERT_TRUE(ProcessEventsUntil([&] { return accepted; }));
  QCoreApplication::processEvents();
  // The view stands there: the camera, told by the panel again, has the eye and the centre loaded.
  auto now = camera->CameraState();
  ASSERT_TRUE(now);
  EXPECT_TRUE(Near(now->Eye, edited.Eye)) << now->ToText();
  EXPECT_TRUE(Near(now->Centre, edited.Centre)) << now->ToText();
  EXPECT_NEAR(now->Scale, 25, 1e-6);
  EXPECT_EQ(now->Projection, ModelCore::CameraProjection::Orthographic);
  // Up made square to the line of sight, still leaning towards +Z.
  const auto& up = now->Up;
  const std::array<double, 3> sight{-60, 40, -30};
  EXPECT_NEAR(up[0] * sight[0] + up[1] * sight[1] + up[2] * sight[2], 0, 1e-6);
  EXPECT_GT(up[2], 0.5);
}

}  // namespace
