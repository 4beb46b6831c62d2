/*
 * Turns pointer input into pictures drawn on an overlay grid. Events come by two routes, an
 * application-wide event filter narrowed to the root's window and the render panel's own events,
 * and both end in OnPointer, which sorts them by action. A press makes a visual and records it in
 * _pointsDisplayed by pointer id, a move shifts the recorded visual, and a release drops the
 * record. UpdatePointsDisplay then fades out the tagged visuals of the grid that the map no longer
 * holds. SetGrid has to come before the two Set...Listeners calls, because without a grid they
 * start nothing.
 */
#include "UI.Controls/TutorialModeHandler.h"

#include <QAbstractAnimation>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QWindow>

#include "AppLogic/Foundation/AssetsHelper.h"
#include "ModelCore.UI/RenderPanel.h"
#include "Platform.UI/InputAdaptor.h"
#include "Platform.UI/PackagedAssets.h"
#include "Platform.UI/UIHelper.h"
#include "UI.Controls/KeyboardInputDisplay.h"

namespace Korvane::UI::Controls {

using Platform::AppModel::PointerAction;
using Platform::AppModel::PointerDeviceType;
using Platform::AppModel::PointerEvent;

namespace {

constexpr int kDotSize = 20;
constexpr int kPenSize = 550;

class PointerDot : public QWidget {
public:
  PointerDot(QColor color, QWidget* parent) : QWidget(parent), _color(color) {
    // The fixed size takes effect at once, so PlaceVisual can read width() and height() before the
    // dot is shown.
    setFixedSize(kDotSize, kDotSize);
    setProperty("Fill", color);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_color);
    painter.drawEllipse(rect());
  }

private:
  QColor _color;
};

}  // namespace

TutorialModeHandler::TutorialModeHandler(QWidget* root, QObject* parent) : QObject(parent), _root(root) {}

TutorialModeHandler::~TutorialModeHandler() {
  ClearPointerListeners();
  ClearKeyPressListeners();
}

// The old grid is hidden before the null test, so passing null also takes the current overlay off
// the screen.
void TutorialModeHandler::SetGrid(QWidget* grid) {
  if (_grid) _grid->hide();
  _grid = grid;
  if (!_grid) return;
  // The overlay shows input; it must never take it.
  _grid->setAttribute(Qt::WA_TransparentForMouseEvents);
  _grid->show();
  // Siblings are stacked in order of creation, so the grid is lifted above page content that was
  // added after it.
  _grid->raise();
}

// Starts by clearing, so calling it again moves the subscriptions to the new panel instead of
// doubling them. A null panel is allowed: the window's events are then the one source.
void TutorialModeHandler::SetPointerListeners(ModelCore::RenderPanel* renderPanel) {
  ClearPointerListeners();
  _renderPanel = renderPanel;
  if (!_grid || !qApp) return;
  qApp->installEventFilter(this);
  _listening = true;
  if (!_renderPanel) return;
  // The lambda holds a bare this, so the subscriptions must not outlive the handler; the
  // destructor clears them through ClearPointerListeners.
  auto show = [this](const PointerEvent& pointer) { OnRenderPanelPointer(pointer); };
  _renderPanelSubscriptions.push_back(_renderPanel->RenderPanelPointerPressed.Subscribe(show));
  _renderPanelSubscriptions.push_back(_renderPanel->RenderPanelPointerReleased.Subscribe(show));
  _renderPanelSubscriptions.push_back(_renderPanel->RenderPanelPointerMoved.Subscribe(show));
  _renderPanelSubscriptions.push_back(_renderPanel->RenderPanelPointerExited.Subscribe(show));
}

// The subscriptions are dropped in any case; _listening tells whether the application filter was
// installed and has to be removed.
void TutorialModeHandler::ClearPointerListeners() {
  _renderPanelSubscriptions.clear();
  if (!_listening) return;
  if (qApp) qApp->removeEventFilter(this);
  _listening = false;
}

