#pragma once

#include <memory>

#include "AppLogic/Overlay/IPopoverViewModelWithPopoverDone.h"
#include "AppLogic/Overlay/Items/Drawings/DrawingItemsViewModel.h"

namespace Korvane::Overlay {

// The classic main menu's drawings popover: the drawings list, and a button for a new drawing.
// Opening a drawing or making one closes it first; its host disposes it when it closes.
class DrawingsTopLevelFlyoutViewModel : public Items::Drawings::DrawingItemsViewModel,
                                        public IPopoverViewModelWithPopoverDone {
public:
  DrawingsTopLevelFlyoutViewModel(std::shared_ptr<SpaceNavigation> spaceNavigation,
                                  std::weak_ptr<Dialogs::IDialogManager> dialogManager,
                                  std::shared_ptr<ModelCore::IMTEditorController> editorController)
      : DrawingItemsViewModel(std::move(spaceNavigation), std::move(dialogManager), std::move(editorController)) {}

  void CreateDrawing();
  void Close() { PopoverDone.Raise(); }

protected:
  void OnWillOpenDrawingItem() override { PopoverDone.Raise(); }
};

}  // namespace Korvane::Overlay
