/*
 * Joins a Qt widget, and the GL surface it may have, to the shared bodies, selection, view state,
 * camera and application interface. Qt input enters through the surface's event filter or,
 * headless, through the panel's own event(); HandleInput turns it into pointer and key events, and
 * HandlePointer keeps one press record per pointer to tell clicks, drags and long presses apart.
 * The setters for shared objects let the old subscription go, store the new object and then read
 * its current values, since events report later changes alone. Most display state is stored before
 * the surface is told, so the panel can answer for it without one.
 */
#include "ModelCore.UI/RenderPanel.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "ModelCore.UI/MTSnapshot.h"
#include "ModelCore.UI/RenderSurface.h"
#include "Platform.UI/InputAdaptor.h"

namespace ModelCore {
namespace {

using Korvane::Platform::AppModel::KeyEvent;
using Korvane::Platform::AppModel::PointerAction;
using Korvane::Platform::AppModel::PointerButtons;
using Korvane::Platform::AppModel::PointerDeviceType;
using Korvane::Platform::AppModel::PointerEvent;
using Korvane::Platform::AppModel::VirtualKey;
using Korvane::Platform::UI::InputAdaptor;

// The top of the view's background in each theme, painted where there is no GL.
const QColor kHeadlessBackground(242, 245, 247);
const QColor kHeadlessDarkBackground(51, 54, 59);

// Mouse leaves the switch for the shared return, so a device value outside the three cases counts
// as a mouse too.
InputType InputTypeOf(PointerDeviceType device) {
  switch (device) {
    case PointerDeviceType::Touch: return InputType::Touch;
    case PointerDeviceType::Pen: return InputType::Pencil;
    case PointerDeviceType::Mouse: break;
  }
  return InputType::Mouse;
}

// Decides what goes to HandleInput; other types, such as paint and resize, keep their ordinary
// widget handling.
bool IsInputEvent(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TabletLeaveProximity:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::Leave:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: return true;
    default: return false;
  }
}

// Narrower than IsInputEvent: the touch and pen types that HandleInput accepts once they have
// given pointers. Mouse, key and leave events are left as Qt delivers them.
bool IsTouchOrTablet(QEvent::Type type) {
  switch (type) {
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: return true;
    default: return false;
  }
}

}  // namespace

RenderPanel::RenderPanel(QWidget* parent) : QWidget(parent) {
  setMinimumSize(64, 64);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_AcceptTouchEvents);
  // A QOpenGLWidget is made only where GL exists: shown on the offscreen platform it crashes.
  _surface = RenderSurface::Create(this);
  if (_surface) {
    auto* layout = new QVBoxLayout(this);
    // Without margins the surface covers the panel exactly, so a point has the same coordinates in
    // both.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_surface);
    // Focus given to the panel lands on the surface, so keys arrive there and come back to
    // HandleInput through the event filter.
    setFocusProxy(_surface);
    _surface->installEventFilter(this);
    _surface->GridStepChanged = [this](double step) { OnGridStepChanged(step); };
    _surface->ViewExtentChanged = [this](double width) { ViewExtentChanged.Raise(width); };
    // The tool's label follows its parts as the view moves.
    _surface->FrameRendered = [this] {
      PlaceToolAnnotations();
      WatchSketchNormal();
      PushCameraState();
    };
    _surface->ManipulatorDragged = [this](const gp_Trsf& moved) { OnManipulatorDragged(moved); };
    ApplyRenderQuality();
  }
  // Single shot, so one hold asks for one menu. HandlePointer starts and stops the timer;
  // OnLongPress checks again that the press still qualifies.
  _longPress = new QTimer(this);
  _longPress->setSingleShot(true);
  _longPress->setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
  connect(_longPress, &QTimer::timeout, this, [this] { OnLongPress(); });
}

// The surface is a child widget, destroyed by the QWidget base after this class's members are
// gone. Callbacks that would reach those members, and the event filter, are therefore taken off
// while the panel is still whole.
RenderPanel::~RenderPanel() {
  UnbindEditor();
  SetTools(nullptr, nullptr);
  _toolSelectionSubscription.Reset();
  if (_surface) {
    _surface->FrameRendered = nullptr;
    _surface->ManipulatorDragged = nullptr;
  }
  _viewStateSubscriptions.clear();
  if (_surface) _surface->removeEventFilter(this);
}

