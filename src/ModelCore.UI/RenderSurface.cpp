#include "ModelCore.UI/RenderSurface.h"

#include "Core/Memory.h"
#include "ModelCore.UI/RenderPanel.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTSelectionHistory.h"
#include "ModelCore/Sketch/MTSketch.h"

#include <Aspect_DisplayConnection.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <Aspect_NeutralWindow.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS.hxx>
#include <Graphic3d_Camera.hxx>
#include <Graphic3d_TextureEnv.hxx>
#include <Image_PixMap.hxx>
#include <Graphic3d_ArrayOfSegments.hxx>
#include <Graphic3d_Group.hxx>
#include <Graphic3d_TransformPers.hxx>
#include <Graphic3d_ZLayerSettings.hxx>
#include <Image_AlienPixMap.hxx>
#include <OpenGl_ArbFBO.hxx>
#include <OpenGl_Context.hxx>
#include <OpenGl_FrameBuffer.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <OpenGl_View.hxx>
#include <OpenGl_Window.hxx>
#include <AIS_ColoredShape.hxx>
#include <SelectMgr_SelectionManager.hxx>
#include <StdSelect_ViewerSelector3d.hxx>
#include <StdSelect_BRepOwner.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <Prs3d_Drawer.hxx>
#include <Prs3d_IsoAspect.hxx>
#include <Prs3d_LineAspect.hxx>
#include <Prs3d_PointAspect.hxx>
#include <Prs3d_ShadingAspect.hxx>
#include <Quantity_Color.hxx>
#include <Standard_Failure.hxx>
#include <StdPrs_ShadedShape.hxx>
#include <V3d_ImageDumpOptions.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPointer>
#include <QTimer>
#include <QSurfaceFormat>
#include <QWheelEvent>

#include <algorithm>
#include <unordered_map>
#include <cmath>
#include <utility>

#include <spdlog/spdlog.h>

namespace ModelCore {
namespace {

using Korvane::Platform::AppModel::PointerAction;
using Korvane::Platform::AppModel::PointerButtons;
using Korvane::Platform::AppModel::PointerDeviceType;
using Korvane::Platform::AppModel::PointerEvent;

constexpr double kCubeSize = 48.0;
constexpr int kCubeMargin = 80;  // from the top-right corner to the cube's centre

// The view's background, top and bottom, and the grid's lines, in both themes.
struct Theme {
  Quantity_Color top, bottom, grid;
};
const Theme kLight{Quantity_Color(0.95, 0.96, 0.97, Quantity_TOC_sRGB), Quantity_Color(0.80, 0.83, 0.87, Quantity_TOC_sRGB),
                   Quantity_Color(0.70, 0.73, 0.78, Quantity_TOC_sRGB)};
const Theme kDark{Quantity_Color(0.20, 0.21, 0.23, Quantity_TOC_sRGB), Quantity_Color(0.10, 0.11, 0.12, Quantity_TOC_sRGB),
                  Quantity_Color(0.30, 0.32, 0.36, Quantity_TOC_sRGB)};
const Quantity_Color kSectionCapColor(0.55, 0.60, 0.68, Quantity_TOC_sRGB);

// Qt's framebuffer object, as OpenCASCADE binds it. Qt's FBO is not sRGB, while OpenCASCADE
// writes linear colours expecting sRGB conversion: switching conversion on here keeps colours
// from coming out dark.
class QtFrameBuffer : public OpenGl_FrameBuffer {
  DEFINE_STANDARD_RTTI_INLINE(QtFrameBuffer, OpenGl_FrameBuffer)
public:
  void BindBuffer(const Handle(OpenGl_Context)& context) override {
    OpenGl_FrameBuffer::BindBuffer(context);
    context->SetFrameBufferSRGB(true, false);
  }
  void BindDrawBuffer(const Handle(OpenGl_Context)& context) override {
    OpenGl_FrameBuffer::BindDrawBuffer(context);
    context->SetFrameBufferSRGB(true, false);
  }
};

Aspect_VKeyMouse MouseButtons(PointerButtons buttons) {
  Aspect_VKeyMouse keys = Aspect_VKeyMouse_NONE;
  if (HasButton(buttons, PointerButtons::Left)) keys |= Aspect_VKeyMouse_LeftButton;
  if (HasButton(buttons, PointerButtons::Middle)) keys |= Aspect_VKeyMouse_MiddleButton;
  if (HasButton(buttons, PointerButtons::Right)) keys |= Aspect_VKeyMouse_RightButton;
  return keys;
}

Aspect_VKeyFlags KeyFlags(Korvane::Platform::AppModel::KeyModifiers modifiers) {
  using Korvane::Platform::AppModel::KeyModifiers;
  const auto has = [modifiers](KeyModifiers flag) {
    return (static_cast<unsigned>(modifiers) & static_cast<unsigned>(flag)) != 0;
  };
  Aspect_VKeyFlags flags = Aspect_VKeyFlags_NONE;
  if (has(KeyModifiers::Shift)) flags |= Aspect_VKeyFlags_SHIFT;
  if (has(KeyModifiers::Control)) flags |= Aspect_VKeyFlags_CTRL;
  if (has(KeyModifiers::Menu)) flags |= Aspect_VKeyFlags_ALT;
  return flags;
}

// The first of 1, 2, 5 × 10^n that is at least `least`.
double NiceStep(double least) {
  if (!(least > 0) || !std::isfinite(least)) return 10.0;
  const double decade = std::pow(10.0, std::floor(std::log10(least)));
  for (double factor : {1.0, 2.0, 5.0, 10.0})
    if (decade * factor >= least * (1 - 1e-9)) return decade * factor;
  return decade * 10;
}

// An OpenCASCADE picture as a QImage; Row counts from the top whichever way the rows lie.
QImage ToImage(const Image_PixMap& pixels) {
  const Image_Format format = pixels.Format();
  const bool bgr = format == Image_Format_BGR || format == Image_Format_BGRA || format == Image_Format_BGR32;
  const bool threeBytes = format == Image_Format_RGB || format == Image_Format_BGR;
  if (!bgr && !threeBytes && format != Image_Format_RGBA && format != Image_Format_RGB32) return {};
  const int width = int(pixels.SizeX()), height = int(pixels.SizeY()), step = threeBytes ? 3 : 4;
  QImage image(width, height, QImage::Format_RGB32);
  for (int row = 0; row < height; ++row) {
    const auto* source = pixels.Row(Standard_Size(row));
    auto* target = reinterpret_cast<QRgb*>(image.scanLine(row));
    for (int column = 0; column < width; ++column, source += step)
      target[column] = qRgb(source[bgr ? 2 : 0], source[1], source[bgr ? 0 : 2]);
  }
  return image;
}

// The picture's own alpha from the same view over black and over white: what the background
// shows through has the difference of the two.
QImage Matte(const QImage& overBlack, const QImage& overWhite) {
  QImage result(overBlack.size(), QImage::Format_ARGB32_Premultiplied);
  for (int row = 0; row < result.height(); ++row) {
    const auto* black = reinterpret_cast<const QRgb*>(overBlack.constScanLine(row));
    const auto* white = reinterpret_cast<const QRgb*>(overWhite.constScanLine(row));
    auto* target = reinterpret_cast<QRgb*>(result.scanLine(row));
    for (int column = 0; column < result.width(); ++column) {
      const QRgb b = black[column], w = white[column];
      const int through = std::max({qRed(w) - qRed(b), qGreen(w) - qGreen(b), qBlue(w) - qBlue(b), 0});
      const int alpha = 255 - through;
      // Over black the colour is already premultiplied by its alpha.
      target[column] = qRgba(std::min(qRed(b), alpha), std::min(qGreen(b), alpha), std::min(qBlue(b), alpha), alpha);
    }
  }
  return result;
}

}  // namespace

// A shown body. Drawn as usual it leaves its faces' boundaries to FaceBoundaries; lit as a whole
// (highlighted in this mode) it draws them itself, in the highlight's colour as before.
class RenderSurface::BodyShape : public AIS_ColoredShape {
public:
  static constexpr Standard_Integer kShadedWithBoundaries = 3;
  using AIS_ColoredShape::AIS_ColoredShape;
  Standard_Boolean AcceptDisplayMode(const Standard_Integer mode) const override {
    return mode == kShadedWithBoundaries || AIS_ColoredShape::AcceptDisplayMode(mode);
  }

protected:
  void Compute(const Handle(PrsMgr_PresentationManager)& manager, const Handle(Prs3d_Presentation)& presentation,
               const Standard_Integer mode) override {
    if (mode != kShadedWithBoundaries) return AIS_ColoredShape::Compute(manager, presentation, mode);
    const bool own = myDrawer->HasOwnFaceBoundaryDraw(), drawn = myDrawer->FaceBoundaryDraw();
    myDrawer->SetFaceBoundaryDraw(true);
    AIS_ColoredShape::Compute(manager, presentation, AIS_Shaded);
    if (own) myDrawer->SetFaceBoundaryDraw(drawn);
    else myDrawer->UnsetOwnFaceBoundaryDraw();
  }
};

// The faces' boundaries of a run of bodies that leave them to it, an array for each of their line
// aspects (a body's boundaries take its colour): a draw call or a few for the run instead of one a
// body. Not picked.
class RenderSurface::FaceBoundaries : public AIS_InteractiveObject {
public:
  using Lines = std::vector<std::pair<Handle(Graphic3d_Aspects), Handle(Graphic3d_ArrayOfSegments)>>;
  explicit FaceBoundaries(Lines lines) : _lines(std::move(lines)) {}

protected:
  void Compute(const Handle(PrsMgr_PresentationManager)&, const Handle(Prs3d_Presentation)& presentation,
               const Standard_Integer) override {
    for (const auto& [aspect, segments] : _lines) {
      const Handle(Graphic3d_Group) group = presentation->NewGroup();
      group->SetGroupPrimitivesAspect(aspect);
      group->AddPrimitiveArray(segments);
    }
  }
  void ComputeSelection(const Handle(SelectMgr_Selection)&, const Standard_Integer) override {}

private:
  Lines _lines;
};

namespace {
// `parts` in one array of segments.
Handle(Graphic3d_ArrayOfSegments) Joined(const std::vector<Handle(Graphic3d_ArrayOfSegments)>& parts) {
  int vertices = 0, edges = 0;
  for (const Handle(Graphic3d_ArrayOfSegments)& part : parts) {
    vertices += part->VertexNumber();
    edges += part->EdgeNumber() > 0 ? part->EdgeNumber() : part->VertexNumber();
  }
  Handle(Graphic3d_ArrayOfSegments) lines = new Graphic3d_ArrayOfSegments(vertices, edges);
  for (const Handle(Graphic3d_ArrayOfSegments)& part : parts) {
    const int offset = lines->VertexNumber();
    for (int i = 1; i <= part->VertexNumber(); ++i) lines->AddVertex(part->Vertice(i));
    if (part->EdgeNumber() > 0)
      for (int i = 1; i <= part->EdgeNumber(); ++i) lines->AddEdge(offset + part->Edge(i));
    else
      for (int i = 1; i <= part->VertexNumber(); ++i) lines->AddEdge(offset + i);
  }
  return lines;
}
}  // namespace

RenderSurface* RenderSurface::Create(QWidget* parent) {
  // OpenCASCADE speaks GLX: other platforms (offscreen above all) have no GL it can share.
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) return nullptr;
  auto* surface = new RenderSurface(parent);
  if (surface->CreateViewer()) return surface;
  delete surface;
  return nullptr;
}

