#pragma once

#include <memory>

#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionGroupViewModel.h"
#include "Core/Event.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/IMTModelEditor.h"

namespace Korvane::Overlay::NewSideMenu {

// The new side menu's footer in the visualization tool: Isolate while something is picked, the
// toggled exit item while isolating, nothing otherwise. Use Create; Dispose drops the model
// editor's events (its pending answers then find nobody).
class VisualizationSideMenuFooterViewModel : public SideMenuSectionGroupViewModel,
                                             public std::enable_shared_from_this<VisualizationSideMenuFooterViewModel> {
public:
  static std::shared_ptr<VisualizationSideMenuFooterViewModel> Create(
      const std::shared_ptr<ModelCore::IMTCommandStore>& commandStore, std::shared_ptr<ModelCore::IMTModelEditor> modelEditor);

  void Update();
  void Dispose();

  const std::shared_ptr<SideMenuItemDescriptor>& EnterIsolationItem() const { return _enterIsolationMenuItem; }
  const std::shared_ptr<SideMenuItemDescriptor>& ExitIsolationItem() const { return _exitIsolationMenuItem; }

private:
  explicit VisualizationSideMenuFooterViewModel(std::shared_ptr<ModelCore::IMTModelEditor> modelEditor)
      : _modelEditor(std::move(modelEditor)) {}
  void Construct(const std::shared_ptr<ModelCore::IMTCommandStore>& commandStore);

  void OnIsIsolatingChanged(bool isIsolating);
  void OnHasSelectionChanged(bool hasSelection);

  std::shared_ptr<ModelCore::IMTModelEditor> _modelEditor;
  std::shared_ptr<SideMenuItemDescriptor> _enterIsolationMenuItem;
  std::shared_ptr<SideMenuItemDescriptor> _exitIsolationMenuItem;
  std::shared_ptr<SideMenuSectionDescriptor> _sectionDescriptor = std::make_shared<SideMenuSectionDescriptor>();
  bool _hasSelection = false;
  bool _isIsolating = false;
  Subscription _isolationChanged;
  Subscription _hasSelectionChanged;
};

}  // namespace Korvane::Overlay::NewSideMenu
