/*
 * Keeps the camera controller and the surface's view in step, and marks the camera's centre for a
 * while after the view has moved. PushCameraState reads the state back from the surface, passes it
 * to the controller, and on a real change calls ShowTargetPoint. That sets the place and the
 * deadline, then UpdateTargetPoint either hides the mark or starts the timer for the next look. No
 * mark exists until BindTargetPoint has run with a camera set.
 */
#include "ModelCore.UI/RenderPanel.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "ModelCore.UI/RenderSurface.h"

namespace ModelCore {

namespace {
constexpr qreal kTargetPointRadius = 4.5;
constexpr qreal kTargetPointRing = 9;
}  // namespace

// The mark at the camera's centre, painted by Qt over the GL view so that it keeps its size at
// any zoom; it takes no input.
struct RenderPanel::TargetPoint {
  class Layer : public QWidget {
  public:
    explicit Layer(RenderPanel* panel) : QWidget(panel), _panel(panel) {
      setAttribute(Qt::WA_TransparentForMouseEvents);
      setAttribute(Qt::WA_NoSystemBackground);
      hide();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
      // Read from the panel at paint time, so a new place needs just an update() of the layer.
      const auto& point = _panel->_targetPoint;
      if (!point || !point->at) return;
      QPainter painter(this);
      painter.setRenderHint(QPainter::Antialiasing);
      const QColor accent(30, 111, 217);
      const QColor halo = _panel->IsDarkMode() ? QColor(20, 22, 26, 200) : QColor(255, 255, 255, 220);
      painter.setBrush(Qt::NoBrush);
      // The halo goes first and wider: 3.5 under 1.5 leaves 1 on each side of the accent ring,
      // which keeps it visible on a similar colour.
      painter.setPen(QPen(halo, 3.5));
      painter.drawEllipse(*point->at, kTargetPointRing, kTargetPointRing);
      painter.setPen(QPen(accent, 1.5));
      painter.drawEllipse(*point->at, kTargetPointRing, kTargetPointRing);
      painter.setPen(QPen(halo, 1.5));
      painter.setBrush(accent);
      painter.drawEllipse(*point->at, kTargetPointRadius, kTargetPointRadius);
    }

  private:
    RenderPanel* _panel;
  };

  // Layer and timer are Qt children of the panel, which deletes them; these pointers don't own
  // them.
  Layer* layer = nullptr;
  QTimer* timer = nullptr;
  double duration = 0;  // seconds; 0: never shown
  // The deadline by `clock`; it has a meaning just while `at` is set.
  std::chrono::steady_clock::time_point until;
  std::optional<QPointF> at;  // where it is shown; none: hidden
  std::function<std::chrono::steady_clock::time_point()> clock = [] { return std::chrono::steady_clock::now(); };
  Korvane::Subscription durationChanged;
};

void RenderPanel::PushCameraState() {
  if (!_camera || !_surface) return;
  // A loaded camera moves the view once the view has a camera to move; told back, it is taken.
  const auto loaded = _camera->PendingCameraState();
  if (loaded) _surface->SetCameraState(*loaded);
  const auto state = _surface->CameraState();
  if (!state) return;
  // Taken before the controller is given the new state, or the comparison below would find no
  // change.
  const auto before = _camera->CameraState();
  if (loaded || before != state) _camera->SetCameraState(*state);
  // Without an earlier state there is no movement to mark, so the first state passes silently.
  if (before && before != state) ShowTargetPoint();
}

// May be called again when the camera changes: layer and timer are made once, while the duration
// and its subscription are taken anew from the current camera, or dropped if there is none.
void RenderPanel::BindTargetPoint() {
  if (!_targetPoint) {
    if (!_camera) return;
    _targetPoint = std::make_shared<TargetPoint>();
    _targetPoint->layer = new TargetPoint::Layer(this);
    _targetPoint->timer = new QTimer(this);
    _targetPoint->timer->setSingleShot(true);
    connect(_targetPoint->timer, &QTimer::timeout, this, [this] { UpdateTargetPoint(); });
  }
  _targetPoint->durationChanged.Reset();
  _targetPoint->duration = _camera ? _camera->TargetPointShowDuration() : 0;
  if (_camera)
    _targetPoint->durationChanged = _camera->TargetPointShowDurationChanged.Subscribe([this](double seconds) {
      _targetPoint->duration = seconds;
      if (seconds <= 0) HideTargetPoint();
    });
  if (_targetPoint->duration <= 0) HideTargetPoint();
}

void RenderPanel::ShowTargetPoint() {
  if (!_targetPoint || _targetPoint->duration <= 0 || !_surface) return;
  const auto state = _surface->CameraState();
  const auto at = state ? _surface->PanelPointOf(state->Centre[0], state->Centre[1], state->Centre[2]) : std::nullopt;
  // The centre has no place in the panel, so a mark left from an earlier view would be wrong.
  if (!at) return HideTargetPoint();
  auto& point = *_targetPoint;
  point.until = point.clock() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(point.duration));
  point.at = at;
  // Covering the whole panel makes the layer's coordinates the panel's, so `at` can be painted
  // without conversion.
  point.layer->setGeometry(rect());
  point.layer->raise();
  point.layer->show();
  point.layer->update();
  UpdateTargetPoint();
}

void RenderPanel::UpdateTargetPoint() {
  if (!_targetPoint || !_targetPoint->at) return;
  auto& point = *_targetPoint;
  const auto left = point.until - point.clock();
  // While a gesture lasts the mark stays, however long it holds still.
  if (left <= std::chrono::steady_clock::duration::zero() && !_interacting) return HideTargetPoint();
  const auto wait = _interacting ? std::chrono::duration<double>(point.duration) : std::chrono::duration<double>(left);
  // Rounded up so that the timer doesn't aim short of the deadline: 1.2504 s left gives 1251 ms.
  // At least 1 ms keeps it from firing without pause.
  point.timer->start(std::max(1, static_cast<int>(std::ceil(wait.count() * 1000))));
}

void RenderPanel::HideTargetPoint() {
  if (!_targetPoint) return;
  // With no place set, a late UpdateTargetPoint returns at once and a pending paint draws nothing.
  _targetPoint->at.reset();
  _targetPoint->timer->stop();
  _targetPoint->layer->hide();
}

#if KORVANE_INTERNAL_BUILD
std::optional<QPointF> RenderPanel::TargetPointForTesting() const {
  return _targetPoint && _targetPoint->layer->isVisible() ? _targetPoint->at : std::nullopt;
}

void RenderPanel::SetTargetPointClockForTesting(std::function<std::chrono::steady_clock::time_point()> clock) {
  // Binds first, so that there is a mark to take the clock; without a camera the clock is dropped.
  BindTargetPoint();
  if (_targetPoint) _targetPoint->clock = std::move(clock);
}

void RenderPanel::UpdateTargetPointForTesting() { UpdateTargetPoint(); }
#endif

}  // namespace ModelCore
