/*
 * Keeps open sections as child widgets of one layer and limits the layer's pointer input to the
 * area they cover. Membership is parenthood: Add reparents a section here, and Remove leaves it
 * with no parent. An event filter on each section calls UpdateInputRegion when it moves, resizes,
 * shows or hides, which rebuilds the region from scratch.
 */
#include "Korvane/Overlay/NewSideMenu/SideMenuContainer.h"

#include <QEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QRegion>

#include "Korvane/Overlay/NewSideMenu/SideMenuSection.h"
#include "Platform.UI/HitTest.h"
#include "Platform.UI/UIHelper.h"

namespace Korvane::Overlay::NewSideMenu {

void ApplyInputRegion(QWidget* layer, const QRegion& region) {
  // The page turns its layers' hit-test visibility on and off; the content is the layer's own say.
  Platform::UI::HitTest::SetHasContent(layer, !region.isEmpty());
  // Clearing the mask alone would open the whole layer to the pointer; the flag set above is what
  // marks it as empty.
  if (region.isEmpty())
    layer->clearMask();
  else
    layer->setMask(region);
}

SideMenuContainer::SideMenuContainer(QWidget* parent) : QWidget(parent) {
  setObjectName("SideMenuContainer");
  UpdateInputRegion();
}

SideMenuContainer::~SideMenuContainer() {
  for (QObject* child : children())
    if (auto* section = qobject_cast<SideMenuSection*>(child)) Remove(section);
}

void SideMenuContainer::SetPosition(SideMenuSection* section, QPoint point) {
  section->SetCanvasPosition(point);
}

void SideMenuContainer::Add(SideMenuSection* section) {
  if (!section || Contains(section)) return;
  // Reparenting hides a widget, so show must follow; raise then puts the newest section on top.
  section->setParent(this);
  section->installEventFilter(this);
  section->show();
  section->raise();
  UpdateInputRegion();
}

void SideMenuContainer::Remove(SideMenuSection* section) {
  if (!Contains(section)) return;
  // The filter goes first, so hiding does not rebuild the region; the last call does, once the
  // section has left.
  section->removeEventFilter(this);
  section->hide();
  section->setParent(nullptr);
  UpdateInputRegion();
}

bool SideMenuContainer::Contains(const SideMenuSection* section) const {
  return section && section->parentWidget() == this;
}

void SideMenuContainer::SetupSidebarAnimation(const Layout::SidebarAnimationData& sidebarAnimation,
                                              DockingPosition dockingPosition) {
  QPropertyAnimation* animation = sidebarAnimation.Animation();
  QParallelAnimationGroup* storyboard = sidebarAnimation.Storyboard();
  if (!animation || !storyboard || !animation->startValue().isValid() || !animation->endValue().isValid()) return;
  // Only the difference counts: a sidebar going from 0 to -240 takes a section at 10 to -230.
  const double distance = animation->endValue().toDouble() - animation->startValue().toDouble();
  for (QObject* child : children()) {
    auto* section = qobject_cast<SideMenuSection*>(child);
    if (!section || ToDockingPosition(section->Side()) != dockingPosition) continue;
    const double from = section->TranslateX();
    storyboard->addAnimation(Platform::UI::AnimationCreator::CreateDoubleAnimation(
        section, kTranslateXProperty, from, from + distance, animation->duration(), animation->easingCurve().type()));
  }
}

bool SideMenuContainer::eventFilter(QObject* watched, QEvent* event) {
  auto* section = qobject_cast<SideMenuSection*>(watched);
  if (section && Contains(section)) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide: UpdateInputRegion(); break;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void SideMenuContainer::UpdateInputRegion() {
  QRegion region;
  for (QObject* child : children()) {
    auto* section = qobject_cast<SideMenuSection*>(child);
    // Unlike isVisible, isHidden ignores whether the layer itself is shown. A Border at (8, 8) in
    // a section at (50, 100) adds its rectangle at (58, 108).
    if (section && !section->isHidden()) region += section->Border->geometry().translated(section->pos());
  }
  ApplyInputRegion(this, region);
}

}  // namespace Korvane::Overlay::NewSideMenu
