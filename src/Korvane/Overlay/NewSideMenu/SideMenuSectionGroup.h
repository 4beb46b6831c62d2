#pragma once

#include <deque>
#include <memory>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionDescriptor.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuLayout.h"
#include "Core/Event.h"
#include "Platform/AppModel/PointerDeviceType.h"

class QVBoxLayout;

namespace Korvane::Overlay::NewSideMenu {

class SideMenuContainer;
class SideMenuListItem;
class SideMenuSection;

// The sections of one descriptor, stacked 4 apart: those without a More menu take their own
// height, those with one share the rest. Section controls are reused row by row and recycled
// when sections go; a recycled one keeps no items, no selection and no subscription.
class SideMenuSectionGroup : public QWidget {
  Q_OBJECT
public:
  using Item = std::shared_ptr<SideMenuItemDescriptor>;
  using Device = std::optional<Platform::AppModel::PointerDeviceType>;

  explicit SideMenuSectionGroup(QWidget* parent = nullptr);
  ~SideMenuSectionGroup() override;

  SideMenuDescriptor* Sections() const { return _sections; }
  // The descriptor belongs to its view model, which outlives the binding.
  void SetSections(SideMenuDescriptor* value);
  void SetSubMenuContainer(SideMenuContainer* value);
  void SetSelectedItem(Item value);
  const Item& OpenedItem() const { return _openedItem; }
  void SetOpenedItem(Item value);
  void SetIsAnyItemHoveredInMenu(bool value);
  void SetIsFocused(bool value);
  void SetIsItemOpened(bool value);
  void SetSide(SideMenuSide value);
  void SetLabelVisibilityMode(LabelVisibilityMode value);

  std::vector<SideMenuSection*> SectionControls() const;
#if KORVANE_INTERNAL_BUILD
  // Section controls made since construction (a recycled one is not counted again).
  int SectionsMadeForTesting() const { return _sectionsMade; }
#endif

  Event<> ItemTapped;
  Event<> ItemPointerEntered;
  Event<Device> ItemPointerExited;
  Event<const Item&> ItemOpened;
  Event<const Item&> ItemClosed;
  Event<const Item&> OpenedItemChanged;
  Event<SideMenuListItem&, const std::shared_ptr<IPopoverViewModel>&> ItemFlyoutRequested;
  // Sections came or went: their frames are where the menu takes the pointer.
  Event<> SectionsChanged;

private:
  void UpdateItems();
  void ApplyBindings(SideMenuSection* section);
  void ClearSection(SideMenuSection* section);

  struct Row {
    SideMenuSection* section;
    std::vector<Subscription> subscriptions;
  };

  QVBoxLayout* _grid;
  SideMenuDescriptor* _sections = nullptr;
  Subscription _sectionsChanged;
  std::vector<Row> _rows;
  std::deque<SideMenuSection*> _recycleQueue;
  QPointer<SideMenuContainer> _subMenuContainer;
  Item _selectedItem;
  Item _openedItem;
  bool _isAnyItemHoveredInMenu = false;
  bool _isFocused = false;
  bool _isItemOpened = false;
  SideMenuSide _side = SideMenuSide::Left;
  LabelVisibilityMode _labelVisibilityMode = LabelVisibilityMode::Always;
  int _sectionsMade = 0;
};

}  // namespace Korvane::Overlay::NewSideMenu