RenderSurface::RenderSurface(QWidget* parent) : QOpenGLWidget(parent) {
  QSurfaceFormat surfaceFormat = format();
  surfaceFormat.setDepthBufferSize(24);
  surfaceFormat.setStencilBufferSize(8);  // capping of the section view
  setFormat(surfaceFormat);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_AcceptTouchEvents);
  setAttribute(Qt::WA_TabletTracking);
  // Double clicks are Qt's (NoteDoubleClick): the controller's own count would take two quick
  // single clicks on two faces for one.
  SetMouseDoubleClickInterval(0.0);
}

RenderSurface::~RenderSurface() {
  // QOpenGLWidget destroys its context after this part of the object is gone.
  disconnect(_contextGoing);
  ReleaseViewer();
}

bool RenderSurface::CreateViewer() {
  try {
    _display = new Aspect_DisplayConnection();
    Handle(OpenGl_GraphicDriver) driver = new OpenGl_GraphicDriver(_display, false);
    // Qt swaps and owns the window buffer; OpenCASCADE's frames end in Qt's FBO.
    driver->ChangeOptions().buffersNoSwap = true;
    driver->ChangeOptions().buffersOpaqueAlpha = true;
    driver->ChangeOptions().useSystemBuffer = false;

    _viewer = new V3d_Viewer(driver);
    _viewer->SetDefaultLights();
    _viewer->SetLightOn();
    // The grid lies behind the bodies: drawn first and leaving the depth alone, so a body below
    // the ground is not covered with its lines.
    Graphic3d_ZLayerSettings gridLayer;
    gridLayer.SetName("Grid");
    gridLayer.SetEnableDepthTest(true);
    gridLayer.SetEnableDepthWrite(false);
    gridLayer.SetClearDepth(false);
    if (!_viewer->InsertLayerBefore(_gridLayer, gridLayer, Graphic3d_ZLayerId_Default)) _gridLayer = Graphic3d_ZLayerId_Default;

    // Hidden edges are drawn over the bodies, through them.
    Graphic3d_ZLayerSettings hiddenLayer;
    hiddenLayer.SetName("HiddenEdges");
    hiddenLayer.SetEnableDepthTest(false);
    hiddenLayer.SetEnableDepthWrite(false);
    if (!_viewer->InsertLayerAfter(_hiddenEdgesLayer, hiddenLayer, Graphic3d_ZLayerId_Default)) _hiddenEdgesLayer = Graphic3d_ZLayerId_Topmost;

    _context = new AIS_InteractiveContext(_viewer);
    // Bodies come with their triangulation; the panel never meshes.
    _context->DefaultDrawer()->SetAutoTriangulation(false);
    StyleHighlights();

    _view = _viewer->CreateView();
    _view->SetImmediateUpdate(false);
    _view->SetProj(V3d_XposYnegZpos);
    ApplyTheme(false, false, Quantity_Color());

    _viewCube = new AIS_ViewCube();
    _viewCube->SetSize(kCubeSize);
    _viewCube->SetBoxColor(Quantity_Color(0.85, 0.87, 0.90, Quantity_TOC_sRGB));
    // The cube's faces name the directions; its axis letters were unreadable on the light theme.
    _viewCube->SetDrawAxes(false);
    _viewCube->SetFontHeight(12);
    SetOrientationCubeOffset(0, 0);
    _viewCube->SetViewAnimation(myViewAnimation);
    _viewCube->SetFixedAnimationLoop(false);
    _viewCube->SetAutoStartAnimation(true);

    _sectionPlane = new Graphic3d_ClipPlane();
    _sectionPlane->SetCapping(true);
    _sectionPlane->SetUseObjectMaterial(false);
    _sectionPlane->SetCappingColor(kSectionCapColor);
    UpdateGridStep();
    return true;
  } catch (const Standard_Failure& failure) {
    spdlog::warn("RenderPanel: no OpenGL viewer ({}); running headless", failure.GetMessageString());
    _context.Nullify();
    _view.Nullify();
    _viewer.Nullify();
    _viewCube.Nullify();
    _display.Nullify();
    _released = true;
    return false;
  }
}

namespace {
// The context's highlight style, as see-through as a body drawn so.
Handle(Prs3d_Drawer) SeeThrough(const Handle(Prs3d_Drawer)& style, double transparency) {
  Handle(Prs3d_Drawer) drawer = new Prs3d_Drawer();
  drawer->SetLink(style);
  drawer->SetDisplayMode(style->DisplayMode());
  drawer->SetZLayer(style->ZLayer());
  drawer->SetColor(style->Color());
  drawer->SetTransparency(static_cast<Standard_ShortReal>(transparency));
  Handle(Prs3d_ShadingAspect) shading = new Prs3d_ShadingAspect();
  shading->SetColor(style->Color());
  shading->SetTransparency(transparency);
  drawer->SetShadingAspect(shading);
  return drawer;
}
}  // namespace

void RenderSurface::StyleHighlights() {
  // A face under the pointer or selected is filled, not only outlined; edges and vertices are
  // drawn thick enough to see.
  const auto style = [this](Prs3d_TypeOfHighlight type, const Quantity_Color& color) {
    const Handle(Prs3d_Drawer)& drawer = _context->HighlightStyle(type);
    drawer->SetDisplayMode(AIS_Shaded);
    drawer->SetColor(color);
    // In the body's own layer, so that what stands in front of the part still hides it.
    drawer->SetZLayer(Graphic3d_ZLayerId_UNKNOWN);
    const Handle(Prs3d_LineAspect) line = new Prs3d_LineAspect(color, Aspect_TOL_SOLID, 3.0);
    drawer->SetWireAspect(line);
    drawer->SetFreeBoundaryAspect(line);
    drawer->SetUnFreeBoundaryAspect(line);
    drawer->SetLineAspect(line);
    drawer->SetFaceBoundaryAspect(line);
    drawer->SetPointAspect(new Prs3d_PointAspect(Aspect_TOM_BALL, color, 3.0));
  };
  const Quantity_Color hover(0.40, 0.78, 1.0, Quantity_TOC_sRGB), selected(1.0, 0.58, 0.12, Quantity_TOC_sRGB);
  style(Prs3d_TypeOfHighlight_Dynamic, hover);
  style(Prs3d_TypeOfHighlight_LocalDynamic, hover);
  style(Prs3d_TypeOfHighlight_Selected, selected);
  style(Prs3d_TypeOfHighlight_LocalSelected, selected);
  // A whole body lit is drawn with its boundaries, lit alike; its parts are drawn as they are.
  _context->HighlightStyle(Prs3d_TypeOfHighlight_Dynamic)->SetDisplayMode(BodyShape::kShadedWithBoundaries);
  _context->HighlightStyle(Prs3d_TypeOfHighlight_Selected)->SetDisplayMode(BodyShape::kShadedWithBoundaries);
}

void RenderSurface::ReleaseViewer() {
  if (_released) return;
  _released = true;
  _shapes.clear();
  _previewShown.clear();
  _previewDirty = true;
  _faceBoundaries.clear();
  _faceBoundariesDirty = true;
  _area.reset();
  _rubberBand.Nullify();
  if (!_context.IsNull()) _context->RemoveAll(false);
  _context.Nullify();
  _viewCube.Nullify();
  _grid.Nullify();
  _sectionPlane.Nullify();
  _sectionApplied = false;
  if (!_view.IsNull()) _view->Remove();
  _view.Nullify();
  _viewer.Nullify();
  // OpenCASCADE let go of the context on its own display connection: Qt takes it back before
  // that connection closes, or Qt's next makeCurrent crashes in the driver.
  makeCurrent();
  _display.Nullify();
}

void RenderSurface::OnContextAboutToBeDestroyed() {
  if (_released) return;
  _keptCamera = new Graphic3d_Camera(*_view->Camera());
  // Bodies shown come back where they were, not framed again.
  _keepCameraOnSync = !_shapes.empty();
  ReleaseViewer();
  _contextLost = true;
}

void RenderSurface::SetBodySource(const std::shared_ptr<RenderBodies>& source) {
  _source = source;
  _bodiesDirty = true;
  update();
}

void RenderSurface::FitAll() {
  _fitBox.reset();
  _fitPending = true;
  update();
}

void RenderSurface::FitTo(const std::vector<MTSelectedPart>& parts) {
  Bnd_Box box;
  for (const MTSelectedPart& part : parts)
    for (const Shown& shown : _shapes)
      if (shown.body.Id == part.BodyId)
        if (const TopoDS_Shape shape = ShapeOfPart(shown.body.Shape, part); !shape.IsNull()) BRepBndLib::Add(shape, box);
  FitAll();
  if (!box.IsVoid()) _fitBox = box;
}

void RenderSurface::ResetToDefaultView() {
  if (_released) return;
  _view->SetProj(V3d_XposYnegZpos);
  FitAll();
}

void RenderSurface::ShowView(ViewOrientation view) {
  if (_released) return;
  switch (view) {
    case ViewOrientation::Top: _view->SetProj(V3d_Zpos); break;
    case ViewOrientation::Bottom: _view->SetProj(V3d_Zneg); break;
    case ViewOrientation::Front: _view->SetProj(V3d_Yneg); break;
    case ViewOrientation::Back: _view->SetProj(V3d_Ypos); break;
    case ViewOrientation::Left: _view->SetProj(V3d_Xneg); break;
    case ViewOrientation::Right: _view->SetProj(V3d_Xpos); break;
  }
  FitAll();
}

