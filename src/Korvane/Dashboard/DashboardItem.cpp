/*
 * Paints one dashboard card and, for a real widget instance, also hosts the inline rename box.
 * ApplyCard copies what a card shows into plain fields, and PaintCard draws from those fields
 * alone, so a single stamp can be refilled and painted for many cards in turn. The costly artwork
 * goes through the pixmap cache, whose keys carry everything that changes the picture. Renaming
 * works through SetIsRenaming, which shows the box over the title, and eventFilter, which turns
 * its keys and focus loss into events.
 */
#include "Korvane/Dashboard/DashboardItem.h"

#include <cmath>
#include <functional>

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include "AppLogic/Dashboard/DesignCardHelper.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/InputAdaptor.h"
#include "Platform.UI/Texts.h"
#include "Platform.UI/VisualStateManager.h"

namespace Korvane::Dashboard {

using Platform::UI::VisualStateManager;
using State = DashboardItemViewModel::BannerState;

namespace {

constexpr int kMargin = 2;  // half the spacing between cells
constexpr int kRadius = 6;

// Asked at every paint, so a theme change needs no rebuilt card; the result is also part of the
// cache keys, which keeps light and dark pictures apart.
bool IsDark() { return Platform::UI::ApplicationStyle::RequestedTheme() == App::ApplicationTheme::Dark; }

void PaintFolderArt(QPainter& p, const QRectF& area, bool dark) {
  // The tighter of the two limits sets the width, so the folder fits flat and tall areas alike: in
  // 200 by 150 both give 84, and the height becomes about 60.
  const double w = std::min(area.width() * 0.42, area.height() * 0.56);
  const double h = w * 0.72;
  // Shifted down slightly because the tab sticks out above the body.
  QRectF body(area.center().x() - w / 2, area.center().y() - h / 2 + h * 0.06, w, h);
  const QColor back = dark ? QColor(0xC9, 0x9A, 0x2E) : QColor(0xE8, 0xB3, 0x3A);
  const QColor front = dark ? QColor(0xE0, 0xB0, 0x40) : QColor(0xF6, 0xC8, 0x55);
  QPainterPath tab;
  tab.addRoundedRect(QRectF(body.left(), body.top() - h * 0.14, w * 0.42, h * 0.3), 3, 3);
  p.setPen(Qt::NoPen);
  p.setBrush(back);
  p.drawPath(tab);
  p.drawRoundedRect(body, 4, 4);
  p.setBrush(front);
  // The front starts lower than the back, leaving a strip of the darker colour visible along the
  // top.
  p.drawRoundedRect(body.adjusted(0, h * 0.18, 0, 0), 4, 4);
}

void PaintPlaceholderArt(QPainter& p, const QRectF& area, bool dark) {
  // A simple isometric block: the look of a design without a picture yet.
  const double s = std::min(area.width(), area.height()) * 0.22;
  // Six corners around the centre form a hexagon; 0.87 and 0.5 approximate the cosine and sine of
  // 30 degrees. With s = 22 the right corner lies about 19 across and 11 up. The three faces share
  // the centre point and differ only in shade.
  const QPointF c = area.center();
  const QPointF top(c.x(), c.y() - s), right(c.x() + s * 0.87, c.y() - s * 0.5), left(c.x() - s * 0.87, c.y() - s * 0.5);
  const QPointF mid = c, bottom(c.x(), c.y() + s), br(c.x() + s * 0.87, c.y() + s * 0.5), bl(c.x() - s * 0.87, c.y() + s * 0.5);
  const QColor base = dark ? QColor(0x5A, 0x5F, 0x6A) : QColor(0xB8, 0xC0, 0xCC);
  p.setPen(Qt::NoPen);
  p.setBrush(base.lighter(125));
  p.drawPolygon(QPolygonF({top, right, mid, left}));
  p.setBrush(base);
  p.drawPolygon(QPolygonF({left, mid, bottom, bl}));
  p.setBrush(base.darker(120));
  p.drawPolygon(QPolygonF({mid, right, br, bottom}));
}

// A card-sized picture kept in the pixmap cache under `key`, drawn by `paint` (antialiased) the first
// time it is asked for.
QPixmap CachedCardPixmap(const QString& key, QSize size, double ratio, const std::function<void(QPainter&)>& paint) {
  // On a miss the picture is returned even if the cache does not keep it, so callers never depend
  // on the insertion. The key must name every input `paint` uses, or one card would get another's
  // picture.
  QPixmap pixmap;
  if (QPixmapCache::find(key, &pixmap)) return pixmap;
  // Allocated in device pixels but painted in logical ones: 200 by 150 at ratio 1.5 gives 300 by
  // 225 pixels. The ratio must be set before the painter is opened on the pixmap.
  pixmap = QPixmap(size * ratio);
  pixmap.setDevicePixelRatio(ratio);
  // A new pixmap has undefined content, which would show outside the rounded corners.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  paint(p);
  p.end();
  QPixmapCache::insert(key, pixmap);
  return pixmap;
}

// The thumbnail area of a folder or of a design without a picture: the same for every such card of
// a size, so drawn once (the antialiased shapes cost more than the rest of a card).
QPixmap ArtPixmap(bool folder, bool dark, QSize size, double ratio) {
  const QString key = QStringLiteral("dashboard-card-art/%1/%2/%3x%4@%5")
                          .arg(folder).arg(dark).arg(size.width()).arg(size.height()).arg(ratio);
  return CachedCardPixmap(key, size, ratio, [&](QPainter& p) {
    p.setPen(Qt::NoPen);
    const QRectF area(QPointF(0, 0), QSizeF(size));
    p.setBrush(folder ? (dark ? QColor(0x33, 0x33, 0x33) : QColor(0xF2, 0xF2, 0xF2)) : (dark ? QColor(0x2E, 0x31, 0x36) : QColor(0xE9, 0xEC, 0xF1)));
    p.drawRoundedRect(area, kRadius, kRadius);
    if (folder)
      PaintFolderArt(p, area, dark);
    else
      PaintPlaceholderArt(p, area, dark);
  });
}

// A design's picture cut to the card's rounded thumbnail area: scaled smoothly once a card size
// rather than at every repaint of the grid.
QPixmap PicturePixmap(const QPixmap& picture, bool dark, QSize size, double ratio) {
  // The cache key of the source pixmap identifies its content, so a newly loaded thumbnail gets
  // its own entry instead of the old picture.
  const QString key = QStringLiteral("dashboard-card-picture/%1/%2/%3x%4@%5")
                          .arg(picture.cacheKey()).arg(dark).arg(size.width()).arg(size.height()).arg(ratio);
  return CachedCardPixmap(key, size, ratio, [&](QPainter& p) {
    const QRect area(QPoint(0, 0), size);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(area), kRadius, kRadius);
    p.setPen(Qt::NoPen);
    // Filled first so that transparent parts of a picture show the card's background colour.
    p.setBrush(dark ? QColor(0x2E, 0x31, 0x36) : QColor(0xE9, 0xEC, 0xF1));
    p.drawPath(clip);
    p.setClipPath(clip);
    // Expanding covers the whole area and lets the clip cut the rest: a 400 by 200 picture on a
    // 200 by 150 area becomes 300 by 150, losing about 50 at each side.
    const QSize scaled = picture.size().scaled(size, Qt::KeepAspectRatioByExpanding);
    const QRect target(QPoint(area.center().x() - scaled.width() / 2, area.center().y() - scaled.height() / 2), scaled);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(target, picture);
  });
}

}  // namespace

