/*
 * Checks a 3D view widget through its public surface: bodies go in through a shared source,
 * synthetic mouse, touch, pen and key events go in through Qt, and the tests read back raised
 * events, camera state and grabbed pixels. Two fixtures split the work by Qt platform: one runs
 * where there is no GL and checks state and input alone, the other runs on "xcb" and judges drawn
 * frames, so a single run skips one of them. Later tests bind the panel to an editor controller,
 * import a STEP file and wait, by turning the event loop, until its bodies are displayed. Those
 * tests unbind the panel before their controller and dispatcher go, because the fixture's panel
 * outlives them.
 */
#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>
#include <TopLoc_Location.hxx>

#include <QGuiApplication>
#include <QImage>
#include <QOpenGLWidget>
#include <QPushButton>
#include <QTest>
#include <QScreen>
#include <QWindow>

#include <dlfcn.h>

#include <functional>
#include <string>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "Core/Dispatcher.h"
#include "ModelCore.UI/MTSnapshot.h"
#include "ModelCore.UI/RenderPanel.h"
#include "ModelCore.UI/RenderSurface.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTToolsController.h"
#include "ModelCore/MTModelEditor.h"
#include "Platform.UI/QtDispatcher.h"
#include "TestSupport/QtTestEnvironment.h"
#include "TestSupport/SampleParts.h"
#include "TestSupport/TemporaryFolder.h"
#include "tests/ModelCore.UI/PanelInput.h"

namespace {

using Korvane::Platform::AppModel::KeyEvent;
using Korvane::Platform::AppModel::PointerAction;
using Korvane::Platform::AppModel::PointerDeviceType;
using Korvane::Platform::AppModel::PointerEvent;
using Korvane::Testing::ProcessEventsUntil;
using ModelCore::InputType;
using ModelCore::KorvaAppInterface;
using ModelCore::MTCanvasSnapshotConfiguration;
using ModelCore::MTSnapshot;
using ModelCore::MTSpaceMouseHandler;
using ModelCore::MTSpaceMouseMotion;
using ModelCore::RenderBodies;
using ModelCore::RenderBody;
using ModelCore::RenderPanel;
using ModelCore::RenderPanelContextMenuArgs;

// Mesa's software driver stays loaded, so that the sanitizers can name its frames at exit.
[[maybe_unused]] void* const g_keepSoftwareDriver =
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);

// Builds a cube centred on the origin, so that it covers the middle of a fitted view. The mesher
// is a temporary that works in its constructor and leaves the triangles on the shape itself, which
// is why its result is not kept. Boxes made without an id share the id "box", the name the picking
// test looks for.
RenderBody MeshedBox(double size, double red, double green, double blue, std::string id = "box") {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(-size / 2, -size / 2, -size / 2), size, size, size).Shape();
  BRepMesh_IncrementalMesh(box, 0.1);
  return RenderBody{std::move(id), box, red, green, blue, {}};
}

// The source is shared, so a test can keep its pointer and change the bodies after handing it to
// the panel.
std::shared_ptr<RenderBodies> OneRedBox() {
  auto bodies = std::make_shared<RenderBodies>();
  bodies->SetBodies({MeshedBox(10.0, 1.0, 0.0, 0.0)});
  return bodies;
}

// Compares channels rather than one exact colour, so that shaded faces still count: (130, 40, 40)
// passes. A grey cannot pass, as its red is not twice its green, and (200, 100, 100) just fails
// because 200 is not more than 200.
bool IsRed(QRgb pixel) {
  return qRed(pixel) > 120 && qRed(pixel) > 2 * qGreen(pixel) && qRed(pixel) > 2 * qBlue(pixel);
}

// What the panel raised, in order.
struct Recorder {
  // The four pointer events feed one list, so their order across kinds is kept: a press, its moves
  // and its release can be read in sequence. The handlers capture this, so a Recorder has to stay
  // where it was built; the tests keep it as a local.
  explicit Recorder(RenderPanel& panel)
      : pressed(panel.RenderPanelPointerPressed.Subscribe([this](const PointerEvent& e) { pointers.push_back(e); })),
        moved(panel.RenderPanelPointerMoved.Subscribe([this](const PointerEvent& e) { pointers.push_back(e); })),
        released(panel.RenderPanelPointerReleased.Subscribe([this](const PointerEvent& e) { pointers.push_back(e); })),
        exited(panel.RenderPanelPointerExited.Subscribe([this](const PointerEvent& e) { pointers.push_back(e); })),
        menu(panel.ContextMenuRequested.Subscribe([this](const RenderPanelContextMenuArgs& a) { menus.push_back(a); })),
        interactive(panel.UserInteractivityChanged.Subscribe([this](bool on) { interacting.push_back(on); })),
        keyed(panel.KeyReceived.Subscribe([this](const KeyEvent& k) { keys.push_back(k); })) {}

  std::vector<PointerAction> Actions() const {
    std::vector<PointerAction> actions;
    for (const auto& pointer : pointers) actions.push_back(pointer.action);
    return actions;
  }

  std::vector<PointerEvent> pointers;
  std::vector<RenderPanelContextMenuArgs> menus;
  // A finished drag adds the pair true, false; a click adds nothing.
  std::vector<bool> interacting;
  std::vector<KeyEvent> keys;
  // Declared after the lists on purpose: members are built in this order and destroyed in reverse,
  // so the lists exist before the first handler is subscribed and until the last subscription is
  // gone.
  Korvane::Subscription pressed, moved, released, exited, menu, interactive, keyed;
};

// Runs where Qt has no X server behind it. There the panel keeps its state and reports input but
// displays no bodies.
class RenderPanelHeadless : public Korvane::Testing::QtTest {
protected:
  // The skip comes before the base class is set up and before a panel exists, so nothing is left
  // half made on xcb.
  void SetUp() override {
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) GTEST_SKIP() << "has GL";
    QtTest::SetUp();
    panel = std::make_unique<RenderPanel>();
    panel->resize(320, 240);
    panel->show();
    QCoreApplication::processEvents();
  }
  // GoogleTest calls this even when SetUp skipped. The platform check is therefore repeated, so
  // that the base class is torn down only if it was set up; resetting an empty panel pointer does
  // nothing. The panel goes first, while the base environment still stands.
  void TearDown() override {
    panel.reset();
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) QtTest::TearDown();
  }

  std::unique_ptr<RenderPanel> panel;
};

// Sets one property after another and reads them back at the end, so that a setter which disturbs
// an earlier value shows up as well.
TEST_F(RenderPanelHeadless, KeepsItsStateWithoutDrawing) {
  EXPECT_TRUE(panel->IsHeadless());
  auto bodies = OneRedBox();
  panel->SetBodySource(bodies);
  // Replaces the bodies after the source was attached: the panel must hand out the same source
  // with two bodies, while its count of displayed ones stays at zero.
  bodies->SetBodies({MeshedBox(5.0, 0, 1, 0), MeshedBox(2.0, 0, 0, 1)});
  panel->FitAll();
  panel->SetSectionView(true);
  panel->SetHorizontalShift(120, true);
  panel->SetOrientationCubeOffset(-52, 4);
  panel->SetDarkMode(true);
  panel->SuspendRendering();
  QCoreApplication::processEvents();
  // Fatal on failure, because the next line dereferences the source.
  ASSERT_EQ(panel->BodySource(), bodies);
  EXPECT_EQ(panel->BodySource()->Bodies().size(), 2u);
  EXPECT_EQ(panel->DisplayedBodyCountForTesting(), 0u);
  EXPECT_TRUE(panel->IsSectionViewEnabled());
  EXPECT_EQ(panel->HorizontalShift(), 120);
  EXPECT_EQ(panel->OrientationCubeOffset(), std::pair(-52.0, 4.0));
  EXPECT_FALSE(panel->IsRendering());
  panel->ResumeRendering();
  // The application's suspend and resume calls must switch the same state that SuspendRendering
  // and ResumeRendering switch, which is why IsRendering is read after each.
  panel->OnSuspending();
  EXPECT_FALSE(panel->IsRendering());
  panel->OnResuming();
  EXPECT_TRUE(panel->IsRendering());
  // Values that would move the camera to nowhere are not taken.
  panel->SetHorizontalShift(std::nan(""), false);
  // The NaN was dropped and the earlier shift kept. A stored NaN would fail here too, since it
  // compares unequal to everything.
  EXPECT_EQ(panel->HorizontalShift(), 120);
  // Even without GL a grabbed frame has the panel's size and the theme's background.
  const QImage frame = panel->GrabFrame();
  EXPECT_EQ(frame.size(), QSize(320, 240));
  EXPECT_LT(qGray(frame.pixel(2, 2)), 100);  // dark
}

// Runs three configurations through the same steps: the callback has to come later, exactly once,
// with a picture of the panel's size.
TEST_F(RenderPanelHeadless, SnapshotIsPlainAtPanelSizeOnceAfterReturning) {
  // Pairs a configuration with what the pixel near the corner should be. With the second flag
  // alone the background is dark; with the first, third and fourth set it is fully transparent,
  // alpha 0.
  struct Case {
    MTCanvasSnapshotConfiguration configuration;
    int alpha;
    bool dark;
  } cases[] = {
      {{false, false, false, false}, 255, false},
      {{false, true, false, false}, 255, true},
      {{true, false, true, true}, 0, false},
  };
  for (const Case& c : cases) {
    int calls = 0;
    std::shared_ptr<ModelCore::IMTSnapshot> got;
    panel->CreateSnapshot(c.configuration, [&](std::shared_ptr<ModelCore::IMTSnapshot> snapshot) {
      ++calls;
      got = std::move(snapshot);
    });
    // The counter is still zero here, so a caller may finish its own set-up after CreateSnapshot
    // returns and before the callback runs.
    EXPECT_EQ(calls, 0);  // never inside the call
    ASSERT_TRUE(ProcessEventsUntil([&] { return calls > 0; }));
    // One more turn of the event loop gives a wrongly repeated callback the chance to arrive
    // before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    auto* picture = dynamic_cast<MTSnapshot*>(got.get());
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->IsEmpty());
    EXPECT_EQ(picture->Image().size(), QSize(320, 240));
    EXPECT_EQ(qAlpha(picture->Image().pixel(1, 1)), c.alpha);
    // Brightness is compared only for opaque pictures; a fully transparent pixel has no background
    // colour to judge.
    if (c.alpha) {
      EXPECT_EQ(qGray(picture->Image().pixel(1, 1)) < 128, c.dark);
    }
  }
  // A panel gone before the callback still calls it.
  int calls = 0;
  // A null snapshot adds 100 instead of 1, so the final count of 1 proves two things at once: the
  // callback ran once and it carried a picture.
  panel->CreateSnapshot({}, [&](std::shared_ptr<ModelCore::IMTSnapshot> snapshot) { calls += snapshot ? 1 : 100; });
  // Destroyed before the event loop turns again, so the request is still pending. TearDown then
  // finds an empty pointer, which it allows.
  panel.reset();
  ASSERT_TRUE(ProcessEventsUntil([&] { return calls > 0; }));
  EXPECT_EQ(calls, 1);
}