void RenderSurface::TurnView(bool clockwise) {
  if (_released) return;
  // The picture turns clockwise as the camera turns the other way about the line of sight.
  _view->SetTwist(_view->Twist() + (clockwise ? -M_PI_2 : M_PI_2));
  _view->Invalidate();
  update();
}

void RenderSurface::SetGridStepRule(std::function<double(double viewWidth)> rule) {
  _gridStepRule = std::move(rule);
  if (!_released) UpdateGridStep();
}

void RenderSurface::SetRenderingEnabled(bool enabled) {
  if (_renderingEnabled == enabled) return;
  _renderingEnabled = enabled;
  if (enabled) update();
}

void RenderSurface::SetDarkMode(bool dark) {
  if (_darkMode == dark) return;
  _darkMode = dark;
  ApplyTheme(dark, false, Quantity_Color());
  update();
}

void RenderSurface::ApplyTheme(bool dark, bool flatBackground, const Quantity_Color& flat) {
  if (_view.IsNull()) return;
  const Theme& theme = dark ? kDark : kLight;
  if (flatBackground) {
    _view->SetBgGradientColors(flat, flat, Aspect_GradientFillMethod_None, false);
    _view->SetBackgroundColor(flat);
  } else
    _view->SetBgGradientColors(theme.top, theme.bottom, Aspect_GradientFillMethod_Vertical, false);
  if (!_grid.IsNull()) _context->SetColor(_grid, theme.grid, false);
  _view->Invalidate();
}

void RenderSurface::SetSectionView(bool enabled) {
  if (_sectionView == enabled) return;
  _sectionView = enabled;
  UpdateSectionPlane();
  update();
}

void RenderSurface::UpdateSectionPlane() {
  if (_released) return;
  Bnd_Box bounds;
  for (const Shown& shown : _shapes) {
    Bnd_Box shapeBounds;
    shown.shape->BoundingBox(shapeBounds);
    bounds.Add(shapeBounds);
  }
  // Through the middle of the design, keeping the half behind the front view's plane.
  gp_Pnt middle(0, 0, 0);
  if (!bounds.IsVoid()) {
    double xmin, ymin, zmin, xmax, ymax, zmax;
    bounds.Get(xmin, ymin, zmin, xmax, ymax, zmax);
    middle = gp_Pnt((xmin + xmax) / 2, (ymin + ymax) / 2, (zmin + zmax) / 2);
  }
  _sectionPlane->SetEquation(gp_Pln(middle, gp_Dir(0, 1, 0)));
  if (_sectionView != _sectionApplied) {
    if (_sectionView)
      _view->AddClipPlane(_sectionPlane);
    else
      _view->RemoveClipPlane(_sectionPlane);
    _sectionApplied = _sectionView;
  }
  _view->Invalidate();
}

void RenderSurface::SetHorizontalShift(double shift) {
  _wantedShift = shift;
  update();
}

void RenderSurface::SetOrientationCubeOffset(double x, double y) {
  _cubeOffset = {x, y};
  if (_viewCube.IsNull()) return;
  // Never pushed out of the panel: the cube keeps its own half width from the edge.
  const int fromRight = std::max(int(kCubeSize), int(std::lround(kCubeMargin - x)));
  const int fromTop = std::max(int(kCubeSize), int(std::lround(kCubeMargin + y)));
  _viewCube->SetTransformPersistence(new Graphic3d_TransformPers(Graphic3d_TMF_TriedronPers, Aspect_TOTP_RIGHT_UPPER,
                                                                 Graphic3d_Vec2i(fromRight, fromTop)));
  if (!_view.IsNull()) _view->Invalidate();
  update();
}

void RenderSurface::SetFieldOfView(int degrees) {
  if (_released) return;
  const Handle(Graphic3d_Camera)& camera = _view->Camera();
  camera->SetProjectionType(Graphic3d_Camera::Projection_Perspective);
  camera->SetFOVy(degrees);
  _view->Invalidate();
  update();
}

namespace {
gp_Dir NormalOf(BasePlane plane) {
  switch (plane) {
    case BasePlane::YZ: return gp::DX();
    case BasePlane::ZX: return gp::DY();
    case BasePlane::XY: break;
  }
  return gp::DZ();
}
}  // namespace

void RenderSurface::SetGridPlane(BasePlane plane) {
  if (plane == _gridPlane) return;
  _gridPlane = plane;
  if (_released || _gridStep <= 0) return;
  RebuildGrid();
  update();
}

void RenderSurface::AlignToGridPlane() {
  if (_released) return;
  const Handle(Graphic3d_Camera)& camera = _view->Camera();
  const gp_Vec normal(NormalOf(_gridPlane)), direction(camera->Direction());
  const gp_Vec up = normal - direction * normal.Dot(direction);
  // Looking along the normal there is no level: the camera stays as it is.
  if (up.Magnitude() < 1e-6) return;
  camera->SetUp(gp_Dir(up));
  _view->Invalidate();
  update();
}

void RenderSurface::LookAtPlane(const gp_Ax3& plane) {
  if (_released) return;
  const gp_Dir eye = plane.Direction(), up = plane.YDirection();
  _view->SetProj(eye.X(), eye.Y(), eye.Z());
  _view->SetUp(up.X(), up.Y(), up.Z());
  FitAll();
}

void RenderSurface::SetSketchPlane(std::optional<gp_Ax3> plane) {
  const bool same = plane.has_value() == _sketchPlane.has_value() &&
                    (!plane || (plane->Location().IsEqual(_sketchPlane->Location(), 0) &&
                                plane->Direction().IsEqual(_sketchPlane->Direction(), 0) &&
                                plane->XDirection().IsEqual(_sketchPlane->XDirection(), 0)));
  if (same) return;
  _sketchPlane = plane;
  if (_released || _gridStep <= 0) return;
  RebuildGrid();
  update();
}

gp_Dir RenderSurface::ViewDirection() const {
  return _view.IsNull() ? -gp::DZ() : _view->Camera()->Direction();
}

Handle(AIS_Shape) RenderSurface::HiddenEdgesOf(const TopoDS_Shape& body) {
  Handle(AIS_Shape) edges = new AIS_Shape(body);
  const Handle(Prs3d_Drawer)& drawer = edges->Attributes();
  const Quantity_Color color(0.35, 0.38, 0.42, Quantity_TOC_sRGB);
  const Handle(Prs3d_LineAspect) dashed = new Prs3d_LineAspect(color, Aspect_TOL_DASH, 1.0);
  drawer->SetWireAspect(dashed);
  drawer->SetFreeBoundaryAspect(dashed);
  drawer->SetUnFreeBoundaryAspect(dashed);
  drawer->SetSeenLineAspect(dashed);
  drawer->SetUIsoAspect(new Prs3d_IsoAspect(color, Aspect_TOL_DASH, 1.0, 0));
  drawer->SetVIsoAspect(new Prs3d_IsoAspect(color, Aspect_TOL_DASH, 1.0, 0));
  edges->SetZLayer(_hiddenEdgesLayer);
  _context->Display(edges, AIS_WireFrame, -1, false);
  return edges;
}

void RenderSurface::SetZebra(bool enabled, bool horizontal) {
  if (enabled == _zebra && horizontal == _zebraHorizontal) return;
  _zebra = enabled;
  _zebraHorizontal = horizontal;
  if (_released || _view.IsNull()) return;
  ApplyZebra();
  update();
}

void RenderSurface::ApplyZebra() {
  // The view's environment texture is reflected on every shaded face that has no texture of its
  // own: black and white bands make the reflection lines that show how smoothly faces meet.
  if (!_zebra) {
    _view->SetTextureEnv(Handle(Graphic3d_TextureEnv)());
  } else {
    constexpr int kSize = 256, kBand = 16;
    Handle(Image_PixMap) stripes = new Image_PixMap();
    if (!stripes->InitZero(Image_Format_RGB, kSize, kSize)) return;
    for (int row = 0; row < kSize; ++row)
      for (int column = 0; column < kSize; ++column) {
        const bool dark = (((_zebraHorizontal ? row : column) / kBand) % 2) == 0;
        const Standard_Byte level = dark ? 25 : 245;
        Image_ColorRGB& pixel = stripes->ChangeValue<Image_ColorRGB>(row, column);
        pixel.r() = pixel.g() = pixel.b() = level;
      }
    _view->SetTextureEnv(new Graphic3d_TextureEnv(stripes));
  }
  _view->Invalidate();
}

void RenderSurface::SetManipulatedBody(std::optional<std::string> bodyId) {
  if (bodyId == _manipulatedBody) return;
  _manipulatedBody = std::move(bodyId);
  if (_released) return;
  AttachManipulator();
  _view->Invalidate();
  update();
}

void RenderSurface::AttachManipulator() {
  if (!_manipulator.IsNull() && _manipulator->IsAttached()) {
    // What a drag moved goes back: a confirmed move comes as the body's new shape.
    const Handle(AIS_InteractiveObject) moved = _manipulator->Object();
    if (!moved.IsNull()) moved->SetLocalTransformation(gp_Trsf());
    _manipulator->Detach();
  }
  if (!_manipulator.IsNull() && _context->IsDisplayed(_manipulator)) _context->Remove(_manipulator, false);
  _manipulatorDragging = false;
  // The body a drag moves carries its boundaries along: it draws them itself while attached.
  for (Shown& shown : _shapes)
    if (!shown.boundaries.IsNull()) SetOwnBoundaries(shown, _manipulatedBody && shown.body.Id == *_manipulatedBody);
  if (!_manipulatedBody) return;
  for (const Shown& shown : _shapes) {
    if (shown.body.Id != *_manipulatedBody) continue;
    if (_manipulator.IsNull()) {
      _manipulator = new AIS_Manipulator();
      // The part under the pointer is the one a drag takes; scaling is no tool's.
      _manipulator->SetModeActivationOnDetection(true);
      _manipulator->SetPart(AIS_MM_Scaling, false);
      _manipulator->SetZLayer(Graphic3d_ZLayerId_Topmost);
      // As large on the screen at any zoom, large enough to take with the mouse.
      _manipulator->SetZoomPersistence(true);
      _manipulator->SetSize(float(RenderPanel::kManipulatorPixels * devicePixelRatioF()));
    }
    _manipulator->Attach(shown.shape, AIS_Manipulator::OptionsForAttach().SetAdjustPosition(true).SetAdjustSize(false));
    if (!_context->IsDisplayed(_manipulator)) _context->Display(_manipulator, false);
    return;
  }
}

