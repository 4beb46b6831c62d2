/*
 * Draws a picture button by hand: a translucent highlight while it is enabled and hovered or
 * pressed, then the image, scaled to fit and centred. The border frame is a child widget built on
 * the first polish event, when the owner's callback also runs.
 */
#include "UI.Controls/ImageButton.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace Korvane::UI::Controls {

ImageButton::ImageButton(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::TabFocus);
  setAttribute(Qt::WA_Hover);
}

void ImageButton::SetImage(QPixmap value) {
  _image = std::move(value);
  update();
}

bool ImageButton::event(QEvent* event) {
  if (event->type() == QEvent::Polish && !_isTemplateApplied) OnApplyTemplate();
  return QAbstractButton::event(event);
}

void ImageButton::OnApplyTemplate() {
  _border = new QFrame(this);
  _border->setObjectName("border");
  // The frame covers the whole button, so it is kept out of the mouse's way.
  _border->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_border);
  _isTemplateApplied = true;
  if (TemplateAppliedAction) TemplateAppliedAction();
}

void ImageButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (isEnabled() && (underMouse() || isDown())) {
    QColor hover = palette().color(QPalette::WindowText);
    hover.setAlpha(isDown() ? 40 : 22);
    painter.fillRect(rect(), hover);
  }
  if (_image.isNull()) return;
  // At least 4 pixels stay free on each side: in a 40 by 40 button a 64 by 48 image becomes 32 by
  // 24 and is drawn at (4, 8).
  QSize size = _image.size().scaled(rect().size() - QSize(8, 8), Qt::KeepAspectRatio);
  QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
  if (!isEnabled()) painter.setOpacity(0.4);
  painter.drawPixmap(target, _image);
}

}  // namespace Korvane::UI::Controls
