/*
 * Draws a learn item as a rounded card and picks its picture and text colours by the application's
 * theme. SetItem stores the item and raises "Item"; the binding made in the constructor then runs
 * Refresh, which copies the texts and the picture into the fields PaintCard reads. paintEvent only
 * forwards to PaintCard, so a hidden card can also draw many items through another widget's
 * painter. Two function-local maps, shared by all cards and without a lock, remember which files
 * exist and their decoded pixmaps, so this code belongs on the GUI thread.
 */
#include "Korvane/Dashboard/LearnItemCard.h"

#include <filesystem>
#include <system_error>

#include <QPainter>
#include <QPainterPath>

#include "AppLogic/Foundation/AssetsHelper.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/PackagedAssets.h"

namespace Korvane::Dashboard {

namespace {

bool IsLightTheme() { return Platform::UI::ApplicationStyle::RequestedTheme() == App::ApplicationTheme::Light; }

// Packaged files never change while the program runs: each is looked for once, not at every
// paint of a card.
bool PackageHolds(const std::string& uri) {
  const auto path = Platform::UI::PackagedAssets::Resolve(uri);
  if (path.empty()) return false;
  static std::map<std::filesystem::path, bool> known;
  auto found = known.find(path);
  if (found != known.end()) return found->second;
  // The error_code overload returns false instead of throwing, so a path that cannot be examined
  // counts as absent, and that answer is remembered too.
  std::error_code error;
  return known.emplace(path, std::filesystem::is_regular_file(path, error)).first->second;
}

QString TextOf(const std::optional<DashboardLocalizableString>& text) {
  return text ? QString::fromStdString(text->LocalizedString()) : QString();
}

}  // namespace

const std::map<LearnItemCard::ItemTheme, QColor> LearnItemCard::_kTitleColors{
    {ItemTheme::Dark, QColor(0, 0, 0)},
    {ItemTheme::Light, QColor(0xFF, 0xFF, 0xFF)},
};
// Alpha 0x66 is 102 of 255, or 40% opaque black, and 0xCC is 80% opaque white, so the label stays
// fainter than the title.
const std::map<LearnItemCard::ItemTheme, QColor> LearnItemCard::_kCardTypeTextColors{
    {ItemTheme::Dark, QColor(0, 0, 0, 0x66)},
    {ItemTheme::Light, QColor(0xFF, 0xFF, 0xFF, 0xCC)},
};

LearnItemCard::LearnItemCard(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_Hover);
  _bindings.Bind(*this, "Item", [this] { Refresh(); });
}

// There is no equality check: setting the same item again reloads its picture, which
// LearnItemDelegate relies on after a theme change.
void LearnItemCard::SetItem(DashboardContentItem item) {
  _item = std::move(item);
  PropertyChanged.Raise("Item");
}

void LearnItemCard::SetShouldDisplayCardType(bool value) {
  if (_shouldDisplayCardType == value) return;
  _shouldDisplayCardType = value;
  PropertyChanged.Raise("ShouldDisplayCardType");
  update();
}

void LearnItemCard::Refresh() {
  // A stamp shows many items: a text the item lacks is cleared, never kept from the one before.
  _cardTypeText = TextOf(_item.Attribute);
  _titleText = TextOf(_item.Title);
  _subtitleText = TextOf(_item.Subtitle);
  _image = ImageFor(_item.ImageName);
  update();
}

// The plain name wins: "intro" is tried as it is, and only when no such file exists does it become
// "intro-light" or "intro-dark". The variant is not looked for here; if it is missing, ImageFor
// ends with a null pixmap.
std::string LearnItemCard::GetImageUri(const std::string& imageName) {
  const std::string suffix = IsLightTheme() ? "light" : "dark";
  auto uri = Foundation::AssetsHelper::ToUri(imageName);
  if (PackageHolds(uri)) return uri;
  return Foundation::AssetsHelper::ToUri(imageName + "-" + suffix);
}

