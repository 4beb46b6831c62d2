/*
 * Hosts two optional content widgets at opposite edges and keeps geometry, mask and input state in
 * step with them. Content swaps, translation changes, resizes and layout requests from the content
 * all end in Place(), which recomputes everything from the current fields. An animation reaches it
 * too, by writing the two translate properties.
 */
#include "Korvane/Overlay/SideMenus/SideMenu.h"

#include <QEvent>
#include <QRegion>

#include "Platform.UI/HitTest.h"
#include "Platform.UI/UIHelper.h"

namespace Korvane::Overlay::SideMenus {

SideMenu::SideMenu(QWidget* parent) : QWidget(parent) {
  setObjectName("sideMenu");
  Place();
}

void SideMenu::SetPrimarySideMenuContent(QWidget* content) { SetContent(_primary, content); }

void SideMenu::SetSecondarySideMenuContent(QWidget* content) { SetContent(_secondary, content); }

// The new widget is reparented to this host, so it is owned here from now on. Setting the widget
// already held does nothing, which keeps it from being scheduled for deletion. Null leaves the
// slot empty.
void SideMenu::SetContent(QPointer<QWidget>& slot, QWidget* content) {
  if (slot == content) return;
  // A menu may be dropped from inside one of its own button presses: it goes once that press is done.
  if (QWidget* previous = slot.data()) {
    previous->removeEventFilter(this);
    previous->hide();
    previous->deleteLater();
  }
  slot = content;
  if (content) {
    content->setParent(this);
    content->installEventFilter(this);
    content->show();
  }
  Place();
}

// Copies the sidebar's travel, not its absolute values: a sidebar going from 0 to 300 moves a menu
// now at -50 to 250. The property names must match the Q_PROPERTY declarations, since the
// animation writes through them. Without both end values nothing is added.
void SideMenu::SetupSidebarAnimation(const Layout::SidebarAnimationData& data, DockingPosition position) {
  QPropertyAnimation* animation = data.Animation();
  QParallelAnimationGroup* storyboard = data.Storyboard();
  if (!animation || !storyboard || !animation->startValue().isValid() || !animation->endValue().isValid()) return;
  const double distance = animation->endValue().toDouble() - animation->startValue().toDouble();
  const bool left = position == DockingPosition::Left;
  const double from = left ? _primaryTranslateX : _secondaryTranslateX;
  storyboard->addAnimation(Platform::UI::AnimationCreator::CreateDoubleAnimation(
      this, left ? "PrimaryTranslateX" : "SecondaryTranslateX", from, from + distance, animation->duration(),
      animation->easingCurve().type()));
}

void SideMenu::SetPrimaryTranslateX(double value) {
  _primaryTranslateX = value;
  Place();
}

void SideMenu::SetSecondaryTranslateX(double value) {
  _secondaryTranslateX = value;
  Place();
}

void SideMenu::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Place();
}

// The content's size hint may have changed, so it is placed again. The event is passed on, and the
// content still handles it itself.
bool SideMenu::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == _primary || watched == _secondary) && event->type() == QEvent::LayoutRequest) Place();
  return QWidget::eventFilter(watched, event);
}

void SideMenu::Place() {
  QRegion region;
  const auto place = [&](QWidget* content, bool left, double translateX) {
    if (!content) return;
    const QSize hint = content->sizeHint().expandedTo(content->minimumSize());
    // The content shrinks to leave the margin on both sides, and the inner max keeps a very narrow
    // host from giving a negative size. With a host 1000 wide and content 200 wide, the left one
    // sits at x 8 and the right one at 1000 - 8 - 200 = 792, before translation.
    const int w = std::min(hint.width(), std::max(0, width() - 2 * kEdgeMargin));
    const int h = std::min(hint.height(), std::max(0, height() - 2 * kEdgeMargin));
    const int x = (left ? kEdgeMargin : width() - kEdgeMargin - w) + static_cast<int>(std::lround(translateX));
    content->setGeometry(x, kEdgeMargin, w, h);
    region += content->geometry();
  };
  place(_primary, true, _primaryTranslateX);
  place(_secondary, false, _secondaryTranslateX);
  Platform::UI::HitTest::SetHasContent(this, !region.isEmpty());
  if (region.isEmpty())
    clearMask();
  else
    setMask(region);
  InputRegionChanged.Raise();
}

}  // namespace Korvane::Overlay::SideMenus
