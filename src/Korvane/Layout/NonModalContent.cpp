/*
 * Lays a video out over a layer, large over a dimmed backdrop or as a thumbnail, and animates
 * between the two. UpdateState is the way in: its first call places everything at once through
 * UpdateVideoLayout, later ones run Animate, whose end calls UpdateVideoLayout again. Position and
 * scale pass through a CompositeTransform, whose Changed event leads to ApplyVideoHostGeometry.
 * OnAddedToParent must have run before, as the layout is measured on the container's parent.
 */
#include "Korvane/Layout/NonModalContent.h"

#include <algorithm>
#include <utility>

#include <QEvent>
#include <QPainter>
#include <QParallelAnimationGroup>

#include "Platform.UI/ThemeShadow.h"
#include "Platform.UI/UIHelper.h"

namespace Korvane::Layout {

NonModalContent::NonModalContent(QWidget* parent) : QWidget(parent) {}

void NonModalContent::OnAddedToParent() {
  _container = parentWidget();
  _containerParent = _container ? _container->parentWidget() : nullptr;
  // Qt clips an effect to the parent of the widget it is on; on the container, the shadow may
  // fall on the layer around it.
  if (_hasShadow && _container && !_container->graphicsEffect())
    _container->setGraphicsEffect(Platform::UI::ThemeShadow::Create(_container));
}

}  // namespace Korvane::Layout

namespace Korvane::Layout {

Fader::Fader(QWidget* parent) : QWidget(parent) { setObjectName("fader"); }

void Fader::SetOpacity(double value) {
  if (_opacity == value) return;
  _opacity = value;
  update();
}

void Fader::paintEvent(QPaintEvent*) {
  if (_opacity <= 0) return;
  QPainter painter(this);
  // The clamp keeps alpha within QColor's range: 0.5 gives 85, 1 or more gives 170, so the
  // backdrop never turns opaque.
  painter.fillRect(rect(), QColor(0, 0, 0, static_cast<int>(170 * std::clamp(_opacity, 0.0, 1.0))));
}

MaximizableNonModalContent::~MaximizableNonModalContent() {
  // The derived part is already destroyed here, and with it the overrides of VideoHost and the
  // transform accessor, so the animation must not step on.
  if (_storyboard) _storyboard->stop();
}

std::optional<QRect> MaximizableNonModalContent::InputRect() const {
  // Minimized, the model view around the thumbnail stays usable; otherwise the whole layer is the
  // panel's, as laid out now (its container follows later).
  if (_state == State::Default) return std::nullopt;
  if (_state != State::Minimized || !VideoHost()) return rect();
  return VideoHost()->geometry();
}

void MaximizableNonModalContent::SetState(State state) {
  if (_state == state) return;
  // Written before the event, so that a listener that asks InputRect gets the answer for the new
  // state.
  _state = state;
  InputRectChanged.Raise();
}

void MaximizableNonModalContent::UpdateState(int durationMs, bool maximized) {
  if (!_container || !_containerParent) return;
  if (_state == State::Default)
    Initialize(maximized);
  else if (maximized)
    AnimateToMaximized(durationMs);
  else
    AnimateToMinimized(durationMs);
}

void MaximizableNonModalContent::Initialize(bool maximized) {
  if (maximized) {
    PreMaximizeAction();
    SetState(State::Maximized);
  } else {
    SetState(State::Minimized);
    PreMinimizeAction();
  }
  if (!_transformChanged) _transformChanged = VideoHostCompositeTransform()->Changed.Subscribe([this] { ApplyVideoHostGeometry(); });
  UpdateVideoLayout();
  if (!_followsParent) {
    _followsParent = true;
    _containerParent->installEventFilter(this);
  }
  if (maximized)
    PostMaximizeAction();
  else
    PostMinimizeAction();
}

bool MaximizableNonModalContent::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _containerParent && event->type() == QEvent::Resize) UpdateVideoLayout();
  return NonModalContent::eventFilter(watched, event);
}

// Fits the largest 4:3 box into the layer: 1600 x 900 gives 1200 x 900, 800 x 900 gives 800 x 600.
// A height of 0 takes the second branch, which does not divide by it.
void MaximizableNonModalContent::SetVideoHostSize() {
  const double W = _containerParent->width(), H = _containerParent->height();
  const double r = kMinimizedSizeAspectRatio;
  // The area's own proportions decide: wider than 4:3 fills the height, else the width.
  if (H > 0 && W / H > r)
    _videoHostSize = QSizeF(r * H, H);
  else
    _videoHostSize = QSizeF(W, W / r);
}

// Relative to the fitted size: 320 / 1200 is about 0.267, which also brings a height of 900 down
// to 240. Before the first fit the width is not positive and the scale is 1.
double MaximizableNonModalContent::GetScale() const {
  return _videoHostSize.width() > 0 ? _minimizedSize.width() / _videoHostSize.width() : 1.0;
}

