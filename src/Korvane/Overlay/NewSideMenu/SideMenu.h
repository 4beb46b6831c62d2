#pragma once

#include <memory>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionDescriptor.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuLayout.h"
#include "Core/Dispatcher.h"
#include "Core/Event.h"
#include "Korvane/Layout/SidebarAnimationData.h"
#include "Platform/AppModel/PointerDeviceType.h"
#include "Platform.UI/ViewLifetime.h"

class QFrame;

namespace Korvane::Overlay::NewSideMenu {

class SideMenuContainer;
class SideMenuListItem;
class SideMenuSectionGroup;

// One side menu: header, main content and footer, each a group of sections, at one edge of the
// modelling view. It is a layer as large as the view that takes the pointer only over its
// sections' frames. It keeps what the groups share: hover (cleared half a second after the
// pointer left), focus, the open item and the label mode.
class SideMenu : public QWidget {
  Q_OBJECT
  // A sidebar's slide moves the menu by this much from its edge.
  Q_PROPERTY(double TranslateX READ TranslateX WRITE SetTranslateX)
public:
  using Item = std::shared_ptr<SideMenuItemDescriptor>;
  using Device = std::optional<Platform::AppModel::PointerDeviceType>;

  static constexpr int kCloseOnLeaveMs = 500;

  explicit SideMenu(QWidget* parent = nullptr);
  ~SideMenu() override;

  void SetHeader(SideMenuDescriptor* value);
  void SetIsHeaderHitTestVisible(bool value);
  void SetMainContent(SideMenuDescriptor* value);
  const Item& SelectedMainContent() const { return _selectedMainContent; }
  void SetSelectedMainContent(Item value);
  const Item& OpenedItem() const { return _openedItem; }
  void SetOpenedItem(Item value);
  void SetFooter(SideMenuDescriptor* value);
  void SetIsFooterHitTestVisible(bool value);
  void SetSubMenuContainer(SideMenuContainer* value);
  bool IsAnyItemHoveredInMenu() const { return _isAnyItemHoveredInMenu; }
  bool IsFocused() const { return _isFocused; }
  bool IsItemOpened() const { return _isItemOpened; }
  SideMenuSide Side() const { return _side; }
  void SetSide(SideMenuSide value);
  LabelVisibilityMode GetLabelVisibilityMode() const { return _labelVisibilityMode; }
  void SetLabelVisibilityMode(LabelVisibilityMode value);

  void SetupSidebarAnimation(const Layout::SidebarAnimationData& sidebarAnimation, DockingPosition dockingPosition);
  double TranslateX() const { return _translateX; }
  void SetTranslateX(double value);

  // The open item changed by the menu itself (two-way binding to the view model).
  Event<const Item&> OpenedItemChanged;
  Event<SideMenuListItem&, const std::shared_ptr<IPopoverViewModel>&> ItemFlyoutRequested;
  // The part of the menu that takes the pointer (its mask) changed; a layer holding it follows.
  Event<> InputRegionChanged;

  QWidget* sideMenuPanel;
  QFrame* headerSeparator;
  QFrame* footerSeparator;
  SideMenuSectionGroup* headerGroup;
  SideMenuSectionGroup* mainGroup;
  SideMenuSectionGroup* footerGroup;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  template <typename Apply>
  void ForEachGroup(Apply apply);
  void SetIsAnyItemHoveredInMenu(bool value);
  void SetIsFocused(bool value);
  void SetIsItemOpened(bool value);
  void OnItemPointerEntered();
  void OnItemPointerExited(Device device);
  void OnItemTapped();
  void StartLeaveTimer();
  void StopLeaveTimer();
  void UpdateSeparators();
  void PlacePanel();
  void UpdateInputRegion();
  void OnFocusChanged(QWidget* now);

  SideMenuDescriptor* _header = nullptr;
  SideMenuDescriptor* _footer = nullptr;
  Subscription _headerChanged, _footerChanged;
  Item _selectedMainContent;
  Item _openedItem;
  QPointer<SideMenuContainer> _subMenuContainer;
  bool _isAnyItemHoveredInMenu = false;
  bool _isFocused = false;
  bool _isItemOpened = false;
  SideMenuSide _side = SideMenuSide::Left;
  LabelVisibilityMode _labelVisibilityMode = LabelVisibilityMode::Always;
  double _translateX = 0;
  std::optional<TimerId> _leaveItemTimer;
  bool _inputRegionPosted = false;
  std::vector<Subscription> _subscriptions;
  Platform::UI::ViewLifetime _lifetime;
};

}  // namespace Korvane::Overlay::NewSideMenu
