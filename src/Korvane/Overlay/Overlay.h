#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "AppLogic/Overlay/OverlayViewModel.h"
#include "Core/Event.h"
#include "Korvane/Overlay/OverlayBase.h"

namespace Korvane::Overlay {

class OrientationCubeMenu;
namespace NewSideMenu {
class SideMenu;
}
namespace SideMenus {
class SideMenu;
class SideMenuViewModel;
}  // namespace SideMenus

// The modelling overlay's own layer over the render panel: the orientation cube's menu, the
// popovers the modelling space opens, and its part in a sidebar's slide. Its children stand in three
// columns (left edge, middle, right edge); each one-column child is moved sideways by the slide. The
// pointer passes through everywhere but where a child takes input.
class Overlay : public OverlayBase {
  Q_OBJECT
public:
  explicit Overlay(QWidget* parent = nullptr);
  ~Overlay() override;

  const std::shared_ptr<OverlayViewModel>& ViewModel() const { return _viewModel; }
  void SetViewModel(std::shared_ptr<OverlayViewModel> viewModel);
  // The new side menus stand beside the overlay in the page; the slide and the pen's area selection
  // reach them through it.
  void SetNewSideMenus(NewSideMenu::SideMenu* left, NewSideMenu::SideMenu* right);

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

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  class Placement;
  Placement* PlacementOf(const QWidget* child) const;
  void Place(Placement& placement);
  void UpdateInputRegion();
  void OnViewModelPropertyChanged(const std::string& name);
  // Makes or removes the classic host as the side-menu system in use asks.
  void UpdateSideMenuSystem();
  void ShowPrimarySideMenu();
  void ShowSecondarySideMenu();
  QWidget* CreateSideMenuView(const std::shared_ptr<SideMenus::SideMenuViewModel>& viewModel) const;

  std::shared_ptr<OverlayViewModel> _viewModel;
  std::vector<Placement*> _placements;  // children of this
  NewSideMenu::SideMenu* _newSideMenu = nullptr;
  NewSideMenu::SideMenu* _newRightSideMenu = nullptr;
  Subscription _cubeInputChanged;
  Subscription _viewModelPropertyChanged;
  Subscription _sideMenuInputChanged;
};

}  // namespace Korvane::Overlay
