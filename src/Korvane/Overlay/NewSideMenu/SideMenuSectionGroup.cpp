/*
 * Turns a list of section descriptors into a column of section widgets and passes shared menu
 * state down to them and their events up. UpdateItems runs on a new descriptor and on each change
 * to it, matching rows to descriptors by index. The setters store a value before handing it to the
 * live rows, so that ApplyBindings can give the same state to a row added later. The opened item
 * travels both ways, through SetOpenedItem.
 */
#include "Korvane/Overlay/NewSideMenu/SideMenuSectionGroup.h"

#include <QVBoxLayout>

#include "Korvane/Overlay/NewSideMenu/SideMenuContainer.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuHelper.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuSection.h"

namespace Korvane::Overlay::NewSideMenu {

SideMenuSectionGroup::SideMenuSectionGroup(QWidget* parent) : QWidget(parent) {
  _grid = new QVBoxLayout(this);
  _grid->setContentsMargins(0, 0, 0, 0);
  _grid->setSpacing(4);
  _grid->setAlignment(Qt::AlignTop);
}

// The section widgets are children and die later, in the QWidget base. Dropping the subscriptions
// first means nothing they raise while going can reach this half-destroyed group.
SideMenuSectionGroup::~SideMenuSectionGroup() {
  _sectionsChanged = {};
  _rows.clear();
}

void SideMenuSectionGroup::SetSections(SideMenuDescriptor* value) {
  if (_sections == value) return;
  _sections = value;
  // The change's details are ignored: whatever moved, UpdateItems walks the whole list again.
  // Assigning over the old subscription ends it, also when the new value is null.
  _sectionsChanged = _sections ? _sections->VectorChanged.Subscribe([this](auto&, const auto&) { UpdateItems(); })
                               : Subscription();
  UpdateItems();
}

std::vector<SideMenuSection*> SideMenuSectionGroup::SectionControls() const {
  std::vector<SideMenuSection*> sections;
  for (const Row& row : _rows) sections.push_back(row.section);
  return sections;
}

void SideMenuSectionGroup::UpdateItems() {
  const std::uint32_t count = _sections ? _sections->Count() : 0;
  // Surplus rows go from the back: with five rows and a count of two, the last three are cleared
  // and the first two keep their widgets.
  while (_rows.size() > count) {
    Row row = std::move(_rows.back());
    _rows.pop_back();
    // Must come before ClearSection, which sets the section's opened item to null. Still
    // subscribed, the group would take that report as its own change and close the item in the
    // other sections.
    row.subscriptions.clear();
    ClearSection(row.section);
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto& descriptor = _sections->GetAt(i);
    if (i >= _rows.size()) {
      SideMenuSection* section = nullptr;
      if (!_recycleQueue.empty()) {
        section = _recycleQueue.front();
        _recycleQueue.pop_front();
      } else {
        section = new SideMenuSection(false, this);
        ++_sectionsMade;
      }
      // The row is added before ApplyBindings, which stores its subscriptions in the last row.
      _rows.push_back({section, {}});
      ApplyBindings(section);
    }
    SideMenuSection* section = _rows[i].section;
    section->SetItems(descriptor ? descriptor->Items() : nullptr);
    section->SetAllowsMoreMenu(descriptor && descriptor->AllowsMoreMenu());
    // Rows with a More menu share what the others leave; the others take their own height.
    const int at = _grid->indexOf(section);
    // A new or recycled section is not in the layout yet, so indexOf gives -1 and it is only
    // inserted. The stretch below is set by index, so the section has to stand at i by then.
    if (at != static_cast<int>(i)) {
      if (at >= 0) _grid->removeWidget(section);
      _grid->insertWidget(static_cast<int>(i), section);
    }
    _grid->setStretch(static_cast<int>(i), section->AllowsMoreMenu() ? 1 : 0);
    section->setSizePolicy(QSizePolicy::Preferred, section->AllowsMoreMenu() ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    section->show();
  }
  _grid->setAlignment(Qt::AlignTop);
  SectionsChanged.Raise();
}

// Brings a new or recycled section up to the group's present state. The values are set before the
// events are subscribed, so that setting them is not reported back to the group.
void SideMenuSectionGroup::ApplyBindings(SideMenuSection* section) {
  section->SetSubMenuContainer(_subMenuContainer);
  section->SetSelectedItem(_selectedItem);
  section->SetIsAnyItemHoveredInMenu(_isAnyItemHoveredInMenu);
  section->SetIsFocused(_isFocused);
  section->SetIsItemOpened(_isItemOpened);
  section->SetLabelVisibilityMode(_labelVisibilityMode);
  section->SetSide(_side);
  section->SetOpenedItem(_openedItem);
  auto& subs = _rows.back().subscriptions;
  subs.push_back(section->ItemTapped.Subscribe([this] { ItemTapped.Raise(); }));
  subs.push_back(section->ItemPointerEnter.Subscribe([this] { ItemPointerEntered.Raise(); }));
  subs.push_back(section->ItemPointerExit.Subscribe([this](Device device) { ItemPointerExited.Raise(device); }));
  subs.push_back(section->ItemOpened.Subscribe([this](const Item& item) { ItemOpened.Raise(item); }));
  subs.push_back(section->ItemClosed.Subscribe([this](const Item& item) { ItemClosed.Raise(item); }));
  subs.push_back(section->OpenedItemChanged.Subscribe([this](const Item& item) { SetOpenedItem(item); }));
  subs.push_back(section->ItemFlyoutRequested.Subscribe(
      [this](SideMenuListItem& row, const std::shared_ptr<IPopoverViewModel>& flyout) { ItemFlyoutRequested.Raise(row, flyout); }));
}

void SideMenuSectionGroup::ClearSection(SideMenuSection* section) {
  section->SetItems(nullptr);
  section->SetSubMenuContainer(nullptr);
  section->SetSelectedItem(nullptr);
  section->SetOpenedItem(nullptr);
  _grid->removeWidget(section);
  section->hide();
  _recycleQueue.push_back(section);
}

void SideMenuSectionGroup::SetSubMenuContainer(SideMenuContainer* value) {
  _subMenuContainer = value;
  for (Row& row : _rows) row.section->SetSubMenuContainer(value);
}

void SideMenuSectionGroup::SetSelectedItem(Item value) {
  _selectedItem = value;
  for (Row& row : _rows) row.section->SetSelectedItem(value);
}

void SideMenuSectionGroup::SetOpenedItem(Item value) {
  // Ends the loop of the two-way binding. When one section opens an item, the group stores it and
  // sets it on each row; the reports that come back carry the stored value and stop here.
  if (_openedItem == value) return;
  _openedItem = value;
  for (Row& row : _rows) row.section->SetOpenedItem(value);
  OpenedItemChanged.Raise(_openedItem);
}

void SideMenuSectionGroup::SetIsAnyItemHoveredInMenu(bool value) {
  _isAnyItemHoveredInMenu = value;
  for (Row& row : _rows) row.section->SetIsAnyItemHoveredInMenu(value);
}

void SideMenuSectionGroup::SetIsFocused(bool value) {
  _isFocused = value;
  for (Row& row : _rows) row.section->SetIsFocused(value);
}

void SideMenuSectionGroup::SetIsItemOpened(bool value) {
  _isItemOpened = value;
  for (Row& row : _rows) row.section->SetIsItemOpened(value);
}

void SideMenuSectionGroup::SetSide(SideMenuSide value) {
  _side = value;
  for (Row& row : _rows) row.section->SetSide(value);
  // Queued sections follow the side too, while the other setters leave them out and rely on
  // ApplyBindings at reuse.
  for (SideMenuSection* queued : _recycleQueue) queued->SetSide(value);
}

void SideMenuSectionGroup::SetLabelVisibilityMode(LabelVisibilityMode value) {
  _labelVisibilityMode = value;
  for (Row& row : _rows) row.section->SetLabelVisibilityMode(value);
}

}  // namespace Korvane::Overlay::NewSideMenu
