#pragma once

#include <memory>

#include "AppLogic/Layout/ISidebarViewModel.h"
#include "AppLogic/Overlay/Items/Drawings/DrawingItemsViewModel.h"

namespace Korvane::Overlay::Items::Drawings {

// The drawings list as the editor's drawings sidebar, and the source of the project navigation
// pane's drawing rows. Opening it refreshes the list.
class DrawingsSidebarViewModel : public DrawingItemsViewModel, public Layout::ISidebarViewModel {
public:
  DrawingsSidebarViewModel(std::shared_ptr<SpaceNavigation> spaceNavigation, std::weak_ptr<Dialogs::IDialogManager> dialogManager,
                           std::shared_ptr<ModelCore::IMTEditorController> editorController)
      : DrawingItemsViewModel(std::move(spaceNavigation), std::move(dialogManager), std::move(editorController)) {}

  bool IsOpen() const override { return _isOpen; }
  void SetIsOpen(bool value) override {
    if (SetProperty(_isOpen, value, "IsOpen") && value) UpdateDrawingItems();
  }
  bool CanOpen() const override { return true; }
  Layout::SidebarContentMode ContentMode() const override { return Layout::SidebarContentMode::Fit; }
  // A new drawing, made by the drawing tool.
  void CreateDrawing();

private:
  bool _isOpen = false;
};

}  // namespace Korvane::Overlay::Items::Drawings