DashboardItem::DashboardItem(QWidget* parent) : QWidget(parent), _renameBox(new QLineEdit(this)) {
  setObjectName("DesignsTab_Thumbnail");
  // The state names here must match the strings passed to GoToState by the setters below.
  VisualStateManager::DefineGroup(this, "ThumbnailStates", {"ProjectPlaceholder", "Folder", "ProjectThumbnail"});
  VisualStateManager::DefineGroup(this, "BannerStates", {"BannerHidden", "BannerError", "BannerInfo", "BannerInfoRotating"});
  VisualStateManager::DefineGroup(this, "RenamingStates", {"RenamingDisabled", "RenamingEnabled"});
  VisualStateManager::DefineGroup(this, "DimmingStates", {"DimmingDisabled", "DimmingEnabled"});
  _renameBox->setObjectName("RenameTextBox");
  _renameBox->setMaxLength(DesignCardHelper::kMaximumCharactersAllowedForName);
  _renameBox->installEventFilter(this);
  _renameBox->hide();
}

// Overwrites all the model's values, so a stamp keeps none of them from the card before.
// Selection, hover and drop target are not touched: whoever paints sets those separately.
void DashboardItem::ApplyCard(const DashboardItemViewModel& card, const QPixmap& thumbnail) {
  SetTitle(QString::fromStdString(card.Title()));
  SetTitlePlaceholder(Platform::UI::Tr("Dashboard.Designs.defaultTitle"));
  setAccessibleName(_title.isEmpty() ? _titlePlaceholder : _title);  // what the card shows
  auto banner = card.Banner();
  SetBanner(banner.State, QString::fromStdString(banner.IconKey.value_or("")), QString::fromStdString(banner.Text.value_or("")));
  SetIsDimmed(!card.IsEnabled());
  SetProgress(card.ProgressBarValue(), card.IsProgressBarVisible());
  const auto thumbs = card.Thumbnails();
  SetIsFolder(card.IsFolder());
  // Tells whether the card has a picture at all, while the pixmap may still be null during
  // loading; PaintCard then falls back to the placeholder art.
  SetHasThumbnails(thumbs.Light || thumbs.Dark);
  SetThumbnail(thumbnail);
}