// Cancels the centring that ApplyVideoHostGeometry adds, so that the host's left edge lands on the
// margin: layer 1600, host 1200 and margin 20 give 20 - 200 = -180.
double MaximizableNonModalContent::GetTranslationX() const {
  const double W = _containerParent ? _containerParent->width() : 0;
  return MinimizedMargin().left() - (W - _videoHostSize.width()) / 2;
}

// The same for the lower edge: layer and host 900 high and a margin of 20 give 900 - 0 - 260 =
// 640, so the thumbnail ends at 880.
double MaximizableNonModalContent::GetTranslationY() const {
  const double H = _containerParent ? _containerParent->height() : 0;
  return H - (H - _videoHostSize.height()) / 2 - (_minimizedSize.height() + MinimizedMargin().bottom());
}

void MaximizableNonModalContent::UpdateVideoLayout() {
  if (!_containerParent) return;
  // The order matters: the own size comes first, because the fader and the centring use it, then
  // the fitted size, from which translation and scale are derived.
  setFixedSize(_containerParent->size());
  Fader()->setGeometry(rect());
  SetVideoHostSize();
  CompositeTransform* transform = VideoHostCompositeTransform();
  const bool minimized = _state == State::Minimized;
  // One geometry for the four values.
  _settingTransform = true;
  transform->SetTranslateY(minimized ? GetTranslationY() : 0);
  transform->SetTranslateX(minimized ? GetTranslationX() : 0);
  transform->SetScaleX(minimized ? GetScale() : 1);
  transform->SetScaleY(minimized ? GetScale() : 1);
  _settingTransform = false;
  Fader()->SetOpacity(minimized ? 0 : 1);
  // Needed even when no value changed: on a resize while maximized the transform stays at 0, 0, 1,
  // 1 and raises nothing, yet the host's size is new.
  ApplyVideoHostGeometry();
}

void MaximizableNonModalContent::ApplyVideoHostGeometry() {
  QWidget* host = VideoHost();
  if (!host || !_containerParent || _settingTransform) return;
  const CompositeTransform* transform = VideoHostCompositeTransform();
  const double x = (width() - _videoHostSize.width()) / 2 + transform->TranslateX();
  const double y = (height() - _videoHostSize.height()) / 2 + transform->TranslateY();
  host->setGeometry(QRectF(x, y, _videoHostSize.width() * transform->ScaleX(), _videoHostSize.height() * transform->ScaleY())
                        .toRect());
  InputRectChanged.Raise();
}

void MaximizableNonModalContent::AnimateToMaximized(int durationMs) {
  PreMaximizeAction();
  SetState(State::Maximizing);
  Animate(durationMs, 0, 0, 1, 1, State::Maximized);
}

void MaximizableNonModalContent::AnimateToMinimized(int durationMs) {
  PreMinimizeAction();
  SetState(State::Minimizing);
  Animate(durationMs, GetTranslationX(), GetTranslationY(), GetScale(), 0, State::Minimized);
}

void MaximizableNonModalContent::Animate(int durationMs, double tx, double ty, double scale, double fader, State end) {
  if (_storyboard) {
    // A newer request takes over; the older one's end never comes.
    _storyboard->disconnect(this);
    _storyboard->stop();
    _storyboard->deleteLater();
  }
  auto* storyboard = new QParallelAnimationGroup(this);
  CompositeTransform* transform = VideoHostCompositeTransform();
  using Platform::UI::AnimationCreator;
  storyboard->addAnimation(AnimationCreator::CreateDoubleAnimation(transform, "TranslateX", std::nullopt, tx, durationMs));
  storyboard->addAnimation(AnimationCreator::CreateDoubleAnimation(transform, "TranslateY", std::nullopt, ty, durationMs));
  storyboard->addAnimation(AnimationCreator::CreateDoubleAnimation(transform, "ScaleX", std::nullopt, scale, durationMs));
  storyboard->addAnimation(AnimationCreator::CreateDoubleAnimation(transform, "ScaleY", std::nullopt, scale, durationMs));
  storyboard->addAnimation(AnimationCreator::CreateDoubleAnimation(Fader(), "Opacity", std::nullopt, fader, durationMs));
  _storyboard = storyboard;
  // Connected before start(), since a group of zero duration finishes inside that call.
  connect(storyboard, &QAbstractAnimation::finished, this, [this, storyboard, end] {
    storyboard->stop();
    storyboard->deleteLater();
    // The state is set first because the layout picks its values by it. Laying out again also
    // makes up for a layer resized since the targets were computed.
    SetState(end);
    UpdateVideoLayout();
    if (end == State::Maximized)
      PostMaximizeAction();
    else
      PostMinimizeAction();
  });
  storyboard->start();
}

}  // namespace Korvane::Layout
