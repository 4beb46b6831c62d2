#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Overlay/IOverlayToolHandler.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionGroupViewModel.h"
#include "ModelCore/CommandType.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/IMTSketchStateHandler.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::Overlay::NewSideMenu {

// The new side menu's content of the tools the selection offers: Search, Deselect all, the
// offered tools in display order (the secondary ones forced into the More menu), and Delete when
// the selection can be deleted. Its tool items are made once and reused; each report changes only
// which show and what they say. Use Create: the items' tap behaviours hold the menu weakly.
class SbiSideMenuViewModel : public SideMenuSectionGroupViewModel,
                             public std::enable_shared_from_this<SbiSideMenuViewModel> {
public:
  static std::shared_ptr<SbiSideMenuViewModel> Create(std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                                      std::weak_ptr<IOverlayToolHandler> toolHandler,
                                                      std::shared_ptr<ModelCore::IMTSketchStateHandler> sketchStateHandler);

  // A report equal to the last changes nothing; the tool section is rebuilt when the offered
  // tools or the active side tool change, the toggles follow every other report.
  void UpdateSbiMenu(const ModelCore::SelectionBasedTools& selectionBasedTools, const ModelCore::ActiveTools& activeTools);
  const ModelCore::SelectionBasedTools& Tools() const { return _selectionBasedTools; }
  const ModelCore::ActiveTools& ActiveTools() const { return _activeTools; }

  // The item of a tool, shown or not; none for a tool without a command.
  std::shared_ptr<SideMenuItemDescriptor> ItemOf(ModelCore::SelectionBasedToolType flag) const;

private:
  SbiSideMenuViewModel(std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                       std::weak_ptr<IOverlayToolHandler> toolHandler,
                       std::shared_ptr<ModelCore::IMTSketchStateHandler> sketchStateHandler);
  void Construct();

  void UpdateActiveSideToolItem();
  std::shared_ptr<SideMenuItemDescriptor> CreateDescriptorForToolType(ModelCore::SelectionBasedToolType flag);
  void BeginTool(SideMenuItemDescriptor& item);
  void UpdateItem(SideMenuItemDescriptor& item, ModelCore::SelectionBasedToolType flag);
  void PopulateChildItems(SideMenuItems& children, ModelCore::SelectionBasedToolType flag);
  std::shared_ptr<SideMenuItemDescriptor> CreateModeItem(Foundation::BoxedEnum mode, ModelCore::CommandType command,
                                                         const std::string& labelKey);
  static std::optional<std::string> GetLabelOverride(ModelCore::SelectionBasedToolType flag);
  std::optional<Foundation::ThemedImageConfiguration> GetImageOverride(ModelCore::CommandType command) const;
  static std::optional<std::string> GetSecondaryText(ModelCore::SelectionBasedToolType flag,
                                                     ModelCore::CommandType secondaryCommand);
  std::optional<ModelCore::CommandType> GetCommandForToolType(ModelCore::SelectionBasedToolType flag) const;
  std::optional<ModelCore::CommandType> GetSecondaryCommand(ModelCore::SelectionBasedToolType flag) const;

  std::shared_ptr<SideMenuSectionDescriptor> _toolsSection = std::make_shared<SideMenuSectionDescriptor>();
  std::map<ModelCore::SelectionBasedToolType, std::shared_ptr<SideMenuItemDescriptor>> _descriptors;
  std::shared_ptr<SideMenuSectionDescriptor> _deleteSelection = std::make_shared<SideMenuSectionDescriptor>();
  std::shared_ptr<ModelCore::IMTCommandStore> _commandStore;
  std::weak_ptr<IOverlayToolHandler> _toolHandler;
  std::shared_ptr<ModelCore::IMTSketchStateHandler> _sketchStateHandler;
  ModelCore::SelectionBasedTools _selectionBasedTools;
  ModelCore::ActiveTools _activeTools;
};

}  // namespace Korvane::Overlay::NewSideMenu