// Follows one panel through drags, clicks, touch, pen and keys. The panel's own events are checked
// right after each input, while those passed on to the application interface are waited for at the
// end.
TEST_F(RenderPanelHeadless, ReportsPointerInputDragsClicksAndKeys) {
  // The application's events are passed on through the UI dispatcher, so it has to be there before
  // any input is sent.
  ModelCore::MTAsyncQueue::InitUIDispatcher();
  auto app = std::make_shared<KorvaAppInterface>();
  panel->SetAppInterface(app);
  std::vector<InputType> canvasInput;
  std::vector<bool> appInteracting;
  auto input = app->InputTypeChanged.Subscribe([&](InputType type) { canvasInput.push_back(type); });
  auto interacting = app->UserInteractivityChanged.Subscribe([&](bool on) { appInteracting.push_back(on); });
  Recorder recorded(*panel);

  // A drag: interacting from its first real move to its release.
  Korvane::Testing::MouseDrag(panel.get(), {100, 100}, {160, 120}, Qt::LeftButton);
  EXPECT_EQ(recorded.interacting, (std::vector<bool>{true, false}));
  // Eight events: the press, the release and six between them. The size is asserted first because
  // front and back need a list that is not empty.
  ASSERT_EQ(recorded.pointers.size(), 8u);
  EXPECT_EQ(recorded.pointers.front().action, PointerAction::Pressed);
  EXPECT_EQ(recorded.pointers.front().device, PointerDeviceType::Mouse);
  EXPECT_EQ(recorded.pointers.front().position.x, 100);
  EXPECT_EQ(recorded.pointers.back().action, PointerAction::Released);
  EXPECT_TRUE(recorded.menus.empty());

  // A click, however shaky, is no drag; a right click asks for the context menu at its place.
  recorded.interacting.clear();
  // A right click with a small shake, 2 pixels across and 1 down. As Qt does it, the move carries
  // no button of its own but still lists the right one as held, and the release no longer lists
  // it.
  Korvane::Testing::SendMouse(panel.get(), QEvent::MouseButtonPress, {50, 60}, Qt::RightButton, Qt::RightButton);
  Korvane::Testing::SendMouse(panel.get(), QEvent::MouseMove, {52, 61}, Qt::NoButton, Qt::RightButton);
  Korvane::Testing::SendMouse(panel.get(), QEvent::MouseButtonRelease, {52, 61}, Qt::RightButton, Qt::NoButton);
  Korvane::Testing::MouseClick(panel.get(), {10, 10}, Qt::LeftButton);
  EXPECT_TRUE(recorded.interacting.empty());
  // One menu, so the left click that followed asked for none.
  ASSERT_EQ(recorded.menus.size(), 1u);
  // The place is that of the release, (52, 61), not that of the press, (50, 60).
  EXPECT_EQ(recorded.menus[0].ClickPos, QPointF(52, 61));
  EXPECT_FALSE(recorded.menus[0].PickedBodyId);  // nothing drawn, nothing picked
  // A right drag turns the view instead.
  Korvane::Testing::MouseDrag(panel.get(), {100, 100}, {100, 160}, Qt::RightButton);
  // Still the one menu from the click: after 60 pixels of movement the release no longer counts as
  // a click.
  EXPECT_EQ(recorded.menus.size(), 1u);

  // Touch and pen arrive as themselves, taken by the panel (no mouse copies follow).
  recorded.pointers.clear();
  // Returns whether the panel accepted the touch. Qt makes mouse events out of a touch that nobody
  // accepts, and these would then be counted below as extra pointers.
  EXPECT_TRUE(Korvane::Testing::SendTouch(panel.get(), QEvent::TouchBegin, 3, QEventPoint::Pressed, {30, 40}));
  Korvane::Testing::SendTouch(panel.get(), QEvent::TouchEnd, 3, QEventPoint::Released, {30, 40});
  Korvane::Testing::PenDrag(panel.get(), {20, 20}, {80, 20}, 2);
  // Two events from the touch and four from the pen, so index 2 is the pen's first.
  ASSERT_EQ(recorded.pointers.size(), 6u);
  EXPECT_EQ(recorded.pointers[0].device, PointerDeviceType::Touch);
  EXPECT_EQ(recorded.pointers[2].device, PointerDeviceType::Pen);

  // The mouse leaving the panel.
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(panel.get(), &leave);
  EXPECT_EQ(recorded.pointers.back().action, PointerAction::Exited);

  // Keys: taken unless ignored; the context-menu key opens the menu without a place.
  Korvane::Testing::SendKey(panel.get(), Qt::Key_E);
  // While this is set, both F and the context-menu key must vanish, the menu included.
  panel->SetIgnoreKeyboardEvents(true);
  Korvane::Testing::SendKey(panel.get(), Qt::Key_F);
  Korvane::Testing::SendKey(panel.get(), Qt::Key_Menu);
  panel->SetIgnoreKeyboardEvents(false);
  Korvane::Testing::SendKey(panel.get(), Qt::Key_Menu);
  // The two keys are E and the second context-menu key, which is reported as a key besides opening
  // the menu.
  ASSERT_EQ(recorded.keys.size(), 2u);
  // Letters follow one another in the key codes, so A plus 4 is E.
  EXPECT_EQ(recorded.keys[0].key, Korvane::Platform::AppModel::VirtualKey(int(Korvane::Platform::AppModel::VirtualKey::A) + 4));
  // The first came from the right click, the second from the key. The new one has no position
  // because no pointer was involved.
  ASSERT_EQ(recorded.menus.size(), 2u);
  EXPECT_FALSE(recorded.menus[1].ClickPos);

  // The left drag, the right drag and the pen's drag.
  ASSERT_TRUE(ProcessEventsUntil([&] { return appInteracting.size() == 6; }));
  EXPECT_EQ(appInteracting, (std::vector<bool>{true, false, true, false, true, false}));
  EXPECT_EQ(canvasInput.front(), InputType::Mouse);
  EXPECT_NE(std::find(canvasInput.begin(), canvasInput.end(), InputType::Touch), canvasInput.end());
  EXPECT_NE(std::find(canvasInput.begin(), canvasInput.end(), InputType::Pencil), canvasInput.end());
  EXPECT_EQ(canvasInput.back(), InputType::Keyboard);
}

// Checks both halves of following a component: what it held before it was attached is taken over
// at once, and what changes afterwards arrives without turning the event loop.
TEST_F(RenderPanelHeadless, FollowsTheComponentsThemeCubeOffsetAndCameraShift) {
  auto app = std::make_shared<KorvaAppInterface>();
  app->SetTheme(true, nullptr);
  app->SetOrientationCubeOffset(-70, 0);
  panel->SetAppInterface(app);
  EXPECT_TRUE(panel->IsDarkMode());
  EXPECT_EQ(panel->OrientationCubeOffset(), std::pair(-70.0, 0.0));
  app->SetTheme(false, nullptr);
  app->SetOrientationCubeOffset(-52, 0);
  EXPECT_FALSE(panel->IsDarkMode());
  EXPECT_EQ(panel->OrientationCubeOffset(), std::pair(-52.0, 0.0));

  auto camera = std::make_shared<ModelCore::MTCameraController>();
  // Set before the controller is attached, so the 40 read below can only come from the panel
  // asking for the present value.
  camera->SetHorizontalShift(40, false);
  panel->SetCameraController(camera);
  EXPECT_EQ(panel->HorizontalShift(), 40);
  // With the second argument true the new shift is still read back at once, not some value on the
  // way to it.
  camera->SetHorizontalShift(-25, true);
  EXPECT_EQ(panel->HorizontalShift(), -25);

  // Let go: later changes no longer reach the panel.
  panel->SetAppInterface(nullptr);
  // Letting go does not reset anything: the panel keeps the last theme and the last shift it was
  // told, light and -25.
  panel->SetCameraController(nullptr);
  app->SetTheme(true, nullptr);
  camera->SetHorizontalShift(0, false);
  EXPECT_FALSE(panel->IsDarkMode());
  EXPECT_EQ(panel->HorizontalShift(), -25);

  // The empty optional is a message of its own, that there is no such pointer any more, so it must
  // be raised like a position and not be swallowed.
  std::vector<std::optional<QPointF>> fake;
  auto faked = panel->FakePointerPositionChanged.Subscribe([&](std::optional<QPointF> at) { fake.push_back(at); });
  panel->SetFakePointerPosition(QPointF(5, 6));
  panel->SetFakePointerPosition(std::nullopt);
  EXPECT_EQ(fake, (std::vector<std::optional<QPointF>>{QPointF(5, 6), std::nullopt}));
}

