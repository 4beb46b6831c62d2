#pragma once

#include <QByteArray>
#include <QRegion>
#include <QWidget>

#include "AppLogic/Overlay/DockingPosition.h"
#include "Korvane/Layout/SidebarAnimationData.h"

namespace Korvane::Overlay::NewSideMenu {

class SideMenuSection;

// Sets the region of a layer over the render panel in which it takes the pointer (and paints);
// with none, every pointer goes through it.
void ApplyInputRegion(QWidget* layer, const QRegion& region);

// The layer over the render panel on which open sub-menus show. The pointer goes through it to
// the render panel everywhere but over a sub-menu.
class SideMenuContainer : public QWidget {
  Q_OBJECT
public:
  explicit SideMenuContainer(QWidget* parent = nullptr);
  // The sub-menus on it belong to the sections that opened them: they are let go, not deleted.
  ~SideMenuContainer() override;

  static void SetPosition(SideMenuSection* section, QPoint point);
  // Adding one that is there, or removing one that is not, changes nothing.
  void Add(SideMenuSection* section);
  void Remove(SideMenuSection* section);
  bool Contains(const SideMenuSection* section) const;
  // Sub-menus on the sidebar's side move with it, by the same distance and timing.
  void SetupSidebarAnimation(const Layout::SidebarAnimationData& sidebarAnimation, DockingPosition dockingPosition);

  static constexpr const char* kTranslateXProperty = "TranslateX";

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void UpdateInputRegion();
};

}  // namespace Korvane::Overlay::NewSideMenu