void RenderSurface::OnObjectDragged(const Handle(AIS_InteractiveContext)& context, const Handle(V3d_View)& view,
                                    AIS_DragAction action) {
  // The drag's object is known once a start took it, and until its stop lets it go.
  const bool oursBefore = !_manipulator.IsNull() && myDragObject == _manipulator;
  AIS_ViewController::OnObjectDragged(context, view, action);
  if (action == AIS_DragAction_Start) {
    _manipulatorDragging = !_manipulator.IsNull() && myDragObject == _manipulator;
    return;
  }
  if (action == AIS_DragAction_Update || !oursBefore || !std::exchange(_manipulatorDragging, false)) return;
  if (_manipulator->IsAttached() && ManipulatorDragged) ManipulatorDragged(_manipulator->Object()->LocalTransformation());
}

void RenderSurface::SetPreview(std::vector<TopoDS_Shape> shapes, std::vector<std::string> hidden) {
  if (shapes.empty() && hidden.empty() && _previewShapes.empty() && _previewHidden.empty()) return;
  _previewShapes = std::move(shapes);
  _previewHidden = std::move(hidden);
  _previewDirty = true;
  update();
}

void RenderSurface::SetViewCubeVisible(bool visible) {
  if (visible == _viewCubeVisible) return;
  _viewCubeVisible = visible;
  if (_context.IsNull() || _viewCube.IsNull()) return;
  // Before the window is set up the cube is displayed there, if still wanted.
  if (!visible) _context->Erase(_viewCube, false);
  else if (!_view->Window().IsNull()) _context->Display(_viewCube, 0, 0, false);
  update();
}

void RenderSurface::SetIsolatedBodies(std::set<std::string> bodies) {
  if (bodies == _isolatedBodies) return;
  _isolatedBodies = std::move(bodies);
  _previewDirty = true;
  update();
}

void RenderSurface::ApplyPreview() {
  _previewDirty = false;
  for (const Handle(AIS_Shape)& shown : _previewShown) _context->Remove(shown, false);
  _previewShown.clear();
  bool restored = false;
  for (Shown& shown : _shapes) {
    const bool hide = std::find(_previewHidden.begin(), _previewHidden.end(), shown.body.Id) != _previewHidden.end() ||
                      (!_isolatedBodies.empty() && !_isolatedBodies.contains(shown.body.Id));
    if (hide == !_context->IsDisplayed(shown.shape)) continue;
    if (hide) {
      _context->Erase(shown.shape, false);
      if (!shown.hiddenEdges.IsNull()) _context->Erase(shown.hiddenEdges, false);
    } else {
      _context->Display(shown.shape, AIS_Shaded, shown.selectable ? 0 : -1, false);
      if (shown.selectable) ActivateKinds(shown.shape, _kinds);
      if (!shown.hiddenEdges.IsNull()) _context->Display(shown.hiddenEdges, false);
      restored = true;
    }
  }
  _faceBoundariesDirty = true;
  // A body shown again shows its selected parts again.
  if (restored) ShowSelection();
  for (const TopoDS_Shape& shape : _previewShapes) {
    Handle(AIS_Shape) preview = new AIS_Shape(shape);
    preview->SetMaterial(Graphic3d_MaterialAspect(Graphic3d_NameOfMaterial_Plastified));
    preview->SetColor(Quantity_Color(0.47, 0.68, 0.93, Quantity_TOC_sRGB));
    preview->Attributes()->SetFaceBoundaryDraw(true);
    // Meshed where it was computed.
    preview->Attributes()->SetAutoTriangulation(false);
    _context->Display(preview, AIS_Shaded, -1, false);
    _previewShown.push_back(preview);
  }
  _view->Invalidate();
}

void RenderSurface::SetHiddenEdgesVisible(bool visible) {
  if (visible == _hiddenEdges) return;
  _hiddenEdges = visible;
  if (_released) return;
  for (Shown& shown : _shapes) {
    if (visible && shown.hiddenEdges.IsNull()) shown.hiddenEdges = HiddenEdgesOf(shown.body.Shape);
    if (!visible && !shown.hiddenEdges.IsNull()) {
      _context->Remove(shown.hiddenEdges, false);
      shown.hiddenEdges.Nullify();
    }
  }
  _view->Invalidate();
  update();
}

void RenderSurface::ApplySpaceMouse(const MTSpaceMouseMotion& motion) {
  if (_released || _view->Window().IsNull()) return;
  const double seconds = (motion.PeriodMs ? motion.PeriodMs : RenderPanel::kSpaceMouseDefaultPeriodMs) / 1000.0;
  Handle(Graphic3d_Camera) camera = _view->Camera();
  const gp_Dir forward = camera->Direction();
  const gp_Dir up = camera->Up();
  const gp_Dir right = forward.Crossed(up);

  // The scene follows the cap: the camera moves and turns the other way.
  constexpr double kRadians = RenderPanel::kSpaceMouseRadiansPerUnitSecond;
  constexpr double kViewHeights = RenderPanel::kSpaceMouseViewHeightsPerUnitSecond;
  constexpr double kZoom = RenderPanel::kSpaceMouseZoomPerUnitSecond;
  const double height = camera->ViewDimensions().Y();
  const gp_Vec pan = (gp_Vec(right) * double(motion.X) + gp_Vec(up) * double(motion.Y)) * (-kViewHeights * seconds * height);
  camera->SetEyeAndCenter(camera->Eye().Translated(pan), camera->Center().Translated(pan));

  gp_Trsf turn;
  for (const auto& [axis, value] : {std::pair{right, motion.RX}, std::pair{up, motion.RY}, std::pair{forward, motion.RZ}}) {
    if (value == 0) continue;
    gp_Trsf step;
    step.SetRotation(gp_Ax1(camera->Center(), axis), -kRadians * value * seconds);
    turn = step * turn;
  }
  camera->SetEyeAndCenter(camera->Eye().Transformed(turn), camera->Center());
  camera->SetUp(camera->Up().Transformed(turn));
  if (motion.Z != 0) camera->SetScale(camera->Scale() * std::exp(kZoom * motion.Z * seconds));

  _view->Invalidate();
  update();
}

double RenderSurface::WindowPixelHeight() const {
  int width = 0, height = 0;
  _view->Window()->Size(width, height);
  return std::max(1, height);
}

Graphic3d_Vec2i RenderSurface::ToPixels(QPointF position) const {
  const qreal ratio = devicePixelRatioF();
  return Graphic3d_Vec2i(int(position.x() * ratio), int(position.y() * ratio));
}

void RenderSurface::HandlePointer(const PointerEvent& pointer) {
  if (_released) return;
  MakeSelectable();
  const Graphic3d_Vec2i point = ToPixels(QPointF(pointer.position.x, pointer.position.y));
  bool changed = false;
  if (pointer.device == PointerDeviceType::Touch) {
    // One contact orbits, two pan and zoom: AIS_ViewController's touch gestures.
    const Graphic3d_Vec2d at(point.x(), point.y());
    switch (pointer.action) {
      case PointerAction::Pressed: AddTouchPoint(pointer.id, at); changed = true; break;
      case PointerAction::Moved: UpdateTouchPoint(pointer.id, at); changed = true; break;
      case PointerAction::Released:
      case PointerAction::Cancelled:
      case PointerAction::Exited: changed = RemoveTouchPoint(pointer.id); break;
    }
  } else {
    if (HandleAreaDrag(pointer, point)) {
      update();
      return;
    }
    // The pen's tip is the left button, as the mouse's.
    const Aspect_VKeyMouse buttons = MouseButtons(pointer.buttons);
    const Aspect_VKeyFlags flags = KeyFlags(pointer.modifiers);
    switch (pointer.action) {
      case PointerAction::Pressed:
      case PointerAction::Released:
        changed = UpdateMouseButtons(point, buttons, flags, false);
        if (buttons == Aspect_VKeyMouse_NONE) _doubleClick = false;
        break;
      case PointerAction::Moved: changed = UpdateMousePosition(point, buttons, flags, false); break;
      case PointerAction::Cancelled:
      case PointerAction::Exited:
        if (PressedMouseButtons() != Aspect_VKeyMouse_NONE)
          changed = UpdateMouseButtons(point, Aspect_VKeyMouse_NONE, flags, false);
        break;
    }
  }
  if (changed) update();
}

bool RenderSurface::HandleAreaDrag(const PointerEvent& pointer, const Graphic3d_Vec2i& point) {
  if (!_area) {
    // Only a press of the left button alone, away from every body (and the cube), draws an area;
    // one on a body orbits.
    if (pointer.action != PointerAction::Pressed || pointer.buttons != PointerButtons::Left || !_selection ||
        PressedMouseButtons() != Aspect_VKeyMouse_NONE)
      return false;
    _context->MoveTo(point.x(), point.y(), _view, false);
    if (_context->HasDetected() || ConstraintGlyphAt(QPointF(pointer.position.x, pointer.position.y))) return false;
    _area = AreaDrag{pointer.device == PointerDeviceType::Pen, {point}, false};
    return true;
  }
  const bool adding = (KeyFlags(pointer.modifiers) & Aspect_VKeyFlags_SHIFT) != 0;
  switch (pointer.action) {
    case PointerAction::Pressed: return true;  // another button while drawing: ignored
    case PointerAction::Moved: {
      if (!HasButton(pointer.buttons, PointerButtons::Left)) {
        FinishAreaDrag(adding);
        return true;
      }
      const Graphic3d_Vec2i start = _area->points.front();
      const Graphic3d_Vec2i last = _area->points.size() > 1 ? _area->points.back() : start;
      const double threshold = RenderPanel::kDragThreshold * devicePixelRatioF();
      if (!_area->begun && std::hypot(point.x() - start.x(), point.y() - start.y()) < threshold) return true;
      if (_area->pen || _area->points.size() < 2) {
        if (std::hypot(point.x() - last.x(), point.y() - last.y()) >= 2 || _area->points.size() < 2) _area->points.push_back(point);
      } else {
        _area->points.back() = point;
      }
      if (!_area->begun) {
        _area->begun = true;
        if (_areaSelection) _areaSelection->Begin(_area->pen ? AreaSelectionInputDevice::Pen : AreaSelectionInputDevice::Mouse);
      }
      // To the right takes what lies inside, to the left what the area crosses: a rectangle as its
      // corner lies now, a lasso as it set out.
      const int dx = point.x() - start.x();
      AreaSelectionLogic logic = dx > 0 ? AreaSelectionLogic::Included : dx < 0 ? AreaSelectionLogic::Crossing : AreaSelectionLogic::Undecided;
      if (_area->pen) {
        if (_area->penLogic == AreaSelectionLogic::Undecided) _area->penLogic = logic;
        logic = _area->penLogic;
      }
      if (_areaSelection) _areaSelection->SetLogic(logic);
      UpdateRubberBand();
      return true;
    }
    case PointerAction::Released:
      if (pointer.buttons != PointerButtons::None) return true;
      FinishAreaDrag(adding);
      return true;
    case PointerAction::Cancelled:
    case PointerAction::Exited:
      if (_area->begun && _areaSelection) _areaSelection->End();
      _area.reset();
      UpdateRubberBand();
      return true;
  }
  return true;
}

