// The new side menus of the modelling view, bound to the overlay's side-menu slots.
#include "AppLogic/Overlay/NewSideMenu/SideMenuLayout.h"
#include "AppLogic/Overlay/OverlayViewModel.h"
#include "Korvane/Editor/EditorPage.h"
#include "Korvane/Overlay/NewSideMenu/SideMenu.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuItemFlyout.h"

namespace Korvane::Editor {

namespace NewSideMenu = Korvane::Overlay::NewSideMenu;
using Slot = std::shared_ptr<NewSideMenu::ISectionGroupViewModel>;

namespace {

NewSideMenu::SideMenuDescriptor* SectionsOf(const Slot& slot) { return slot ? &slot->Sections() : nullptr; }

}  // namespace

void EditorPage::BindNewSideMenus() {
  const auto& overlay = _editorPageVM->OverlayVM();
  Overlay->SetViewModel(overlay);
  for (auto* menu : {newSideMenu, newRightSideMenu}) {
    menu->SetSubMenuContainer(SideMenuContainer);
    _subscriptions.push_back(menu->ItemFlyoutRequested.Subscribe(
        [this](NewSideMenu::SideMenuListItem& row, const std::shared_ptr<Korvane::Overlay::IPopoverViewModel>& flyout) {
          SideMenuFlyout->Show(row, flyout);
        }));
  }

  auto shown = [this, overlay] {
    const bool visible = overlay->IsNewSideMenuVisible() && _editorPageVM->ActiveEditor() == EditorType::Model;
    newSideMenu->setVisible(visible);
    newRightSideMenu->setVisible(visible);
    SideMenuContainer->setVisible(visible);
  };
  _bindings.Bind(overlay, "IsNewSideMenuVisible", shown);
  _bindings.Bind(*_editorPageVM, "ActiveEditor", shown);
  _bindings.Bind(overlay, "SideMenuLabelVisibility", [this, overlay] {
    const auto mode = NewSideMenu::ToLabelVisibility(overlay->SideMenuLabelVisibility());
    newSideMenu->SetLabelVisibilityMode(mode);
    newRightSideMenu->SetLabelVisibilityMode(mode);
  });

  Korvane::Overlay::OverlayViewModel* vm = overlay.get();
  _bindings.Follow(overlay, "PrimaryNewSideMenuHeader", [vm] { return vm->PrimaryNewSideMenuHeader(); }, "Sections",
                   [this](const Slot& slot) { newSideMenu->SetHeader(SectionsOf(slot)); });
  _bindings.Follow(overlay, "PrimaryNewSideMenuContent", [vm] { return vm->PrimaryNewSideMenuContent(); },
                   {"Sections", "SelectedItem", "OpenedItem"}, [this](const Slot& slot) {
                     newSideMenu->SetMainContent(SectionsOf(slot));
                     newSideMenu->SetSelectedMainContent(slot ? slot->SelectedItem() : nullptr);
                     newSideMenu->SetOpenedItem(slot ? slot->OpenedItem() : nullptr);
                   });
  // The open item goes back to the shown content, which keeps it across visits.
  _subscriptions.push_back(newSideMenu->OpenedItemChanged.Subscribe([vm](const NewSideMenu::SideMenu::Item& item) {
    if (const auto& content = vm->PrimaryNewSideMenuContent()) content->SetOpenedItem(item);
  }));
  _bindings.Follow(overlay, "PrimaryNewSideMenuFooter", [vm] { return vm->PrimaryNewSideMenuFooter(); }, "Sections",
                   [this](const Slot& slot) { newSideMenu->SetFooter(SectionsOf(slot)); });
  _bindings.Follow(overlay, "SecondaryNewSideMenuHeader", [vm] { return vm->SecondaryNewSideMenuHeader(); }, "Sections",
                   [this](const Slot& slot) { newRightSideMenu->SetHeader(SectionsOf(slot)); });
  _bindings.Follow(overlay, "SecondaryNewSideMenuContent", [vm] { return vm->SecondaryNewSideMenuContent(); },
                   {"Sections", "SelectedItem"}, [this](const Slot& slot) {
                     newRightSideMenu->SetMainContent(SectionsOf(slot));
                     newRightSideMenu->SetSelectedMainContent(slot ? slot->SelectedItem() : nullptr);
                   });
  _bindings.Follow(overlay, "SecondaryNewSideMenuFooter", [vm] { return vm->SecondaryNewSideMenuFooter(); }, "Sections",
                   [this](const Slot& slot) { newRightSideMenu->SetFooter(SectionsOf(slot)); });
}

}  // namespace Korvane::Editor
