/*
 * Checks a 3D panel's display settings with Google Test, split by Qt platform. Off xcb, one test
 * confirms that multisampling is refused and that the settings object outlives its panel
 * harmlessly. On xcb, a fixture shows a panel holding a red box, and the tests change a setting,
 * grab a frame and compare pixel counts or whole images. Grabbing must wait until a newly drawn
 * frame exists, so the fixture's frame helper resets the view and pumps events first.
 */
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <gp_Pnt.hxx>
#include <QGuiApplication>
#include <QImage>
#include <QWheelEvent>
#include <QWindow>

#include <cstdlib>
#include <memory>

#include "ModelCore.UI/RenderPanel.h"
#include "ModelCore.UI/RenderSurface.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "TestSupport/QtTestEnvironment.h"
#include "TestSupport/TemporaryHome.h"

namespace {

using Korvane::Testing::ProcessEventsUntil;
using ModelCore::AntiAliasingQuality;
using ModelCore::RenderBodies;
using ModelCore::RenderBody;
using ModelCore::RenderPanel;
using ModelCore::RenderSurface;

std::shared_ptr<RenderBodies> RedBox() {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(-5, -5, -5), 10, 10, 10).Shape();
  // The constructor does the meshing and stores the triangles in the shape itself, so the
  // temporary can be dropped at once.
  BRepMesh_IncrementalMesh(box, 0.1);
  auto bodies = std::make_shared<RenderBodies>();
  bodies->SetBodies({RenderBody{"box", box, 1.0, 0.0, 0.0, {}}});
  return bodies;
}

// A blend of the box's red and the light background: what smoothing leaves along an edge.
bool IsMixed(QRgb pixel) { return qRed(pixel) - qGreen(pixel) > 30 && qGreen(pixel) > 40; }

// Counts pixels that are reddish yet not pure. For example (200, 100, 100) counts, since 100 > 30
// and 100 > 40; a pure red (200, 0, 0) fails the green test, and a neutral grey fails the
// red-minus-green test.
int MixedPixels(const QImage& frame) {
  int count = 0;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) count += IsMixed(frame.pixel(x, y));
  return count;
}

TEST(RenderPanelSettingsHeadless, OffersNoMultisamplingAndIsInertOnceThePanelIsGone) {
  if (QGuiApplication::platformName() == QStringLiteral("xcb")) GTEST_SKIP() << "has GL";
  Korvane::Testing::TemporaryHome home("korvane-panelsettings");
  auto panel = std::make_unique<RenderPanel>();
  auto settings = panel->Settings();
  EXPECT_TRUE(settings->SupportsAntiAliasingQuality(AntiAliasingQuality::kNone));
  EXPECT_FALSE(settings->SupportsAntiAliasingQuality(AntiAliasingQuality::kMSAA2x));
  EXPECT_FALSE(settings->SupportsAntiAliasingQuality(AntiAliasingQuality::kMSAA4x));
  settings->SetResolutionScale(0.5f);
  EXPECT_EQ(settings->GetResolutionScale(), 0.5f);
  // A stored quality the panel lacks reads as none.
  ModelCore::MTRenderPanelDefaults::StoreAntiAliasingQuality(AntiAliasingQuality::kMSAA4x);
  EXPECT_EQ(settings->GetAntiAliasingQuality(), AntiAliasingQuality::kNone);
  // The settings object is still held here. The write of 2.0 below must have no effect, so the
  // getter keeps the 0.5 set while the panel lived.
  panel.reset();
  settings->SetResolutionScale(2.0f);
  EXPECT_EQ(settings->GetResolutionScale(), 0.5f);
}

class RenderPanelSettingsGl : public ::testing::Test {
protected:
  void SetUp() override {
    // A skip in SetUp also skips the test body, but TearDown still runs, then with a null panel,
    // which reset() accepts.
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs GLX (run under xvfb-run)";
    ModelCore::MTKorvaAppConfig::ResetForTesting();
    Show();
  }
  void TearDown() override {
    panel.reset();
    ModelCore::MTKorvaAppConfig::ResetForTesting();
  }
  // Also called by a test that has dropped its panel and wants a new one under the same
  // configuration. A failed ASSERT_TRUE leaves only this method, not its caller.
  void Show() {
    panel = std::make_unique<RenderPanel>();
    panel->resize(400, 300);
    panel->show();
    // The window handle can be null until the native window exists, hence the check before
    // isExposed().
    ASSERT_TRUE(ProcessEventsUntil([&] { return panel->windowHandle() && panel->windowHandle()->isExposed(); }));
    panel->SetBodySource(RedBox());
    Frame();
  }
  // The default view's frame, once the box is shown and a frame has been drawn since the view
  // was reset.
  QImage Frame() {
    auto* surface = panel->findChild<RenderSurface*>();
    // Read before the reset, so that a frame drawn because of the reset counts as new. Read
    // afterwards, that frame could be missed and the wait could run out.
    const std::size_t before = surface ? surface->RenderedFrameCount() : 0;
    panel->ResetToDefaultView();
    EXPECT_TRUE(ProcessEventsUntil([&] {
      return surface && panel->DisplayedBodyCountForTesting() == 1 && surface->RenderedFrameCount() > before;
    }));
    QImage last = panel->GrabFrame();
    // Saves frames only when the variable is set; the counter is raised first, so numbering begins
    // at panel-1.png.
    if (const char* dir = std::getenv("KORVANE_SCREENSHOT_DIR")) last.save(QString("%1/panel-%2.png").arg(dir).arg(++_shots));
    return last;
  }
  int _shots = 0;