bool RenderSurface::AreaIsCrossing(const AreaDrag& area) {
  if (area.pen) return area.penLogic == AreaSelectionLogic::Crossing;
  return area.points.back().x() < area.points.front().x();
}

void RenderSurface::UpdateRubberBand() {
  if (_released) return;
  if (!_area || !_area->begun) {
    if (!_rubberBand.IsNull() && _context->IsDisplayed(_rubberBand)) _context->Remove(_rubberBand, false);
    _view->Invalidate();
    return;
  }
  const bool crossing = AreaIsCrossing(*_area);
  if (_rubberBand.IsNull()) {
    _rubberBand = new AIS_RubberBand(Quantity_Color(0.15, 0.45, 0.85, Quantity_TOC_sRGB), Aspect_TOL_SOLID,
                                     Quantity_Color(0.25, 0.55, 0.95, Quantity_TOC_sRGB), 0.8, 1.5);
    _rubberBand->SetTransformPersistence(new Graphic3d_TransformPers(Graphic3d_TMF_2d, Aspect_TOTP_LEFT_LOWER));
    _rubberBand->SetMutable(true);
  }
  // A crossing area is drawn dashed.
  _rubberBand->SetLineType(crossing ? Aspect_TOL_DASH : Aspect_TOL_SOLID);
  const int height = int(WindowPixelHeight());
  _rubberBand->ClearPoints();
  if (_area->pen) {
    for (const Graphic3d_Vec2i& at : _area->points) _rubberBand->AddPoint(Graphic3d_Vec2i(at.x(), height - at.y()));
  } else {
    const Graphic3d_Vec2i a = _area->points.front(), b = _area->points.back();
    _rubberBand->SetRectangle(std::min(a.x(), b.x()), height - std::max(a.y(), b.y()), std::max(a.x(), b.x()),
                              height - std::min(a.y(), b.y()));
  }
  if (!_context->IsDisplayed(_rubberBand))
    _context->Display(_rubberBand, 0, -1, false);
  else
    _context->Redisplay(_rubberBand, false);
  _view->Invalidate();
}

