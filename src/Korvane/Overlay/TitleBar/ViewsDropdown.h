#pragma once

#include <memory>

#include <QPointer>
#include <QWidget>

#include "AppLogic/Overlay/NewSideMenu/ViewsSideMenuFlyoutViewModel.h"
#include "Core/Event.h"
#include "Korvane/Layout/MenuBarPopover.h"
#include "Korvane/Overlay/IPopoverUI.h"

class QAbstractButton;
class QPropertyAnimation;
class QScrollArea;

namespace Korvane::Platform::UI {
class Frame;
}

namespace Korvane::Overlay::TitleBar {

// The views popover's tab host: the Views and Appearance tabs above a frame that shows the
// ViewsMenu or AppearanceMenu page, whose height moves in 0.5 s to the new page's when the tab
// changes. The menu bar's drop-down animates its first page in too; the side menu's flyout opens
// at its page's height at once. Without the Appearance tab there is no tab strip.
class ViewsTabHost : public QWidget {
  Q_OBJECT
  Q_PROPERTY(double frameHeight READ FrameHeight WRITE SetFrameHeight)
public:
  using ViewModelType = NewSideMenu::ViewsSideMenuFlyoutViewModel;
  using Tab = ViewModelType::Tab;
  static constexpr int kNavigationMs = 500;
  static constexpr int kWidth = 300;

  ViewsTabHost(std::shared_ptr<ViewModelType> viewModel, bool animateFirstPage, QWidget* parent = nullptr);
  ~ViewsTabHost() override;

  const std::shared_ptr<ViewModelType>& ViewModel() const { return _viewModel; }
  void NavigateTo(Tab tab, bool animated);
  // The shown page's height at the frame's width, with the frame's padding; 0 without a page.
  double GetContentDesiredHeight() const;
  double FrameHeight() const;
  void SetFrameHeight(double height);
  // The height animation of the tab switch (tests follow its state).
  QPropertyAnimation* MenuNavigationAnimation() const { return _menuNavigationAnimation; }

  QScrollArea* ScrollView;
  QWidget* NavMenu;
  QAbstractButton* ViewsMenuItem;
  QAbstractButton* AppearanceMenuItem;
  Platform::UI::Frame* ContentFrame;

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void OnLoaded();
  void OnUnloaded();
  void OnFrameNavigated();
  void OnItemInvoked(QAbstractButton* item);
  void OnContentLoaded();

  std::shared_ptr<ViewModelType> _viewModel;
  const bool _animateFirstPage;
  bool _animated = false;
  bool _loaded = false;
  bool _firstNavigation = true;
  QPropertyAnimation* _menuNavigationAnimation = nullptr;
  Subscription _navigated;
};

// The menu bar's views drop-down.
class ViewsDropdown : public ViewsTabHost, public IPopoverUI {
  Q_OBJECT
public:
  explicit ViewsDropdown(std::shared_ptr<ViewModelType> viewModel, QWidget* parent = nullptr);
};

class ViewsDropdownGenerator : public Layout::IMenuBarPopoverContentGenerator {
public:
  // The page routes only the views view model here; another type throws std::bad_cast.
  QWidget* CreateContent(const std::shared_ptr<IPopoverViewModel>& viewModel) override;
};

}  // namespace Korvane::Overlay::TitleBar
