#pragma once

#include <memory>

#include "AppLogic/Overlay/IPopoverViewModel.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/IMTModelEditor.h"

namespace Korvane::Overlay::NewSideMenu {

// The menu bar's drop-downs. These starting forms keep what they are made with; their entries
// (snapping switches, units, views) come with the side menu's flyouts.
class SnappingSideMenuFlyoutViewModel : public IPopoverViewModel {
public:
  SnappingSideMenuFlyoutViewModel(std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
                                  std::shared_ptr<ModelCore::IMTCommandStore> commandStore)
      : _modelEditor(std::move(modelEditor)), _commandStore(std::move(commandStore)) {}

private:
  std::shared_ptr<ModelCore::IMTModelEditor> _modelEditor;
  std::shared_ptr<ModelCore::IMTCommandStore> _commandStore;
};

class UnitsSideMenuFlyoutViewModel : public IPopoverViewModel {
public:
  explicit UnitsSideMenuFlyoutViewModel(std::shared_ptr<ModelCore::IMTModelEditor> modelEditor)
      : _modelEditor(std::move(modelEditor)) {}

private:
  std::shared_ptr<ModelCore::IMTModelEditor> _modelEditor;
};

class ViewsSideMenuFlyoutViewModel : public IPopoverViewModel {
public:
  ViewsSideMenuFlyoutViewModel(std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
                               std::shared_ptr<ModelCore::IMTCommandStore> commandStore, bool isInVisualization)
      : _modelEditor(std::move(modelEditor)), _commandStore(std::move(commandStore)),
        _isInVisualization(isInVisualization) {}

  bool IsInVisualization() const { return _isInVisualization; }

private:
  std::shared_ptr<ModelCore::IMTModelEditor> _modelEditor;
  std::shared_ptr<ModelCore::IMTCommandStore> _commandStore;
  bool _isInVisualization;
};

}  // namespace Korvane::Overlay::NewSideMenu
