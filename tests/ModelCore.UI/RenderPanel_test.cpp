#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <gp_Pnt.hxx>

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QWindow>

#include <dlfcn.h>

#include <memory>

#include "ModelCore.UI/RenderPanel.h"
#include "TestSupport/QtTestEnvironment.h"

namespace {

using ModelCore::RenderBodies;
using ModelCore::RenderBody;
using ModelCore::RenderPanel;

// Mesa's software driver stays loaded, so that the sanitizers can name its frames at exit.
[[maybe_unused]] void* const g_keepSoftwareDriver =
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);

RenderBody MeshedBox(double size, double red, double green, double blue) {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(-size / 2, -size / 2, -size / 2), size, size, size).Shape();
  BRepMesh_IncrementalMesh(box, 0.1);
  return RenderBody{"box", box, red, green, blue};
}

std::shared_ptr<RenderBodies> OneRedBox() {
  auto bodies = std::make_shared<RenderBodies>();
  bodies->SetBodies({MeshedBox(10.0, 1.0, 0.0, 0.0)});
  return bodies;
}

bool IsRed(QRgb pixel) {
  return qRed(pixel) > 120 && qRed(pixel) > 2 * qGreen(pixel) && qRed(pixel) > 2 * qBlue(pixel);
}

TEST(RenderPanelHeadless, KeepsItsBodiesWithoutDrawingOffscreen) {
  if (QGuiApplication::platformName() == QStringLiteral("xcb")) GTEST_SKIP() << "has GL";
  RenderPanel panel;
  EXPECT_TRUE(panel.IsHeadless());
  auto bodies = OneRedBox();
  panel.SetBodySource(bodies);
  panel.resize(320, 240);
  panel.show();
  QCoreApplication::processEvents();
  bodies->SetBodies({MeshedBox(5.0, 0, 1, 0), MeshedBox(2.0, 0, 0, 1)});
  panel.FitAll();
  QCoreApplication::processEvents();
  ASSERT_EQ(panel.BodySource(), bodies);
  EXPECT_EQ(panel.BodySource()->Bodies().size(), 2u);
  EXPECT_EQ(panel.DisplayedBodyCountForTesting(), 0u);
  const QImage plain = panel.GrabFrame();
  EXPECT_EQ(plain.size(), QSize(320, 240));
  // Input reaches a panel with no viewer without harm.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(&panel, &press);
}

class RenderPanelGl : public ::testing::Test {
protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs GLX (run under xvfb-run)";
    panel = std::make_unique<RenderPanel>();
    ASSERT_FALSE(panel->IsHeadless());
    panel->resize(400, 300);
    panel->show();
    ASSERT_TRUE(Korvane::Tests::ProcessEventsUntil([&] { return panel->windowHandle() && panel->windowHandle()->isExposed(); }));
  }

  QImage Frame() {
    QCoreApplication::processEvents();
    return panel->GrabFrame();
  }

  std::unique_ptr<RenderPanel> panel;
};

TEST_F(RenderPanelGl, RedBoxColoursTheCentreNotTheCorners) {
  QImage empty = Frame();
  ASSERT_FALSE(empty.isNull());
  EXPECT_FALSE(IsRed(empty.pixel(empty.width() / 2, empty.height() / 2)));

  panel->SetBodySource(OneRedBox());
  QImage frame = Frame();
  ASSERT_EQ(frame.size(), empty.size());
  EXPECT_EQ(panel->DisplayedBodyCountForTesting(), 1u);
  EXPECT_TRUE(IsRed(frame.pixel(frame.width() / 2, frame.height() / 2)))
      << std::hex << frame.pixel(frame.width() / 2, frame.height() / 2);
  for (QPoint corner : {QPoint(2, 2), QPoint(2, frame.height() - 3), QPoint(frame.width() - 3, frame.height() - 3)}) {
    EXPECT_FALSE(IsRed(frame.pixel(corner))) << corner.x() << "," << corner.y();
  }
  // The background is light, not the dark of a linear colour read as sRGB.
  EXPECT_GT(qGray(frame.pixel(2, 2)), 180);
}

TEST_F(RenderPanelGl, FollowsItsBodiesAndOrbitsByDrag) {
  auto bodies = OneRedBox();
  panel->SetBodySource(bodies);
  QImage before = Frame();
  // The mouse reaches the GL surface inside the panel.
  auto* surface = panel->findChild<QOpenGLWidget*>();
  ASSERT_NE(surface, nullptr);

  const QPointF from(200, 150), to(260, 170);
  QMouseEvent press(QEvent::MouseButtonPress, from, surface->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(surface, &press);
  for (int step = 1; step <= 6; ++step) {
    const QPointF at = from + (to - from) * (step / 6.0);
    QMouseEvent move(QEvent::MouseMove, at, surface->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(surface, &move);
    Frame();
  }
  QMouseEvent release(QEvent::MouseButtonRelease, to, surface->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(surface, &release);
  QImage orbited = Frame();
  EXPECT_TRUE(orbited != before);

  bodies->SetBodies({});
  QImage cleared = Frame();
  EXPECT_EQ(panel->DisplayedBodyCountForTesting(), 0u);
  EXPECT_FALSE(IsRed(cleared.pixel(cleared.width() / 2, cleared.height() / 2)));
}

}  // namespace