void RenderPanel::SetBodySource(std::shared_ptr<RenderBodies> source) {
  _source = std::move(source);
  // Let go before the null check, so that clearing the source also stops following the former one.
  _sourceSubscription = Korvane::Subscription();
  if (_source) {
    // The signal carries no bodies: the surface is handed the same source again and reads the new
    // list from it.
    _sourceSubscription = _source->BodiesChanged.Subscribe([this] {
      if (_surface) _surface->SetBodySource(_source);
    });
  }
  if (_surface) _surface->SetBodySource(_source);
}

void RenderPanel::SetSelection(std::shared_ptr<MTSelection> selection, std::shared_ptr<MTAreaSelection> area) {
  // Copied, not moved, because the same pointer is moved on to the surface in the last line.
  _selection = selection;
  _toolSelectionSubscription.Reset();
  // The tool's label stands beside the parts picked.
  if (_selection) _toolSelectionSubscription = _selection->Changed.Subscribe([this] {
    PlaceToolAnnotations();
    UpdateManipulator();
  });
  if (_surface) _surface->SetSelection(std::move(selection), std::move(area));
}

// A null state ends the subscriptions and returns before anything is set, which is how the surface
// keeps what it shows. Headless, the state is stored but nothing is followed.
void RenderPanel::SetViewState(std::shared_ptr<MTViewState> state) {
  _viewStateSubscriptions.clear();
  _viewState = std::move(state);
  if (!_viewState || !_surface) return;
  // The callbacks hold the surface itself, not the panel, so they may not outlive it; the
  // destructor clears them while it still exists.
  RenderSurface* surface = _surface;
  _viewStateSubscriptions.push_back(_viewState->FieldOfViewChanged.Subscribe([surface](int fov) { surface->SetFieldOfView(fov); }));
  _viewStateSubscriptions.push_back(
      _viewState->TwoFingerRotationChanged.Subscribe([surface](bool allowed) { surface->SetTwoFingerRotation(allowed); }));
  _viewStateSubscriptions.push_back(_viewState->GridPlaneChanged.Subscribe([surface](BasePlane plane) { surface->SetGridPlane(plane); }));
  _viewStateSubscriptions.push_back(
      _viewState->HiddenEdgesVisibilityChanged.Subscribe([surface](bool visible) { surface->SetHiddenEdgesVisible(visible); }));
  // Levelled at once: the camera does not animate here.
  _viewStateSubscriptions.push_back(_viewState->AlignToGridPlaneRequested.Subscribe([surface](bool) { surface->AlignToGridPlane(); }));
  // Brings the surface up to the state's present values. The levelling request has no counterpart
  // here: it is an event without a value to read.
  surface->SetFieldOfView(_viewState->FieldOfView());
  surface->SetTwoFingerRotation(_viewState->IsTwoFingerRotationAllowed());
  surface->SetGridPlane(_viewState->GridPlane());
  surface->SetHiddenEdgesVisible(_viewState->HiddenEdgesVisibility());
}

void RenderPanel::SetAppInterface(std::shared_ptr<KorvaAppInterface> app) {
  _themeSubscription.Reset();
  _cubeOffsetSubscription.Reset();
  _app = std::move(app);
  if (!_app) return;
  _themeSubscription = _app->ThemeChanged.Subscribe([this](bool dark) { SetDarkMode(dark); });
  _cubeOffsetSubscription =
      _app->OrientationCubeOffsetChanged.Subscribe([this](double x, double y) { SetOrientationCubeOffset(x, y); });
  // A theme the application does not know yet counts as light, until ThemeChanged says otherwise.
  SetDarkMode(_app->IsDarkTheme().value_or(false));
  const auto [x, y] = _app->OrientationCubeOffset();
  SetOrientationCubeOffset(x, y);
}