void DashboardItem::SetBanner(State state, const QString& iconKey, const QString& text) {
  _bannerState = state;
  _bannerIconKey = iconKey;
  _bannerText = text;
  const char* name = state == State::Error ? "BannerError" : state == State::Info ? "BannerInfo"
                     : state == State::InfoRotating ? "BannerInfoRotating" : "BannerHidden";
  GoToState(name);
}

void DashboardItem::GoToState(const char* name) {
  // Skipping the state is harmless to the picture, since the setters store their fields first and
  // painting reads only the fields.
  if (!_isStamp) VisualStateManager::GoToState(this, name, false);
}

void DashboardItem::SetIsFolder(bool folder) {
  _folder = folder;
  GoToState(folder ? "Folder" : _hasThumbnails ? "ProjectThumbnail" : "ProjectPlaceholder");
}

void DashboardItem::SetHasThumbnails(bool has) {
  _hasThumbnails = has;
  // Runs the choice of state again with the new flag; a folder stays a folder whether or not it
  // has thumbnails.
  SetIsFolder(_folder);
}

void DashboardItem::SetIsDimmed(bool dimmed) {
  _dimmed = dimmed;
  GoToState(dimmed ? "DimmingEnabled" : "DimmingDisabled");
}

void DashboardItem::SetIsRenaming(bool renaming) {
  // A repeated call must not reset the text the user is typing.
  if (_renaming == renaming) return;
  // Changed before the box is hidden: hiding a focused box makes it lose focus, and eventFilter
  // would otherwise report that as a finished rename after a cancel.
  _renaming = renaming;
  GoToState(renaming ? "RenamingEnabled" : "RenamingDisabled");
  _renameBox->setVisible(renaming);
  if (!renaming) return;
  PlaceRenameBox();
  _renameBox->setText(_title);
  // The box has to be visible by now, as a hidden widget cannot take the focus.
  _renameBox->setFocus(Qt::OtherFocusReason);
  _renameBox->selectAll();
}