QPixmap LearnItemCard::ImageFor(const std::string& imageName) {
  if (imageName.empty()) return {};
  // Decoded once per file.
  static std::map<std::filesystem::path, QPixmap> cache;
  const auto path = Platform::UI::PackagedAssets::Resolve(GetImageUri(imageName));
  if (path.empty()) return {};
  auto found = cache.find(path);
  if (found != cache.end()) return found->second;
  QPixmap pixmap;
  pixmap.load(QString::fromStdString(path.string()));
  // A failed load leaves the pixmap null and is cached as well, so a broken file is not read again
  // at the next refresh. Light and dark variants have different paths and so separate entries.
  return cache.emplace(path, pixmap).first->second;
}

LearnItemCard::ItemTheme LearnItemCard::ResolveAutoTheme(ItemTheme theme) {
  if (theme != ItemTheme::Auto) return theme;
  return IsLightTheme() ? ItemTheme::Dark : ItemTheme::Light;
}

// The colour maps have no Auto entry and at() throws for a missing key, so Auto has to be resolved
// first.
QColor LearnItemCard::GetTitleColor(ItemTheme theme) { return _kTitleColors.at(ResolveAutoTheme(theme)); }

QColor LearnItemCard::GetCardTypeTextColor(ItemTheme theme) { return _kCardTypeTextColors.at(ResolveAutoTheme(theme)); }

void LearnItemCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintCard(painter, rect());
}

void LearnItemCard::PaintCard(QPainter& painter, const QRect& rect) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect), kCornerRadius, kCornerRadius);
  painter.setClipPath(shape);
  if (_image.isNull()) {
    painter.fillRect(rect, IsLightTheme() ? QColor(0xD8, 0xDC, 0xE3) : QColor(0x3A, 0x3E, 0x46));
  } else {
    // The picture covers the card, cut evenly on the long side.
    const QSize scaled = _image.size().scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
    // A 400x400 picture on a 320x180 card scales to 320x320; y shifts by (180 - 320) / 2 = -70, so
    // the clip cuts 70 pixels at the top and 70 at the bottom.
    const QRect target(rect.x() + (rect.width() - scaled.width()) / 2, rect.y() + (rect.height() - scaled.height()) / 2,
                       scaled.width(), scaled.height());
    painter.drawPixmap(target, _image);
  }

  const QRect text = rect.adjusted(kTextPadding, kTextPadding - 2, -kTextPadding, -kTextPadding);
  int y = text.top();
  // A drawn line moves y down by its height plus 2. An empty one returns before that, so the texts
  // below it close up without a gap.
  auto drawLine = [&](const QString& line, const QFont& font, const QColor& color) {
    if (line.isEmpty()) return;
    painter.setFont(font);
    painter.setPen(color);
    const QFontMetrics metrics(font);
    painter.drawText(QRect(text.left(), y, text.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(line, Qt::ElideRight, text.width()));
    y += metrics.height() + 2;
  };
  QFont label = painter.font();
  label.setPixelSize(12);
  label.setWeight(QFont::DemiBold);
  QFont title = painter.font();
  title.setPixelSize(18);
  title.setWeight(QFont::DemiBold);
  QFont subtitle = painter.font();
  subtitle.setPixelSize(13);
  if (_shouldDisplayCardType) drawLine(_cardTypeText, label, GetCardTypeTextColor(_item.Theme));
  drawLine(_titleText, title, GetTitleColor(_item.Theme));
  drawLine(_subtitleText, subtitle, GetTitleColor(_item.Theme));

  // The rounded clip would shave the outline drawn next; restore() brings back the clip state the
  // caller had.
  painter.setClipping(false);
  if (_hovered) {
    painter.setPen(QPen(Platform::UI::ApplicationStyle::Accent(), 2));
    painter.setBrush(Qt::NoBrush);
    // Inset by one pixel, half the pen's width, so that the stroke stays inside the card.
    painter.drawRoundedRect(QRectF(rect).adjusted(1, 1, -1, -1), kCornerRadius, kCornerRadius);
  }
  painter.restore();
}

}  // namespace Korvane::Dashboard
