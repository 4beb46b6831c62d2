#pragma once

#include <memory>
#include <string>

#include "AppLogic/Layout/ISidebarViewModel.h"
#include "AppLogic/Overlay/IOverlayEditorPage.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionGroupViewModel.h"
#include "Core/Event.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/IMTModelEditor.h"

namespace Korvane::Overlay::Visualization {

// The secondary side menu's header in visualization: the properties toggle, lit while the
// properties sidebar is open, the views flyout and the screenshot command. Use Create.
class VisualizationSecondarySideMenuHeaderViewModel
    : public NewSideMenu::SideMenuSectionGroupViewModel,
      public std::enable_shared_from_this<VisualizationSecondarySideMenuHeaderViewModel> {
public:
  static std::shared_ptr<VisualizationSecondarySideMenuHeaderViewModel> Create(
      std::weak_ptr<IOverlayEditorPage> editorPageVM, std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
      std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
      std::shared_ptr<Layout::ISidebarViewModel> propertiesSidebarVM);

  const std::shared_ptr<NewSideMenu::SideMenuItemDescriptor>& TogglePropertiesSidebarMenuItem() const {
    return _togglePropertiesSidebarMenuItem;
  }

private:
  explicit VisualizationSecondarySideMenuHeaderViewModel(std::shared_ptr<Layout::ISidebarViewModel> propertiesSidebarVM);
  void Construct(std::weak_ptr<IOverlayEditorPage> editorPageVM, const std::shared_ptr<ModelCore::IMTCommandStore>& commandStore,
                 std::shared_ptr<ModelCore::IMTModelEditor> modelEditor);
  void OnPropertiesSidebarPropertyChanged(const std::string& propertyName);

  std::shared_ptr<NewSideMenu::SideMenuItemDescriptor> _togglePropertiesSidebarMenuItem;
  // Not owned: the tool controller holds the sidebar.
  std::weak_ptr<Layout::ISidebarViewModel> _propertiesSidebarVM;
  Subscription _propertiesSidebarPropertyChanged;
};

}  // namespace Korvane::Overlay::Visualization