bool DashboardItem::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _renameBox && _renaming) {
    if (auto key = Platform::UI::InputAdaptor::KeyEventOf(*event); key && key->isPressed) {
      // A listener should end renaming with SetIsRenaming(false); otherwise the later loss of
      // focus raises RenameFinished once more.
      if (key->key == Platform::AppModel::VirtualKey::Enter) RenameFinished.Raise(_renameBox->text());
      if (key->key == Platform::AppModel::VirtualKey::Escape) RenameCanceled.Raise();
    } else if (event->type() == QEvent::FocusOut) {
      RenameFinished.Raise(_renameBox->text());
    }
  }
  return QWidget::eventFilter(watched, event);
}

QRect DashboardItem::ThumbnailRect(const QRect& card) const {
  QRect inner = card.adjusted(kMargin, kMargin, -kMargin, -kMargin);
  const int height = static_cast<int>((card.width() - DesignCardHelper::kHorizontalItemSpacing) *
                                      DesignCardHelper::kInverseThumbnailAspectRatio);
  // The text area always keeps its 32 pixels: a card 200 high has 196 inside the margins, so the
  // thumbnail gets at most 164.
  return QRect(inner.left(), inner.top(), inner.width(), std::min(height, inner.height() - kTextAreaHeight));
}

QRect DashboardItem::TitleRect(const QRect& card) const {
  QRect thumb = ThumbnailRect(card);
  // QRect::bottom() is the last row inside the rectangle, so the title starts one below it.
  return QRect(thumb.left() + 4, thumb.bottom() + 1, thumb.width() - 8, kTextAreaHeight);
}

// Undoes the title's side inset of 4 so the box spans the thumbnail's width, and trims 3 above and
// below, leaving 26 of the 32 rows.
void DashboardItem::PlaceRenameBox() { _renameBox->setGeometry(TitleRect(rect()).adjusted(-4, 3, 4, -3)); }

void DashboardItem::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceRenameBox();
}

QFont DashboardItem::BannerFont(const QFont& base) {
  QFont font = base;
  // A font set in pixels reports a point size of -1, so each kind is scaled in its own unit; 13
  // pixels become 11.
  if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * 0.85);
  else if (font.pixelSize() > 0) font.setPixelSize(std::max(1, font.pixelSize() * 85 / 100));
  font.setWeight(QFont::DemiBold);
  return font;
}

DashboardItem::BannerLayout DashboardItem::LayOutBanner(const QFont& font, const QString& label, const QRect& thumb) {
  // Measured unrounded and rounded up: a width rounded down would cut the text's last letters.
  const QFontMetricsF metrics(font);
  // A thumbnail 200 wide leaves 200 - 16 - 16 = 168 for text. The floor of 1 keeps the wrapping
  // width positive on tiny cards.
  const int maxTextWidth = std::max(1, thumb.width() - 2 * kBannerInset - 2 * kBannerPaddingX);
  const QRectF needed = metrics.boundingRect(QRectF(0, 0, maxTextWidth, 1e6), kBannerTextFlags, label);
  // A single word that cannot wrap may measure wider than the limit, so the width is capped again.
  const int textWidth = std::min(maxTextWidth, static_cast<int>(std::ceil(needed.width())));
  const int textHeight = static_cast<int>(std::ceil(std::max(needed.height(), metrics.height())));
  const QRect text(thumb.left() + kBannerInset + kBannerPaddingX, thumb.top() + kBannerInset + kBannerPaddingY, textWidth,
                   textHeight);
  return {text.adjusted(-kBannerPaddingX, -kBannerPaddingY, kBannerPaddingX, kBannerPaddingY), text};
}

void DashboardItem::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintCard(painter, rect());
}

