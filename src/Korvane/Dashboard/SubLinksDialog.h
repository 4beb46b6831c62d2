#pragma once

#include <string>
#include <vector>

#include "AppLogic/Dashboard/DashboardContentItem.h"
#include "Core/Task.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"

class QLabel;
class QScrollArea;

namespace Korvane::Dashboard {

// One link of a section: image, title and subtitle; a press performs the link's action.
class SubLinkItem : public QWidget {
  Q_OBJECT
public:
  SubLinkItem(DashboardModalItem link, QWidget* parent);

  const DashboardModalItem& Link() const { return _link; }

  QLabel* Image;
  QLabel* TitleText;
  QLabel* SubtitleText;

  Event<const DashboardModalItem&> Pressed;

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  DashboardModalItem _link;
  bool _hovered = false;
};

// The sub-links of a learn card: the card's image, title and subtitle on top, below them the
// card's sections, each a titled list of links. It stays open until closed.
class SubLinksDialog : public UI::Controls::ContentDialogBase {
  Q_OBJECT
public:
  // `parentCard` must have modal content.
  explicit SubLinksDialog(DashboardContentItem parentCard);

  const DashboardContentItem& ParentCard() const { return _parentCard; }
  // The same rule as the learn card's.
  static std::string GetImageUri(const std::string& imageName);

  void OnCancelClick();
  static void OnSectionHeaderLoaded(QLabel* sender);
  FireAndForget OnSectionContentPointerPressed(DashboardModalItem link);

  QLabel* CardImage;
  QLabel* TitleText;
  QLabel* SubtitleText;
  QScrollArea* SubLinksScroller;
  QWidget* SubLinksList;
  std::vector<QLabel*> SectionHeaders;
  std::vector<SubLinkItem*> Links;

private:
  DashboardContentItem _parentCard;
  std::vector<Subscription> _subscriptions;
};

}  // namespace Korvane::Dashboard
