/*
 * Draws soft shadows in two ways: Create makes a live Qt effect, while ShadowPlate is a separate
 * widget that lies under a card and paints a blurred image of its shape. The plate follows its
 * card through an event filter. On painting it reuses its own image while size, pixel ratio and
 * theme stay the same, then looks in a list shared by the plates, and blurs anew only when both
 * fail.
 */
#include "Platform.UI/ThemeShadow.h"

#include <deque>

#include <QEvent>
#include <QGraphicsBlurEffect>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPath>

#include "Platform.UI/ApplicationStyle.h"

namespace Korvane::Platform::UI {

namespace {

QColor ShadowColor(bool dark) { return QColor(0, 0, 0, dark ? 150 : 80); }

bool IsDark() { return ApplicationStyle::RequestedTheme() == App::ApplicationTheme::Dark; }

// The shadows blurred lately, for every plate: a card of a size seen before (a sidebar opened
// again) is not blurred again. UI thread only.
struct BlurredShadow {
  QSize cardSize;
  qreal ratio = 0;
  bool dark = false;
  qreal cornerRadius = 0;
  QImage image;
};
constexpr std::size_t kBlurredShadowsKept = 8;

std::deque<BlurredShadow>& BlurredShadows() {
  static std::deque<BlurredShadow> shadows;
  return shadows;
}

}  // namespace

// The colour is taken from the theme in force at the time of the call.
QGraphicsEffect* ThemeShadow::Create(QObject* parent) {
  auto* shadow = new QGraphicsDropShadowEffect(parent);
  shadow->setBlurRadius(ShadowPlate::kBlurRadius);
  shadow->setOffset(0, ShadowPlate::kOffsetY);
  shadow->setColor(ShadowColor(IsDark()));
  return shadow;
}

// The card must exist and already have its parent: the plate becomes its sibling, and stackUnder
// works only between siblings.
ShadowPlate::ShadowPlate(QWidget* card, qreal cornerRadius)
    : QWidget(card->parentWidget()), _card(card), _cornerRadius(cornerRadius) {
  setObjectName("ShadowPlate");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  card->installEventFilter(this);
  stackUnder(card);
  Follow();
  setVisible(card->isVisible());
}

bool ShadowPlate::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _card) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize: Follow(); break;
      case QEvent::Show: show(); Follow(); break;
      case QEvent::Hide: hide(); break;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void ShadowPlate::Follow() {
  if (!_card) return;
  // The plate reaches one blur radius past the card on each side, plus the offset at the bottom,
  // where the shadow falls lower. Shadow() pads its image by the same amounts, so the two must
  // change together.
  setGeometry(_card->geometry().adjusted(-kBlurRadius, -kBlurRadius, kBlurRadius, kBlurRadius + kOffsetY));
  stackUnder(_card);
}

QImage ShadowPlate::Shadow(QSize cardSize, qreal ratio, bool dark) const {
  auto& kept = BlurredShadows();
  for (const auto& shadow : kept)
    if (shadow.cardSize == cardSize && shadow.ratio == ratio && shadow.dark == dark && shadow.cornerRadius == _cornerRadius)
      return shadow.image;
  // The card's shape in the shadow's colour, blurred as the effect blurs it.
  const QSize padded = cardSize + QSize(2 * kBlurRadius, 2 * kBlurRadius + kOffsetY);
  // Allocated in device pixels: at ratio 2 each side doubles. Setting the ratio on the image lets
  // the painting below keep to logical units.
  QImage shape(padded * ratio, QImage::Format_ARGB32_Premultiplied);
  shape.setDevicePixelRatio(ratio);
  shape.fill(Qt::transparent);
  {
    // The inner block ends the painter before the image is read.
    QPainter painter(&shape);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(kBlurRadius, kBlurRadius + kOffsetY, cardSize.width(), cardSize.height()), _cornerRadius,
                        _cornerRadius);
    painter.fillPath(path, ShadowColor(dark));
  }
  QGraphicsScene scene;
  auto* item = new QGraphicsPixmapItem(QPixmap::fromImage(shape));
  auto* blur = new QGraphicsBlurEffect;
  blur->setBlurRadius(kBlurRadius);
  item->setGraphicsEffect(blur);
  // The scene now owns the item, and the item its blur effect, so both go when the scene does.
  scene.addItem(item);
  QImage blurred(padded * ratio, QImage::Format_ARGB32_Premultiplied);
  blurred.setDevicePixelRatio(ratio);
  blurred.fill(Qt::transparent);
  {
    QPainter painter(&blurred);
    scene.render(&painter, QRectF(0, 0, padded.width(), padded.height()), QRectF(0, 0, padded.width(), padded.height()));
  }
  // New images enter at the front and the ninth pushes out the one at the back. A hit does not
  // move its entry, so the order is by when a shadow was blurred, not by when it was last used.
  kept.push_front({cardSize, ratio, dark, _cornerRadius, blurred});
  if (kept.size() > kBlurredShadowsKept) kept.pop_back();
  return blurred;
}

void ShadowPlate::paintEvent(QPaintEvent*) {
  if (!_card) return;
  const bool dark = IsDark();
  const qreal ratio = devicePixelRatioF();
  // The theme is compared on each paint, so a switch between light and dark takes effect at the
  // next repaint.
  if (_cache.isNull() || _cachedSize != _card->size() || _cachedRatio != ratio || _cachedDark != dark) {
    _cache = Shadow(_card->size(), ratio, dark);
    _cachedSize = _card->size();
    _cachedRatio = ratio;
    _cachedDark = dark;
  }
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), _cache);
}

}  // namespace Korvane::Platform::UI