// Covers both orders: a drag made wholly while suspended, and a suspension that arrives while a
// drag is under way.
TEST_F(RenderPanelHeadless, NoInputIsTakenWhileSuspended) {
  Recorder recorded(*panel);
  panel->SuspendRendering();
  Korvane::Testing::MouseDrag(panel.get(), {100, 100}, {160, 120}, Qt::LeftButton);
  EXPECT_TRUE(recorded.pointers.empty());
  EXPECT_TRUE(recorded.interacting.empty());
  // Suspended in the middle of a drag: the drag ends.
  panel->ResumeRendering();
  Korvane::Testing::SendMouse(panel.get(), QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
  // 50 pixels from the press, enough to turn it into a drag, which raises the true that has to be
  // closed.
  Korvane::Testing::SendMouse(panel.get(), QEvent::MouseMove, {60, 10}, Qt::NoButton, Qt::LeftButton);
  panel->OnSuspending();
  // The false arrives although no release was ever sent. Without it a listener would believe the
  // user is still dragging.
  EXPECT_EQ(recorded.interacting, (std::vector<bool>{true, false}));
}

// ---- With GL, under a virtual X server ----

class RenderPanelGl : public ::testing::Test {
protected:
  // Waits until the window is exposed, because Qt paints a window only once it is on the screen. A
  // failed assertion here also keeps the test body from running, so the tests can rely on a panel
  // with GL and on a surface.
  void SetUp() override {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs GLX (run under xvfb-run)";
    panel = std::make_unique<RenderPanel>();
    ASSERT_FALSE(panel->IsHeadless());
    panel->resize(400, 300);
    panel->show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return panel->windowHandle() && panel->windowHandle()->isExposed(); }));
    surface = panel->findChild<QOpenGLWidget*>();
    ASSERT_NE(surface, nullptr);
  }

  // Pending events are handled first, so that changes the panel has only queued are part of the
  // picture. Tests also call it just to get something drawn and drop the image.
  QImage Frame() {
    QCoreApplication::processEvents();
    return panel->GrabFrame();
  }

  // Turns the callback into a return value by running the event loop until it has come. If the
  // result is not an MTSnapshot, the null image fails the caller's checks on size or colour.
  QImage Snapshot(MTCanvasSnapshotConfiguration configuration) {
    std::shared_ptr<ModelCore::IMTSnapshot> got;
    panel->CreateSnapshot(configuration, [&](std::shared_ptr<ModelCore::IMTSnapshot> snapshot) { got = snapshot; });
    EXPECT_TRUE(ProcessEventsUntil([&] { return got != nullptr; }));
    auto* picture = dynamic_cast<MTSnapshot*>(got.get());
    return picture ? picture->Image() : QImage();
  }

  // The red pixels' middle column; -1 when none.
  static double RedMiddle(const QImage& frame) {
    // Averages the columns of the red pixels, looking at every second one both ways to save time:
    // red at columns 10, 12 and 14 gives 12. The -1 cannot be mistaken for a column, since those
    // start at 0.
    double sum = 0;
    int count = 0;
    for (int y = 0; y < frame.height(); y += 2)
      for (int x = 0; x < frame.width(); x += 2)
        if (IsRed(frame.pixel(x, y))) sum += x, ++count;
    return count ? sum / count : -1;
  }

  std::unique_ptr<RenderPanel> panel;
  // Belongs to the panel, so it must not be deleted here. Tests send pointer input to it rather
  // than to the panel, as a real pointer over the view would reach it.
  QOpenGLWidget* surface = nullptr;
};

TEST_F(RenderPanelGl, RedBoxColoursTheCentreNotTheCorners) {
  // A frame without bodies comes first: it proves that the red found later is the box and not the
  // background.
  QImage empty = Frame();
  ASSERT_FALSE(empty.isNull());
  EXPECT_FALSE(IsRed(empty.pixel(empty.width() / 2, empty.height() / 2)));

  panel->SetBodySource(OneRedBox());
  QImage frame = Frame();
  ASSERT_EQ(frame.size(), empty.size());
  EXPECT_EQ(panel->DisplayedBodyCountForTesting(), 1u);
  EXPECT_TRUE(IsRed(frame.pixel(frame.width() / 2, frame.height() / 2)))
      << std::hex << frame.pixel(frame.width() / 2, frame.height() / 2);
  // The top-right corner is left out because the orientation cube stands there.
  for (QPoint corner : {QPoint(2, 2), QPoint(2, frame.height() - 3), QPoint(frame.width() - 3, frame.height() - 3)}) {
    EXPECT_FALSE(IsRed(frame.pixel(corner))) << corner.x() << "," << corner.y();
  }
  // The background is light, not the dark of a linear colour read as sRGB.
  EXPECT_GT(qGray(frame.pixel(2, 2)), 180);
  // The dark theme darkens it.
  panel->SetDarkMode(true);
  EXPECT_LT(qGray(Frame().pixel(2, 2)), 90);
}

// The faces' edges are drawn in their body's colour, full and unlit; they go with their body when
// it is hidden or recoloured, and are lit with it when the whole body is selected.
TEST_F(RenderPanelGl, FaceEdgesFollowTheirBodyHiddenRecolouredAndSelected) {
  auto surfaceOf = [&] { return dynamic_cast<ModelCore::RenderSurface*>(surface); };
  ASSERT_NE(surfaceOf(), nullptr);
  // Counts pixels of one nearly pure colour: the chosen channel above 230 and both others below
  // 30. So (255, 0, 0) counts as red edge, while a shaded face at (200, 10, 10) does not. Edges
  // are thin, so no pixel is skipped.
  const auto edgePixels = [](const QImage& frame, int channel) {
    int count = 0;
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x) {
        const QRgb pixel = frame.pixel(x, y);
        const int values[] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
        bool pure = values[channel] > 230;
        for (int other = 0; other < 3; ++other) pure = pure && (other == channel || values[other] < 30);
        count += pure;
      }
    return count;
  };
  // Indices into the array of channel values in the lambda above, so their order has to match it.
  constexpr int kRed = 0, kGreen = 1, kBlue = 2;
  RenderBody red = MeshedBox(6.0, 1.0, 0.0, 0.0, "red");
  RenderBody blue = MeshedBox(6.0, 0.0, 0.0, 1.0, "blue");
  gp_Trsf aside;
  // Moves the blue box 10 along Y. The boxes are 6 wide, so they span -3 to 3 and 7 to 13 and
  // leave a gap of 4 between them.
  aside.SetTranslation(gp_Vec(0, 10, 0));
  // Only changes the shape's location; the triangles made in MeshedBox stay with it, so it needs
  // no new mesh.
  blue.Shape.Move(TopLoc_Location(aside));
  auto bodies = std::make_shared<RenderBodies>();
  bodies->SetBodies({red, blue});
  panel->SetBodySource(bodies);
  ASSERT_TRUE(ProcessEventsUntil([&] { return panel->DisplayedBodyCountForTesting() == 2; }));
  const QImage both = Frame();
  // Makes sure there are edges to lose: without enough of them at the start, the zero counts
  // further down would prove nothing.
  ASSERT_GT(edgePixels(both, kRed), 20);
  ASSERT_GT(edgePixels(both, kBlue), 20);

  // Hidden, the blue body leaves nothing behind: as if it were gone.
  surfaceOf()->SetIsolatedBodies({"red"});
  const QImage isolated = Frame();
  EXPECT_EQ(edgePixels(isolated, kBlue), 0);
  // An empty list ends the isolation rather than hiding everything, and the frame must match the
  // first one pixel for pixel.
  surfaceOf()->SetIsolatedBodies({});
  EXPECT_EQ(Frame(), both);
  // Really removing the blue body must give the same picture as hiding it. This also needs the
  // camera to stay put when the set of bodies changes.
  bodies->SetBodies({red});
  EXPECT_EQ(Frame(), isolated);

  // Recoloured, its edges take the new colour.
  RenderBody green = blue;
  // The copy keeps the id "blue" and the shape, so to the panel this is the same body in another
  // colour, not a new one.
  green.Red = 0.0, green.Green = 1.0, green.Blue = 0.0;
  bodies->SetBodies({red, green});
  const QImage recoloured = Frame();
  EXPECT_EQ(edgePixels(recoloured, kBlue), 0);
  EXPECT_GT(edgePixels(recoloured, kGreen), 20);
  EXPECT_GT(edgePixels(recoloured, kRed), 20);

  // Selected as a whole, the red body's edges are lit with it.
  auto selection = std::make_shared<ModelCore::MTSelection>();
  panel->SetSelection(selection, nullptr);
  selection->Select({{"red", ModelCore::MTBodyPartKind::Body, 0}});
  // No pure red is left, because the edges take on the look of the selection together with the
  // faces.
  EXPECT_EQ(edgePixels(Frame(), kRed), 0);
  selection->Clear();
  EXPECT_EQ(Frame(), recoloured);
  panel->SetSelection(nullptr, nullptr);
}

// The shared edges are kept in runs of bodies: a change within one run, or runs fewer than before,
// draws what a fresh panel given the same bodies draws.
TEST_F(RenderPanelGl, FaceEdgesOfManyBodiesDrawAsAFreshSetAfterEachChange) {
  // Lays out unit boxes eight to a row, 1.5 apart: number 35 stands at column 3, row 4, which is
  // (4.5, 6, 0). One box may be blue, and -1 makes them all red. The ids depend on the number
  // alone, so two grids describe the same bodies with different shapes.
  const auto grid = [](int count, int blueAt) {
    std::vector<RenderBody> boxes;
    for (int i = 0; i < count; ++i) {
      RenderBody box = MeshedBox(1.0, i == blueAt ? 0.0 : 1.0, 0.0, i == blueAt ? 1.0 : 0.0, "b" + std::to_string(i));
      gp_Trsf place;
      place.SetTranslation(gp_Vec(1.5 * (i % 8), 1.5 * (i / 8), 0));
      box.Shape.Move(TopLoc_Location(place));
      boxes.push_back(std::move(box));
    }
    return boxes;
  };
  // Looser than an exact match, so that lit faces of the blue box count too.
  const auto bluePixels = [](const QImage& frame) {
    int count = 0;
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x) count += qBlue(frame.pixel(x, y)) > 200 && qRed(frame.pixel(x, y)) < 60;
    return count;
  };
  auto bodies = std::make_shared<RenderBodies>();
  std::vector<RenderBody> shown = grid(40, -1);
  bodies->SetBodies(shown);
  panel->SetBodySource(bodies);
  ASSERT_TRUE(ProcessEventsUntil([&] { return panel->DisplayedBodyCountForTesting() == 40; }));
  // Draws the full grid before the first change, so that the steps alter something already built
  // instead of being part of the first build.
  Frame();
  // Each step changes what was shown in place, then shows the same bodies made anew.
  struct Step {
    const char* what;
    std::function<void(std::vector<RenderBody>&)> change;
    bool blueShown;
  };
  // The second step keeps boxes 0 to 31, so box 35 and the seven others from 32 upwards go. The
  // order matters: the blue box made by the first step has to disappear in the second.
  const Step steps[] = {
      {"a body of the second run recoloured", [&](std::vector<RenderBody>& boxes) { boxes[35] = grid(40, 35)[35]; }, true},
      {"the second run gone", [](std::vector<RenderBody>& boxes) { boxes.resize(32); }, false},
  };
  for (const Step& step : steps) {
    step.change(shown);
    bodies->SetBodies(shown);
    const QImage changed = Frame();
    // The reference set has the same ids, places and colours but new shapes throughout. It is cut
    // to the present length, so after the second step it has 32 boxes too.
    std::vector<RenderBody> anew = grid(40, step.blueShown ? 35 : -1);
    anew.resize(shown.size());
    bodies->SetBodies(anew);
    EXPECT_EQ(Frame(), changed) << step.what;
    EXPECT_EQ(bluePixels(changed) > 0, step.blueShown) << step.what;
    // Goes on from the set that is now displayed, so that the next step changes what the panel
    // really holds.
    shown = anew;
  }
}

