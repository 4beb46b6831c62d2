/*
 * Paints a themed image turned by the current angle. The child image stays laid out outside the
 * visible area; each paint renders it into a bitmap and draws that bitmap rotated about the
 * control's centre. An endless animation supplies the angle and asks for repaints, and one method
 * starts or stops it for the rotating flag and for show and hide events alike. A new key, a new
 * colour or a change of the enabled state configures the child again.
 */
#include "UI.Controls/RotatingIcon.h"

#include <QEvent>
#include <QPainter>

#include "Platform.UI/VisualStateManager.h"
#include "UI.Controls/ThemedImage.h"

namespace Korvane::UI::Controls {

using Platform::UI::VisualStateManager;

RotatingIcon::RotatingIcon(QWidget* parent) : QWidget(parent), Icon(new ThemedImage(this)) {
  Icon->setObjectName("Icon");
  // Shown (so it follows the theme) but placed outside the control: the control draws it turned.
  Icon->setAttribute(Qt::WA_TransparentForMouseEvents);
  Icon->setGeometry(-100, -100, 24, 24);
  VisualStateManager::DefineGroup(this, "RotationStates", {"Normal", "Rotating"});
  _spin.setStartValue(0.0);
  _spin.setEndValue(360.0);
  _spin.setDuration(kRotationPeriodMs);
  // Minus one loops until stop() is called; as 360 degrees looks the same as 0, the wrap does not
  // show.
  _spin.setLoopCount(-1);
  connect(&_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    _angle = value.toDouble();
    update();
  });
}

void RotatingIcon::SetIsRotating(bool value) {
  _isRotating = value;
  VisualStateManager::GoToState(this, value ? "Rotating" : "Normal", true);
  UpdateSpin();
}

void RotatingIcon::UpdateSpin() {
  // The animation runs only while it can be seen.
  const bool run = _isRotating && isVisible();
  if (run && _spin.state() != QAbstractAnimation::Running) _spin.start();
  if (!run) {
    _spin.stop();
    // A stopped icon stands upright again instead of freezing at the last angle.
    _angle = 0;
  }
  update();
}

void RotatingIcon::SetImageConfigurationKey(std::optional<std::string> value) {
  _imageConfigurationKey = std::move(value);
  RefreshIcon();
}

void RotatingIcon::SetForceColor(std::optional<QColor> value) {
  _forceColor = value;
  RefreshIcon();
}

void RotatingIcon::RefreshIcon() {
  if (!_imageConfigurationKey || _imageConfigurationKey->empty()) return;
  Icon->SetImageConfiguration(Foundation::ThemedImageConfiguration(*_imageConfigurationKey, Foundation::EnumImageType::BaseOnly));
  if (_forceColor) {
    QPalette forced = Icon->palette();
    forced.setColor(QPalette::WindowText, *_forceColor);
    Icon->setPalette(forced);
  } else {
    // A default palette sets no roles of its own, so the earlier forced WindowText goes and the
    // parent's colours apply.
    Icon->setPalette(QPalette());  // inherit again
  }
  Icon->ForceUpdate();
  update();
}

void RotatingIcon::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) RefreshIcon();
  if (event->type() == QEvent::PaletteChange) update();
}

void RotatingIcon::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  UpdateSpin();
}

void RotatingIcon::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  UpdateSpin();
}

void RotatingIcon::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int side = std::min(width(), height());
  // The square ends 100 pixels above and left of the control: a 30 by 20 control gives side 20 at
  // -120, -120.
  Icon->setGeometry(-side - 100, -side - 100, side, side);
}

void RotatingIcon::paintEvent(QPaintEvent*) {
  const int side = Icon->width();
  // The bitmap is sized in device pixels to stay sharp: at a ratio of 2, a 24 pixel icon gets 48
  // by 48, still drawn 24 units wide.
  QImage frame(Icon->size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
  frame.setDevicePixelRatio(devicePixelRatioF());
  frame.fill(Qt::transparent);
  // DrawChildren alone leaves out the window background, so the corners stay transparent when
  // turned.
  Icon->render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The origin moves to the centre before the rotation, and the picture is drawn from minus half
  // its side; otherwise it would swing around a corner.
  painter.translate(width() / 2.0, height() / 2.0);
  painter.rotate(_angle);
  painter.drawImage(QPointF(-side / 2.0, -side / 2.0), frame);
}

}  // namespace Korvane::UI::Controls
