/*
 * Fills a widget's whole rectangle with a smooth, borderless rounded card, dark grey in the dark
 * theme and white otherwise; it opens its own QPainter, so call it within the view's paint event.
 */
#include "Korvane/Overlay/PopoverCard.h"

#include <QPainter>
#include <QWidget>

#include "Platform.UI/ApplicationStyle.h"

namespace Korvane::Overlay {

using Platform::UI::ApplicationStyle;

void PaintPopoverCard(QWidget& view) {
  QPainter painter(&view);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = ApplicationStyle::RequestedTheme() == App::ApplicationTheme::Dark;
  painter.setPen(Qt::NoPen);
  painter.setBrush(dark ? QColor(0x2B, 0x2B, 0x2B) : QColor(Qt::white));
  painter.drawRoundedRect(QRectF(view.rect()), ApplicationStyle::kGenericCornerRadius, ApplicationStyle::kGenericCornerRadius);
}

}  // namespace Korvane::Overlay