void RenderSurface::FinishAreaDrag(bool adding) {
  const AreaDrag area = *_area;
  _area.reset();
  UpdateRubberBand();
  // A click in empty space is a pen's point on its sketch's plane, where one draws.
  if (!area.begun && OfferClick(area.points.front(), true)) return;
  if (!_selection) return;
  if (!area.begun) {
    // A click in empty space clears the selection (with Shift it keeps it).
    if (!adding) _selection->Clear();
    return;
  }
  const AreaSelectionFilter filter = _areaSelection ? _areaSelection->ActiveFilter() : AreaSelectionFilter::AllItems;
  std::vector<MTBodyPartKind> kinds = _kinds;
  switch (filter) {
    case AreaSelectionFilter::Bodies: kinds = {MTBodyPartKind::Body}; break;
    case AreaSelectionFilter::Faces: kinds = {MTBodyPartKind::Face}; break;
    case AreaSelectionFilter::Edges:
    case AreaSelectionFilter::SketchEdges: kinds = {MTBodyPartKind::Edge}; break;
    case AreaSelectionFilter::Points: kinds = {MTBodyPartKind::Vertex}; break;
    case AreaSelectionFilter::Constraints: kinds = {MTBodyPartKind::Constraint}; break;
    default: break;
  }
  if (kinds != _kinds)
    for (const Shown& shown : _shapes)
      if (shown.selectable) ActivateKinds(shown.shape, kinds);
  const bool crossing = AreaIsCrossing(area);
  _context->MainSelector()->AllowOverlapDetection(crossing);
  if (area.pen && area.points.size() >= 3) {
    TColgp_Array1OfPnt2d polygon(1, int(area.points.size()));
    for (int i = 0; i < int(area.points.size()); ++i) polygon.SetValue(i + 1, gp_Pnt2d(area.points[i].x(), area.points[i].y()));
    _context->SelectPolygon(polygon, _view, AIS_SelectionScheme_Replace);
  } else {
    const Graphic3d_Vec2i a = area.points.front(), b = area.points.back();
    _context->SelectRectangle(Graphic3d_Vec2i(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                              Graphic3d_Vec2i(std::max(a.x(), b.x()), std::max(a.y(), b.y())), _view, AIS_SelectionScheme_Replace);
  }
  _context->MainSelector()->AllowOverlapDetection(false);
  std::vector<MTSelectedPart> parts;
  for (_context->InitSelected(); _context->MoreSelected(); _context->NextSelected())
    if (auto part = PartOfOwner(_context->SelectedOwner());
        part && std::find(kinds.begin(), kinds.end(), part->Kind) != kinds.end() &&
        (filter != AreaSelectionFilter::SketchEdges || MTDesignSketches::IndexOf(part->BodyId)))
      parts.push_back(*part);
  // The glyphs are Qt's, not the context's: taken by where they are drawn.
  if (std::find(kinds.begin(), kinds.end(), MTBodyPartKind::Constraint) != kinds.end() && OffersConstraints())
    for (MTSelectedPart& glyph : ConstraintGlyphsIn(area.points, area.pen, crossing)) parts.push_back(std::move(glyph));
  std::sort(parts.begin(), parts.end());
  if (kinds != _kinds)
    for (const Shown& shown : _shapes)
      if (shown.selectable) ActivateKinds(shown.shape, _kinds);
  if (_areaSelection) _areaSelection->End();
  const std::size_t before = _selection->Parts().size();
  if (adding)
    _selection->Add(parts);
  else
    _selection->Select(std::move(parts));
  // The context picked on its own: it shows the selection again when the selection stayed.
  if (_selection->Parts().size() == before) ShowSelection();
}

void RenderSurface::wheelEvent(QWheelEvent* event) {
  QOpenGLWidget::wheelEvent(event);
  if (_released) return;
  const Graphic3d_Vec2i point = ToPixels(event->position());
  const double step = double(event->angleDelta().y()) / 8.0;
  const bool reversed = MTKorvaAppConfig::GetInstance()->GetViewNavigation()->GetReverseZoomScrollDirection();
  if (UpdateZoom(Aspect_ScrollDelta(point, reversed ? -step : step))) update();
}

std::optional<std::string> RenderSurface::PickBodyAt(QPointF position) {
  if (_released || _view->Window().IsNull()) return std::nullopt;
  MakeSelectable();
  const Graphic3d_Vec2i point = ToPixels(position);
  _context->MoveTo(point.x(), point.y(), _view, false);
  if (!_context->HasDetected()) return std::nullopt;
  if (const Shown* shown = ShownOf(_context->DetectedInteractive())) return shown->body.Id;
  return std::nullopt;
}

std::optional<MTSelectedPart> RenderSurface::PickPartAt(QPointF position) {
  if (_released || _view->Window().IsNull()) return std::nullopt;
  if (auto glyph = ConstraintGlyphAt(position)) return glyph;
  MakeSelectable();
  const Graphic3d_Vec2i point = ToPixels(position);
  _context->MoveTo(point.x(), point.y(), _view, false);
  update();
  return _context->HasDetected() ? PartOfOwner(_context->DetectedOwner()) : std::nullopt;
}

std::optional<QPointF> RenderSurface::PanelPointOf(double x, double y, double z) const {
  if (_released || _view->Window().IsNull()) return std::nullopt;
  Standard_Integer px = 0, py = 0;
  _view->Convert(x, y, z, px, py);
  const qreal ratio = devicePixelRatioF();
  return QPointF(px / ratio, py / ratio);
}

std::optional<QPointF> RenderSurface::AnchorOf(const MTSelectedPart& part) const {
  if (_released) return std::nullopt;
  for (const Shown& shown : _shapes) {
    if (shown.body.Id != part.BodyId) continue;
    const TopoDS_Shape shape = ShapeOfPart(shown.body.Shape, part);
    if (shape.IsNull()) return std::nullopt;
    gp_Pnt at;
    try {
      if (shape.ShapeType() == TopAbs_VERTEX) {
        at = BRep_Tool::Pnt(TopoDS::Vertex(shape));
      } else if (shape.ShapeType() == TopAbs_EDGE) {
        const BRepAdaptor_Curve curve(TopoDS::Edge(shape));
        at = curve.Value((curve.FirstParameter() + curve.LastParameter()) / 2);
      } else if (shape.ShapeType() == TopAbs_FACE) {
        GProp_GProps props;
        BRepGProp::SurfaceProperties(shape, props);
        at = props.CentreOfMass();
      } else {
        Bnd_Box box;
        BRepBndLib::Add(shape, box);
        if (box.IsVoid()) return std::nullopt;
        at = gp_Pnt((box.CornerMin().XYZ() + box.CornerMax().XYZ()) / 2);
      }
    } catch (const Standard_Failure&) {
      return std::nullopt;
    }
    // Where a manipulator's drag has moved the body.
    at.Transform(shown.shape->LocalTransformation());
    return PanelPointOf(at.X(), at.Y(), at.Z());
  }
  return std::nullopt;
}

const RenderSurface::Shown* RenderSurface::ShownOf(const Handle(SelectMgr_SelectableObject)& object) const {
  if (object.IsNull()) return nullptr;
  for (const Shown& shown : _shapes)
    if (shown.shape == object) return &shown;
  return nullptr;
}

std::optional<MTSelectedPart> RenderSurface::PartOfOwner(const Handle(SelectMgr_EntityOwner)& owner) const {
  Handle(StdSelect_BRepOwner) brep = Handle(StdSelect_BRepOwner)::DownCast(owner);
  if (brep.IsNull() || !brep->HasShape()) return std::nullopt;
  const Shown* shown = ShownOf(owner->Selectable());
  if (!shown) return std::nullopt;
  return PartOfShape(shown->body.Id, shown->body.Shape, brep->Shape());
}

void RenderSurface::SetSelection(std::shared_ptr<MTSelection> selection, std::shared_ptr<MTAreaSelection> area) {
  _selectionChanged.Reset();
  _kindsChanged.Reset();
  if (_area && _area->begun && _areaSelection) _areaSelection->End();
  _area.reset();
  _selection = std::move(selection);
  _areaSelection = std::move(area);
  if (_selection) {
    _selectionChanged = _selection->Changed.Subscribe([this] { ShowSelection(); });
    _kindsChanged = _selection->SelectableKindsChanged.Subscribe([this] { SetSelectableKinds(_selection->SelectableKinds()); });
    SetSelectableKinds(_selection->SelectableKinds());
  }
  ShowSelection();
}

void RenderSurface::SetSelectableKinds(std::vector<MTBodyPartKind> kinds) {
  if (kinds == _kinds) return;
  _kinds = std::move(kinds);
  if (_released) return;
  for (const Shown& shown : _shapes)
    if (shown.selectable) ActivateKinds(shown.shape, _kinds);
  _context->ClearDetected(false);
  update();
}

namespace {
Standard_Integer ModeOf(MTBodyPartKind kind) {
  switch (kind) {
    case MTBodyPartKind::Vertex: return AIS_Shape::SelectionMode(TopAbs_VERTEX);
    case MTBodyPartKind::Edge: return AIS_Shape::SelectionMode(TopAbs_EDGE);
    case MTBodyPartKind::Face: return AIS_Shape::SelectionMode(TopAbs_FACE);
    case MTBodyPartKind::Body:
    case MTBodyPartKind::Constraint: break;
  }
  return 0;
}
constexpr MTBodyPartKind kAllKinds[] = {MTBodyPartKind::Body, MTBodyPartKind::Vertex, MTBodyPartKind::Edge,
                                        MTBodyPartKind::Face};
}  // namespace

void RenderSurface::ActivateKinds(const Handle(AIS_ColoredShape)& shape, const std::vector<MTBodyPartKind>& kinds) {
  for (MTBodyPartKind kind : kAllKinds) {
    const bool wanted = std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    // Several kinds at once: a click takes whichever lies nearest under the pointer.
    _context->SetSelectionModeActive(shape, ModeOf(kind), wanted, AIS_SelectionModesConcurrency_Multiple);
  }
}

void RenderSurface::MakeSelectable() {
  if (!std::exchange(_selectablePending, false) || _released) return;
  for (Shown& shown : _shapes) {
    if (shown.selectable) continue;
    shown.selectable = true;
    // One hidden now gets its picking when it is shown again.
    if (!_context->IsDisplayed(shown.shape)) continue;
    // The whole body's selection is computed with the kinds asked, as a double click shows it.
    ComputeSelection(shown.shape, ModeOf(MTBodyPartKind::Body));
    ActivateKinds(shown.shape, _kinds);
  }
}

void RenderSurface::ComputeSelection(const Handle(AIS_ColoredShape)& shape, Standard_Integer mode) {
  if (shape->HasSelection(mode)) return;
  const Handle(SelectMgr_SelectionManager)& manager = _context->SelectionManager();
  // Load computes a mode only for an object the selector does not know yet; for one it knows, the
  // mode is computed by activating it, and put back as it was.
  if (!manager->Contains(shape)) {
    manager->Load(shape, mode);
    return;
  }
  _context->SetSelectionModeActive(shape, mode, true, AIS_SelectionModesConcurrency_Multiple);
  _context->SetSelectionModeActive(shape, mode, false, AIS_SelectionModesConcurrency_Multiple);
}

void RenderSurface::AfterBodiesShown() {
  _afterBodiesShownPosted = false;
  MakeSelectable();
  // Once a design's worth of bodies is on the GPU their arrays are freed; the pages go back.
  if (std::exchange(_returnFreedMemoryAfterFrame, false)) Korvane::ReturnFreedMemoryToTheSystem();
}

void RenderSurface::ShowSelection() {
  RepaintGlyphs();
  if (_released) return;
  _context->ClearSelected(false);
  if (_selection) {
    for (const MTSelectedPart& part : _selection->Parts()) {
      const Shown* shown = nullptr;
      for (const Shown& candidate : _shapes)
        if (candidate.body.Id == part.BodyId) shown = &candidate;
      if (!shown) continue;
      const TopoDS_Shape subShape = ShapeOfPart(shown->body.Shape, part);
      if (subShape.IsNull()) continue;
      // The part's owner is in the selection of its kind's mode, computed also where inactive.
      const Standard_Integer mode = ModeOf(part.Kind);
      ComputeSelection(shown->shape, mode);
      const Handle(SelectMgr_Selection)& selection = shown->shape->Selection(mode);
      if (selection.IsNull()) continue;
      for (const Handle(SelectMgr_SensitiveEntity)& entity : selection->Entities()) {
        Handle(StdSelect_BRepOwner) owner = Handle(StdSelect_BRepOwner)::DownCast(entity->BaseSensitive()->OwnerId());
        if (owner.IsNull() || !owner->Shape().IsSame(subShape)) continue;
        if (!owner->IsSelected()) _context->AddOrRemoveSelected(owner, false);
        break;
      }
    }
  }
  _view->Invalidate();
  update();
}

void RenderSurface::DropVanishedParts() {
  if (!_selection) return;
  std::vector<MTSelectedPart> kept;
  for (const MTSelectedPart& part : _selection->Parts())
    for (const Shown& shown : _shapes)
      // A constraint is no shape: it lasts while its sketch shows (its sketch drops it when renumbered).
      if (shown.body.Id == part.BodyId &&
          (part.Kind == MTBodyPartKind::Constraint || !ShapeOfPart(shown.body.Shape, part).IsNull())) {
        kept.push_back(part);
        break;
      }
  if (kept.size() == _selection->Parts().size()) {
    ShowSelection();
    return;
  }
  // Not from inside the frame: whoever follows the selection may touch the panel.
  QPointer<RenderSurface> self(this);
  auto selection = _selection;
  QMetaObject::invokeMethod(
      this, [self, selection, kept = std::move(kept)]() mutable {
        if (self && self->_selection == selection) selection->Select(std::move(kept));
      },
      Qt::QueuedConnection);
}

bool RenderSurface::OfferClick(const Graphic3d_Vec2i& point, bool onEmptySpace) {
  if (!_clickTaker) return false;
  double x, y, z, dx, dy, dz;
  _view->ConvertWithProj(point.x(), point.y(), x, y, z, dx, dy, dz);
  return gp_Vec(dx, dy, dz).Magnitude() > 1e-12 && _clickTaker(gp_Pnt(x, y, z), gp_Dir(dx, dy, dz), onEmptySpace);
}

bool RenderSurface::UpdateMouseClick(const Graphic3d_Vec2i& point, Aspect_VKeyMouse button, Aspect_VKeyFlags modifiers,
                                     bool isDoubleClick) {
  (void)isDoubleClick;
  if (button != Aspect_VKeyMouse_LeftButton) return false;  // a right click is the panel's menu
  _context->MoveTo(point.x(), point.y(), _view, false);
  const Handle(SelectMgr_EntityOwner) detected = _context->HasDetected() ? _context->DetectedOwner() : nullptr;
  // The view cube turns the view on its own click.
  if (!detected.IsNull() && detected->Selectable() == _viewCube)
    return AIS_ViewController::UpdateMouseClick(point, button, modifiers, isDoubleClick);
  // A glyph lies over the view: its constraint is picked before what is drawn under it.
  const qreal ratio = devicePixelRatioF();
  if (const auto glyph = ConstraintGlyphAt(QPointF(point.x() / ratio, point.y() / ratio)); glyph && _selection) {
    if ((modifiers & Aspect_VKeyFlags_SHIFT) != 0)
      _selection->Toggle(*glyph);
    else
      _selection->Select({*glyph});
    return true;
  }
  if (OfferClick(point, detected.IsNull())) return true;
  if (!_selection) return false;
  std::optional<MTSelectedPart> part = detected.IsNull() ? std::nullopt : PartOfOwner(detected);
  // A double click (as Qt counts them: the controller's own count is off) takes the whole body.
  if (part && std::exchange(_doubleClick, false)) part = MTSelectedPart{part->BodyId, MTBodyPartKind::Body, 0};
  const bool toggling = (modifiers & Aspect_VKeyFlags_SHIFT) != 0;
  if (toggling) {
    if (part) _selection->Toggle(*part);
  } else if (part) {
    _selection->Click(*part);
  } else {
    _selection->Clear();
  }
  return true;
}

void RenderSurface::initializeGL() {
  const qreal ratio = devicePixelRatioF();
  const Graphic3d_Vec2i size(int(width() * ratio), int(height() * ratio));
  const auto nativeWindow = Aspect_Drawable(window()->winId());

  if (_contextLost) {
    // Back in a window after a move: a new viewer in the new context, the view as it was.
    _contextLost = false;
    _released = false;
    _gridStep = 0;
    _gridWanted = true;
    if (!CreateViewer()) return;
    ApplyTheme(_darkMode, false, Quantity_Color());
    SetOrientationCubeOffset(_cubeOffset.first, _cubeOffset.second);
  }
  disconnect(_contextGoing);
  _contextGoing = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { OnContextAboutToBeDestroyed(); });

  Handle(OpenGl_Context) glContext = new OpenGl_Context();
  if (!glContext->Init(false)) {
    spdlog::warn("RenderPanel: OpenCASCADE cannot use Qt's GL context");
    return;
  }
  // Runs again when the panel moves to another window: the view follows to the new context.
  Handle(Aspect_NeutralWindow) neutral = Handle(Aspect_NeutralWindow)::DownCast(_view->Window());
  const bool first = neutral.IsNull();
  if (first) {
    neutral = new Aspect_NeutralWindow();
    neutral->SetVirtual(true);
  }
  neutral->SetNativeHandle(nativeWindow);
  neutral->SetSize(size.x(), size.y());
  _view->SetWindow(neutral, glContext->RenderingContext());
  _maxMsaaSamples = glContext->MaxMsaaSamples();
  ApplyRenderQuality();
  if (first && _viewCubeVisible) _context->Display(_viewCube, 0, 0, false);
  if (!_keptCamera.IsNull()) {
    _view->Camera()->Copy(_keptCamera);
    _keptCamera.Nullify();
  }
  if (_sectionView) UpdateSectionPlane();
  if (_zebra) ApplyZebra();
  _bodiesDirty = true;
}

void RenderSurface::SetRenderQuality(int msaaSamples, float resolutionScale) {
  _msaaSamples = msaaSamples;
  _resolutionScale = resolutionScale;
  ApplyRenderQuality();
  update();
}

