#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include <QPointer>

#include "AppLogic/Overlay/OverlayViewModel.h"
#include "Core/Event.h"
#include "Korvane/Overlay/OverlayBase.h"
#include "Platform.UI/Bindings.h"

namespace Korvane::Overlay {

class OrientationCubeMenu;
namespace NewSideMenu {
class SideMenu;
class SideMenuContainer;
class SideMenuListItem;
}  // namespace NewSideMenu
namespace SideMenus {
class SideMenu;
class SideMenuViewModel;
}  // namespace SideMenus

// The modelling overlay's own layer over the render panel: the orientation cube's menu, the side
// menus (classic or new, as the view model says), the popovers the modelling space opens, and its
// part in a sidebar's slide. Its children stand in three
// columns (left edge, middle, right edge); each one-column child is moved sideways by the slide. The
// pointer passes through everywhere but where a child takes input.
class Overlay : public OverlayBase {
  Q_OBJECT
public:
  explicit Overlay(QWidget* parent = nullptr);
  ~Overlay() override;

  const std::shared_ptr<OverlayViewModel>& ViewModel() const { return _viewModel; }
  void SetViewModel(std::shared_ptr<OverlayViewModel> viewModel);
  // Where the new side menus open their sub-menus: a layer of the page above the overlay.
  NewSideMenu::SideMenuContainer* SideMenuContainer() const { return _sideMenuContainer; }
  void SetSideMenuContainer(NewSideMenu::SideMenuContainer* value);

  void SetupSidebarAnimation(const Layout::SidebarAnimationData& sidebarAnimation, DockingPosition sidebarPosition) override;
  std::shared_ptr<PopoverUIProperties> GetPopoverProperties(const std::shared_ptr<IPopoverViewModel>& popover) override;
  // The new side menus' header, footer and right menu take input or not (none while the pen selects
  // an area).
  void UpdateUIForAreaSelectionWithPen(bool isHitTestVisible);

  // Places `child` in `column` (0–2, or 3 and more) spanning `span` columns, aligned to the top.
  void AddToColumn(QWidget* child, int column, int span = 1, int topMargin = 0, int sideMargin = 0);
  // The sideways offset a slide has given `child`.
  double TranslateXOf(const QWidget* child) const;

  // The view of a classic menu's view model; none shows nothing.
  using SideMenuViewFactory = std::function<QWidget*(const std::shared_ptr<SideMenus::SideMenuViewModel>&)>;
  // The classic menus' views, by the view model's class. The classic menus have no views yet; tests
  // register their own.
  static void SetSideMenuView(std::type_index viewModelType, SideMenuViewFactory factory);

  OrientationCubeMenu* orientationCubeMenu;
  // Present only while the classic side menu is in use.
  SideMenus::SideMenu* sideMenu = nullptr;
  // The new side menus, primary at the left edge and secondary at the right; present together,
  // only while the new side menu is in use.
  NewSideMenu::SideMenu* newSideMenu = nullptr;
  NewSideMenu::SideMenu* newRightSideMenu = nullptr;

  // A row of either new side menu asks for its flyout; the menus come and go, this stays.
  Event<NewSideMenu::SideMenuListItem&, const std::shared_ptr<IPopoverViewModel>&> SideMenuItemFlyoutRequested;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  class Placement;
  Placement* PlacementOf(const QWidget* child) const;
  void Place(Placement& placement);
  void UpdateInputRegion();
  void RemoveChild(QWidget* child);
  void OnViewModelPropertyChanged(const std::string& name);
  void BindNewSideMenus();
  // Makes or removes the classic host and the new side menus as the side-menu system in use asks.
  void UpdateSideMenuSystem();
  NewSideMenu::SideMenu* CreateNewSideMenu(bool right);
  // The view model's slots into the new side menus, while they are present.
  void ShowPrimaryNewSideMenuHeader();
  void ShowPrimaryNewSideMenuContent();
  void ShowPrimaryNewSideMenuFooter();
  void ShowSecondaryNewSideMenuHeader();
  void ShowSecondaryNewSideMenuContent();
  void ShowSecondaryNewSideMenuFooter();
  void ShowSideMenuLabelVisibility();
  void ShowPrimarySideMenu();
  void ShowSecondarySideMenu();
  QWidget* CreateSideMenuView(const std::shared_ptr<SideMenus::SideMenuViewModel>& viewModel) const;

  std::shared_ptr<OverlayViewModel> _viewModel;
  std::vector<Placement*> _placements;  // children of this
  QPointer<NewSideMenu::SideMenuContainer> _sideMenuContainer;
  Subscription _cubeInputChanged;
  Subscription _viewModelPropertyChanged;
  Subscription _sideMenuInputChanged;
  std::vector<Subscription> _newSideMenuSubscriptions;
  Platform::UI::Bindings _bindings;
};

}  // namespace Korvane::Overlay
