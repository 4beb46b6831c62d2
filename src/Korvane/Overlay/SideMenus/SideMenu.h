#pragma once

#include <QPointer>
#include <QWidget>

#include "AppLogic/Overlay/DockingPosition.h"
#include "Core/Event.h"
#include "Korvane/Layout/SidebarAnimationData.h"

namespace Korvane::Overlay::SideMenus {

// The classic side menu's host over the render panel: the primary menu's view at the left edge, the
// secondary's at the right. It takes input only over the two views. This is the starting form: the
// menu views themselves come with the classic menus.
class SideMenu : public QWidget {
  Q_OBJECT
  Q_PROPERTY(double PrimaryTranslateX READ PrimaryTranslateX WRITE SetPrimaryTranslateX)
  Q_PROPERTY(double SecondaryTranslateX READ SecondaryTranslateX WRITE SetSecondaryTranslateX)
public:
  static constexpr int kEdgeMargin = 8;

  explicit SideMenu(QWidget* parent = nullptr);

  QWidget* PrimarySideMenuContent() const { return _primary; }
  // The host takes the view and lets the earlier one go; none empties the slot.
  void SetPrimarySideMenuContent(QWidget* content);
  QWidget* SecondarySideMenuContent() const { return _secondary; }
  void SetSecondarySideMenuContent(QWidget* content);

  // The slot on the sidebar's side moves with the sidebar.
  void SetupSidebarAnimation(const Layout::SidebarAnimationData& data, DockingPosition position);

  // Where it takes input changed.
  Event<> InputRegionChanged;

  double PrimaryTranslateX() const { return _primaryTranslateX; }
  void SetPrimaryTranslateX(double value);
  double SecondaryTranslateX() const { return _secondaryTranslateX; }
  void SetSecondaryTranslateX(double value);

protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void SetContent(QPointer<QWidget>& slot, QWidget* content);
  void Place();

  QPointer<QWidget> _primary;
  QPointer<QWidget> _secondary;
  double _primaryTranslateX = 0;
  double _secondaryTranslateX = 0;
};

}  // namespace Korvane::Overlay::SideMenus
