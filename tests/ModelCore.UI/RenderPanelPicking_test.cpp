#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <gp_Pln.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <BRepGProp.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Pnt.hxx>

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QTest>
#include <QWindow>

#include <dlfcn.h>

#include <algorithm>
#include <functional>
#include <string>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "Core/Dispatcher.h"
#include "ModelCore.UI/RenderPanel.h"
#include "ModelCore.UI/RenderSurface.h"
#include "ModelCore/AntiAliasingQuality.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTModelEditor.h"
#include "ModelCore/MTSelectionHistory.h"
#include "ModelCore/MTViewState.h"
#include "ModelCore/Sketch/MTSketchEditor.h"
#include "Platform.UI/QtDispatcher.h"
#include "TestSupport/QtTestEnvironment.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupport/TemporaryHome.h"
#include "tests/ModelCore.UI/PanelInput.h"

namespace {

using Korvane::Testing::ProcessEventsUntil;
using ModelCore::AntiAliasingQuality;
using ModelCore::AreaSelectionFilter;
using ModelCore::AreaSelectionInputDevice;
using ModelCore::AreaSelectionLogic;
using ModelCore::MTAreaSelection;
using ModelCore::MTAreaSelectionHandlerState;
using ModelCore::MTBodyPartKind;
using ModelCore::MTSelectedPart;
using ModelCore::MTSelection;
using ModelCore::RenderBodies;
using ModelCore::RenderBody;
using ModelCore::RenderPanel;
using Kind = MTBodyPartKind;

[[maybe_unused]] void* const g_keepSoftwareDriver =
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);

RenderBody MeshedBox(gp_Pnt corner, double size, std::string id) {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(corner, size, size, size).Shape();
  BRepMesh_IncrementalMesh(box, 0.1);
  return RenderBody{std::move(id), box, 0.3, 0.5, 0.8, {}};
}

gp_Pnt Centre(const TopoDS_Shape& shape) {
  GProp_GProps props;
  if (shape.ShapeType() == TopAbs_VERTEX) return BRep_Tool::Pnt(TopoDS::Vertex(shape));
  if (shape.ShapeType() == TopAbs_EDGE)
    BRepGProp::LinearProperties(shape, props);
  else
    BRepGProp::SurfaceProperties(shape, props);
  return props.CentreOfMass();
}

// The part of `body` of `kind` whose centre is `at`.
MTSelectedPart PartAt(const RenderBody& body, Kind kind, gp_Pnt at) {
  const TopAbs_ShapeEnum type = kind == Kind::Vertex ? TopAbs_VERTEX : kind == Kind::Edge ? TopAbs_EDGE : TopAbs_FACE;
  TopTools_IndexedMapOfShape map;
  TopExp::MapShapes(body.Shape, type, map);
  for (int i = 1; i <= map.Extent(); ++i)
    if (Centre(map(i)).Distance(at) < 1e-6) return {body.Id, kind, i};
  ADD_FAILURE() << "no part there";
  return {};
}

void Mouse(QWidget* to, QEvent::Type type, QPointF at, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = {}) {
  QMouseEvent event(type, at, to->mapToGlobal(at), Qt::LeftButton, held, modifiers);
  QCoreApplication::sendEvent(to, &event);
}

class PickingGl : public ::testing::Test {
protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs GLX (run under xvfb-run)";
    panel = std::make_unique<RenderPanel>();
    ASSERT_FALSE(panel->IsHeadless());
    panel->resize(400, 300);
    panel->show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return panel->windowHandle() && panel->windowHandle()->isExposed(); }));
    surface = panel->findChild<QOpenGLWidget*>();
    ASSERT_NE(surface, nullptr);
    panel->SetSelection(selection, area);
  }

  QImage Frame() {
    QCoreApplication::processEvents();
    return panel->GrabFrame();
  }

  void Show(std::vector<RenderBody> shown) {
    bodies->SetBodies(std::move(shown));
    panel->SetBodySource(bodies);
    Frame();
    Frame();
  }

  QPointF At(gp_Pnt point) {
    const auto at = panel->PanelPointForTesting(point.X(), point.Y(), point.Z());
    EXPECT_TRUE(at.has_value());
    return at.value_or(QPointF());
  }

  void Click(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
    Mouse(surface, QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
    Mouse(surface, QEvent::MouseButtonRelease, at, Qt::NoButton, modifiers);
    Frame();
  }

  // The stand-in's editor bound to the panel, as the editor page binds it; unbound at the end.
  struct BoundEditor {
    explicit BoundEditor(RenderPanel& panel) : panel(panel) {
      Korvane::Dispatcher::SetCurrent(dispatcher);
      ModelCore::MTAsyncQueue::InitUIDispatcher();
      controller = std::make_shared<ModelCore::MTEditorController>(dispatcher);
      app->SetEditorController(controller);
      panel.BindToEditor(app);
    }
    ~BoundEditor() {
      panel.BindToEditor(nullptr);
      controller.reset();
      Korvane::Dispatcher::SetCurrent(nullptr);
    }
    RenderPanel& panel;
    std::shared_ptr<Korvane::Platform::UI::QtDispatcher> dispatcher = std::make_shared<Korvane::Platform::UI::QtDispatcher>();
    std::shared_ptr<ModelCore::KorvaAppInterface> app = std::make_shared<ModelCore::KorvaAppInterface>();
    std::shared_ptr<ModelCore::MTEditorController> controller;
  };

  std::unique_ptr<RenderPanel> panel;
  QOpenGLWidget* surface = nullptr;
  std::shared_ptr<RenderBodies> bodies = std::make_shared<RenderBodies>();
  std::shared_ptr<MTSelection> selection = std::make_shared<MTSelection>();
  std::shared_ptr<MTAreaSelection> area = std::make_shared<MTAreaSelection>();
};

