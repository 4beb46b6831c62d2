/*
 * Builds the header items of the visualization menu and keeps the properties toggle in step with
 * the sidebar. Construct adds three sections in display order: properties, views and screenshot.
 * The toggle's state flows one way, from the sidebar's IsOpen to the item, first by a direct read
 * and then through property changes.
 */
#include "AppLogic/Overlay/Visualization/VisualizationSecondarySideMenuHeaderViewModel.h"

#include <utility>

#include "AppLogic/Overlay/NewSideMenu/SideMenuItemDescriptorHelper.h"
#include "AppLogic/Overlay/NewSideMenu/ViewsSideMenuFlyoutViewModel.h"
#include "ModelCore/Localization.h"

namespace Korvane::Overlay::Visualization {

using Foundation::EnumImageType;
using Foundation::ThemedImageConfiguration;
using ModelCore::CommandType;
using NewSideMenu::SideMenuItemDescriptor;
using NewSideMenu::SideMenuItemDescriptorHelper;
using NewSideMenu::SideMenuSectionDescriptor;

std::shared_ptr<VisualizationSecondarySideMenuHeaderViewModel> VisualizationSecondarySideMenuHeaderViewModel::Create(
    std::weak_ptr<IOverlayEditorPage> editorPageVM, std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
    std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
    std::shared_ptr<Layout::ISidebarViewModel> propertiesSidebarVM) {
  std::shared_ptr<VisualizationSecondarySideMenuHeaderViewModel> header(
      new VisualizationSecondarySideMenuHeaderViewModel(std::move(propertiesSidebarVM)));
  // A separate step after construction, because Construct calls weak_from_this, which yields an
  // empty pointer until a shared_ptr owns the object.
  header->Construct(std::move(editorPageVM), commandStore, std::move(modelEditor));
  return header;
}

VisualizationSecondarySideMenuHeaderViewModel::VisualizationSecondarySideMenuHeaderViewModel(
    std::shared_ptr<Layout::ISidebarViewModel> propertiesSidebarVM)
    : _propertiesSidebarVM(std::move(propertiesSidebarVM)) {}

void VisualizationSecondarySideMenuHeaderViewModel::Construct(std::weak_ptr<IOverlayEditorPage> editorPageVM,
                                                              const std::shared_ptr<ModelCore::IMTCommandStore>& commandStore,
                                                              std::shared_ptr<ModelCore::IMTModelEditor> modelEditor) {
  // Gives each item a section of its own; the order of the calls is the order of the sections.
  auto section = [this](std::shared_ptr<SideMenuItemDescriptor> item) {
    auto added = std::make_shared<SideMenuSectionDescriptor>();
    added->Items()->Append(std::move(item));
    Sections().Append(added);
  };

  // The component answers the command by asking the editor to toggle the active properties sidebar.
  _togglePropertiesSidebarMenuItem = SideMenuItemDescriptorHelper::WithLabel(
      SideMenuItemDescriptorHelper::CreateSideMenuItemDescriptor(commandStore, CommandType::CommandType_TogglePropertiesSidebar),
      "Overlay.MenuHeader.Properties");
  section(_togglePropertiesSidebarMenuItem);

  // A new flyout on each tap: the visualization kind of the views flyout.
  auto views = std::make_shared<SideMenuItemDescriptor>(true);
  views->SetImageConfiguration(ThemedImageConfiguration("new_secondaryFooterMenu_views", EnumImageType::DarkLight));
  views->SetLabel(ModelCore::Localization::LocalizedString("Overlay.OrientationCubeMenu.Tabs.views"));
  // The page and the model editor are moved into the handler and must not be used below this
  // point; the command store is copied, as the screenshot item still needs it. The page is held
  // weakly, while the editor and the store live at least as long as the handler.
  views->Click = [editorPageVM = std::move(editorPageVM), modelEditor = std::move(modelEditor),
                  commandStore](SideMenuItemDescriptor& tapped) {
    tapped.ShowFlyout(std::make_shared<NewSideMenu::ViewsSideMenuFlyoutViewModel>(editorPageVM, modelEditor, commandStore, true));
  };
  section(views);

  section(SideMenuItemDescriptorHelper::CreateSideMenuItemDescriptor(commandStore, CommandType::CommandType_CaptureScreenShot));

  if (auto sidebar = _propertiesSidebarVM.lock()) {
    // PropertyChanged tells only of later changes, so a sidebar that is already open has to be
    // read once here.
    _togglePropertiesSidebarMenuItem->SetIsToggled(sidebar->IsOpen());
    const std::weak_ptr<VisualizationSecondarySideMenuHeaderViewModel> weak = weak_from_this();
    // A weak capture, so that the subscription does not keep the header alive.
    _propertiesSidebarPropertyChanged = sidebar->PropertyChanged.Subscribe([weak](const std::string& name) {
      if (auto self = weak.lock()) self->OnPropertiesSidebarPropertyChanged(name);
    });
  }
}

void VisualizationSecondarySideMenuHeaderViewModel::OnPropertiesSidebarPropertyChanged(const std::string& propertyName) {
  // The text must match the name the sidebar raises in SetIsOpen; if either is renamed alone, the
  // toggle silently stops following.
  if (propertyName != "IsOpen") return;
  // Reads the state back from the sidebar, so the item is right whether a command, the view or the
  // tool's first state changed it.
  if (auto sidebar = _propertiesSidebarVM.lock()) _togglePropertiesSidebarMenuItem->SetIsToggled(sidebar->IsOpen());
}

}  // namespace Korvane::Overlay::Visualization