void RenderPanel::SetCameraController(std::shared_ptr<IMTCameraController> camera) {
  _shiftSubscription.Reset();
  _cameraLoadSubscription.Reset();
  _camera = std::move(camera);
  // Runs before the null check, so that the centre's mark is bound anew when the controller is
  // taken away as well.
  BindTargetPoint();
  if (!_camera) return;
  _shiftSubscription =
      _camera->HorizontalShiftChanged.Subscribe([this](double shift, bool animate) { SetHorizontalShift(shift, animate); });
  SetHorizontalShift(_camera->GetHorizontalShift(), false);
  _cameraLoadSubscription =
      _camera->CameraStateLoaded.Subscribe([this](const MTCameraState&) { PushCameraState(); });
  // The controller is brought in step at once instead of waiting for the next frame.
  PushCameraState();
}

void RenderPanel::SetSpaceMouseHandler(std::shared_ptr<MTSpaceMouseHandler> handler) {
  _spaceMouseSubscription.Reset();
  _spaceMouse = std::move(handler);
  if (!_spaceMouse) return;
  _spaceMouseSubscription = _spaceMouse->MotionReceived.Subscribe([this](MTSpaceMouseMotion motion) {
    // Tested at each reading, so motion received while suspended is dropped and does not move the
    // camera after resuming.
    if (_surface && IsRendering()) _surface->ApplySpaceMouse(motion);
  });
}

// The application and the page each have their own flag. If both suspend and then OnResuming
// comes, _renderingSuspended is still true and IsRendering stays false until ResumeRendering.
void RenderPanel::OnSuspending() {
  _applicationSuspended = true;
  UpdateRendering();
}

void RenderPanel::OnResuming() {
  _applicationSuspended = false;
  UpdateRendering();
}

void RenderPanel::SuspendRendering() {
  _renderingSuspended = true;
  UpdateRendering();
}

void RenderPanel::ResumeRendering() {
  _renderingSuspended = false;
  UpdateRendering();
}

void RenderPanel::UpdateRendering() {
  if (_surface) _surface->SetRenderingEnabled(IsRendering());
  // A drag does not outlive the frames that showed it.
  if (!IsRendering()) {
    // With the presses forgotten, a release that comes after resuming finds no record and opens no
    // menu. SetInteracting reports the end if a drag was under way.
    _longPress->stop();
    _presses.clear();
    SetInteracting(false);
  }
}

void RenderPanel::SetDarkMode(bool dark) {
  _darkMode = dark;
  if (_surface) _surface->SetDarkMode(dark);
  // Repaints the headless background, which paintEvent picks by _darkMode.
  update();
}

void RenderPanel::SetSectionView(bool enabled) {
  _sectionView = enabled;
  if (_surface) _surface->SetSectionView(enabled);
}

// The direction of the bands is passed on without being stored; the panel remembers just whether
// the stripes are on.
void RenderPanel::SetZebra(bool enabled, bool horizontal) {
  _zebra = enabled;
  if (_surface) _surface->SetZebra(enabled, horizontal);
}

void RenderPanel::SetHorizontalShift(double shift, bool /*animate: the shift is applied at once*/) {
  // NaN and infinity are dropped, and the last good shift stays in force.
  if (!std::isfinite(shift)) return;
  _horizontalShift = shift;
  if (_surface) _surface->SetHorizontalShift(shift);
}

void RenderPanel::SetOrientationCubeOffset(double x, double y) {
  // One bad coordinate rejects the pair, so the offset never mixes an old value with a new one.
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  _cubeOffset = {x, y};
  if (_surface) _surface->SetOrientationCubeOffset(x, y);
}

// View commands leave no state in the panel, so headless they do nothing.
void RenderPanel::FitAll() {
  if (_surface) _surface->FitAll();
}

void RenderPanel::ResetToDefaultView() {
  if (_surface) _surface->ResetToDefaultView();
}

void RenderPanel::ShowView(ViewOrientation view) {
  if (_surface) _surface->ShowView(view);
}

void RenderPanel::TurnView(bool clockwise) {
  if (_surface) _surface->TurnView(clockwise);
}

