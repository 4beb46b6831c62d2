#include "ModelCore.UI/RenderSurface.h"

#include <Aspect_DisplayConnection.hxx>
#include <Aspect_NeutralWindow.hxx>
#include <Graphic3d_TransformPers.hxx>
#include <OpenGl_Context.hxx>
#include <OpenGl_FrameBuffer.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <Prs3d_Drawer.hxx>
#include <Quantity_Color.hxx>
#include <Standard_Failure.hxx>

#include <QGuiApplication>
#include <QSurfaceFormat>
#include <QMouseEvent>
#include <QWheelEvent>

#include <spdlog/spdlog.h>

namespace ModelCore {
namespace {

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

Aspect_VKeyMouse MouseButtons(Qt::MouseButtons buttons) {
  Aspect_VKeyMouse keys = Aspect_VKeyMouse_NONE;
  if (buttons & Qt::LeftButton) keys |= Aspect_VKeyMouse_LeftButton;
  if (buttons & Qt::MiddleButton) keys |= Aspect_VKeyMouse_MiddleButton;
  if (buttons & Qt::RightButton) keys |= Aspect_VKeyMouse_RightButton;
  return keys;
}

Aspect_VKeyFlags KeyFlags(Qt::KeyboardModifiers modifiers) {
  Aspect_VKeyFlags flags = Aspect_VKeyFlags_NONE;
  if (modifiers & Qt::ShiftModifier) flags |= Aspect_VKeyFlags_SHIFT;
  if (modifiers & Qt::ControlModifier) flags |= Aspect_VKeyFlags_CTRL;
  if (modifiers & Qt::AltModifier) flags |= Aspect_VKeyFlags_ALT;
  return flags;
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
  surfaceFormat.setStencilBufferSize(8);
  setFormat(surfaceFormat);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

RenderSurface::~RenderSurface() {
  ReleaseViewer();
}

bool RenderSurface::CreateViewer() {
  try {
    _display = new Aspect_DisplayConnection();
    Handle(OpenGl_GraphicDriver) driver = new OpenGl_GraphicDriver(_display, false);
    // Qt swaps and owns the window buffer; OpenCASCADE draws into Qt's FBO.
    driver->ChangeOptions().buffersNoSwap = true;
    driver->ChangeOptions().buffersOpaqueAlpha = true;
    driver->ChangeOptions().useSystemBuffer = false;

    _viewer = new V3d_Viewer(driver);
    _viewer->SetDefaultLights();
    _viewer->SetLightOn();
    _viewer->SetRectangularGridValues(0.0, 0.0, 10.0, 10.0, 0.0);
    _viewer->SetRectangularGridGraphicValues(500.0, 500.0, 0.0);
    _viewer->ActivateGrid(Aspect_GT_Rectangular, Aspect_GDM_Lines);

    _context = new AIS_InteractiveContext(_viewer);
    // Bodies come with their triangulation; the panel never meshes.
    _context->DefaultDrawer()->SetAutoTriangulation(false);

    _view = _viewer->CreateView();
    _view->SetImmediateUpdate(false);
    _view->SetBgGradientColors(Quantity_Color(0.95, 0.96, 0.97, Quantity_TOC_sRGB),
                               Quantity_Color(0.80, 0.83, 0.87, Quantity_TOC_sRGB), Aspect_GradientFillMethod_Vertical,
                               false);
    _view->SetProj(V3d_XposYnegZpos);

    _viewCube = new AIS_ViewCube();
    _viewCube->SetSize(48.0);
    _viewCube->SetBoxColor(Quantity_Color(0.85, 0.87, 0.90, Quantity_TOC_sRGB));
    _viewCube->SetTransformPersistence(
        new Graphic3d_TransformPers(Graphic3d_TMF_TriedronPers, Aspect_TOTP_RIGHT_UPPER, Graphic3d_Vec2i(80, 80)));
    _viewCube->SetViewAnimation(myViewAnimation);
    _viewCube->SetFixedAnimationLoop(false);
    _viewCube->SetAutoStartAnimation(true);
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

void RenderSurface::ReleaseViewer() {
  if (_released) return;
  _released = true;
  _shapes.clear();
  if (!_context.IsNull()) _context->RemoveAll(false);
  _context.Nullify();
  _viewCube.Nullify();
  if (!_view.IsNull()) _view->Remove();
  _view.Nullify();
  _viewer.Nullify();
  // OpenCASCADE let go of the context on its own display connection: Qt takes it back before
  // that connection closes, or Qt's next makeCurrent crashes in the driver.
  makeCurrent();
  _display.Nullify();
}

void RenderSurface::SetBodySource(const std::shared_ptr<RenderBodies>& source) {
  _source = source;
  _bodiesDirty = true;
  update();
}

void RenderSurface::FitAll() {
  _fitPending = true;
  update();
}

void RenderSurface::initializeGL() {
  const qreal ratio = devicePixelRatioF();
  const Graphic3d_Vec2i size(int(width() * ratio), int(height() * ratio));
  const auto nativeWindow = Aspect_Drawable(window()->winId());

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
  if (first) _context->Display(_viewCube, 0, 0, false);
  _bodiesDirty = true;
}

void RenderSurface::paintGL() {
  if (_released || _view->Window().IsNull()) return;

  Handle(OpenGl_GraphicDriver) driver = Handle(OpenGl_GraphicDriver)::DownCast(_viewer->Driver());
  Handle(OpenGl_Context) glContext = driver->GetSharedContext();
  Handle(OpenGl_FrameBuffer) frameBuffer = glContext->DefaultFrameBuffer();
  if (frameBuffer.IsNull()) {
    frameBuffer = new QtFrameBuffer();
    glContext->SetDefaultFrameBuffer(frameBuffer);
  }
  // Qt may hand out another FBO at any frame (resize, reparent): wrap the current one each time.
  if (!frameBuffer->InitWrapper(glContext)) {
    spdlog::warn("RenderPanel: cannot wrap Qt's framebuffer");
    return;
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

  if (_bodiesDirty) SyncBodies();
  if (_fitPending) {
    _fitPending = false;
    _view->FitAll(0.1, false);
    _view->Invalidate();
  }
  _view->InvalidateImmediate();
  FlushViewEvents(_context, _view, true);
}

void RenderSurface::SyncBodies() {
  _bodiesDirty = false;
  const bool wasEmpty = _shapes.empty();
  for (const auto& shape : _shapes) _context->Remove(shape, false);
  _shapes.clear();
  if (!_source) return;
  for (const RenderBody& body : _source->Bodies()) {
    if (body.Shape.IsNull()) continue;
    Handle(AIS_Shape) shape = new AIS_Shape(body.Shape);
    shape->SetMaterial(Graphic3d_MaterialAspect(Graphic3d_NameOfMaterial_Plastified));
    shape->SetColor(Quantity_Color(body.Red, body.Green, body.Blue, Quantity_TOC_sRGB));
    shape->Attributes()->SetFaceBoundaryDraw(true);
    _context->Display(shape, AIS_Shaded, 0, false);
    _shapes.push_back(shape);
  }
  // A design that just appeared is framed; edits keep the camera where the user left it.
  if (wasEmpty && !_shapes.empty()) _fitPending = true;
  _view->Invalidate();
}

void RenderSurface::mousePressEvent(QMouseEvent* event) {
  QOpenGLWidget::mousePressEvent(event);
  const qreal ratio = devicePixelRatioF();
  const Graphic3d_Vec2i point(int(event->position().x() * ratio), int(event->position().y() * ratio));
  if (UpdateMouseButtons(point, MouseButtons(event->buttons()), KeyFlags(event->modifiers()), false)) update();
}

void RenderSurface::mouseReleaseEvent(QMouseEvent* event) {
  QOpenGLWidget::mouseReleaseEvent(event);
  const qreal ratio = devicePixelRatioF();
  const Graphic3d_Vec2i point(int(event->position().x() * ratio), int(event->position().y() * ratio));
  if (UpdateMouseButtons(point, MouseButtons(event->buttons()), KeyFlags(event->modifiers()), false)) update();
}

void RenderSurface::mouseMoveEvent(QMouseEvent* event) {
  QOpenGLWidget::mouseMoveEvent(event);
  const qreal ratio = devicePixelRatioF();
  const Graphic3d_Vec2i point(int(event->position().x() * ratio), int(event->position().y() * ratio));
  if (UpdateMousePosition(point, MouseButtons(event->buttons()), KeyFlags(event->modifiers()), false)) update();
}

void RenderSurface::wheelEvent(QWheelEvent* event) {
  QOpenGLWidget::wheelEvent(event);
  const qreal ratio = devicePixelRatioF();
  const Graphic3d_Vec2i point(int(event->position().x() * ratio), int(event->position().y() * ratio));
  if (UpdateZoom(Aspect_ScrollDelta(point, double(event->angleDelta().y()) / 8.0))) update();
}

void RenderSurface::handleViewRedraw(const Handle(AIS_InteractiveContext)& context, const Handle(V3d_View)& view) {
  AIS_ViewController::handleViewRedraw(context, view);
  // Animations (the view cube's turn) and inertia ask for further frames.
  if (myToAskNextFrame) update();
}

}  // namespace ModelCore