// Looks at a single pixel in the middle of the view, before the cut, during it and after it, so
// that switching the section off is shown to undo it.
TEST_F(RenderPanelGl, SectionViewCutsTheBoxAndShowsTheCap) {
  panel->SetBodySource(OneRedBox());
  const QImage whole = Frame();
  const QPoint centre(whole.width() / 2, whole.height() / 2);
  ASSERT_TRUE(IsRed(whole.pixel(centre)));
  panel->SetSectionView(true);
  const QImage cut = Frame();
  EXPECT_FALSE(IsRed(cut.pixel(centre))) << std::hex << cut.pixel(centre);
  EXPECT_GT(qBlue(cut.pixel(centre)), qRed(cut.pixel(centre)));  // the cap's steel blue
  panel->SetSectionView(false);
  EXPECT_TRUE(IsRed(Frame().pixel(centre)));
}

TEST_F(RenderPanelGl, SnapshotAtPanelSizeDarkTransparentCleanAndHidden) {
  panel->SetBodySource(OneRedBox());
  Frame();
  const QImage light = Snapshot({false, false, false, false});
  // The panel is 400 by 300 in logical pixels and the picture is in device pixels, so the screen's
  // ratio comes in: at a ratio of 2 it would be 800 by 600.
  ASSERT_EQ(light.size(), QSize(400, 300) * panel->devicePixelRatioF());
  // The bottom-left corner shows background only, well away from the box and from the orientation
  // cube.
  const QPoint centre(light.width() / 2, light.height() / 2), corner(3, light.height() - 4);
  EXPECT_TRUE(IsRed(light.pixel(centre)));
  EXPECT_GT(qGray(light.pixel(corner)), 150);

  const QImage dark = Snapshot({false, true, false, false});
  EXPECT_LT(qGray(dark.pixel(corner)), 90);
  EXPECT_TRUE(IsRed(dark.pixel(centre)));

  // Only the background may become transparent: the corner has alpha 0 while the box in the middle
  // stays fully opaque.
  const QImage transparent = Snapshot({true, false, true, false});
  EXPECT_EQ(qAlpha(transparent.pixel(corner)), 0);
  EXPECT_EQ(qAlpha(transparent.pixel(centre)), 255);
  EXPECT_TRUE(IsRed(transparent.pixel(centre)));

  // The live view is left as it was: light, its own camera.
  EXPECT_GT(qGray(Frame().pixel(corner)), 150);

  // The dashboard's thumbnails are made while the editor is hidden.
  panel->hide();
  QCoreApplication::processEvents();
  // Taken with the panel hidden, when no frame is drawn for the screen. Size and contents must be
  // as they were when it was visible.
  const QImage hidden = Snapshot({false, false, false, true});
  EXPECT_EQ(hidden.size(), light.size());
  EXPECT_TRUE(IsRed(hidden.pixel(centre)));
}

TEST_F(RenderPanelGl, KeysAreDroppedWhileIgnoredAndNoFrameIsDrawnWhileSuspended) {
  Recorder recorded(*panel);
  Korvane::Testing::SendKey(surface, Qt::Key_A);
  panel->SetIgnoreKeyboardEvents(true);
  Korvane::Testing::SendKey(surface, Qt::Key_B);
  // The release of an ignored key has to be dropped as well; otherwise the list would hold three
  // entries and not just A and C.
  Korvane::Testing::SendKey(surface, Qt::Key_B, QEvent::KeyRelease);
  panel->SetIgnoreKeyboardEvents(false);
  Korvane::Testing::SendKey(surface, Qt::Key_C);
  ASSERT_EQ(recorded.keys.size(), 2u);
  EXPECT_EQ(recorded.keys[1].key, Korvane::Platform::AppModel::VirtualKey(int(Korvane::Platform::AppModel::VirtualKey::A) + 2));

  auto bodies = OneRedBox();
  panel->SetBodySource(bodies);
  Frame();
  panel->SuspendRendering();
  // Read after suspending, so that frames drawn earlier do not count.
  const std::size_t frames = panel->RenderedFrameCountForTesting();
  bodies->SetBodies({MeshedBox(20, 0, 1, 0)});
  panel->FitAll();
  // New bodies, a fit and a plain repaint request are three separate reasons to draw, and none of
  // them may lead to a frame.
  surface->update();
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(panel->RenderedFrameCountForTesting(), frames);
  EXPECT_EQ(panel->DisplayedBodyCountForTesting(), 1u);
  panel->ResumeRendering();
  // Nothing but the resume happens in between, so it has to bring the waiting change to the screen
  // by itself.
  ASSERT_TRUE(ProcessEventsUntil([&] { return panel->RenderedFrameCountForTesting() > frames; }));
  EXPECT_FALSE(IsRed(Frame().pixel(200, 150)));  // the green box now
}

TEST_F(RenderPanelGl, MouseTouchAndPenOrbitRightClickPicksTheBody) {
  auto bodies = OneRedBox();
  panel->SetBodySource(bodies);
  Recorder recorded(*panel);
  // Handed to the drags so that frames are drawn while they run, as they would be under a real
  // pointer.
  auto frame = [&] { Frame(); };
  QImage before = Frame();
  Korvane::Testing::MouseDrag(surface, {200, 150}, {260, 170}, Qt::LeftButton, 6, frame);
  QImage orbited = Frame();
  EXPECT_TRUE(orbited != before);
  EXPECT_EQ(recorded.interacting, (std::vector<bool>{true, false}));

  Korvane::Testing::TouchDrag(surface, QPoint(200, 150), QPoint(140, 190), 6, frame);
  QImage touched = Frame();
  EXPECT_TRUE(touched != orbited);
  Korvane::Testing::PenDrag(surface, {200, 150}, {200, 90}, 6, frame);
  EXPECT_TRUE(Frame() != touched);
  // Mouse, touch and pen each add a true and a false, the mouse's pair having been checked above.
  EXPECT_EQ(recorded.interacting.size(), 6u);

  // Right click on the box names it and selects the face under it, as the menu's commands act on
  // the selection; beside it names nothing and leaves the selection.
  auto selection = std::make_shared<ModelCore::MTSelection>();
  panel->SetSelection(selection, nullptr);
  Korvane::Testing::MouseClick(surface, {200, 150}, Qt::RightButton);
  // Near the bottom-left corner, where there is only background.
  Korvane::Testing::MouseClick(surface, {5, 295}, Qt::RightButton);
  ASSERT_EQ(recorded.menus.size(), 2u);
  EXPECT_EQ(recorded.menus[0].PickedBodyId, std::optional<std::string>("box"));
  EXPECT_EQ(recorded.menus[0].ClickPos, QPointF(200, 150));
  ASSERT_TRUE(recorded.menus[0].PickedPart);
  // The size is asserted before the first part is read. The menu's PickedPart has to be the id of
  // that very part, so that a command from the menu and the selection mean the same face.
  ASSERT_EQ(selection->Parts().size(), 1u);
  EXPECT_EQ(selection->IdOf(selection->Parts()[0]), *recorded.menus[0].PickedPart);
  EXPECT_FALSE(recorded.menus[1].PickedBodyId);
  EXPECT_EQ(selection->Parts().size(), 1u);
  panel->SetSelection(nullptr, nullptr);

  bodies->SetBodies({});
  QImage cleared = Frame();
  EXPECT_EQ(panel->DisplayedBodyCountForTesting(), 0u);
  EXPECT_FALSE(IsRed(cleared.pixel(cleared.width() / 2, cleared.height() / 2)));
}