// With multisampling or a scale a frame that draws the scene again draws the highlight into the scene's
// own buffer; the next frame that only moves the highlight must not show it left behind.
TEST_F(PickingGl, AtEachQualityAHighlightGoesWithThePointerAfterTheSceneIsDrawnAgain) {
  Korvane::Testing::TemporaryHome home("korvane-picking-quality");
  ModelCore::MTKorvaAppConfig::ResetForTesting();
  auto* render = dynamic_cast<ModelCore::RenderSurface*>(surface);
  ASSERT_NE(render, nullptr);
  auto settings = panel->Settings();
  struct Quality {
    AntiAliasingQuality samples;
    float scale;
  };
  std::vector<Quality> qualities{{AntiAliasingQuality::kNone, 2.0f}};
  if (settings->SupportsAntiAliasingQuality(AntiAliasingQuality::kMSAA4x))
    qualities.push_back({AntiAliasingQuality::kMSAA4x, 1.0f});
  const RenderBody box = MeshedBox(gp_Pnt(-5, -5, -5), 10, "box");
  Show({box});
  const QPointF topAt = At(gp_Pnt(0, 0, 5)), frontAt = At(gp_Pnt(0, -5, 0));
  const QPoint top = topAt.toPoint();
  const auto drawAgain = [&] {
    render->View()->Invalidate();
    return Frame();
  };
  for (const Quality& quality : qualities) {
    SCOPED_TRACE(quality.scale);
    settings->SetAntiAliasingQuality(quality.samples);
    settings->SetResolutionScale(quality.scale);
    const QRgb plain = drawAgain().pixel(top);
    Mouse(surface, QEvent::MouseMove, topAt, Qt::NoButton);
    const QRgb lit = Frame().pixel(top);
    EXPECT_NE(lit, plain);
    EXPECT_EQ(drawAgain().pixel(top), lit) << "a frame of the whole scene keeps the highlight";
    Mouse(surface, QEvent::MouseMove, frontAt, Qt::NoButton);
    EXPECT_EQ(Frame().pixel(top), plain) << "and the pointer leaving takes it away";
    Mouse(surface, QEvent::MouseMove, topAt, Qt::NoButton);
    EXPECT_EQ(Frame().pixel(top), lit);
    Mouse(surface, QEvent::MouseMove, frontAt, Qt::NoButton);
    EXPECT_EQ(drawAgain().pixel(top), plain);
  }
  settings->SetAntiAliasingQuality(AntiAliasingQuality::kNone);
  settings->SetResolutionScale(1.0f);
  ModelCore::MTKorvaAppConfig::ResetForTesting();
}

