/*
 * Paints a translucent one-pixel line across a widget that stretches in width.
 */
#include "UI.Controls/KorvaButtonSeparator.h"

#include <QPainter>

namespace Korvane::UI::Controls {

KorvaButtonSeparator::KorvaButtonSeparator(QWidget* parent) : QWidget(parent) {
  setObjectName("KorvaButtonSeparator");
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(9);
}

void KorvaButtonSeparator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QColor line = palette().color(QPalette::WindowText);
  line.setAlpha(60);
  // At the fixed height of 9 the line sits at y = 4.
  painter.fillRect(QRect(6, height() / 2, width() - 12, 1), line);
}

}  // namespace Korvane::UI::Controls
