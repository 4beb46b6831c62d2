#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QWidget>

#include "AppLogic/Overlay/NewSideMenu/SideMenuItemDescriptor.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuLayout.h"
#include "Core/Event.h"
#include "Platform/AppModel/PointerDeviceType.h"

class QHBoxLayout;
class QLabel;

namespace Korvane::UI::Controls {
class ThemedImage;
}

namespace Korvane::Overlay::NewSideMenu {

// One row of a side menu: icon, label, secondary text, shortcut chips and a sub-menu mark, drawn
// after its visual states. Follows exactly the descriptor it shows.
class SideMenuListItem : public QWidget {
  Q_OBJECT
public:
  explicit SideMenuListItem(QWidget* parent = nullptr);
  ~SideMenuListItem() override;

  const std::shared_ptr<SideMenuItemDescriptor>& ItemDescriptor() const { return _itemDescriptor; }
  void SetItemDescriptor(std::shared_ptr<SideMenuItemDescriptor> value);
  bool IsLabelVisible() const { return _isLabelVisible; }
  void SetIsLabelVisible(bool value);
  bool IsHighlighted() const { return _isHighlighted; }
  void SetIsHighlighted(bool value);
  SideMenuSide Side() const { return _side; }
  void SetSide(SideMenuSide value);
  const std::vector<std::string>& ShortcutKeys() const { return _shortcutKeys; }
  bool IsSubMenuIndicatorVisible() const { return _hasChildren; }
  // The letter shown when the icon draws nothing.
  bool ShowsInitial() const;

  // Pointer over the row; the device of the pointer that left (none: left without a pointer).
  Event<SideMenuListItem&> PointerEntered;
  Event<SideMenuListItem&, std::optional<Platform::AppModel::PointerDeviceType>> PointerExited;
  Event<SideMenuListItem&> Tapped;
  // The descriptor asked for a flyout beside this row.
  Event<SideMenuListItem&, const std::shared_ptr<IPopoverViewModel>&> FlyoutRequested;

  QWidget* root;
  QWidget* button;

protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void Refresh();
  void UpdateVisualStates();
  void UpdateIcon();

  std::shared_ptr<SideMenuItemDescriptor> _itemDescriptor;
  bool _isLabelVisible = false;
  bool _isHighlighted = false;
  SideMenuSide _side = SideMenuSide::Left;
  std::vector<std::string> _shortcutKeys;
  std::array<std::string_view, 7> _appliedStates{};
  std::optional<Foundation::ThemedImageConfiguration> _appliedImage;
  bool _imageApplied = false;
  bool _hasChildren = false;
  bool _isHovered = false;
  bool _isEnabled = true;
  bool _pressed = false;
  bool _restylePending = false;
  bool _refreshPending = false;

  QHBoxLayout* _row;
  UI::Controls::ThemedImage* _icon;
  QLabel* _initial;
  QLabel* _label;
  QLabel* _secondaryText;
  QWidget* _shortcutChips;
  QWidget* _subMenuIndicator;
  std::vector<Subscription> _descriptorSubscriptions;
};

}  // namespace Korvane::Overlay::NewSideMenu