TEST_F(PickingGl, HoverLightsAndClicksSelectTheKindsAsked) {
  const RenderBody box = MeshedBox(gp_Pnt(-5, -5, -5), 10, "box");
  Show({box});
  // The default view looks from the front right, above: the top, front and right faces show.
  const gp_Pnt top(0, 0, 5), front(0, -5, 0), right(5, 0, 0);
  const QPointF topAt = At(top);

  const QImage before = Frame();
  Mouse(surface, QEvent::MouseMove, topAt, Qt::NoButton);
  const QImage hovered = Frame();
  EXPECT_NE(hovered.pixel(topAt.toPoint()), before.pixel(topAt.toPoint())) << "the face under the pointer lights up";
  Mouse(surface, QEvent::MouseMove, At(front), Qt::NoButton);
  EXPECT_EQ(Frame().pixel(topAt.toPoint()), before.pixel(topAt.toPoint())) << "and goes back when it leaves";

  Click(topAt);
  EXPECT_EQ(selection->Parts(), (std::vector<MTSelectedPart>{PartAt(box, Kind::Face, top)}));
  Click(At(front), Qt::ShiftModifier);
  EXPECT_EQ(selection->Parts(), (std::vector<MTSelectedPart>{PartAt(box, Kind::Face, top), PartAt(box, Kind::Face, front)}));
  Click(topAt, Qt::ShiftModifier);
  EXPECT_EQ(selection->Parts(), (std::vector<MTSelectedPart>{PartAt(box, Kind::Face, front)}));
  // Two clicks in quick succession on two faces are two clicks; Qt's double click takes the body.
  Click(At(right));
  EXPECT_EQ(selection->Parts(), (std::vector<MTSelectedPart>{PartAt(box, Kind::Face, right)}));
  // As Qt delivers one: press, release, press, double click, release.
  Mouse(surface, QEvent::MouseButtonPress, At(right), Qt::LeftButton);
  Mouse(surface, QEvent::MouseButtonRelease, At(right), Qt::NoButton);
  Mouse(surface, QEvent::MouseButtonPress, At(right), Qt::LeftButton);
  Mouse(surface, QEvent::MouseButtonDblClick, At(right), Qt::LeftButton);
  Mouse(surface, QEvent::MouseButtonRelease, At(right), Qt::NoButton);
  Frame();
  EXPECT_EQ(selection->Parts(), (std::vector<MTSelectedPart>{{"box", Kind::Body, 0}}));
  // As the X11 window delivers one: the double click in place of the second press.
  Click(At(right));
  Mouse(surface, QEvent::MouseButtonDblClick, At(right), Qt::LeftButton);
  Mouse(surface, QEvent::MouseButtonRelease, At(right), Qt::NoButton);
  Frame();
  EXPECT_EQ(selection->Parts(), (std::vector<MTSelectedPart>{{"box", Kind::Body, 0}}));
  // A click on empty space goes to a pen first, as on a sketch's plane: taken, it clears nothing.
  auto* render = dynamic_cast<ModelCore::RenderSurface*>(surface);
  ASSERT_NE(render, nullptr);
  int offered = 0;
  bool take = true;
  std::vector<bool> onEmptySpace;
  render->SetClickTaker([&](const gp_Pnt&, const gp_Dir&, bool empty) {
    ++offered;
    onEmptySpace.push_back(empty);
    return take;
  });
  Click({8, 290});
  EXPECT_EQ(offered, 1);
  EXPECT_EQ(selection->Parts(), (std::vector<MTSelectedPart>{{"box", Kind::Body, 0}}));
  take = false;
  // Refused, a click on empty space clears the selection.
  Click({8, 290});
  EXPECT_EQ(offered, 2);
  EXPECT_TRUE(selection->IsEmpty());
  // On the box it is offered too, as not on empty space.
  Click(At(right));
  EXPECT_EQ(onEmptySpace, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(selection->Parts(), (std::vector<MTSelectedPart>{PartAt(box, Kind::Face, right)}));
  render->SetClickTaker(nullptr);

  struct Row {
    const char* name;
    std::vector<Kind> kinds;
    gp_Pnt at;
    Kind picked;
    gp_Pnt centre;
  };
  const std::vector<Row> rows{
      {"edge between top and right", {Kind::Edge}, gp_Pnt(5, 0, 5), Kind::Edge, gp_Pnt(5, 0, 5)},
      {"corner as a vertex", {Kind::Vertex}, gp_Pnt(5, -5, 5), Kind::Vertex, gp_Pnt(5, -5, 5)},
      {"the face, edges on", {Kind::Face, Kind::Edge}, gp_Pnt(2, -1, 5), Kind::Face, top},
      {"the edge, faces on", {Kind::Face, Kind::Edge}, gp_Pnt(5, -1, 5), Kind::Edge, gp_Pnt(5, 0, 5)},
      {"the body", {Kind::Body}, gp_Pnt(2, -1, 5), Kind::Body, gp_Pnt()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    selection->SetSelectableKinds(row.kinds);
    Frame();
    Click(At(row.at));
    const MTSelectedPart expected = row.picked == Kind::Body ? MTSelectedPart{"box", Kind::Body, 0} : PartAt(box, row.picked, row.centre);
    EXPECT_EQ(selection->Parts(), (std::vector<MTSelectedPart>{expected}));
  }
  // The pen's tap selects as the mouse's click.
  selection->SetSelectableKinds({Kind::Vertex, Kind::Edge, Kind::Face});
  Korvane::Testing::SendTablet(surface, QEvent::TabletPress, topAt, Qt::LeftButton);
  Korvane::Testing::SendTablet(surface, QEvent::TabletRelease, topAt, Qt::NoButton);
  Frame();
  EXPECT_EQ(selection->Parts(), (std::vector<MTSelectedPart>{PartAt(box, Kind::Face, top)}));
}

// The parts of `body` of `kind` that an area reaching from the panel's left edge to column `end`,
// over the panel's whole height, holds wholly (inside) or touches (crossing), by where the
// parts' corners appear: the bodies are boxes, whose parts are convex.
std::vector<MTSelectedPart> PartsLeftOf(const std::function<QPointF(gp_Pnt)>& at, const RenderBody& body,
                                        Kind kind, double end, bool crossing) {
  std::vector<MTSelectedPart> parts;
  auto inside = [&](const TopoDS_Shape& shape) {
    TopTools_IndexedMapOfShape corners;
    TopExp::MapShapes(shape, TopAbs_VERTEX, corners);
    int left = 0;
    for (int i = 1; i <= corners.Extent(); ++i)
      if (at(BRep_Tool::Pnt(TopoDS::Vertex(corners(i)))).x() < end) ++left;
    return crossing ? left > 0 : left == corners.Extent();
  };
  if (kind == Kind::Body) {
    if (inside(body.Shape)) parts.push_back({body.Id, Kind::Body, 0});
    return parts;
  }
  const TopAbs_ShapeEnum type = kind == Kind::Vertex ? TopAbs_VERTEX : kind == Kind::Edge ? TopAbs_EDGE : TopAbs_FACE;
  TopTools_IndexedMapOfShape map;
  TopExp::MapShapes(body.Shape, type, map);
  for (int i = 1; i <= map.Extent(); ++i)
    if (inside(map(i))) parts.push_back({body.Id, kind, i});
  return parts;
}

TEST_F(PickingGl, AreaFromEmptySpaceByDirectionFilterAndDevice) {
  const RenderBody left = MeshedBox(gp_Pnt(-16, -5, -5), 10, "left"), right = MeshedBox(gp_Pnt(6, -5, -5), 10, "right");
  Show({left, right});
  auto at = [&](gp_Pnt point) { return At(point); };

  // The area ends between two of the right box's corner columns, well clear of both.
  std::vector<double> columns;
  for (TopExp_Explorer corner(right.Shape, TopAbs_VERTEX); corner.More(); corner.Next())
    columns.push_back(at(BRep_Tool::Pnt(TopoDS::Vertex(corner.Current()))).x());
  std::sort(columns.begin(), columns.end());
  double end = 0, gap = 0;
  for (std::size_t i = 1; i < columns.size(); ++i)
    if (columns[i] - columns[i - 1] > gap) gap = columns[i] - columns[i - 1], end = (columns[i] + columns[i - 1]) / 2;
  ASSERT_GT(gap, 12.0);
  const double from = 6, top = 6, bottom = 294;
  for (double column : columns) ASSERT_GT(column, from + 10);

  std::vector<std::optional<MTAreaSelectionHandlerState>> states;
  auto recorded = area->StateChanged.Subscribe([&](const std::optional<MTAreaSelectionHandlerState>& s) { states.push_back(s); });

  struct Filter {
    AreaSelectionFilter filter;
    std::vector<Kind> kinds;
  };
  const std::vector<Filter> filters{{AreaSelectionFilter::AllItems, {Kind::Vertex, Kind::Edge, Kind::Face}},
                                    {AreaSelectionFilter::Bodies, {Kind::Body}},
                                    {AreaSelectionFilter::Faces, {Kind::Face}},
                                    {AreaSelectionFilter::Edges, {Kind::Edge}},
                                    {AreaSelectionFilter::SketchEdges, {}},  // the boxes are no sketch's
                                    {AreaSelectionFilter::Points, {Kind::Vertex}}};
  for (const bool pen : {false, true}) {
    for (const bool crossing : {false, true}) {
      for (const Filter& filter : filters) {
        SCOPED_TRACE(std::string(pen ? "pen " : "mouse ") + (crossing ? "right to left " : "left to right ") +
                     std::to_string(static_cast<int>(filter.filter)));
        selection->Clear();
        area->SetFilter(filter.filter);
        states.clear();
        // Left to right starts at the left edge, right to left at the end column.
        const QPointF start(crossing ? end : from, top), corner(crossing ? from : end, bottom);
        if (pen) {
          // A lasso around the same rectangle, setting out along its top.
          const QPointF path[] = {start, QPointF(corner.x(), top), corner, QPointF(start.x(), bottom), start + QPointF(0, 2)};
          Korvane::Testing::SendTablet(surface, QEvent::TabletPress, path[0], Qt::LeftButton);
          for (int leg = 1; leg < 5; ++leg)
            for (int step = 1; step <= 6; ++step)
              Korvane::Testing::SendTablet(surface, QEvent::TabletMove, path[leg - 1] + (path[leg] - path[leg - 1]) * (step / 6.0),
                                           Qt::LeftButton);
          Korvane::Testing::SendTablet(surface, QEvent::TabletRelease, path[4], Qt::NoButton);
        } else {
          Korvane::Testing::MouseDrag(surface, start, corner, Qt::LeftButton, 6, [&] { Frame(); });
        }
        Frame();
        std::vector<MTSelectedPart> expected;
        for (const RenderBody* body : {&left, &right})
          for (Kind kind : filter.kinds) {
            auto parts = PartsLeftOf(at, *body, kind, end, crossing);
            expected.insert(expected.end(), parts.begin(), parts.end());
          }
        std::sort(expected.begin(), expected.end());
        std::vector<MTSelectedPart> got = selection->Parts();
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
        EXPECT_EQ(expected.empty(), filter.filter == AreaSelectionFilter::SketchEdges) << "the area holds parts of each kind asked";
        // Its state: begun undecided with the filter and device, its logic, then none.
        ASSERT_GE(states.size(), 3u);
        ASSERT_TRUE(states.front().has_value());
        EXPECT_EQ(states.front()->InputDevice, pen ? AreaSelectionInputDevice::Pen : AreaSelectionInputDevice::Mouse);
        EXPECT_EQ(states.front()->ActiveFilter, filter.filter);
        ASSERT_TRUE(states[states.size() - 2].has_value());
        EXPECT_EQ(states[states.size() - 2]->Logic, crossing ? AreaSelectionLogic::Crossing : AreaSelectionLogic::Included);
        EXPECT_FALSE(states.back().has_value());
      }
    }
  }
  // A drag from a body orbits and selects nothing.
  selection->Clear();
  const auto camera = panel->CameraStateForTesting();
  Korvane::Testing::MouseDrag(surface, At(gp_Pnt(-11, 0, 5)), At(gp_Pnt(-11, 0, 5)) + QPointF(60, 10), Qt::LeftButton, 6,
                              [&] { Frame(); });
  Frame();
  EXPECT_TRUE(selection->IsEmpty());
  EXPECT_NE(panel->CameraStateForTesting().eye[0], camera.eye[0]);
}

// A see-through body (a construction plane) stays see-through while it is lit under the pointer:
// what lies behind it still shows.
TEST_F(PickingGl, ASeeThroughPlaneLitUnderThePointerStillShowsWhatIsBehindIt) {
  TopoDS_Shape square = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 8), gp::DZ()), -20, 20, -20, 20).Face();
  BRepMesh_IncrementalMesh(square, 0.1);
  RenderBody plane{"construction:0", square, 0.95, 0.7, 0.35, {}};
  plane.Transparency = 0.7;
  Show({MeshedBox(gp_Pnt(-5, -5, -5), 10, "box"), plane});
  const QPointF overBox = At(gp_Pnt(0, 0, 8)), overNothing = At(gp_Pnt(16, 16, 8));
  Mouse(surface, QEvent::MouseMove, overBox, Qt::NoButton);
  const QImage hovered = Frame();
  auto* drawn = dynamic_cast<ModelCore::RenderSurface*>(surface);
  ASSERT_TRUE(drawn && drawn->PickBodyAt(overBox) == std::optional<std::string>("construction:0")) << "the plane is in front";
  EXPECT_NE(hovered.pixel(overBox.toPoint()), hovered.pixel(overNothing.toPoint()))
      << "the box shows through the lit plane";
}