void RenderPanel::OnGridStepChanged(double step) {
  // The stored step starts at 10, so a first report of 10 raises nothing, while 20 is stored and
  // raised.
  if (step == _gridStep) return;
  _gridStep = step;
  GridStepChanged.Raise(step);
}

QImage RenderPanel::PlainPicture(const MTCanvasSnapshotConfiguration& configuration) const {
  const qreal ratio = devicePixelRatioF();
  // The size is at least 1 × 1, because an empty image would be null and MTSnapshot refuses to
  // save one. It is then scaled to device pixels: a 400 × 300 panel at ratio 2 gives 800 × 600
  // pixels.
  QImage plain(size().expandedTo(QSize(1, 1)) * ratio, QImage::Format_ARGB32_Premultiplied);
  plain.setDevicePixelRatio(ratio);
  // Transparency wins over the theme: with both flags set the picture is transparent.
  plain.fill(configuration.isTransparent  ? QColor(Qt::transparent)
             : configuration.isInDarkMode ? kHeadlessDarkBackground
                                          : kHeadlessBackground);
  return plain;
}

void RenderPanel::CreateSnapshot(const MTCanvasSnapshotConfiguration& configuration,
                                 RenderPanelSnapshotCreatedDelegate created) {
  QImage picture = _surface ? _surface->Snapshot(configuration) : QImage();
  // A surface that never met its window (the panel not shown yet) has nothing to render.
  if (picture.isNull()) picture = PlainPicture(configuration);
  auto snapshot = std::make_shared<MTSnapshot>(std::move(picture));
  if (!created) return;
  // After this returns, also when the panel is gone by then.
  QTimer::singleShot(0, QCoreApplication::instance(), [created = std::move(created), snapshot] { created(snapshot); });
}

QImage RenderPanel::GrabFrame() {
  if (_surface) return _surface->grabFramebuffer();
  MTCanvasSnapshotConfiguration plain;
  // Uses the panel's own theme, where CreateSnapshot follows the configuration it is given.
  plain.isInDarkMode = _darkMode;
  return PlainPicture(plain);
}

void RenderPanel::SetFakePointerPosition(std::optional<QPointF> position) {
  FakePointerPositionChanged.Raise(position);
}

#if KORVANE_INTERNAL_BUILD
std::size_t RenderPanel::DisplayedBodyCountForTesting() const {
  return _surface ? _surface->DisplayedBodyCount() : 0;
}

std::size_t RenderPanel::RenderedFrameCountForTesting() const {
  return _surface ? _surface->RenderedFrameCount() : 0;
}

std::size_t RenderPanel::RedisplayedBodyCountForTesting() const {
  return _surface ? _surface->RedisplayedBodyCount() : 0;
}

std::optional<QPointF> RenderPanel::PanelPointForTesting(double x, double y, double z) const {
  return _surface ? _surface->PanelPointOf(x, y, z) : std::nullopt;
}

RenderPanel::CameraForTesting RenderPanel::CameraStateForTesting() const {
  CameraForTesting state{};
  if (!_surface) return state;
  const Handle(Graphic3d_Camera)& camera = _surface->View()->Camera();
  const gp_Pnt eye = camera->Eye(), center = camera->Center();
  const gp_Dir up = camera->Up();
  // Open CASCADE counts coordinates from 1, so axis 0 reads Coord(1), which is X.
  for (int axis = 0; axis < 3; ++axis) {
    state.eye[axis] = eye.Coord(axis + 1);
    state.center[axis] = center.Coord(axis + 1);
    state.up[axis] = up.Coord(axis + 1);
  }
  return state;
}
#endif

bool RenderPanel::event(QEvent* event) {
  // Headless, the panel itself receives the input.
  if (!_surface && IsInputEvent(event->type()) && HandleInput(event, this)) return true;
  return QWidget::event(event);
}

bool RenderPanel::eventFilter(QObject* watched, QEvent* event) {
  // True stops the event before the surface sees it; false lets the surface's own handlers run.
  // Input the surface then ignores travels up to the panel, where event() does not handle it a
  // second time.
  if (watched == _surface && IsInputEvent(event->type())) return HandleInput(event, _surface);
  return QWidget::eventFilter(watched, event);
}