// Raises readings by hand and compares camera positions, so no device is needed and nothing
// depends on real time: a reading carries its own duration.
TEST_F(RenderPanelGl, SpaceMouseReadingsMoveTheCameraByTheirAmount) {
  panel->SetBodySource(OneRedBox());
  Frame();
  auto handler = std::make_shared<MTSpaceMouseHandler>();
  panel->SetSpaceMouseHandler(handler);

  const auto before = panel->CameraStateForTesting();
  // A turn about the view's up axis: 200 units for 100 ms.
  handler->MotionReceived.Raise(MTSpaceMouseMotion{0, 0, 0, 0, 200, 0, 100});
  const auto turned = panel->CameraStateForTesting();
  // The direction from the centre to the eye, before and after. The angle between the two is the
  // turn, because the axis is upright in the view and so at right angles to that direction.
  const gp_Vec from(gp_Pnt(before.center[0], before.center[1], before.center[2]),
                    gp_Pnt(before.eye[0], before.eye[1], before.eye[2]));
  const gp_Vec to(gp_Pnt(turned.center[0], turned.center[1], turned.center[2]),
                  gp_Pnt(turned.eye[0], turned.eye[1], turned.eye[2]));
  // The duration is in milliseconds, so 100 becomes 0.1 seconds: 200 units for 0.1 seconds is 20
  // times the constant.
  EXPECT_NEAR(from.Angle(to), RenderPanel::kSpaceMouseRadiansPerUnitSecond * 200 * 0.1, 1e-6);
  EXPECT_NEAR(from.Magnitude(), to.Magnitude(), 1e-6);  // an orbit: the distance stays

  // A push sideways moves eye and centre together, by view heights.
  handler->MotionReceived.Raise(MTSpaceMouseMotion{150, 0, 0, 0, 0, 0, 200});
  const auto panned = panel->CameraStateForTesting();
  const double moved = gp_Pnt(turned.center[0], turned.center[1], turned.center[2])
                           .Distance(gp_Pnt(panned.center[0], panned.center[1], panned.center[2]));
  EXPECT_GT(moved, 0.0);
  // The eye must travel as far as the centre did. If they moved by different amounts, the push
  // would also zoom or turn the view.
  EXPECT_NEAR(gp_Pnt(turned.eye[0], turned.eye[1], turned.eye[2]).Distance(gp_Pnt(panned.eye[0], panned.eye[1], panned.eye[2])),
              moved, 1e-6);
  EXPECT_TRUE(Frame() != QImage());

  // Suspended, readings are ignored; after letting go, too.
  panel->SuspendRendering();
  handler->MotionReceived.Raise(MTSpaceMouseMotion{0, 0, 0, 0, 300, 0, 100});
  // Resuming must not catch up on the reading that came while suspended; the comparison at the end
  // would show it as a turned camera.
  panel->ResumeRendering();
  panel->SetSpaceMouseHandler(nullptr);
  handler->MotionReceived.Raise(MTSpaceMouseMotion{0, 0, 0, 0, 300, 0, 100});
  const auto after = panel->CameraStateForTesting();
  // Compared with the camera as it was after the push, and almost to the bit, since nothing should
  // have touched it since.
  for (int axis = 0; axis < 3; ++axis) EXPECT_DOUBLE_EQ(after.eye[axis], panned.eye[axis]);
}

TEST_F(RenderPanelGl, GridStepFollowsTheZoomAndShiftMovesTheScene) {
  panel->SetBodySource(OneRedBox());
  Frame();
  std::vector<double> steps;
  auto stepped = panel->GridStepChanged.Subscribe([&](double step) { steps.push_back(step); });
  // The step at the fitted view is the yardstick: closer in, the grid has to get finer.
  const double fitted = panel->GridStep();
  EXPECT_GT(fitted, 0);
  for (int i = 0; i < 6; ++i) {
    Korvane::Testing::SendWheel(surface, {200, 150}, 480);  // zoom in
    Frame();
  }
  // The event may arrive later than the frame, so it is waited for; its last value must agree with
  // what the panel answers when asked.
  ASSERT_TRUE(ProcessEventsUntil([&] { return !steps.empty(); }));
  EXPECT_LT(panel->GridStep(), fitted);
  EXPECT_EQ(steps.back(), panel->GridStep());
  // A 1-2-5 step.
  const double mantissa = panel->GridStep() / std::pow(10.0, std::floor(std::log10(panel->GridStep())));
  EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 || std::abs(mantissa - 5) < 1e-9) << mantissa;

  panel->FitAll();
  // Measured after a new fit, as the zooming above has changed how much of the view the box fills.
  const double middle = RedMiddle(Frame());
  ASSERT_GT(middle, 0);
  panel->SetHorizontalShift(60, false);
  // The shift is given in logical pixels and the frame measured in device pixels, hence the ratio.
  // The tolerance of 4 leaves room for rounding and for RedMiddle looking only at every second
  // column.
  EXPECT_NEAR(RedMiddle(Frame()), middle + 60 * panel->devicePixelRatioF(), 4);
  panel->SetHorizontalShift(0, false);
  EXPECT_NEAR(RedMiddle(Frame()), middle, 4);
}

// The ground grid lies behind the bodies: one below the ground (z < 0) seen from above is not
// covered with grid lines. Inside the red box's outline, row by row, no light grid pixel shows
// (left of the view cube, which stands in the top-right corner).
TEST_F(RenderPanelGl, TheGridIsDrawnBehindABodyBelowTheGround) {
  auto bodies = std::make_shared<RenderBodies>();
  // Reaches from z = -32 to z = -2, so even its top lies below the ground, and the grid's plane is
  // between it and an eye above.
  TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(-20, -20, -32), 40, 40, 30).Shape();
  BRepMesh_IncrementalMesh(box, 0.1);
  bodies->SetBodies({RenderBody{"below", box, 1.0, 0.0, 0.0, {}}});
  panel->SetBodySource(bodies);
  Frame();
  const QImage frame = Frame();
  // Grid lines are light in all three channels, whereas the box is low in green and blue.
  const auto light = [](QRgb pixel) { return qRed(pixel) > 150 && qGreen(pixel) > 150 && qBlue(pixel) > 150; };
  int redPixels = 0, gridPixelsOverTheBox = 0;
  const int leftOfTheCube = frame.width() - 150;
  for (int y = 0; y < frame.height(); ++y) {
    // The outline of a box is convex, so whatever lies between the first and the last red pixel of
    // a row must be the box. With red from 100 to 200, a light pixel at 150 is a grid line drawn
    // over it; one at 250 is outside and ignored. Rows without red keep first at -1 and are passed
    // over.
    int first = -1, last = -1;
    for (int x = 0; x < leftOfTheCube; ++x)
      if (IsRed(frame.pixel(x, y))) {
        if (first < 0) first = x;
        last = x;
        ++redPixels;
      }
    for (int x = first + 1; first >= 0 && x < last; ++x) gridPixelsOverTheBox += light(frame.pixel(x, y));
  }
  // Guards against an empty success: with no box in view there would be no covered pixels either.
  EXPECT_GT(redPixels, 2000) << "the box is in view";
  EXPECT_GT(panel->GridStep(), 0);
  EXPECT_EQ(gridPixelsOverTheBox, 0);
}

TEST_F(RenderPanelGl, StepFileRoundTripDrawsItsBodies) {
  // Testing::MakeBracket(), as OpenCASCADE wrote it (its writer keeps tables LeakSanitizer reports).
  const std::filesystem::path file = KORVANE_TESTS_SOURCE_DIR "/ModelCore.UI/fixtures/bracket.step";
  auto bodies = std::make_shared<RenderBodies>();
  std::vector<RenderBody> read;
  // The id takes the list's length before the new entry is added, so the solids become solid0 and
  // solid1. The colour is red enough for IsRed, 0.85 being more than twice 0.2.
  for (const TopoDS_Shape& solid : Korvane::Testing::ReadStepSolids(file))
    read.push_back(RenderBody{"solid" + std::to_string(read.size()), solid, 0.85, 0.2, 0.15, {}});
  ASSERT_EQ(read.size(), 2u);  // plate and rib
  bodies->SetBodies(read);
  panel->SetBodySource(bodies);
  const QImage drawn = Frame();
  EXPECT_EQ(panel->DisplayedBodyCountForTesting(), 2u);
  // The same camera with nothing in it: the bodies differ where they are, the corners match.
  bodies->SetBodies({});
  // Taking the bodies away leaves the camera alone, so the two frames can be compared pixel by
  // pixel.
  const QImage empty = Frame();
  const QPoint centre(drawn.width() / 2, drawn.height() / 2);
  EXPECT_TRUE(IsRed(drawn.pixel(centre)));
  EXPECT_NE(drawn.pixel(centre), empty.pixel(centre));
  for (QPoint corner : {QPoint(2, 2), QPoint(2, drawn.height() - 3), QPoint(drawn.width() - 3, drawn.height() - 3)})
    EXPECT_EQ(drawn.pixel(corner), empty.pixel(corner)) << corner.x() << "," << corner.y();

  // A scripted drag orbits the design.
  bodies->SetBodies(read);
  const QImage again = Frame();
  Korvane::Testing::MouseDrag(surface, {200, 150}, {280, 120}, Qt::LeftButton, 6, [&] { Frame(); });
  EXPECT_TRUE(Frame() != again);
}

// The editor page's binding: a STEP file imported through the stand-in's controller is drawn
// from its worker's copy, and the model editor's default view and grid scale follow the panel.
TEST_F(RenderPanelGl, StepFileOpenedInTheEditorIsDrawnAndFollowsItsView) {
  // The project is written into a folder of its own, so that runs do not find one another's files.
  Korvane::Testing::TemporaryFolder folder("korvane-render-editor");
  auto dispatcher = std::make_shared<Korvane::Platform::UI::QtDispatcher>();
  Korvane::Dispatcher::SetCurrent(dispatcher);
  ModelCore::MTAsyncQueue::InitUIDispatcher();
  auto controller = std::make_shared<ModelCore::MTEditorController>(dispatcher);
  auto app = std::make_shared<KorvaAppInterface>();
  // The interface must have its controller before the panel is bound to it, as the panel reaches
  // the editor through this interface.
  app->SetEditorController(controller);
  auto editor = std::dynamic_pointer_cast<ModelCore::MTModelEditor>(controller->GetModelEditor());
  panel->BindToEditor(app);
  const QImage empty = Frame();

  const std::filesystem::path file = KORVANE_TESTS_SOURCE_DIR "/ModelCore.UI/fixtures/bracket.step";
  controller->CreateProjectByImportingFile(folder.Path() / "project", file, "bracket.step", ModelCore::ProjectMode::Stable);
  // The import finishes in its own time, so the wait draws a frame at every try and then counts,
  // giving bodies that have just arrived the chance to be displayed.
  ASSERT_TRUE(ProcessEventsUntil([&] { Frame(); return panel->DisplayedBodyCountForTesting() == 2; }));
  const QImage drawn = Frame();
  const QPoint centre(drawn.width() / 2, drawn.height() / 2);
  EXPECT_NE(drawn.pixel(centre), empty.pixel(centre));
  for (QPoint corner : {QPoint(2, drawn.height() - 3), QPoint(drawn.width() - 3, drawn.height() - 3)})
    EXPECT_EQ(drawn.pixel(corner), empty.pixel(corner)) << corner.x() << "," << corner.y();

  // The grid drawn is the step whose scale the editor shows.
  ASSERT_TRUE(ProcessEventsUntil([&] { return editor->GridScaleText().has_value(); }));
  char scale[32];
  // The %g format drops needless zeros, so a step of 10 reads "10 mm" and one of 0.5 reads "0.5
  // mm", which must be the editor's text to the letter.
  std::snprintf(scale, sizeof scale, "%g mm", panel->GridStep());
  EXPECT_EQ(editor->GridScaleText(), std::optional<std::string>(scale));

  // Command 14 brings an orbited view back.
  const auto fitted = panel->CameraStateForTesting();
  Korvane::Testing::MouseDrag(surface, {200, 150}, {280, 120}, Qt::LeftButton, 6, [&] { Frame(); });
  // Makes sure the drag changed the view; otherwise the reset below would have nothing to bring
  // back.
  ASSERT_TRUE(Frame() != drawn);
  editor->ResetToDefaultView();
  // Polled while frames are drawn, as the view need not be back at once. The three distances of
  // the eye from its old place are added up, so all axes have to match.
  ASSERT_TRUE(ProcessEventsUntil([&] {
    Frame();
    const auto now = panel->CameraStateForTesting();
    return std::abs(now.eye[0] - fitted.eye[0]) + std::abs(now.eye[1] - fitted.eye[1]) +
               std::abs(now.eye[2] - fitted.eye[2]) < 1e-6;
  }));

  // The fixture's panel lives longer than the locals of this test, so it lets go of the editor
  // first. The current dispatcher is cleared last, after the test has dropped its controller.
  panel->BindToEditor(nullptr);
  controller.reset();
  Korvane::Dispatcher::SetCurrent(nullptr);
}

