#pragma once

#include <memory>

#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionGroupViewModel.h"
#include "AppLogic/Overlay/SpaceNavigation.h"
#include "ModelCore/CommandType.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/IMTModelEditor.h"

namespace Korvane::Overlay::NewSideMenu {

// The new side menu's content in the modelling space: Search, then Sketch and the Add, Transform
// and Tools sub-menus. It never selects an item; each activation closes a sub-menu left open and
// points the pattern item at the pattern mode last used. Use Create: the sub-menu behaviours hold
// the content weakly.
class ModelSpaceSideMenuContentViewModel : public SideMenuSectionGroupViewModel,
                                           public std::enable_shared_from_this<ModelSpaceSideMenuContentViewModel> {
public:
  static std::shared_ptr<ModelSpaceSideMenuContentViewModel> Create(std::shared_ptr<SpaceNavigation> spaceNavigation,
                                                                    std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                                                    std::shared_ptr<ModelCore::IMTModelEditor> modelEditor);

  void Activated() override;
  // The tap of the visualization item: the visualization space, not the command.
  void OpenVisualization(SideMenuItemDescriptor& visualizationItem);
  // The pattern command of the pattern tool's recent mode.
  static ModelCore::CommandType RecentPatternCommandType();
  void UpdateIcons();
  void Dispose() {}

  const std::shared_ptr<SideMenuItemDescriptor>& SketchItem() const { return _sketchItem; }
  const std::shared_ptr<SideMenuItemDescriptor>& AddItem() const { return _addItem; }
  const std::shared_ptr<SideMenuItemDescriptor>& TransformItem() const { return _transformItem; }
  const std::shared_ptr<SideMenuItemDescriptor>& ToolsItem() const { return _toolsItem; }
  const std::shared_ptr<SideMenuItemDescriptor>& PatternItem() const { return _patternItem; }

private:
  ModelSpaceSideMenuContentViewModel(std::shared_ptr<SpaceNavigation> spaceNavigation,
                                     std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                     std::shared_ptr<ModelCore::IMTModelEditor> modelEditor);
  void Construct();
  std::shared_ptr<SideMenuItemDescriptor> Command(ModelCore::CommandType command, const char* labelKey = nullptr) const;

  std::shared_ptr<SpaceNavigation> _spaceNavigation;
  std::shared_ptr<ModelCore::IMTCommandStore> _commandStore;
  std::shared_ptr<ModelCore::IMTModelEditor> _modelEditor;
  std::shared_ptr<SideMenuItemDescriptor> _sketchItem, _addItem, _transformItem, _toolsItem;
  std::shared_ptr<SideMenuItemDescriptor> _patternItem, _scaleItem, _offsetItem, _filletChamferItem;
};

}  // namespace Korvane::Overlay::NewSideMenu
