#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>

#include <QGuiApplication>
#include <QOpenGLWidget>
#include <QWindow>

#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "ModelCore.UI/RenderPanel.h"
#include "PanelInput.h"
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
    panel->SetBodySource(Box());
  }
  static std::shared_ptr<ModelCore::RenderBodies> Box() {
    TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(-5, -5, -5), 10, 10, 10).Shape();
    BRepMesh_IncrementalMesh(box, 0.1);
    auto bodies = std::make_shared<ModelCore::RenderBodies>();
    bodies->SetBodies({ModelCore::RenderBody{"box", box, 1.0, 0.0, 0.0, {}}});
    return bodies;
  }
  // Runs events until the panel has drawn `frames` more frames.
  bool Frames(RenderPanel& on, std::size_t frames = 3) {
    const std::size_t until = on.RenderedFrameCountForTesting() + frames;
    return ProcessEventsUntil([&] {
      on.update();
      if (auto* surface = on.findChild<QOpenGLWidget*>()) surface->update();
      return on.RenderedFrameCountForTesting() >= until;
    });
  }
  std::unique_ptr<RenderPanel> panel;
};

MTCameraState Kept() {
  MTCameraState kept;
  kept.Eye = {-70, -50, 40};
  kept.Centre = {2, 1, 0};
  kept.Up = {0, 0, 1};
  kept.Scale = 30;
  kept.Projection = ModelCore::CameraProjection::Orthographic;
  return kept;
}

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

// A camera kept with the design takes the place of the framing a design gets when its bodies
// first come, whether the bodies come before the camera or after it.
TEST_F(RenderPanelCameraGl, AKeptCameraTakesThePlaceOfTheFirstFraming) {
  for (const bool bodiesFirst : {true, false}) {
    SCOPED_TRACE(bodiesFirst ? "bodies first" : "camera first");
    RenderPanel fresh;
    fresh.resize(400, 300);
    fresh.show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return fresh.windowHandle() && fresh.windowHandle()->isExposed(); }));
    auto camera = std::make_shared<MTCameraController>();
    if (bodiesFirst) fresh.SetBodySource(Box());
    camera->RestoreCameraState(Kept());
    fresh.SetCameraController(camera);
    ASSERT_TRUE(Frames(fresh));
    if (!bodiesFirst) {
      fresh.SetBodySource(Box());
      ASSERT_TRUE(Frames(fresh));
      ASSERT_EQ(fresh.DisplayedBodyCountForTesting(), 1u);
    }
    EXPECT_EQ(camera->PendingCameraState(), std::nullopt) << "the view took it";
    const auto now = camera->CameraState();
    ASSERT_TRUE(now);
    EXPECT_TRUE(Near(now->Eye, Kept().Eye)) << now->ToText();
    EXPECT_TRUE(Near(now->Centre, Kept().Centre)) << now->ToText();
    EXPECT_NEAR(now->Scale, Kept().Scale, 1e-6);
  }
}

// The camera's centre is marked for the duration set after the view moved, and through a
// gesture however long it lasts; a duration of 0 marks nothing, and setting it hides the mark.
TEST_F(RenderPanelCameraGl, TheCentreIsMarkedForItsDurationAfterTheViewMoves) {
  auto camera = std::make_shared<MTCameraController>();
  panel->SetCameraController(camera);
  auto now = std::chrono::steady_clock::time_point();
  panel->SetTargetPointClockForTesting([&] { return now; });
  ASSERT_TRUE(Frames(*panel));
  auto moveTo = [&](double x) {
    auto moved = Kept();
    moved.Eye[0] = x;
    camera->LoadSerialization(moved.ToText(), nullptr);
    QCoreApplication::processEvents();
    ASSERT_TRUE(Frames(*panel));
  };

  moveTo(-60);
  EXPECT_EQ(panel->TargetPointForTesting(), std::nullopt) << "0: never";

  camera->SetTargetPointShowDuration(1.0);
  moveTo(-50);
  const auto marked = panel->TargetPointForTesting();
  ASSERT_TRUE(marked);
  const auto centre = panel->PanelPointForTesting(Kept().Centre[0], Kept().Centre[1], Kept().Centre[2]);
  ASSERT_TRUE(centre);
  EXPECT_NEAR(marked->x(), centre->x(), 1.0);
  EXPECT_NEAR(marked->y(), centre->y(), 1.0);
  now += std::chrono::milliseconds(900);
  panel->UpdateTargetPointForTesting();
  EXPECT_TRUE(panel->TargetPointForTesting()) << "before the duration ends";
  now += std::chrono::milliseconds(200);
  panel->UpdateTargetPointForTesting();
  EXPECT_EQ(panel->TargetPointForTesting(), std::nullopt) << "after it";

  // A drag that orbits keeps the mark while it lasts, and the duration counts from its last move.
  auto* surface = panel->findChild<QOpenGLWidget*>();
  ASSERT_NE(surface, nullptr);
  bool markedThroughout = true;
  Korvane::Testing::MouseDrag(surface, *centre, *centre + QPointF(80, 20), Qt::LeftButton, 6, [&] {
    ASSERT_TRUE(Frames(*panel, 1));
    now += std::chrono::seconds(5);
    panel->UpdateTargetPointForTesting();
    markedThroughout = markedThroughout && panel->TargetPointForTesting().has_value();
  });
  EXPECT_TRUE(markedThroughout);
  Frames(*panel, 1);
  now += std::chrono::seconds(5);
  panel->UpdateTargetPointForTesting();
  EXPECT_EQ(panel->TargetPointForTesting(), std::nullopt) << "the gesture over, the duration past";

  moveTo(-40);
  ASSERT_TRUE(panel->TargetPointForTesting());
  camera->SetTargetPointShowDuration(0);
  EXPECT_EQ(panel->TargetPointForTesting(), std::nullopt);
}

}  // namespace