// The fillet started on an edge of the bracket: its radius label stands by that edge, in the
// design's unit; a click on it takes typed keys and Return sets the value; a click on a badge
// switches the mode; the label goes with the tool.
TEST_F(RenderPanelGl, StepFileFilletLabelStandsByItsEdgeTakesTypingAndItsBadgesSwitch) {
  using Korvane::Platform::AppModel::VirtualKey;
  Korvane::Testing::TemporaryFolder folder("korvane-render-tools");
  // The folder has to be known before the strings are loaded, because the badge texts checked
  // below come from them. Variable and strings are shared by the whole process, so both are put
  // back at the end.
  setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 1);
  ModelCore::Localization::Reset();
  ModelCore::Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::None);
  auto dispatcher = std::make_shared<Korvane::Platform::UI::QtDispatcher>();
  Korvane::Dispatcher::SetCurrent(dispatcher);
  ModelCore::MTAsyncQueue::InitUIDispatcher();
  auto controller = std::make_shared<ModelCore::MTEditorController>(dispatcher);
  auto app = std::make_shared<KorvaAppInterface>();
  app->SetEditorController(controller);
  auto editor = std::dynamic_pointer_cast<ModelCore::MTModelEditor>(controller->GetModelEditor());
  auto tools = std::dynamic_pointer_cast<ModelCore::MTToolsController>(controller->ToolsController());
  ASSERT_TRUE(tools);
  panel->BindToEditor(app);
  const std::filesystem::path file = KORVANE_TESTS_SOURCE_DIR "/ModelCore.UI/fixtures/bracket.step";
  controller->CreateProjectByImportingFile(folder.Path() / "project", file, "bracket.step", ModelCore::ProjectMode::Stable);
  ASSERT_TRUE(ProcessEventsUntil([&] { Frame(); return panel->DisplayedBodyCountForTesting() == 2; }));

  // An edge picked: the label stands just above its middle.
  const RenderBody body = panel->BodySource()->Bodies().front();
  TopTools_IndexedMapOfShape edges;
  // The map lists an edge shared by two faces once and counts from 1. Edge 1 here has to be the
  // edge 1 that is selected below, since the label's place is checked against this curve.
  TopExp::MapShapes(body.Shape, TopAbs_EDGE, edges);
  const BRepAdaptor_Curve curve(TopoDS::Edge(edges(1)));
  const gp_Pnt middle = curve.Value((curve.FirstParameter() + curve.LastParameter()) / 2);
  editor->GetSelection()->Select({{body.Id, ModelCore::MTBodyPartKind::Edge, 1}});
  // Selecting an edge is not enough for a label; it appears only once the tool has begun.
  EXPECT_EQ(panel->ToolLabelForTesting(), nullptr) << "no tool runs";
  tools->BeginTool({ModelCore::MTToolKind::FilletChamfer}, std::nullopt);
  ASSERT_TRUE(ProcessEventsUntil([&] { Frame(); return panel->ToolLabelForTesting() != nullptr; }));
  QPushButton* label = panel->ToolLabelForTesting();
  EXPECT_EQ(label->text(), QStringLiteral("2 mm"));
  // The edge's middle projected into the panel. No position at all would throw here and fail the
  // test.
  const QPointF anchor = panel->PanelPointForTesting(middle.X(), middle.Y(), middle.Z()).value();
  EXPECT_NEAR(label->geometry().center().x(), anchor.x(), 2.0);
  // Y grows downwards, so a bottom smaller than the anchor's y means the label is above the edge;
  // the next check keeps it within 40 pixels of it.
  EXPECT_LT(label->geometry().bottom(), anchor.y());
  EXPECT_GT(label->geometry().bottom(), anchor.y() - 40);
  // Seen over the view: the label's dark chip where the view has no such colour.
  const QImage seen = panel->grab().toImage();
  // Looks 4 pixels in from the label's left side at half its height, where its background shows
  // and not its text.
  EXPECT_LT(qGray(seen.pixel(label->geometry().topLeft() + QPoint(4, label->height() / 2))), 80);

  // Picked: the application hears of it, typed keys show in the label and Return sets them.
  std::vector<double> tapped;
  QPointF tappedAt;
  auto tappedSubscription = editor->DimensionAnnotationValueTapped.Subscribe(
      [&](ModelCore::DimensionAnnotationName name, double value, ModelCore::NumpadValueType, ModelCore::DimensionAnnotationSign,
          double centerX, double centerY, ModelCore::Unit, ModelCore::ImperialFormatType, ModelCore::DegreeFormatType) {
        EXPECT_EQ(name, ModelCore::DimensionAnnotationName::FilletRadius);
        tapped.push_back(value);
        tappedAt = QPointF(centerX, centerY);
      });
  QTest::mouseClick(label, Qt::LeftButton);
  // The click reports the value shown, 2, without waiting for the event loop.
  EXPECT_EQ(tapped, std::vector<double>{2.0});
  EXPECT_EQ(tappedAt, QPointF(label->geometry().center())) << "the label's centre in the panel";
  // Typed one after another: 3, point, 7, then Back removes the 7, and 5 follows. That leaves 3.5,
  // shown with a bar as the caret and without a unit while typing goes on.
  for (VirtualKey key : {VirtualKey::Number3, VirtualKey::OemPeriod, VirtualKey::Number7, VirtualKey::Back, VirtualKey::Number5})
    panel->ReceiveKey({.key = key, .isPressed = true});
  EXPECT_EQ(label->text(), QStringLiteral("3.5|"));
  panel->ReceiveKey({.key = VirtualKey::Enter, .isPressed = true});
  ASSERT_TRUE(ProcessEventsUntil([&] { return label->text() == QStringLiteral("3.5 mm"); }));
  // The tool may run as a side tool or as the main one, so the side tool is asked first and the
  // main one if there is none. The same choice is made again further down.
  EXPECT_EQ(tools->SideTool() ? tools->SideTool()->Commit().Values.back() : tools->MainTool()->Commit().Values.back(), 3.5);
  EXPECT_FALSE(tools->MainTool() && tools->MainTool()->Stored()) << "the label's Return only set the value";
  // A value set elsewhere while the label takes typing (the application's numpad) ends the typing.
  QTest::mouseClick(label, Qt::LeftButton);
  // Only the caret is left: typing starts from nothing, not from the 3.5 shown before.
  EXPECT_EQ(label->text(), QStringLiteral("|"));
  editor->UpdateSelectedAnnotation(4.0);
  ASSERT_TRUE(ProcessEventsUntil([&] { return label->text() == QStringLiteral("4 mm"); }));
  panel->ReceiveKey({.key = VirtualKey::Number7, .isPressed = true});
  EXPECT_EQ(label->text(), QStringLiteral("4 mm")) << "keys no longer go to the label";

  // The modes as badges to the right of the label, the edge left in sight: a click switches to the chamfer.
  std::vector<QPushButton*> badges = panel->ToolBadgesForTesting();
  // Two modes and, last, the options badge.
  ASSERT_EQ(badges.size(), 3u);
  // The options badge asks the application for its chooser at the badge; the choice reaches the tool.
  std::optional<QPointF> optionsAt;
  // The callback is kept and called later, after the event has returned, the way a chooser would
  // answer once the user has decided.
  ModelCore::FilletOptionSelectedDelegate pick;
  auto optionsSubscription = editor->FilletOptionAnnotationTapped.Subscribe(
      [&](double centerX, double centerY, ModelCore::AnnotationFilletContinuityOption continuity,
          ModelCore::AnnotationFilletCornerOption corner, ModelCore::FilletOptionSelectedDelegate callback) {
        EXPECT_EQ(continuity, ModelCore::AnnotationFilletContinuityOption::G1);
        EXPECT_EQ(corner, ModelCore::AnnotationFilletCornerOption::RollingBall);
        optionsAt = QPointF(centerX, centerY);
        pick = std::move(callback);
      });
  QTest::mouseClick(badges[2], Qt::LeftButton);
  ASSERT_TRUE(optionsAt && pick);
  EXPECT_EQ(*optionsAt, QPointF(badges[2]->geometry().center()));
  pick(ModelCore::AnnotationFilletContinuityOption::G2, ModelCore::AnnotationFilletCornerOption::Setback);
  ASSERT_TRUE(ProcessEventsUntil([&] { return panel->ToolBadgesForTesting()[2]->text().startsWith("Curvature (G2)"); }));
  badges = panel->ToolBadgesForTesting();
  EXPECT_EQ(badges[0]->text(), QStringLiteral("Fillet"));
  EXPECT_TRUE(badges[0]->isChecked());
  EXPECT_GT(badges[0]->geometry().left(), label->geometry().right());
  EXPECT_GT(badges[1]->geometry().left(), badges[0]->geometry().right());
  EXPECT_NEAR(badges[1]->geometry().center().y(), label->geometry().center().y(), 2);
  EXPECT_LT(badges[1]->geometry().bottom(), anchor.y());
  QTest::mouseClick(badges[1], Qt::LeftButton);
  // The chamfer has no options badge, so two are left, and the second is now the checked one.
  ASSERT_TRUE(ProcessEventsUntil([&] { return panel->ToolBadgesForTesting().size() == 2 && panel->ToolBadgesForTesting()[1]->isChecked(); }));
  EXPECT_FALSE(panel->ToolBadgesForTesting()[0]->isChecked());
  const auto run = tools->SideTool() ? tools->SideTool() : tools->MainTool();
  // The continuity chosen for the fillet is still set after the switch to the chamfer; changing
  // the mode must not lose it.
  EXPECT_EQ(run->Options().Continuity, ModelCore::AnnotationFilletContinuityOption::G2);
  EXPECT_EQ(run->Request().Mode, int(ModelCore::FilletChamferToolSubtype::TwoDistanceChamfer));

  // With its edge out of sight the label and badges go, and the tools hear it; they come back with it.
  std::vector<bool> onScreen;
  auto onScreenSubscription = tools->IsAnnotationOnScreenChanged.Subscribe([&](bool is) { onScreen.push_back(is); });
  // Three panel widths to the side, far enough to take the edge out of view.
  panel->SetHorizontalShift(panel->width() * 3.0, false);
  ASSERT_TRUE(ProcessEventsUntil([&] { return panel->ToolLabelForTesting() == nullptr; }));
  const std::vector<QPushButton*> hidden = panel->ToolBadgesForTesting();
  // Hidden badges may still be in the list, so visibility decides and not the count; an empty list
  // passes as well.
  EXPECT_TRUE(std::none_of(hidden.begin(), hidden.end(), [&](QPushButton* badge) { return badge->isVisibleTo(panel.get()); }));
  panel->SetHorizontalShift(0, false);
  ASSERT_TRUE(ProcessEventsUntil([&] { return panel->ToolLabelForTesting() != nullptr && onScreen.size() == 2; }));
  EXPECT_EQ(onScreen, (std::vector<bool>{false, true})) << "told through the UI dispatcher";

  // In inches the label says so; with the tool gone, so is the label.
  editor->SetWorkspaceUnit(ModelCore::Unit::Inch);
  // The value is passed in millimetres whatever unit is displayed: 25.4 mm is 1 inch.
  tools->UpdateSelectedAnnotation(25.4);
  ASSERT_TRUE(ProcessEventsUntil([&] { return label->text() == QStringLiteral("1 in"); }));
  // Dismissing needs the modality of the tool that runs: non-modal for a side tool, modal for the
  // main one.
  tools->DismissToolBasedOnModality(tools->SideTool() ? ModelCore::ToolModality::NonModal : ModelCore::ToolModality::Modal);
  ASSERT_TRUE(ProcessEventsUntil([&] { return panel->ToolLabelForTesting() == nullptr && panel->ToolBadgesForTesting().empty(); }));

  panel->BindToEditor(nullptr);
  controller.reset();
  Korvane::Dispatcher::SetCurrent(nullptr);
  ModelCore::Localization::Reset();
  unsetenv("KORVANE_ASSETS");
}