// A sketch's constraint glyphs stand beside their places, side by side where they share one, and
// are picked by a click, a Shift click and an area of their filter, while the kinds offer them.
TEST_F(PickingGl, ConstraintGlyphsArePickedWhereTheyAreDrawn) {
  // The view frames both boxes; the first two glyphs stand in the empty space between them.
  Show({MeshedBox(gp_Pnt(-5, -5, -5), 10, "sketch:0"), MeshedBox(gp_Pnt(40, 40, 40), 2, "far")});
  auto* drawn = dynamic_cast<ModelCore::RenderSurface*>(surface);
  ASSERT_NE(drawn, nullptr);
  using Glyph = ModelCore::RenderSurface::ConstraintGlyph;
  drawn->SetConstraintGlyphs("sketch:0", {Glyph{gp_Pnt(20, 20, 20), "H", 4, 0}, Glyph{gp_Pnt(20, 20, 20), "30 mm", 9, 1},
                                          Glyph{gp_Pnt(5, 5, -5), "=", 2, 0}});
  Frame();
  const std::vector<QRectF> rects = drawn->ConstraintGlyphRects();
  ASSERT_EQ(rects.size(), 3u);
  // Up and right of its place, the second of the place after the first.
  const QPointF place = At(gp_Pnt(20, 20, 20));
  EXPECT_GT(rects[0].left(), place.x());
  EXPECT_LT(rects[0].bottom(), place.y());
  EXPECT_GT(rects[1].left(), rects[0].right());
  EXPECT_DOUBLE_EQ(rects[1].top(), rects[0].top());
  EXPECT_GT(rects[1].width(), rects[0].width()) << "a value is wider than a letter";

  const MTSelectedPart h{"sketch:0", Kind::Constraint, 4}, length{"sketch:0", Kind::Constraint, 9},
      equal{"sketch:0", Kind::Constraint, 2};
  Click(rects[1].center());
  EXPECT_EQ(selection->Parts(), (std::vector<MTSelectedPart>{length}));
  Click(rects[2].center(), Qt::ShiftModifier);
  EXPECT_EQ(selection->Parts(), (std::vector<MTSelectedPart>{length, equal}));
  EXPECT_EQ(drawn->PickPartAt(rects[0].center()), std::optional<MTSelectedPart>(h));

  // An area of the constraints' filter around the first two takes those alone.
  area->SetFilter(AreaSelectionFilter::Constraints);
  const QPointF from = rects[0].topLeft() - QPointF(8, 8), to = rects[1].bottomRight() + QPointF(8, 8);
  ASSERT_FALSE(drawn->PickBodyAt(from)) << "the area starts in empty space";
  Korvane::Testing::MouseDrag(surface, from, to, Qt::LeftButton, 6, [&] { Frame(); });
  Frame();
  EXPECT_EQ(selection->Parts(), (std::vector<MTSelectedPart>{h, length}));
  area->SetFilter(AreaSelectionFilter::AllItems);

  // A tool that picks faces only passes through the glyphs.
  selection->SetSelectableKinds({Kind::Face});
  Click(rects[2].center());
  for (const MTSelectedPart& part : selection->Parts()) EXPECT_NE(part.Kind, Kind::Constraint);
  selection->SetSelectableKinds(MTSelection::DefaultSelectableKinds());
  drawn->SetConstraintGlyphs({}, {});
  EXPECT_TRUE(drawn->ConstraintGlyphRects().empty());
}

