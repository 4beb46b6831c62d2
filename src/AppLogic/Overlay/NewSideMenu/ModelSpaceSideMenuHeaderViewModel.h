#pragma once

#include <memory>
#include <string>

#include "AppLogic/Layout/ISidebarViewModel.h"
#include "AppLogic/NonModals/ICommandSearchAwareNonModalManager.h"
#include "AppLogic/Overlay/IOverlayEditorPage.h"
#include "AppLogic/Overlay/IOverlayToolHandler.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionGroupViewModel.h"
#include "Core/Event.h"
#include "ModelCore/IMTCommandStore.h"

namespace Korvane::Overlay::NewSideMenu {

// The new side menu's header in the modelling space: the space switcher, named after the space
// the main tool stands for and enabled while the store can perform it and no floating panel blocks
// command search, and the model-tree toggle, toggled while the items sidebar is open. The editor
// page comes as its two faces (the overlay cannot name the page); both are held weakly, as the
// page outlives the header. Use Create; Dispose drops every subscription.
class ModelSpaceSideMenuHeaderViewModel : public SideMenuSectionGroupViewModel,
                                          public std::enable_shared_from_this<ModelSpaceSideMenuHeaderViewModel> {
public:
  static std::shared_ptr<ModelSpaceSideMenuHeaderViewModel> Create(
      std::shared_ptr<ModelCore::IMTCommandStore> commandStore, std::weak_ptr<IOverlayEditorPage> editorPageVM,
      std::weak_ptr<NonModals::ICommandSearchAwareNonModalManager> nonModalManager,
      std::weak_ptr<IOverlayToolHandler> toolHandler);

  void Dispose();

  const std::shared_ptr<SideMenuItemDescriptor>& ToggleProjectSidebarMenuItem() const {
    return _toggleProjectSidebarMenuItem;
  }
  const std::shared_ptr<SideMenuItemDescriptor>& ToggleItemsSidebarMenuItem() const { return _toggleItemsSidebarMenuItem; }

private:
  ModelSpaceSideMenuHeaderViewModel(std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                    std::weak_ptr<IOverlayEditorPage> editorPageVM,
                                    std::weak_ptr<NonModals::ICommandSearchAwareNonModalManager> nonModalManager,
                                    std::weak_ptr<IOverlayToolHandler> toolHandler);
  void Construct();

  void OnToolHandlerToolChanged();
  void OnEditorPageVMPropertyChanged(const std::string& propertyName);
  void OnNonModalManagerChanged();
  void OnItemsSidebarVMPropertyChanged(const std::string& propertyName);
  void UpdateItemSidebarVM(std::shared_ptr<Layout::ISidebarViewModel> itemsSidebarVM);
  void UpdateToggleItemsSidebarMenuItemState();
  void UpdateTogglePropertiesSidebarMenuItemState();

  std::shared_ptr<ModelCore::IMTCommandStore> _commandStore;
  std::weak_ptr<IOverlayEditorPage> _editorPageVM;
  std::weak_ptr<NonModals::ICommandSearchAwareNonModalManager> _nonModalManager;
  std::weak_ptr<IOverlayToolHandler> _toolHandler;
  std::shared_ptr<SideMenuItemDescriptor> _toggleProjectSidebarMenuItem;
  std::shared_ptr<SideMenuItemDescriptor> _toggleItemsSidebarMenuItem;
  std::shared_ptr<Layout::ISidebarViewModel> _itemsSidebarVM;

  Subscription _toolChanged;
  Subscription _editorPageVMPropertyChanged;
  Subscription _nonModalManagerChanged;
  Subscription _itemsSidebarVMPropertyChanged;
};

}  // namespace Korvane::Overlay::NewSideMenu