void RenderSurface::ApplyRenderQuality() {
  if (_released || _view.IsNull()) return;
  Graphic3d_RenderingParams& params = _view->ChangeRenderingParams();
  params.RenderResolutionScale = _resolutionScale;
  // A count the context lacks draws without.
  params.NbMsaaSamples = _resolutionScale == 1.0f && _msaaSamples <= _maxMsaaSamples ? _msaaSamples : 0;
  _view->Invalidate();
}

bool RenderSurface::WrapQtFrameBuffer() {
  // The view's own context: after a move to another window it is not the driver's first one.
  Handle(OpenGl_View) glView = Handle(OpenGl_View)::DownCast(_view->View());
  if (glView.IsNull() || glView->GlWindow().IsNull()) return false;
  const Handle(OpenGl_Context)& glContext = glView->GlWindow()->GetGlContext();
  Handle(OpenGl_FrameBuffer) frameBuffer = glContext->DefaultFrameBuffer();
  if (frameBuffer.IsNull()) {
    frameBuffer = new QtFrameBuffer();
    glContext->SetDefaultFrameBuffer(frameBuffer);
  }
  // Qt may hand out another FBO at any frame (resize, reparent): wrap the current one each time.
  if (!frameBuffer->InitWrapper(glContext)) {
    spdlog::warn("RenderPanel: cannot wrap Qt's framebuffer");
    return false;
  }
  Handle(Aspect_NeutralWindow) neutral = Handle(Aspect_NeutralWindow)::DownCast(_view->Window());
  const Graphic3d_Vec2i newSize = frameBuffer->GetVPSize();
  Graphic3d_Vec2i oldSize;
  neutral->Size(oldSize.x(), oldSize.y());
  if (newSize != oldSize) {
    neutral->SetSize(newSize.x(), newSize.y());
    _view->MustBeResized();
    _view->Invalidate();
  }
  UseSceneBuffer(glView, glContext, newSize);
  return true;
}

// OpenCASCADE shades in linear colour and draws into an sRGB buffer; Qt's is not one. Left to itself
// it keeps a buffer of its own and converts on the copy into Qt's, with a shader whose curve is not
// sRGB's, and at plain quality it copies the whole scene twice. It draws into the panel's sRGB buffer
// instead (at plain quality straight, else resolving its own into it), and one copy of the colour,
// encoded by the GL, goes to Qt's.
void RenderSurface::UseSceneBuffer(const Handle(OpenGl_View)& glView, const Handle(OpenGl_Context)& glContext,
                                   const Graphic3d_Vec2i& size) {
  const Graphic3d_RenderingParams& params = _view->RenderingParams();
  const bool openCascadeBuffer = params.NbMsaaSamples > 0 || params.RenderResolutionScale != 1.0f;
  Handle(OpenGl_FrameBuffer) scene;
  if (glContext->ToRenderSRGB() && glContext->arbFBOBlit != nullptr) {
    // Kept with the context, which lets go of it when it goes.
    static const TCollection_AsciiString kKey("Korvane.SceneBuffer");
    if (!glContext->GetResource(kKey, scene)) {
      scene = new OpenGl_FrameBuffer();
      glContext->ShareResource(kKey, scene);
    }
    if (!scene->InitLazy(glContext, size, GL_SRGB8_ALPHA8, GL_DEPTH24_STENCIL8)) scene.Nullify();
  }
  _drawsIntoOwnBuffer = openCascadeBuffer || !scene.IsNull();
  if (Handle(OpenGl_FrameBuffer)::DownCast(glView->FBO()) != scene) {
    glView->SetFBO(scene);
    _view->Invalidate();
  }
}

void RenderSurface::CopySceneBuffer() {
  Handle(OpenGl_View) glView = Handle(OpenGl_View)::DownCast(_view->View());
  Handle(OpenGl_FrameBuffer) scene = Handle(OpenGl_FrameBuffer)::DownCast(glView->FBO());
  if (scene.IsNull()) return;
  const Handle(OpenGl_Context)& glContext = glView->GlWindow()->GetGlContext();
  const Handle(OpenGl_FrameBuffer)& qt = glContext->DefaultFrameBuffer();
  // sRGB writes off: the encoded values go over as they are.
  scene->BindReadBuffer(glContext);
  qt->BindDrawBuffer(glContext);
  const Graphic3d_Vec2i size = scene->GetVPSize();
  glContext->arbFBOBlit->glBlitFramebuffer(0, 0, size.x(), size.y(), 0, 0, size.x(), size.y(), GL_COLOR_BUFFER_BIT,
                                           GL_NEAREST);
  qt->BindBuffer(glContext);
}

void RenderSurface::paintGL() {
  if (_released || _view->Window().IsNull() || !_renderingEnabled) return;
  if (!WrapQtFrameBuffer()) return;

  const bool synced = _bodiesDirty;
  if (_bodiesDirty) SyncBodies();
  if (_previewDirty) ApplyPreview();
  if (_faceBoundariesDirty) UpdateFaceBoundaries();
  if (_fitPending) {
    _fitPending = false;
    if (_fitBox) _view->FitAll(*std::exchange(_fitBox, std::nullopt), 0.1, false);
    else _view->FitAll(0.1, false);
    _appliedShift = 0;  // a fitted camera is centred again
    _view->Invalidate();
  }
  if (_wantedShift != _appliedShift) {
    // The scene moves right: the camera moves left in its own plane.
    Handle(Graphic3d_Camera) camera = _view->Camera();
    const gp_Dir right = camera->Direction().Crossed(camera->Up());
    const double pixels = (_wantedShift - _appliedShift) * devicePixelRatioF();
    const double modelPerPixel = camera->ViewDimensions().Y() / WindowPixelHeight();
    const gp_Vec move = gp_Vec(right) * (-pixels * modelPerPixel);
    camera->SetEyeAndCenter(camera->Eye().Translated(move), camera->Center().Translated(move));
    _appliedShift = _wantedShift;
    _view->Invalidate();
  }
  _view->InvalidateImmediate();
  // The pointer's input this frame handles picks among the bodies' parts; so does any frame after
  // the one that first shows them.
  if (_selectablePending && (!synced || myUI.MoveTo.ToHilight || myUI.Selection.ToApplyTool)) MakeSelectable();
  FlushViewEvents(_context, _view, true);
  CopySceneBuffer();
  ++_renderedFrames;
  if ((_selectablePending || _returnFreedMemoryAfterFrame) && !std::exchange(_afterBodiesShownPosted, true))
    QTimer::singleShot(0, this, [this] { AfterBodiesShown(); });
  // The glyphs follow the view.
  if (!_glyphs.empty()) RepaintGlyphs();
  UpdateGridStep();
  if (FrameRendered) FrameRendered();
}

void RenderSurface::UpdateGridStep() {
  if (_view.IsNull()) return;
  double modelPerPixel = 0.25, viewWidth = 0;
  if (!_view->Window().IsNull()) {
    modelPerPixel = _view->Camera()->ViewDimensions().Y() / WindowPixelHeight();
    modelPerPixel *= devicePixelRatioF();  // the cell's width counts in device-independent pixels
    viewWidth = _view->Camera()->ViewDimensions().X();
  }
  if (viewWidth > 0 && std::isfinite(viewWidth) && viewWidth != _reportedViewWidth) {
    _reportedViewWidth = viewWidth;
    if (ViewExtentChanged) ViewExtentChanged(viewWidth);
  }
  const double step = _gridStepRule && viewWidth > 0 && std::isfinite(viewWidth)
                          ? _gridStepRule(viewWidth)
                          : NiceStep(RenderPanel::kGridCellMinPixels * modelPerPixel);
  if (!(step > 0) || !std::isfinite(step) || step == _gridStep) return;
  _gridStep = step;
  RebuildGrid();
  if (GridStepChanged) GridStepChanged(step);
  update();
}

void RenderSurface::RebuildGrid() {
  // Lines on the ground plane, in their own layer behind the bodies (OpenCASCADE's own grid is
  // drawn over them).
  constexpr int kHalfLines = 40;
  const double extent = kHalfLines * _gridStep;
  TopoDS_Compound lines;
  BRep_Builder builder;
  builder.MakeCompound(lines);
  // (u, v) in the grid's plane.
  const auto point = [plane = _gridPlane, sketch = _sketchPlane](double u, double v) {
    if (sketch) {
      // Between the face it lies on and the sketch's curves, which are drawn a little higher.
      constexpr double kLift = 0.01;  // mm
      return sketch->Location().Translated(gp_Vec(sketch->XDirection()) * u + gp_Vec(sketch->YDirection()) * v +
                                           gp_Vec(sketch->Direction()) * kLift);
    }
    switch (plane) {
      case BasePlane::YZ: return gp_Pnt(0, u, v);
      case BasePlane::ZX: return gp_Pnt(v, 0, u);
      case BasePlane::XY: break;
    }
    return gp_Pnt(u, v, 0);
  };
  for (int i = -kHalfLines; i <= kHalfLines; ++i) {
    const double at = i * _gridStep;
    builder.Add(lines, BRepBuilderAPI_MakeEdge(point(at, -extent), point(at, extent)).Edge());
    builder.Add(lines, BRepBuilderAPI_MakeEdge(point(-extent, at), point(extent, at)).Edge());
  }
  const bool shown = !_grid.IsNull() && _context->IsDisplayed(_grid);
  if (!_grid.IsNull()) _context->Remove(_grid, false);
  _grid = new AIS_Shape(lines);
  _grid->SetInfiniteState(true);  // FitAll frames the bodies, not the grid
  _grid->SetColor((_darkMode ? kDark : kLight).grid);
  // The ground grid lies behind the bodies; a sketch's is seen over the face it is drawn on.
  _grid->SetZLayer(_sketchPlane ? Graphic3d_ZLayerId_Default : _gridLayer);
  if (shown || _gridWanted) _context->Display(_grid, AIS_WireFrame, -1, false);
  _gridWanted = false;
  _view->Invalidate();
}

namespace {
bool SameFaceColors(const RenderBody& a, const RenderBody& b) {
  if (a.FaceColors.size() != b.FaceColors.size()) return false;
  for (std::size_t i = 0; i < a.FaceColors.size(); ++i) {
    const auto &x = a.FaceColors[i], &y = b.FaceColors[i];
    if (!x.Face.IsEqual(y.Face) || x.Red != y.Red || x.Green != y.Green || x.Blue != y.Blue) return false;
  }
  return true;
}

// Whether a body shown as `a` shows `b` as it is: the same shape, placed alike, in the same colours.
bool ShowsAlike(const RenderBody& a, const RenderBody& b) {
  return a.Id == b.Id && a.Shape.IsEqual(b.Shape) && a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue &&
         a.Transparency == b.Transparency && SameFaceColors(a, b);
}
}  // namespace