// A feed that changes one body of many displays that one again; the rest keep their presentation.
TEST_F(PickingGl, AChangeOfOneBodyRedisplaysThatOneOnly) {
  std::vector<RenderBody> many;
  for (int i = 0; i < 501; ++i) many.push_back(MeshedBox(gp_Pnt((i % 25) * 3.0, (i / 25) * 3.0, 0), 2, "b" + std::to_string(i)));
  Show(many);
  EXPECT_EQ(panel->RedisplayedBodyCountForTesting(), 501u);
  selection->Select({{"b7", Kind::Face, 2}, {"b8", Kind::Face, 1}});

  many[7] = MeshedBox(gp_Pnt(7 * 3.0, 0, 0), 2.5, "b7");
  Show(many);
  EXPECT_EQ(panel->DisplayedBodyCountForTesting(), 501u);
  EXPECT_EQ(panel->RedisplayedBodyCountForTesting(), 1u);
  // A body gone takes its parts out of the selection; parts of bodies kept stay.
  many.erase(many.begin() + 8);
  Show(many);
  ASSERT_TRUE(ProcessEventsUntil([&] { return selection->Parts().size() == 1; }));
  EXPECT_EQ(selection->Parts(), (std::vector<MTSelectedPart>{{"b7", Kind::Face, 2}}));
  EXPECT_EQ(panel->RedisplayedBodyCountForTesting(), 0u);
}


