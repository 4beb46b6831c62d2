#pragma once

#include <vector>

#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

#include "AppLogic/Dashboard/DashboardItemViewModel.h"
#include "Core/Event.h"

class QLineEdit;

namespace Korvane::Dashboard {

// The card of a design or folder: thumbnail (or the folder or placeholder look), title, banner,
// progress and dimming. Grids paint many cards with one stamp instance; a real instance is the
// inline rename editor, its rename box taking the title's place.
class DashboardItem : public QWidget {
  Q_OBJECT
public:
  static constexpr int kTextAreaHeight = 32;

  explicit DashboardItem(QWidget* parent = nullptr);

  // A grid's stamp only paints cards: it keeps no visual states, which would cost a property
  // lookup per state and card painted.
  void MarkAsStamp() { _isStamp = true; }

  // The card model's standard bindings, and the thumbnail to show (null: none loaded yet).
  void ApplyCard(const DashboardItemViewModel& card, const QPixmap& thumbnail);

  void SetTitle(const QString& title) { _title = title; }
  void SetTitlePlaceholder(const QString& text) { _titlePlaceholder = text; }
  void SetBanner(DashboardItemViewModel::BannerState state, const QString& iconKey, const QString& text);
  void SetProgress(double value, bool visible) {
    _progress = value;
    _progressVisible = visible;
  }
  void SetIsFolder(bool folder);
  void SetHasThumbnails(bool has);
  void SetThumbnail(const QPixmap& pixmap) { _thumbnail = pixmap; }
  void SetIsDimmed(bool dimmed);
  void SetIsRenaming(bool renaming);
  void SetIsSelected(bool selected) { _selected = selected; }
  void SetIsHovered(bool hovered) { _hovered = hovered; }
  void SetIsDropTarget(bool target) { _dropTarget = target; }

  QString Title() const { return _title; }
  bool IsRenaming() const { return _renaming; }
  QLineEdit* RenameTextBox() const { return _renameBox; }

  // Keeps a subscription for as long as the card lives.
  void KeepAlive(Subscription subscription) { _kept.push_back(std::move(subscription)); }

  // Draws the card into `rect` of `painter` (the rename box excepted).
  void PaintCard(QPainter& painter, const QRect& rect) const;

  // The banner's pill over the thumbnail `thumb` and the text's place in it: as wide as the whole
  // text, which wraps onto further lines where the card is too narrow for one.
  struct BannerLayout {
    QRect Pill, Text;
  };
  static constexpr int kBannerTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
  static QFont BannerFont(const QFont& base);
  static BannerLayout LayOutBanner(const QFont& font, const QString& label, const QRect& thumb);

  // The box's text, on Enter or when it loses focus.
  Event<QString> RenameFinished;
  Event<> RenameCanceled;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  static constexpr int kBannerInset = 8, kBannerPaddingX = 8, kBannerPaddingY = 3;

  QRect ThumbnailRect(const QRect& card) const;
  QRect TitleRect(const QRect& card) const;
  void PlaceRenameBox();
  void GoToState(const char* name);

  QString _title, _titlePlaceholder, _bannerText, _bannerIconKey;
  DashboardItemViewModel::BannerState _bannerState = DashboardItemViewModel::BannerState::Hidden;
  double _progress = 0;
  bool _progressVisible = false;
  bool _folder = false, _hasThumbnails = false, _dimmed = false, _renaming = false;
  bool _selected = false, _hovered = false, _dropTarget = false;
  bool _isStamp = false;
  QPixmap _thumbnail;
  QLineEdit* _renameBox;
  std::vector<Subscription> _kept;
};

}  // namespace Korvane::Dashboard