// A fillet's previewed result is drawn in its body's place until the tool ends.
TEST_F(RenderPanelGl, StepFileFilletPreviewIsDrawnInItsBodysPlace) {
  Korvane::Testing::TemporaryFolder folder("korvane-render-preview");
  auto dispatcher = std::make_shared<Korvane::Platform::UI::QtDispatcher>();
  Korvane::Dispatcher::SetCurrent(dispatcher);
  ModelCore::MTAsyncQueue::InitUIDispatcher();
  auto controller = std::make_shared<ModelCore::MTEditorController>(dispatcher);
  auto app = std::make_shared<KorvaAppInterface>();
  app->SetEditorController(controller);
  auto editor = std::dynamic_pointer_cast<ModelCore::MTModelEditor>(controller->GetModelEditor());
  auto tools = std::dynamic_pointer_cast<ModelCore::MTToolsController>(controller->ToolsController());
  panel->BindToEditor(app);
  const std::filesystem::path file = KORVANE_TESTS_SOURCE_DIR "/ModelCore.UI/fixtures/bracket.step";
  controller->CreateProjectByImportingFile(folder.Path() / "project", file, "bracket.step", ModelCore::ProjectMode::Stable);
  ASSERT_TRUE(ProcessEventsUntil([&] { Frame(); return panel->DisplayedBodyCountForTesting() == 2; }));

  const RenderBody body = panel->BodySource()->Bodies().front();
  editor->GetSelection()->Select({{body.Id, ModelCore::MTBodyPartKind::Edge, 1}});
  tools->BeginTool({ModelCore::MTToolKind::FilletChamfer}, std::nullopt);
  ASSERT_TRUE(ProcessEventsUntil([&] { Frame(); return panel->ToolLabelForTesting() != nullptr; }));
  // Taken with the edge selected and the label up, before any preview; the last comparison returns
  // to this picture.
  const QImage before = Frame();
  EXPECT_EQ(panel->PreviewShapeCountForTesting(), 0u) << "nothing previewed before a value is set";
  ASSERT_TRUE(tools->UpdateSelectedAnnotation(1));
  ASSERT_TRUE(ProcessEventsUntil([&] { Frame(); return panel->PreviewShapeCountForTesting() == 1; }));
  EXPECT_NE(Frame(), before) << "the preview is seen";
  // The count includes hidden bodies, so it stays at 2 although the preview has taken the place of
  // one.
  EXPECT_EQ(panel->DisplayedBodyCountForTesting(), 2u) << "the design's bodies are kept, one of them hidden";

  tools->DismissToolBasedOnModality(tools->SideTool() ? ModelCore::ToolModality::NonModal : ModelCore::ToolModality::Modal);
  ASSERT_TRUE(ProcessEventsUntil([&] { Frame(); return panel->PreviewShapeCountForTesting() == 0; }));
  EXPECT_EQ(Frame(), before) << "the body is drawn again as it was";

  panel->BindToEditor(nullptr);
  controller.reset();
  Korvane::Dispatcher::SetCurrent(nullptr);
}

// Isolating a picked body of the bracket draws it alone; leaving isolation draws the design as it
// was.
TEST_F(RenderPanelGl, StepFileIsolatedBodyIsDrawnAlone) {
  Korvane::Testing::TemporaryFolder folder("korvane-render-isolation");
  auto dispatcher = std::make_shared<Korvane::Platform::UI::QtDispatcher>();
  Korvane::Dispatcher::SetCurrent(dispatcher);
  ModelCore::MTAsyncQueue::InitUIDispatcher();
  auto controller = std::make_shared<ModelCore::MTEditorController>(dispatcher);
  auto app = std::make_shared<KorvaAppInterface>();
  app->SetEditorController(controller);
  auto editor = std::dynamic_pointer_cast<ModelCore::MTModelEditor>(controller->GetModelEditor());
  panel->BindToEditor(app);
  const std::filesystem::path file = KORVANE_TESTS_SOURCE_DIR "/ModelCore.UI/fixtures/bracket.step";
  controller->CreateProjectByImportingFile(folder.Path() / "project", file, "bracket.step", ModelCore::ProjectMode::Stable);
  ASSERT_TRUE(ProcessEventsUntil([&] { Frame(); return panel->DisplayedBodyCountForTesting() == 2; }));
  const QImage whole = Frame();

  editor->GetSelection()->Select({{panel->BodySource()->Bodies().front().Id, ModelCore::MTBodyPartKind::Body, 0}});
  // The picture with the body highlighted is the one to compare with from here on. Against the
  // unselected one, the highlight alone would already make a difference and the wait for the
  // isolation would end too early.
  const QImage picked = Frame();
  editor->IsolateSelection();
  ASSERT_TRUE(ProcessEventsUntil([&] { return Frame() != picked; })) << "the other body goes";
  EXPECT_EQ(panel->DisplayedBodyCountForTesting(), 2u) << "kept, one of them hidden";
  editor->ExitIsolation();
  // Leaving isolation keeps the selection, so the frame goes back to the highlighted picture; only
  // clearing the selection brings back the first one.
  ASSERT_TRUE(ProcessEventsUntil([&] { return Frame() == picked; })) << "and comes back";
  editor->GetSelection()->Clear();
  ASSERT_TRUE(ProcessEventsUntil([&] { return Frame() == whole; }));

  panel->BindToEditor(nullptr);
  controller.reset();
  Korvane::Dispatcher::SetCurrent(nullptr);
}

// A tool that hides the orientation cube (the visualization does) takes it off the view; it comes
// back as it was.
TEST_F(RenderPanelGl, TheOrientationCubeFollowsTheEditor) {
  auto dispatcher = std::make_shared<Korvane::Platform::UI::QtDispatcher>();
  Korvane::Dispatcher::SetCurrent(dispatcher);
  ModelCore::MTAsyncQueue::InitUIDispatcher();
  auto controller = std::make_shared<ModelCore::MTEditorController>(dispatcher);
  auto app = std::make_shared<KorvaAppInterface>();
  app->SetEditorController(controller);
  auto editor = std::dynamic_pointer_cast<ModelCore::MTModelEditor>(controller->GetModelEditor());
  panel->BindToEditor(app);
  const QImage shown = Frame();
  editor->SetOrientationCubeVisibility(false);
  ASSERT_TRUE(ProcessEventsUntil([&] { return Frame() != shown; })) << "the cube goes";
  const QImage hidden = Frame();
  // A square of 120 pixels in the top-right corner. The check ties the change to the place where
  // the cube stands and not just to the frame as a whole.
  const QRect corner(hidden.width() - 120, 0, 120, 120);
  EXPECT_NE(hidden.copy(corner), shown.copy(corner)) << "from the top-right corner";
  editor->SetOrientationCubeVisibility(true);
  ASSERT_TRUE(ProcessEventsUntil([&] { return Frame() == shown; })) << "and comes back";

  panel->BindToEditor(nullptr);
  controller.reset();
  Korvane::Dispatcher::SetCurrent(nullptr);
}