// The frame that first shows new bodies comes before their parts can be picked; that is made up
// after it, or by whatever picks first. A click straight after that frame, before any other event
// ran, picks the part under it, also with the kinds changed in between; so does a pointer that
// moved before the bodies came and lights the part under it in that first frame.
TEST_F(PickingGl, PartsPickedStraightAfterTheFirstFrameOfNewBodies) {
  struct Row {
    const char* name;
    std::optional<std::vector<Kind>> kindsAfterTheFrame;
    gp_Pnt at;
    Kind picked;
    gp_Pnt centre;
  };
  const std::vector<Row> rows{
      {"a face with the kinds shown with", std::nullopt, gp_Pnt(0, 0, 5), Kind::Face, gp_Pnt(0, 0, 5)},
      {"an edge with the kinds changed", std::vector<Kind>{Kind::Edge}, gp_Pnt(5, 0, 5), Kind::Edge, gp_Pnt(5, 0, 5)},
  };
  int shown = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    selection->Clear();
    selection->SetSelectableKinds(MTSelection::DefaultSelectableKinds());
    // A body of its own each time, so that it is displayed anew.
    const RenderBody box = MeshedBox(gp_Pnt(-5, -5, -5), 10, "box" + std::to_string(shown++));
    bodies->SetBodies({box});
    panel->SetBodySource(bodies);
    panel->GrabFrame();
    if (row.kindsAfterTheFrame) selection->SetSelectableKinds(*row.kindsAfterTheFrame);
    const QPointF at = At(row.at);
    Mouse(surface, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Mouse(surface, QEvent::MouseButtonRelease, at, Qt::NoButton);
    panel->GrabFrame();
    EXPECT_EQ(selection->Parts(), (std::vector<MTSelectedPart>{PartAt(box, row.picked, row.centre)}));
  }

  // The pointer rests on the top face while the next bodies come.
  selection->Clear();
  selection->SetSelectableKinds(MTSelection::DefaultSelectableKinds());
  const RenderBody box = MeshedBox(gp_Pnt(-5, -5, -5), 10, "box" + std::to_string(shown++));
  const QPointF topAt = At(gp_Pnt(0, 0, 5));
  bodies->SetBodies({});
  const QImage empty = Frame();
  Mouse(surface, QEvent::MouseMove, topAt, Qt::NoButton);
  bodies->SetBodies({box});
  const QImage lit = panel->GrabFrame();
  bodies->SetBodies({});
  Frame();
  bodies->SetBodies({MeshedBox(gp_Pnt(-5, -5, -5), 10, "box" + std::to_string(shown++))});
  Mouse(surface, QEvent::MouseMove, QPointF(2, 2), Qt::NoButton);
  const QImage unlit = Frame();
  EXPECT_NE(lit.pixel(topAt.toPoint()), empty.pixel(topAt.toPoint())) << "the body is drawn";
  EXPECT_NE(lit.pixel(topAt.toPoint()), unlit.pixel(topAt.toPoint())) << "the face under the pointer lights up";
}
// The packaged bracket opened in the editor: a real click (through the window system) on its
// plate's top selects that face in the model editor's selection.
TEST_F(PickingGl, StepBracketClickOnThePlateTopSelectsThatFace) {
  Korvane::Testing::TemporaryFolder folder("korvane-render-pick");
  BoundEditor bound(*panel);
  const auto& controller = bound.controller;
  auto editor = std::dynamic_pointer_cast<ModelCore::MTModelEditor>(controller->GetModelEditor());
  std::vector<bool> reported;
  auto hasSelection = editor->HasSelectionChanged.Subscribe([&](bool has, bool, bool) { reported.push_back(has); });

  const std::filesystem::path file = KORVANE_TESTS_SOURCE_DIR "/ModelCore.UI/fixtures/bracket.step";
  controller->CreateProjectByImportingFile(folder.Path() / "project", file, "bracket.step", ModelCore::ProjectMode::Stable);
  ASSERT_TRUE(ProcessEventsUntil([&] { Frame(); return panel->DisplayedBodyCountForTesting() == 2; }));
  Frame();

  // The plate's top: the largest face looking up.
  const std::vector<RenderBody>& shown = panel->BodySource()->Bodies();
  std::optional<MTSelectedPart> plateTop;
  gp_Pnt inside;
  double largest = 0;
  for (const RenderBody& body : shown) {
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(body.Shape, TopAbs_FACE, faces);
    for (int i = 1; i <= faces.Extent(); ++i) {
      GProp_GProps props;
      BRepGProp::SurfaceProperties(faces(i), props);
      TopLoc_Location location;
      const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(TopoDS::Face(faces(i)), location);
      if (mesh.IsNull() || props.Mass() <= largest) continue;
      // Looking up: the face's mesh faces +Z. The point clicked: the middle of one of the mesh's
      // triangles, 2 mm inside the face's edges, as far to the front right (towards the camera,
      // clear of the upright on the plate) as there is one.
      const auto corner = [&](int triangle, int k) {
        int n[3];
        mesh->Triangle(triangle).Get(n[0], n[1], n[2]);
        return mesh->Node(n[k]).Transformed(location.Transformation());
      };
      gp_Vec normal = gp_Vec(corner(1, 0), corner(1, 1)).Crossed(gp_Vec(corner(1, 0), corner(1, 2)));
      if (faces(i).Orientation() == TopAbs_REVERSED) normal.Reverse();
      if (normal.Magnitude() < 1e-12 || normal.Normalized().Z() < 0.999) continue;
      largest = props.Mass();
      plateTop = MTSelectedPart{body.Id, Kind::Face, i};
      TopoDS_Compound edges;
      BRep_Builder builder;
      builder.MakeCompound(edges);
      for (TopExp_Explorer edge(faces(i), TopAbs_EDGE); edge.More(); edge.Next()) builder.Add(edges, edge.Current());
      double best = -1e300;
      for (int t = 1; t <= mesh->NbTriangles(); ++t) {
        const gp_Pnt middle((corner(t, 0).XYZ() + corner(t, 1).XYZ() + corner(t, 2).XYZ()) / 3);
        if (middle.X() - middle.Y() <= best) continue;
        BRepExtrema_DistShapeShape distance(BRepBuilderAPI_MakeVertex(middle).Vertex(), edges);
        if (distance.IsDone() && distance.Value() >= 2.0) best = middle.X() - middle.Y(), inside = middle;
      }
    }
  }
  ASSERT_TRUE(plateTop.has_value());
  const QPoint target = At(inside).toPoint();
  QTest::mouseMove(surface->windowHandle() ? surface->windowHandle() : panel->windowHandle(), surface->mapTo(panel->window(), target));
  QTest::mouseClick(panel->windowHandle(), Qt::LeftButton, {}, surface->mapTo(panel->window(), target));
  ASSERT_TRUE(ProcessEventsUntil([&] { Frame(); return !editor->GetSelection()->IsEmpty(); }));
  EXPECT_EQ(editor->GetSelection()->Parts(), (std::vector<MTSelectedPart>{*plateTop}));
  EXPECT_EQ(reported, (std::vector<bool>{true}));
}