  // Declared before the panel, so it is constructed first and destroyed last.
  Korvane::Testing::TemporaryHome home{"korvane-panelsettings"};
  std::unique_ptr<RenderPanel> panel;
};

TEST_F(RenderPanelSettingsGl, MultisamplingSmoothsTheEdgesAndTheScaleChangesThemBothKept) {
  auto settings = panel->Settings();
  ASSERT_GT(panel->MaxMsaaSamples(), 0);
  EXPECT_TRUE(settings->SupportsAntiAliasingQuality(AntiAliasingQuality::kNone));
  EXPECT_EQ(settings->SupportsAntiAliasingQuality(AntiAliasingQuality::kMSAA4x), panel->MaxMsaaSamples() >= 4);
  if (panel->MaxMsaaSamples() < 4) GTEST_SKIP() << "the GL driver offers " << panel->MaxMsaaSamples() << " samples";

  const QImage plain = Frame();
  settings->SetAntiAliasingQuality(AntiAliasingQuality::kMSAA4x);
  const QImage smooth = Frame();
  EXPECT_GT(MixedPixels(smooth), MixedPixels(plain) + 50) << MixedPixels(plain) << " mixed pixels without";
  // Inside a face nothing changes.
  const QPoint face(plain.width() * 35 / 100, plain.height() / 2);
  // In a 400 by 300 frame the sampled point is (140, 150).
  EXPECT_EQ(smooth.pixel(face), plain.pixel(face));

  // The scale draws without multisampling; low and high differ from 1.0 at the edges.
  settings->SetAntiAliasingQuality(AntiAliasingQuality::kNone);
  // The order matters: the loop ends on 2.0, which is the scale the new panel is expected to
  // report below.
  for (float scale : {0.5f, 2.0f}) {
    settings->SetResolutionScale(scale);
    EXPECT_NE(Frame(), plain) << scale;
  }
  // Moves off kNone again, so the check on the new panel looks for a quality that was explicitly
  // chosen.
  settings->SetAntiAliasingQuality(AntiAliasingQuality::kMSAA4x);

  // A new panel starts with what was chosen.
  panel.reset();
  Show();
  EXPECT_EQ(panel->Settings()->GetAntiAliasingQuality(), AntiAliasingQuality::kMSAA4x);
  EXPECT_EQ(panel->Settings()->GetResolutionScale(), 2.0f);
}

TEST_F(RenderPanelSettingsGl, ReverseZoomTurnsAWheelStepAround) {
  auto* surface = panel->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(surface, nullptr);
  // Sends one wheel notch (120 units) and returns how many sampled pixels are clearly red, a
  // measure of the box's size on screen. Each call moves the view, so results depend on call
  // order.
  auto wheel = [&] {
    const QPointF at(200, 150);
    QWheelEvent event(at, surface->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(surface, &event);
    // The predicate never holds, so this pumps events for the whole time limit.
    ProcessEventsUntil([] { return false; }, 300);  // the zoom animates over a few frames
    int red = 0;
    const QImage frame = panel->GrabFrame();
    // Every second pixel in both directions is enough for a comparison, and costs a quarter of the
    // reads.
    for (int y = 0; y < frame.height(); y += 2)
      for (int x = 0; x < frame.width(); x += 2) red += qRed(frame.pixel(x, y)) > 120 && qGreen(frame.pixel(x, y)) < 60;
    return red;
  };
  const int before = wheel();  // settles the first frames
  const int zoomedIn = wheel();
  ModelCore::MTKorvaAppConfig::GetInstance()->GetViewNavigation()->SetReverseZoomScrollDirection(true);
  const int reversed = wheel();
  // Needed because the next check compares two booleans: with no zoom at all, both sides would be
  // false and it would pass. Counts of 1000, 1500 and 1200 pass both checks, as do 1500, 1000 and
  // 1200, so neither direction is assumed to be the default.
  EXPECT_NE(zoomedIn, before);
  // The same step now goes the other way.
  EXPECT_EQ(zoomedIn > before, reversed < zoomedIn) << before << " " << zoomedIn << " " << reversed;
}

}  // namespace