// The transform tool on a picked body of the bracket: the manipulator stands on that body while
// one is picked; a drag of its arrow moves the body and sets the tool's distance, the label going
// along; the manipulator goes with the tool.
TEST_F(RenderPanelGl, StepFileTransformManipulatorOnThePickedBodyADragSetsTheDistance) {
  Korvane::Testing::TemporaryFolder folder("korvane-render-manipulator");
  auto dispatcher = std::make_shared<Korvane::Platform::UI::QtDispatcher>();
  Korvane::Dispatcher::SetCurrent(dispatcher);
  ModelCore::MTAsyncQueue::InitUIDispatcher();
  auto controller = std::make_shared<ModelCore::MTEditorController>(dispatcher);
  auto app = std::make_shared<KorvaAppInterface>();
  app->SetEditorController(controller);
  auto editor = std::dynamic_pointer_cast<ModelCore::MTModelEditor>(controller->GetModelEditor());
  auto tools = std::dynamic_pointer_cast<ModelCore::MTToolsController>(controller->ToolsController());
  // Made larger before the editor is bound, which gives the drag along the arrow more room.
  panel->resize(640, 480);
  panel->BindToEditor(app);
  const std::filesystem::path file = KORVANE_TESTS_SOURCE_DIR "/ModelCore.UI/fixtures/bracket.step";
  controller->CreateProjectByImportingFile(folder.Path() / "project", file, "bracket.step", ModelCore::ProjectMode::Stable);
  ASSERT_TRUE(ProcessEventsUntil([&] { Frame(); return panel->DisplayedBodyCountForTesting() == 2; }));

  const RenderBody body = panel->BodySource()->Bodies().front();
  editor->GetSelection()->Select({{body.Id, ModelCore::MTBodyPartKind::Body, 0}});
  tools->BeginTool({ModelCore::MTToolKind::Transform}, std::nullopt);
  // Manipulator and label are both waited for, as the steps below use the two of them.
  ASSERT_TRUE(ProcessEventsUntil([&] { Frame(); return panel->HasManipulatorForTesting() && panel->ToolLabelForTesting(); }));
  EXPECT_EQ(panel->ToolLabelForTesting()->text(), QStringLiteral("10 mm"));

  // Shown over the body: the picture changes where the manipulator stands.
  editor->GetSelection()->Clear();
  ASSERT_TRUE(ProcessEventsUntil([&] { Frame(); return !panel->HasManipulatorForTesting(); })) << "no body picked";
  const QImage without = Frame();
  editor->GetSelection()->Select({{body.Id, ModelCore::MTBodyPartKind::Body, 0}});
  ASSERT_TRUE(ProcessEventsUntil([&] { Frame(); return panel->HasManipulatorForTesting(); }));
  EXPECT_NE(Frame(), without);

  // A drag along the X arrow, from its middle (the manipulator stands at the body's middle).
  Bnd_Box box;
  BRepBndLib::Add(body.Shape, box);
  // The middle of the bounding box. Any margin the box adds is the same on opposite sides, so it
  // does not move the middle.
  const gp_Pnt centre((box.CornerMin().XYZ() + box.CornerMax().XYZ()) / 2);
  const QPointF from = panel->PanelPointForTesting(centre.X(), centre.Y(), centre.Z()).value();
  // Projects the middle and a point 1 further along X; the difference is the direction in which X
  // runs on the screen, whatever the camera.
  const QPointF towardsX = panel->PanelPointForTesting(centre.X() + 1, centre.Y(), centre.Z()).value() - from;
  const QPointF unit = towardsX / std::hypot(towardsX.x(), towardsX.y());
  // Grips the arrow at 0.4 of the manipulator's size from its middle, on the X arrow and clear of
  // the centre where the axes meet.
  const QPointF grip = from + unit * (RenderPanel::kManipulatorPixels * 0.4);
  QPushButton* label = panel->ToolLabelForTesting();
  const QPoint labelBefore = label->pos();
  const QImage before = Frame();
  // Moves there with no button down and draws once, so that the arrow is already found under the
  // pointer when the press comes.
  Korvane::Testing::SendMouse(surface, QEvent::MouseMove, grip, Qt::NoButton, Qt::NoButton);
  Frame();
  Korvane::Testing::MouseDrag(surface, grip, grip + unit * 60, Qt::LeftButton, 8, [&] { Frame(); });
  ASSERT_TRUE(ProcessEventsUntil([&] { Frame(); return label->text() != QStringLiteral("10 mm"); })) << "the drag set no distance";
  const auto run = tools->SideTool() ? tools->SideTool() : tools->MainTool();
  EXPECT_GT(run->Value(), 0.0);
  EXPECT_NE(run->Value(), 10.0);
  const auto& [dx, dy, dz] = run->Options().MoveDirection;
  // The direction is close to a unit vector along +X; for a unit vector, more than 0.99 means
  // within about 8 degrees of it.
  EXPECT_GT(dx, 0.99) << "along the dragged arrow, " << dy << " " << dz;
  // Built from the tool's own value with the shared formatter, so the label and the tool cannot
  // disagree unnoticed, whatever distance the drag gave.
  EXPECT_EQ(label->text().toStdString(), ModelCore::FormatToolValue(run->Value(), ModelCore::MTToolValueUnit::Millimeter, ModelCore::Unit::Millimeter));
  EXPECT_NE(Frame(), before) << "the body moved";
  EXPECT_GT(QPointF(label->pos() - labelBefore).manhattanLength(), 20) << "the label went with the body";

  tools->DismissToolBasedOnModality(tools->SideTool() ? ModelCore::ToolModality::NonModal : ModelCore::ToolModality::Modal);
  ASSERT_TRUE(ProcessEventsUntil([&] { Frame(); return !panel->HasManipulatorForTesting(); }));

  panel->BindToEditor(nullptr);
  controller.reset();
  Korvane::Dispatcher::SetCurrent(nullptr);
}

// Colours a STEP file gives its faces come through the converter, the design document and the
// feed: the box is drawn in its faces' red, not in its solid's blue nor in the panel's grey.
TEST_F(RenderPanelGl, StepFileWithFaceColoursIsDrawnInThem) {
  Korvane::Testing::TemporaryFolder folder("korvane-render-colours");
  auto dispatcher = std::make_shared<Korvane::Platform::UI::QtDispatcher>();
  Korvane::Dispatcher::SetCurrent(dispatcher);
  ModelCore::MTAsyncQueue::InitUIDispatcher();
  auto controller = std::make_shared<ModelCore::MTEditorController>(dispatcher);
  auto app = std::make_shared<KorvaAppInterface>();
  app->SetEditorController(controller);
  panel->BindToEditor(app);

  const std::filesystem::path file = KORVANE_TESTS_SOURCE_DIR "/ModelCore.UI/fixtures/coloured-faces.step";
  controller->CreateProjectByImportingFile(folder.Path() / "project", file, "coloured-faces.step",
                                           ModelCore::ProjectMode::Stable);
  // The file holds a single box, so one displayed body means the import is complete.
  ASSERT_TRUE(ProcessEventsUntil([&] { Frame(); return panel->DisplayedBodyCountForTesting() == 1; }));
  const QImage drawn = Frame();
  const QRgb centre = drawn.pixel(drawn.width() / 2, drawn.height() / 2);
  EXPECT_TRUE(IsRed(centre)) << std::hex << centre;

  // Opened again from the saved design, the colours are still there.
  panel->BindToEditor(nullptr);
  // A new controller has nothing in memory from the import, so the colours seen next must come
  // from the project folder. It is given to the interface before the panel is bound again.
  controller = std::make_shared<ModelCore::MTEditorController>(dispatcher);
  app->SetEditorController(controller);
  panel->BindToEditor(app);
  controller->OpenProject(folder.Path() / "project", ModelCore::ProjectMode::Stable);
  ASSERT_TRUE(ProcessEventsUntil([&] { Frame(); return panel->DisplayedBodyCountForTesting() == 1; }));
  const QImage reopened = Frame();
  EXPECT_TRUE(IsRed(reopened.pixel(reopened.width() / 2, reopened.height() / 2)))
      << std::hex << reopened.pixel(reopened.width() / 2, reopened.height() / 2);

  panel->BindToEditor(nullptr);
  controller.reset();
  Korvane::Dispatcher::SetCurrent(nullptr);
}

// Moved into another window, the panel draws there, the view as it was: Qt gives it a new GL
// context, in which the viewer is built again.
TEST_F(RenderPanelGl, ReparentedIntoAnotherWindowItStillDraws) {
  QWidget first, second;
  for (QWidget* window : {&first, &second}) window->resize(400, 300);
  // The fixture owns the panel: out of the windows before they go.
  struct Unparent {
    QWidget* panel;
    ~Unparent() { panel->setParent(nullptr); }
  } unparent{panel.get()};
  panel->setParent(&first);
  panel->resize(400, 300);
  first.show();
  // Qt hides a widget when its parent changes, so it has to be shown again here and after the
  // second move.
  panel->show();
  ASSERT_TRUE(ProcessEventsUntil([&] { return first.windowHandle() && first.windowHandle()->isExposed(); }));
  panel->SetBodySource(OneRedBox());
  // Drawn once in the first window, so that a working viewer exists there before the move.
  const QImage before = Frame();
  ASSERT_TRUE(IsRed(before.pixel(before.width() / 2, before.height() / 2)));

  second.show();
  ASSERT_TRUE(ProcessEventsUntil([&] { return second.windowHandle() && second.windowHandle()->isExposed(); }));
  panel->setParent(&second);
  panel->show();
  // With the first window hidden, what is seen afterwards can only come from the second.
  first.hide();
  const QImage after = Frame();
  ASSERT_FALSE(after.isNull());
  EXPECT_TRUE(IsRed(after.pixel(after.width() / 2, after.height() / 2))) << std::hex << after.pixel(after.width() / 2, after.height() / 2);
  // What the window shows on the screen, too.
  QImage onScreen;
  // GrabFrame asks the panel, whereas this reads the window's pixels from the screen and so covers
  // the way from the GL surface to the window. The window is painted in its own time, hence the
  // repeated tries with a longer limit.
  ASSERT_TRUE(ProcessEventsUntil([&] {
    QCoreApplication::processEvents();
    onScreen = second.screen()->grabWindow(second.winId()).toImage();
    return !onScreen.isNull() && IsRed(onScreen.pixel(onScreen.width() / 2, onScreen.height() / 2));
  }, 5000));
}

}  // namespace