// In an empty design a sketch begun waits for a plane; a click on the empty ground gives it the
// ground's plane, and the sketch is on.
TEST_F(PickingGl, AClickOnTheEmptyGroundStartsTheSketchThere) {
  Korvane::Testing::TemporaryFolder folder("korvane-render-sketch");
  BoundEditor bound(*panel);
  const auto& controller = bound.controller;
  std::filesystem::create_directories(folder.Path() / "project");
  bool created = false;
  auto newDesign = controller->NewWorkspaceCreated.Subscribe([&] { created = true; });
  controller->CreateProject(folder.Path() / "project", ModelCore::ProjectMode::Stable);
  ASSERT_TRUE(ProcessEventsUntil([&] { Frame(); return created; }));
  const auto sketches = controller->SketchEditor();
  sketches->SetPen(ModelCore::SketchPen::RectangleDiagonalPen);
  ASSERT_EQ(sketches->State(), ModelCore::SketchState::WaitingForPlane);

  Click({200, 200});
  ASSERT_TRUE(ProcessEventsUntil([&] { Frame(); return sketches->State() == ModelCore::SketchState::On; }));
  ASSERT_TRUE(sketches->Sketch());
  EXPECT_TRUE(sketches->Sketch()->Plane().Direction().IsParallel(gp::DZ(), 1e-9));
  EXPECT_NEAR(sketches->Sketch()->Plane().Location().Z(), 0, 1e-9);
}

