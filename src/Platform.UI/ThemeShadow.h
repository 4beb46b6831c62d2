#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

class QGraphicsEffect;
class QObject;

namespace Korvane::Platform::UI {

// The one drop shadow of controls that float over a page: soft, below and slightly darker in the
// dark theme. A new effect on every call (a widget owns the effect it is given).
class ThemeShadow {
public:
  static QGraphicsEffect* Create(QObject* parent = nullptr);
};

// The same shadow drawn behind a rounded card, by a widget of its own that stands under the card
// and follows it: for cards whose content repaints often. An effect on the card itself renders
// and blurs the whole card again at every repaint; the plate blurs once for each size and theme.
class ShadowPlate : public QWidget {
public:
  // Made beside `card`, under it; `card` needs a parent.
  explicit ShadowPlate(QWidget* card, qreal cornerRadius = 8);

  static constexpr int kBlurRadius = 24;
  static constexpr int kOffsetY = 6;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void Follow();
  QImage Shadow(QSize cardSize, qreal ratio, bool dark) const;

  QPointer<QWidget> _card;
  qreal _cornerRadius;
  QImage _cache;
  QSize _cachedSize;
  qreal _cachedRatio = 0;
  bool _cachedDark = false;
};

}  // namespace Korvane::Platform::UI
