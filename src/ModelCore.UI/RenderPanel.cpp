#include "ModelCore.UI/RenderPanel.h"

#include <QPainter>
#include <QVBoxLayout>

#include "ModelCore.UI/RenderSurface.h"

namespace ModelCore {
namespace {

// The top of the view's background, painted where there is no GL.
const QColor kHeadlessBackground(242, 245, 247);

}  // namespace

RenderPanel::RenderPanel(QWidget* parent) : QWidget(parent) {
  setMinimumSize(64, 64);
  // A QOpenGLWidget is made only where GL exists: shown on the offscreen platform it crashes.
  _surface = RenderSurface::Create(this);
  if (_surface) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_surface);
    setFocusProxy(_surface);
  }
}

RenderPanel::~RenderPanel() = default;

void RenderPanel::SetBodySource(std::shared_ptr<RenderBodies> source) {
  _source = std::move(source);
  _sourceSubscription = Korvane::Subscription();
  if (_source) {
    _sourceSubscription = _source->BodiesChanged.Subscribe([this] {
      if (_surface) _surface->SetBodySource(_source);
    });
  }
  if (_surface) _surface->SetBodySource(_source);
}

void RenderPanel::FitAll() {
  if (_surface) _surface->FitAll();
}

QImage RenderPanel::GrabFrame() {
  if (_surface) return _surface->grabFramebuffer();
  QImage plain(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
  plain.setDevicePixelRatio(devicePixelRatioF());
  plain.fill(kHeadlessBackground);
  return plain;
}

#if KORVANE_INTERNAL_BUILD
std::size_t RenderPanel::DisplayedBodyCountForTesting() const {
  return _surface ? _surface->DisplayedBodyCount() : 0;
}
#endif

void RenderPanel::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (_surface) return;
  QPainter painter(this);
  painter.fillRect(rect(), kHeadlessBackground);
}

}  // namespace ModelCore
