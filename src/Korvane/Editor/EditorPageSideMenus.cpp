// The page's part in the modelling overlay's new side menus: their sub-menu layer and their rows'
// flyouts.
#include "AppLogic/Overlay/OverlayViewModel.h"
#include "Korvane/Editor/EditorPage.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuItemFlyout.h"

namespace Korvane::Editor {

namespace NewSideMenu = Korvane::Overlay::NewSideMenu;

void EditorPage::BindNewSideMenus() {
  const auto& overlay = _editorPageVM->OverlayVM();
  Overlay->SetViewModel(overlay);
  _subscriptions.push_back(Overlay->SideMenuItemFlyoutRequested.Subscribe(
      [this](NewSideMenu::SideMenuListItem& row, const std::shared_ptr<Korvane::Overlay::IPopoverViewModel>& flyout) {
        SideMenuFlyout->Show(row, flyout);
      }));
  // The drawings space has no new side menus of its own: their sub-menus leave with the model space.
  auto shown = [this, overlay] {
    SideMenuContainer->setVisible(overlay->IsNewSideMenuVisible() && _editorPageVM->ActiveEditor() == EditorType::Model);
  };
  _bindings.Bind(overlay, "IsNewSideMenuVisible", shown);
  _bindings.Bind(*_editorPageVM, "ActiveEditor", shown);
}

}  // namespace Korvane::Editor
