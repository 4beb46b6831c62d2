/*
 * A button that paints its own background, edge marker and focus outline, while a child label and
 * an optional icon in a horizontal layout supply the content. The setters change the children or
 * the selected flag, and paintEvent derives the rest from the selected, hover, enabled and focus
 * states at the time of painting.
 */
#include "Korvane/Overlay/NewSideMenu/Flyouts/FlyoutRow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "Platform.UI/ApplicationStyle.h"
#include "UI.Controls/ThemedImage.h"

namespace Korvane::Overlay::NewSideMenu::Flyouts {

namespace {
constexpr int kRowHeight = 36;
}

FlyoutRow::FlyoutRow(const QString& text, QWidget* parent) : QAbstractButton(parent) {
  // Makes Qt repaint the row when the pointer enters or leaves, which the hover fill in paintEvent
  // depends on.
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 0, 12, 0);
  row->setSpacing(10);
  label = new QLabel(text, this);
  // Lets presses on the text reach the button instead of stopping at the label.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(label, 1);
  setText(text);
  setAccessibleName(text);
}

// Without an image the icon is only hidden, so a later call can reuse it. The first image creates
// it and inserts it at position 0, ahead of the label; the cast relies on the constructor's
// QHBoxLayout.
void FlyoutRow::SetImage(std::optional<Foundation::ThemedImageConfiguration> image, std::optional<QColor> accent) {
  if (!image) {
    if (icon) icon->hide();
    return;
  }
  if (!icon) {
    icon = new UI::Controls::ThemedImage(this);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    icon->setFixedSize(20, 20);
    static_cast<QHBoxLayout*>(layout())->insertWidget(0, icon);
  }
  icon->SetAccentBrush(accent);
  icon->SetImageConfiguration(std::move(image));
  icon->show();
}

void FlyoutRow::SetIsSelected(bool value) {
  if (_selected == value) return;
  _selected = value;
  QFont font = label->font();
  font.setBold(value);
  label->setFont(font);
  update();
}

void FlyoutRow::SetRowText(const QString& text) {
  label->setText(text);
  setText(text);
  setAccessibleName(text);
}

QSize FlyoutRow::sizeHint() const {
  const QSize content = layout()->sizeHint();
  // The fixed height is a minimum: content 20 high gives 36, content 44 high gives 44.
  return {content.width(), std::max(kRowHeight, content.height())};
}

void FlyoutRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Stays invalid, and so paints nothing, for an unselected row that is disabled or not hovered.
  // Selection wins over hover.
  QColor fill;
  if (_selected) {
    fill = Platform::UI::ApplicationStyle::Accent();
    fill.setAlphaF(0.18f);
  } else if (isEnabled() && underMouse()) {
    fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(0.08f);
  }
  const QRectF r = QRectF(rect()).adjusted(2, 1, -2, -1);
  if (fill.isValid()) {
    QPainterPath path;
    path.addRoundedRect(r, 4, 4);
    p.fillPath(path, fill);
  }
  if (_selected) {
    p.setPen(Qt::NoPen);
    p.setBrush(Platform::UI::ApplicationStyle::Accent());
    // A bar 3 wide and 16 high, centred vertically: in a row 36 high, r runs from 1 to 35, its
    // centre is 18, and the bar spans 10 to 26.
    p.drawRoundedRect(QRectF(r.left(), r.center().y() - 8, 3, 16), 1.5, 1.5);
  }
  if (hasFocus()) {
    QColor outline = palette().color(QPalette::WindowText);
    outline.setAlphaF(0.5f);
    p.setPen(QPen(outline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, 4, 4);
  }
}

void FlyoutRow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    // A disabled choice reads dimmed.
    QPalette pal = label->palette();
    // Read from the row's palette, not the label's, so the reduced alpha is not carried over when
    // the row is enabled again.
    QColor text = palette().color(QPalette::WindowText);
    if (!isEnabled()) text.setAlphaF(0.4f);
    pal.setColor(QPalette::WindowText, text);
    label->setPalette(pal);
  }
  QAbstractButton::changeEvent(event);
}

}  // namespace Korvane::Overlay::NewSideMenu::Flyouts