void RenderSurface::SetOwnBoundaries(Shown& shown, bool own) {
  const Handle(Prs3d_Drawer)& drawer = shown.shape->Attributes();
  if (drawer->HasOwnFaceBoundaryDraw() == own) return;
  if (own) drawer->SetFaceBoundaryDraw(true);
  else drawer->UnsetOwnFaceBoundaryDraw();
  _context->Redisplay(shown.shape, false);
  _faceBoundariesDirty = true;
}

void RenderSurface::UpdateFaceBoundaries() {
  _faceBoundariesDirty = false;
  std::vector<const Shown*> sharing;
  for (const Shown& shown : _shapes)
    if (!shown.boundaries.IsNull() && !shown.shape->Attributes()->HasOwnFaceBoundaryDraw() && _context->IsDisplayed(shown.shape))
      sharing.push_back(&shown);
  const std::size_t runs = (sharing.size() + kBodiesPerBoundaryRun - 1) / kBodiesPerBoundaryRun;
  for (std::size_t run = runs; run < _faceBoundaries.size(); ++run)
    if (!_faceBoundaries[run].shown.IsNull()) _context->Remove(_faceBoundaries[run].shown, false);
  _faceBoundaries.resize(runs);
  for (std::size_t run = 0; run < runs; ++run) {
    const auto first = sharing.begin() + run * kBodiesPerBoundaryRun;
    const auto last = first + std::min(kBodiesPerBoundaryRun, static_cast<std::size_t>(sharing.end() - first));
    std::vector<Handle(Graphic3d_ArrayOfSegments)> parts;
    // The run's line aspects, each with its bodies' boundaries.
    std::vector<std::pair<Handle(Graphic3d_AspectLine3d), std::vector<Handle(Graphic3d_ArrayOfSegments)>>> byAspect;
    for (auto it = first; it != last; ++it) {
      const Shown& shown = **it;
      parts.push_back(shown.boundaries);
      const Handle(Graphic3d_AspectLine3d)& aspect = shown.shape->Attributes()->FaceBoundaryAspect()->Aspect();
      const auto same = std::find_if(byAspect.begin(), byAspect.end(),
                                     [&](const auto& entry) { return entry.first->IsEqual(*aspect); });
      if (same != byAspect.end()) same->second.push_back(shown.boundaries);
      else byAspect.push_back({aspect, {shown.boundaries}});
    }
    // A run whose bodies are as they were keeps its arrays: so does every run after a preview or
    // a selection that changed no body shown.
    FaceBoundaryRun& kept = _faceBoundaries[run];
    if (parts == kept.parts && !kept.shown.IsNull() && _context->IsDisplayed(kept.shown)) continue;
    if (!kept.shown.IsNull()) _context->Remove(kept.shown, false);
    FaceBoundaries::Lines lines;
    for (const auto& [aspect, segments] : byAspect) lines.emplace_back(aspect, Joined(segments));
    kept = {std::move(parts), new FaceBoundaries(std::move(lines))};
    _context->Display(kept.shown, 0, -1, false);
  }
}

void RenderSurface::SyncBodies() {
  _bodiesDirty = false;
  const bool wasEmpty = _shapes.empty();
  // A body the source still holds as it was keeps its presentation: a change of one body of many
  // displays that one again, not all.
  std::vector<Shown> previous = std::move(_shapes);
  _shapes.clear();
  std::vector<bool> kept(previous.size(), false);
  std::unordered_map<std::string, std::vector<std::size_t>> previousOfId;
  for (std::size_t i = 0; i < previous.size(); ++i) previousOfId[previous[i].body.Id].push_back(i);
  _redisplayed = 0;
  if (_source) {
    for (const RenderBody& body : _source->Bodies()) {
      if (body.Shape.IsNull()) continue;
      bool reused = false;
      const auto same = previousOfId.find(body.Id);
      for (std::size_t i : same != previousOfId.end() ? same->second : std::vector<std::size_t>{}) {
        if (reused || kept[i] || !ShowsAlike(previous[i].body, body)) continue;
        kept[i] = true;
        _shapes.push_back(std::move(previous[i]));
        reused = true;
      }
      if (reused) continue;
      Handle(AIS_ColoredShape) shape = new BodyShape(body.Shape);
      shape->SetMaterial(Graphic3d_MaterialAspect(Graphic3d_NameOfMaterial_Plastified));
      shape->SetColor(Quantity_Color(body.Red, body.Green, body.Blue, Quantity_TOC_sRGB));
      for (const RenderBody::FaceColor& face : body.FaceColors)
        shape->SetCustomColor(face.Face, Quantity_Color(face.Red, face.Green, face.Blue, Quantity_TOC_sRGB));
      if (body.Transparency > 0) {
        const double transparency = std::min(body.Transparency, 1.0);
        shape->SetTransparency(transparency);
        // Lit under the pointer or selected, it stays as see-through: a plane across the design
        // would hide all of it otherwise.
        shape->SetDynamicHilightAttributes(SeeThrough(_context->HighlightStyle(Prs3d_TypeOfHighlight_LocalDynamic), transparency));
        shape->SetHilightAttributes(SeeThrough(_context->HighlightStyle(Prs3d_TypeOfHighlight_LocalSelected), transparency));
      }
      // See-through, its highlight is its own presentation; with faces of their own colours, its
      // edges take theirs: the boundaries stay in it.
      Handle(Graphic3d_ArrayOfSegments) boundaries;
      if (body.Transparency > 0 || !body.FaceColors.empty()) shape->Attributes()->SetFaceBoundaryDraw(true);
      else boundaries = StdPrs_ShadedShape::FillFaceBoundaries(body.Shape);
      // Drawn now; its parts' picking waits (see MakeSelectable).
      _context->Display(shape, AIS_Shaded, -1, false);
      _shapes.push_back({shape, body, _hiddenEdges ? HiddenEdgesOf(body.Shape) : Handle(AIS_Shape)(), boundaries});
      _selectablePending = true;
      ++_redisplayed;
    }
  }
  for (std::size_t i = 0; i < previous.size(); ++i)
    if (!kept[i] && !previous[i].shape.IsNull()) {
      _context->Remove(previous[i].shape, false);
      if (!previous[i].hiddenEdges.IsNull()) _context->Remove(previous[i].hiddenEdges, false);
    }
  // A design that just appeared is framed; edits keep the camera where the user left it.
  if (wasEmpty && !_shapes.empty() && !std::exchange(_keepCameraOnSync, false)) _fitPending = true;
  if (_sectionView) UpdateSectionPlane();
  DropVanishedParts();
  if (_manipulatedBody) AttachManipulator();
  _previewDirty = true;
  _faceBoundariesDirty = true;
  if (_redisplayed >= kBodiesWorthReturningMemory) _returnFreedMemoryAfterFrame = true;
  _view->Invalidate();
}

QImage RenderSurface::Render(int width, int height) {
  Image_AlienPixMap pixels;
  V3d_ImageDumpOptions options;
  options.Width = width;
  options.Height = height;
  options.BufferType = Graphic3d_BT_RGB;
  options.ToAdjustAspect = true;
  if (!_view->ToPixMap(pixels, options)) return {};
  return ToImage(pixels);
}

QImage RenderSurface::Snapshot(const MTCanvasSnapshotConfiguration& configuration) {
  if (_released || _view->Window().IsNull()) return {};
  makeCurrent();
  if (!WrapQtFrameBuffer()) {
    doneCurrent();
    return {};
  }
  if (_bodiesDirty) SyncBodies();
  if (_previewDirty) ApplyPreview();
  if (_faceBoundariesDirty) UpdateFaceBoundaries();
  if (_fitPending) {
    _fitPending = false;
    _view->FitAll(0.1, false);
    _appliedShift = 0;
    update();
  }

  Handle(Graphic3d_Camera) kept = new Graphic3d_Camera(*_view->Camera());
  if (configuration.useDefaultCamera) {
    _view->SetProj(V3d_XposYnegZpos);
    _view->FitAll(0.1, false);
  }
  const bool gridShown = !_grid.IsNull() && _context->IsDisplayed(_grid);
  if (configuration.isCleanMode) {
    _context->Erase(_viewCube, false);
    if (gridShown) _context->Erase(_grid, false);
  }

  const qreal ratio = devicePixelRatioF();
  const int pixelWidth = std::max(1, int(width() * ratio)), pixelHeight = std::max(1, int(height() * ratio));
  QImage picture;
  if (configuration.isTransparent) {
    ApplyTheme(configuration.isInDarkMode, true, Quantity_Color(Quantity_NOC_BLACK));
    const QImage overBlack = Render(pixelWidth, pixelHeight);
    ApplyTheme(configuration.isInDarkMode, true, Quantity_Color(Quantity_NOC_WHITE));
    const QImage overWhite = Render(pixelWidth, pixelHeight);
    if (!overBlack.isNull() && overBlack.size() == overWhite.size()) picture = Matte(overBlack, overWhite);
  } else {
    ApplyTheme(configuration.isInDarkMode, false, Quantity_Color());
    picture = Render(pixelWidth, pixelHeight);
  }

  ApplyTheme(_darkMode, false, Quantity_Color());
  if (configuration.isCleanMode) {
    if (_viewCubeVisible) _context->Display(_viewCube, 0, 0, false);
    if (gridShown) _context->Display(_grid, AIS_WireFrame, -1, false);
  }
  _view->Camera()->Copy(kept);
  _view->Invalidate();
  doneCurrent();
  if (!picture.isNull()) picture.setDevicePixelRatio(ratio);
  update();
  return picture;
}

void RenderSurface::handleViewRedraw(const Handle(AIS_InteractiveContext)& context, const Handle(V3d_View)& view) {
  // The scene is drawn into a buffer that is not Qt's (OpenCASCADE's own with multisampling or a
  // scale, else the panel's sRGB one). A frame that draws the scene again draws the highlights and
  // the cube straight into it, saving a copy of the whole buffer; a frame that only moves a highlight
  // draws over a clean copy of the scene, so that the scene is not drawn again.
  const bool sceneAgain = view->IsInvalidated() || myToAskNextFrame;
  view->View()->SetImmediateModeDrawToFront(!(_drawsIntoOwnBuffer && sceneAgain));
  AIS_ViewController::handleViewRedraw(context, view);
  // Animations (the view cube's turn) and inertia ask for further frames.
  if (myToAskNextFrame) update();
}

}  // namespace ModelCore