void RenderPanel::ReceiveKey(const KeyEvent& key) {
  if (_ignoreKeyboardEvents) return;
  // The label has first call: a key it takes reaches neither the application nor KeyReceived.
  if (TypeIntoToolLabel(key)) return;
  // A held key is reported to the application once. Its repeats and its release still go to
  // KeyReceived.
  if (key.isPressed && !key.isRepeat && _app) _app->OnCanvasInput(InputType::Keyboard);
  KeyReceived.Raise(key);
  if (key.isPressed && key.key == VirtualKey::Application) {
    ContextMenuRequested.Raise(RenderPanelContextMenuArgs{});
    if (_app) _app->OnCanvasContextMenu(std::nullopt);
  }
}

bool RenderPanel::HandleInput(QEvent* event, QWidget* receiver) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
      event->type() == QEvent::ShortcutOverride) {
    // Qt sends ShortcutOverride before it matches shortcuts, and accepting it turns the key into a
    // plain key press, which is dropped here in turn. Ignoring keys thus also keeps them from
    // firing shortcuts.
    if (_ignoreKeyboardEvents) {
      event->accept();
      return true;
    }
    // The same key can follow as a KeyPress; passing both on would count it twice.
    if (event->type() == QEvent::ShortcutOverride) return false;
    if (const auto key = InputAdaptor::KeyEventOf(*event)) ReceiveKey(*key);
    return false;
  }

  if (event->type() == QEvent::MouseButtonDblClick && _surface) {
    // Noted before the pointers of this event go out, so the surface knows of the double click
    // when they arrive.
    _surface->NoteDoubleClick();
    // Qt can deliver the double click in place of the second press (seen under X11): it then
    // stands for that press, so that its release is a click.
    const auto& mouse = static_cast<const QMouseEvent&>(*event);
    if (mouse.source() == Qt::MouseEventNotSynthesized &&
        !_presses.contains(InputAdaptor::PointerId(PointerDeviceType::Mouse, 0))) {
      // The rebuilt event is a plain press, so the call below cannot enter this branch again and
      // goes one level deep.
      QMouseEvent press(QEvent::MouseButtonPress, mouse.position(), mouse.scenePosition(), mouse.globalPosition(),
                        mouse.button(), mouse.buttons(), mouse.modifiers(), mouse.pointingDevice());
      // A newly built event has no time of its own, so it takes that of the double click.
      press.setTimestamp(mouse.timestamp());
      return HandleInput(&press, receiver);
    }
  }
  std::vector<PointerEvent> pointers = InputAdaptor::PointerEventsOf(*event);
  for (PointerEvent& pointer : pointers) {
    // The receiver is the panel or its surface, which covers it exactly.
    if (receiver != this) {
      const QPointF at = receiver->mapTo(this, QPointF(pointer.position.x, pointer.position.y));
      pointer.position = {at.x(), at.y()};
    }
    HandlePointer(pointer);
  }
  // Touch and pen input is taken here, so that Qt makes no mouse copies of it.
  if (!pointers.empty() && IsTouchOrTablet(event->type())) event->accept();
  // Leave gives its pointers but is not swallowed, so that Qt's own handling of it still runs.
  return !pointers.empty() && event->type() != QEvent::Leave;
}