// Removes the visuals at once, without a fade, including those already fading. The keyboard
// display is spared and only emptied.
void TutorialModeHandler::ClearDisplay() {
  _pointsDisplayed.clear();
  if (_grid) {
    // findChildren returns a list of its own, so deleting children inside the loop does not
    // disturb the iteration.
    for (QWidget* child : _grid->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (child != _keyboardInputDisplay) delete child;
  }
  if (_keyboardInputDisplay) _keyboardInputDisplay->ClearDisplay();
}

// Clearing first deletes the former display, so a new one is built in the grid that is current
// now.
void TutorialModeHandler::SetKeyPressListeners() {
  ClearKeyPressListeners();
  if (!_keyboardInputDisplay && _grid) {
    _keyboardInputDisplay = new KeyboardInputDisplay(_grid);
    // Sits in the bottom right corner, 12 pixels from the right edge and 108 from the bottom.
    _keyboardInputDisplay->SetPlacement(QMargins(0, 0, 12, 108), Qt::AlignRight | Qt::AlignBottom);
  }
  if (_keyboardInputDisplay) _keyboardInputDisplay->SetKeyPressListeners();
}

void TutorialModeHandler::ClearKeyPressListeners() {
  if (!_keyboardInputDisplay || !_grid) return;
  _keyboardInputDisplay->ClearKeyPressListeners();
  // The QPointer becomes null by itself after the delete, which is what makes the next
  // SetKeyPressListeners build a new display.
  delete _keyboardInputDisplay.data();
}

bool TutorialModeHandler::IsWatchedWindow(QObject* watched) const {
  // Every pointer event of a window reaches its QWindow once, before any widget sees it.
  auto* window = qobject_cast<QWindow*>(watched);
  // The test of window matters: windowHandle() is null until the native window exists, and a
  // failed cast would otherwise equal it.
  return window && _root && window == _root->window()->windowHandle();
}

bool TutorialModeHandler::IsOverRenderPanel(QPointF globalPosition) const {
  // A hidden panel does not count, so presses in its area are then shown from the window's events.
  if (!_renderPanel || !_renderPanel->isVisible()) return false;
  return _renderPanel->rect().contains(_renderPanel->mapFromGlobal(globalPosition).toPoint());
}

// Returns false on every path, so watching never keeps an event from its receiver. One event can
// yield several pointers, hence the loop.
bool TutorialModeHandler::eventFilter(QObject* watched, QEvent* event) {
  if (!IsWatchedWindow(watched)) return false;
  for (const PointerEvent& pointer : Platform::UI::InputAdaptor::PointerEventsOf(*event)) {
    const QPointF global(pointer.globalPosition.x, pointer.globalPosition.y);
    // The panel shows its own presses; moves and releases are shown from either.
    if (pointer.action == PointerAction::Pressed && IsOverRenderPanel(global)) continue;
    OnPointer(pointer, global);
  }
  return false;
}

void TutorialModeHandler::OnRenderPanelPointer(const PointerEvent& pointer) {
  if (!_renderPanel) return;
  // The panel reports positions in its own coordinates; global ones let both routes share
  // OnPointer.
  OnPointer(pointer, _renderPanel->mapToGlobal(QPointF(pointer.position.x, pointer.position.y)));
}

void TutorialModeHandler::OnPointer(const PointerEvent& pointer, QPointF globalPosition) {
  // Mouse copies of touch and pen input are shown through their originals.
  if (pointer.isMouseCopy) return;
  const Point point{pointer.id, pointer.device, globalPosition,
                    HasButton(pointer.buttons, Platform::AppModel::PointerButtons::Right)};
  switch (pointer.action) {
    case PointerAction::Pressed: OnPointerPressed(point); break;
    case PointerAction::Moved: OnPointerMoved(point); break;
    case PointerAction::Released:
    case PointerAction::Exited: OnPointerGone(point.id); break;
    case PointerAction::Cancelled:
      // A cancel ends all pointers of its device, not just one id. The top 8 bits of an id hold
      // the device value plus 1, so a device with value 1 owns the ids 0x02000000 to 0x02FFFFFF.
      std::erase_if(_pointsDisplayed, [device = pointer.device](const auto& entry) {
        return entry.first >> 24 == static_cast<std::uint32_t>(device) + 1;
      });
      UpdatePointsDisplay();
      break;
  }
}

QPointF TutorialModeHandler::GetPosition(const Point& point) const {
  return _grid ? _grid->mapFromGlobal(point.globalPosition) : point.globalPosition;
}

// Position is in grid coordinates. A 20 pixel dot for a contact at (100, 50) gets its top left
// corner at (90, 40), while the pen picture gets it at (100, 50).
void TutorialModeHandler::PlaceVisual(QWidget* visual, PointerDeviceType device, QPointF position) {
  // The pen picture hangs from its tip; dots are centred on the contact.
  const QPoint at = device == PointerDeviceType::Pen
                        ? position.toPoint()
                        : QPointF(position.x() - visual->width() / 2.0, position.y() - visual->height() / 2.0).toPoint();
  visual->move(at);
}

QWidget* TutorialModeHandler::CreatePointerVisual(const Point& point, QPointF position) {
  QWidget* visual;
  if (point.device == PointerDeviceType::Pen) {
    auto* pen = new QLabel(_grid);
    pen->setFixedSize(kPenSize, kPenSize);
    pen->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Platform::UI::ControlHelper::SetUriSource(pen, Foundation::AssetsHelper::ToUri("SurfacePen"));
    pen->setScaledContents(true);
    visual = pen;
  } else {
    // Touch is tested first, so the right button changes the colour of non-touch dots only.
    visual = new PointerDot(point.device == PointerDeviceType::Touch ? _touchColor
                            : point.isRightButtonPressed           ? _rightClickColor
                                                                   : _leftClickColor,
                            _grid);
  }
  visual->setObjectName(point.device == PointerDeviceType::Pen ? "PenVisual" : "PointerVisual");
  visual->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The tag marks the widget as a live visual; UpdatePointsDisplay skips children without one.
  visual->setProperty(kTagProperty, QVariant::fromValue(point.id));
  PlaceVisual(visual, point.device, position);
  return visual;
}

// Climbs from the deepest widget under the point to the window, so content nested at any depth in
// a scroll area counts. With no child at the point the loop does not run and the answer is false.
bool TutorialModeHandler::IsOverScrollViewer(QPointF globalPosition) const {
  if (!_root) return false;
  QWidget* top = _root->window();
  for (QWidget* under = top->childAt(top->mapFromGlobal(globalPosition).toPoint()); under; under = under->parentWidget()) {
    if (qobject_cast<QAbstractScrollArea*>(under)) return true;
    if (under == top) break;
  }
  return false;
}

void TutorialModeHandler::OnPointerPressed(const Point& point) {
  if (!_grid) return;
  const QPointF position = GetPosition(point);
  // A visual that is not entered in the map below is still tagged, so the UpdatePointsDisplay call
  // at the end starts its fade at once. That is how the brief dot comes about.
  QWidget* visual = CreatePointerVisual(point, position);
  // A contact over a scrolling area shows only a brief dot: it is likely a swipe.
  if (point.device == PointerDeviceType::Mouse || !IsOverScrollViewer(point.globalPosition))
    _pointsDisplayed[point.id] = visual;  // an earlier visual of this pointer fades out
  // A child created after its parent was shown stays hidden until it is shown explicitly.
  visual->show();
  UpdatePointsDisplay();
}

void TutorialModeHandler::OnPointerMoved(const Point& point) {
  auto found = _pointsDisplayed.find(point.id);
  // Ignores pointers without a recorded visual, such as a hovering mouse or a touch over a scroll
  // area, and visuals deleted in the meantime.
  if (found == _pointsDisplayed.end() || !found->second) return;
  PlaceVisual(found->second, point.device, GetPosition(point));
}

void TutorialModeHandler::OnPointerGone(std::uint32_t id) {
  // Erasing an unknown id does nothing, so a release reported by both routes is harmless.
  _pointsDisplayed.erase(id);
  UpdatePointsDisplay();
}

void TutorialModeHandler::UpdatePointsDisplay() {
  if (!_grid) return;
  for (QWidget* child : _grid->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const QVariant tag = child->property(kTagProperty);
    if (!tag.isValid()) continue;
    // Compares the widget as well as the id: after a second press with the same id the map holds
    // the newer visual, and the older one must fade.
    if (auto found = _pointsDisplayed.find(tag.toUInt()); found != _pointsDisplayed.end() && found->second == child)
      continue;
    // Without its tag the child is skipped by later calls, so its fade is started once and not
    // restarted.
    child->setProperty(kTagProperty, QVariant());
    auto* effect = new QGraphicsOpacityEffect(child);
    effect->setOpacity(1.0);
    child->setGraphicsEffect(effect);
    auto* fade = Platform::UI::AnimationCreator::CreateDoubleAnimation(effect, "opacity", 1.0, 0.0,
                                                                       _fadeOutAnimationDuration);
    // Owned by the visual, so deleting the visual early, as ClearDisplay does, ends the animation
    // too.
    fade->setParent(child);
    QPointer<QWidget> element = child;
    // deleteLater rather than delete, because the visual owns the animation that is still emitting
    // this signal.
    connect(fade, &QAbstractAnimation::finished, child, [element] {
      if (element) element->deleteLater();
    });
    fade->start();
  }
}

}  // namespace Korvane::UI::Controls