// The view state as the panel shows it, on one box in the default view.
TEST_F(PickingGl, ViewStateFieldOfViewHiddenEdgesGridPlaneAndLevel) {
  const RenderBody box = MeshedBox(gp_Pnt(-5, -5, -5), 10, "box");
  Show({box});
  auto state = std::make_shared<ModelCore::MTViewState>();
  panel->SetViewState(state);
  auto bluePixels = [&] {
    const QImage frame = Frame();
    int count = 0;
    for (int y = 0; y < frame.height(); y += 2)
      for (int x = 0; x < frame.width(); x += 2)
        if (qBlue(frame.pixel(x, y)) > qRed(frame.pixel(x, y)) + 40) ++count;
    return count;
  };
  // A wider angle from the same eye shows the box smaller.
  state->SetFieldOfView(20);
  const int narrow = bluePixels();
  state->SetFieldOfView(90);
  EXPECT_LT(bluePixels() * 2, narrow);
  state->SetFieldOfView(45);

  // The back edge behind the box's middle shows only with hidden edges on.
  const QPoint back = At(gp_Pnt(-5, 5, 0)).toPoint();
  auto differsNear = [&](const QImage& a, const QImage& b) {
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx)
        if (a.pixel(back + QPoint(dx, dy)) != b.pixel(back + QPoint(dx, dy))) return true;
    return false;
  };
  const QImage without = Frame();
  state->SetHiddenEdgesVisibility(true);
  const QImage with = Frame();
  EXPECT_NE(with, without);
  EXPECT_TRUE(differsNear(with, without));
  state->SetHiddenEdgesVisibility(false);
  EXPECT_EQ(Frame(), without);

  // The grid moves to another plane.
  const QImage onGround = Frame();
  state->SetGridPlane(ModelCore::BasePlane::YZ);
  EXPECT_NE(Frame(), onGround);

  // Rolled by an orbit, the camera is levelled with the grid plane: its normal points up.
  Korvane::Testing::MouseDrag(surface, At(gp_Pnt(0, 0, 5)), At(gp_Pnt(0, 0, 5)) + QPointF(40, 60), Qt::LeftButton, 6, [&] { Frame(); });
  state->AlignToGridPlane(false);
  Frame();
  const auto camera = panel->CameraStateForTesting();
  const gp_Vec up(camera.up[0], camera.up[1], camera.up[2]);
  const gp_Vec direction(gp_Pnt(camera.eye[0], camera.eye[1], camera.eye[2]), gp_Pnt(camera.center[0], camera.center[1], camera.center[2]));
  EXPECT_NEAR(up.Dot(direction.Crossed(gp_Vec(1, 0, 0))), 0.0, 1e-6);
  EXPECT_GT(up.X(), 0.0);
}

TEST_F(PickingGl, ZebraStripesTheBodiesInEitherDirectionAndGoesAway) {
  // A ball: the bands bend over its curved face.
  TopoDS_Shape ball = BRepPrimAPI_MakeSphere(6).Shape();
  BRepMesh_IncrementalMesh(ball, 0.05);
  Show({RenderBody{"ball", ball, 0.3, 0.5, 0.8, {}}});
  const QImage plain = Frame();
  // The ball's front, around the middle of the picture.
  const QPoint middle = At(gp_Pnt(0, 0, 0)).toPoint();
  auto levelsNearMiddle = [&](const QImage& frame) {
    int dark = 0, light = 0;
    for (int dy = -20; dy <= 20; dy += 2)
      for (int dx = -20; dx <= 20; dx += 2) {
        const QRgb pixel = frame.pixel(middle + QPoint(dx, dy));
        if (qGray(pixel) < 70) ++dark;
        if (qGray(pixel) > 200) ++light;
      }
    return std::pair(dark, light);
  };
  const auto [plainDark, plainLight] = levelsNearMiddle(plain);
  EXPECT_EQ(plainDark, 0) << "a shaded ball has no black bands";

  panel->SetZebra(true, false);
  const QImage vertical = Frame();
  const auto [dark, light] = levelsNearMiddle(vertical);
  EXPECT_GT(dark, 10);
  EXPECT_GT(light, 10);
  panel->SetZebra(true, true);
  EXPECT_NE(Frame(), vertical);
  panel->SetZebra(false, true);
  EXPECT_EQ(Frame(), plain);
}

}  // namespace