void RenderPanel::HandlePointer(const PointerEvent& pointer) {
  if (!IsRendering()) return;
  // The surface goes first, so that handlers of the panel's pointer events find it already up to
  // date.
  if (_surface) _surface->HandlePointer(pointer);
  const QPointF at(pointer.position.x, pointer.position.y);
  switch (pointer.action) {
    case PointerAction::Pressed: {
      auto [found, fresh] = _presses.try_emplace(pointer.id);
      Press& press = found->second;
      // A second button on the same pointer keeps the first position. Left pressed at (10, 10),
      // then right at (30, 10): the press stays at (10, 10) and right becomes true.
      if (fresh) press.at = at;
      press.right = press.right || HasButton(pointer.buttons, PointerButtons::Right);
      // One finger held still asks for the menu; a second one makes it a pinch.
      if (pointer.device == PointerDeviceType::Touch && _presses.size() == 1) {
        _longPressId = pointer.id;
        _longPress->start();
      } else {
        _longPress->stop();
      }
      if (_app) _app->OnCanvasInput(InputTypeOf(pointer.device));
      RenderPanelPointerPressed.Raise(pointer);
      break;
    }
    case PointerAction::Moved: {
      if (auto found = _presses.find(pointer.id); found != _presses.end() && pointer.buttons != PointerButtons::None) {
        const QPointF moved = at - found->second.at;
        // Measured from the press, not from the last move: a move to (3, 2) away is 3.6 and still
        // a click, (3, 3) is 4.2 and a drag. Once set, dragged stays set even if the pointer
        // returns.
        if (!found->second.dragged && std::hypot(moved.x(), moved.y()) >= kDragThreshold) {
          found->second.dragged = true;
          if (pointer.id == _longPressId) _longPress->stop();
          SetInteracting(true);
        }
      }
      RenderPanelPointerMoved.Raise(pointer);
      break;
    }
    case PointerAction::Released:
    case PointerAction::Cancelled:
    case PointerAction::Exited: {
      auto found = _presses.find(pointer.id);
      // A pointer keeps its press while another of its buttons is held.
      if (found != _presses.end() && (pointer.action != PointerAction::Released || pointer.buttons == PointerButtons::None)) {
        // Copied because erasing ends the record. It is gone before the menu is asked for, so a
        // handler that suspends rendering finds no leftover press.
        const Press press = found->second;
        _presses.erase(found);
        if (pointer.id == _longPressId) _longPress->stop();
        if (pointer.action == PointerAction::Released && press.right && !press.dragged && !press.heldForMenu)
          RequestContextMenu(at);
      }
      // Lifting one of two dragging fingers does not end the interaction; the last one does.
      if (_presses.empty()) SetInteracting(false);
      // A cancelled pointer is raised as released, so listeners that saw its press also see its
      // end.
      if (pointer.action == PointerAction::Exited)
        RenderPanelPointerExited.Raise(pointer);
      else
        RenderPanelPointerReleased.Raise(pointer);
      break;
    }
  }
}

void RenderPanel::RequestContextMenu(QPointF at) {
  RenderPanelContextMenuArgs args;
  args.ClickPos = at;
  if (_surface) {
    args.PickedBodyId = _surface->PickBodyAt(at);
    // The part's number comes from the selection, so without one PickedPart stays empty even over
    // a part.
    if (const auto part = _surface->PickPartAt(at); part && _selection) {
      // The menu's commands act on the selection: a click on a part outside it selects that part.
      if (!_selection->Contains(*part)) _selection->Select({*part});
      args.PickedPart = _selection->IdOf(*part);
    }
  }
  ContextMenuRequested.Raise(args);
  if (_app) _app->OnCanvasContextMenu(Korvane::Platform::AppModel::Point{float(at.x()), float(at.y())}, args.PickedPart);
}

void RenderPanel::OnLongPress() {
  auto found = _presses.find(_longPressId);
  if (found == _presses.end() || found->second.dragged || _presses.size() != 1 || !IsRendering()) return;
  // Set before the menu is asked for, so that the release does not ask again; also, a handler may
  // clear _presses, after which the record must not be touched.
  found->second.heldForMenu = true;
  RequestContextMenu(found->second.at);
}

void RenderPanel::SetInteracting(bool interacting) {
  // Reports changes alone, so each move of a drag may call this. The flag is set before anyone is
  // told, and a nested call with the same value returns here.
  if (_interacting == interacting) return;
  _interacting = interacting;
  if (_app) _app->OnUserInteractivityChanged(interacting);
  UserInteractivityChanged.Raise(interacting);
}

void RenderPanel::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  // The surface covers the panel, so the background is painted just when headless.
  if (_surface) return;
  QPainter painter(this);
  painter.fillRect(rect(), _darkMode ? kHeadlessDarkBackground : kHeadlessBackground);
}

}  // namespace ModelCore
