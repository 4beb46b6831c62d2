#pragma once

#include <map>
#include <string>

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include "AppLogic/Dashboard/DashboardContentItem.h"
#include "Core/Event.h"
#include "Platform.UI/Bindings.h"

namespace Korvane::Dashboard {

// One learn item as a card: its image filling the card, and over it the card-type label, the
// title and the subtitle in the text colours of the item's theme. Grids paint many items with one
// stamp instance.
class LearnItemCard : public QWidget {
  Q_OBJECT
public:
  using ItemTheme = DashboardContentItem::ItemTheme;

  static constexpr int kCornerRadius = 8;
  static constexpr int kTextPadding = 16;

  explicit LearnItemCard(QWidget* parent = nullptr);

  const DashboardContentItem& Item() const { return _item; }
  // Every change raises PropertyChanged("Item"), which refreshes the card.
  void SetItem(DashboardContentItem item);
  bool ShouldDisplayCardType() const { return _shouldDisplayCardType; }
  void SetShouldDisplayCardType(bool value);
  QColor TitleColor() const { return GetTitleColor(_item.Theme); }

  // The packaged image itself when the package holds it, else its "-light" or "-dark" variant
  // for the application's theme.
  static std::string GetImageUri(const std::string& imageName);
  static QColor GetTitleColor(ItemTheme theme);
  static QColor GetCardTypeTextColor(ItemTheme theme);
  // Auto becomes the text colour that reads on the application's theme: Dark (black text) on
  // light, Light (white text) on dark.
  static ItemTheme ResolveAutoTheme(ItemTheme theme);
  // The decoded picture of a packaged image, cached; null when the file is missing or broken.
  static QPixmap ImageFor(const std::string& imageName);

  // The texts as shown (a missing text leaves its block as it was).
  QString CardTypeText() const { return _cardTypeText; }
  QString TitleText() const { return _titleText; }
  QString SubtitleText() const { return _subtitleText; }
  bool HasImage() const { return !_image.isNull(); }

  void SetIsHovered(bool hovered) { _hovered = hovered; }
  // Draws the card into `rect` of `painter`.
  void PaintCard(QPainter& painter, const QRect& rect) const;

  Event<const std::string&> PropertyChanged;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void Refresh();

  static const std::map<ItemTheme, QColor> _kTitleColors;
  static const std::map<ItemTheme, QColor> _kCardTypeTextColors;

  DashboardContentItem _item;
  bool _shouldDisplayCardType = false;
  bool _hovered = false;
  QString _cardTypeText, _titleText, _subtitleText;
  QPixmap _image;
  Platform::UI::Bindings _bindings;  // last: ends first
};

}  // namespace Korvane::Dashboard