void DashboardItem::PaintCard(QPainter& p, const QRect& rect) const {
  const bool dark = IsDark();
  const QColor accent = Platform::UI::ApplicationStyle::Accent();
  const QColor text = Platform::UI::ApplicationStyle::Foreground(dark ? App::ApplicationTheme::Dark : App::ApplicationTheme::Light);
  // Paired with the restore at the end, so the caller's painter is unchanged for the next card.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRect thumb = ThumbnailRect(rect);

  // Thumbnail area.
  QPainterPath clip;
  clip.addRoundedRect(QRectF(thumb), kRadius, kRadius);
  p.setPen(Qt::NoPen);
  const bool picture = !_folder && _hasThumbnails && !_thumbnail.isNull();
  // Both drawn pixel for pixel: a widget's painter smooths pixmaps by default, which sends every
  // card through the transformed blend, many times the cost of a plain copy.
  const double ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.drawPixmap(thumb.topLeft(), picture ? PicturePixmap(_thumbnail, dark, thumb.size(), ratio)
                                        : ArtPixmap(_folder, dark, thumb.size(), ratio));

  // Progress bar along the thumbnail's foot.
  if (_progressVisible) {
    QRect track(thumb.left() + 8, thumb.bottom() - 10, thumb.width() - 16, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(dark ? QColor(0x55, 0x55, 0x55) : QColor(0xD0, 0xD0, 0xD0));
    p.drawRoundedRect(track, 2, 2);
    QRect done = track;
    // Clamped so that a value outside 0 to 1 cannot leave the track; 0.25 on a track of 184 fills
    // 46.
    done.setWidth(static_cast<int>(track.width() * std::clamp(_progress, 0.0, 1.0)));
    p.setBrush(accent);
    p.drawRoundedRect(done, 2, 2);
  }

  // Selection, hover and drop-target outlines.
  if (_selected || _dropTarget || _hovered) {
    p.setBrush(Qt::NoBrush);
    QColor outline = _selected || _dropTarget ? accent : (dark ? QColor(0x70, 0x70, 0x70) : QColor(0xB0, 0xB0, 0xB0));
    p.setPen(QPen(outline, _selected || _dropTarget ? 2.5 : 1.0));
    p.drawRoundedRect(QRectF(thumb).adjusted(1, 1, -1, -1), kRadius, kRadius);
  }

  // Title (the rename box takes its place while renaming).
  if (!_renaming) {
    const QRect title = TitleRect(rect);
    const bool placeholder = _title.isEmpty();
    QColor color = text;
    // Dimming wins over the placeholder's paler colour when both apply.
    if (placeholder || _dimmed) color.setAlpha(_dimmed ? 110 : 140);
    p.setPen(color);
    p.drawText(title, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(placeholder ? _titlePlaceholder : _title, Qt::ElideRight, title.width()));
  }

  // Covers the thumbnail area with the progress bar and outline already on it; the title lies
  // outside and is dimmed by its own alpha above.
  if (_dimmed) {
    QColor veil = dark ? QColor(0x20, 0x20, 0x20) : QColor(0xFF, 0xFF, 0xFF);
    veil.setAlpha(130);
    p.setPen(Qt::NoPen);
    p.setBrush(veil);
    p.drawPath(clip);
  }

  // Banner: a pill in the thumbnail's top left corner, above the veil, as it says why the card is dimmed.
  if (_bannerState != State::Hidden && !_bannerText.isEmpty()) {
    const QFont font = BannerFont(p.font());
    const QString mark = _bannerState == State::Error ? QStringLiteral("!") : _bannerState == State::InfoRotating ? QStringLiteral("\u21BB") : QStringLiteral("i");
    const QString label = mark + "  " + _bannerText;
    const auto banner = LayOutBanner(font, label, thumb);
    p.save();
    p.setFont(font);
    p.setPen(Qt::NoPen);
    p.setBrush(_bannerState == State::Error ? QColor(0xC4, 0x2B, 0x1C) : accent);
    // Limited to half the height of one line, so one line gets round ends and wrapped text keeps
    // the same corners. With a font height of 14 the radius is 10, however tall the pill grows.
    const double radius = std::min(banner.Pill.height(), QFontMetrics(font).height() + 2 * kBannerPaddingY) / 2.0;
    p.drawRoundedRect(banner.Pill, radius, radius);
    p.setPen(Qt::white);
    p.drawText(banner.Text, kBannerTextFlags, label);
    p.restore();
  }
  p.restore();
}

}  // namespace Korvane::Dashboard
