// What the page's menu bar, keys and the native command events ask of the editor.
#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Analytics/ItemsEvents.h"
#include "AppLogic/DesignHistory/DesignHistorySidebarViewModel.h"
#include "AppLogic/Input/CommandContextHelper.h"
#include "AppLogic/Editor/EditorPageViewModel.h"

namespace Korvane::Editor {

using ModelCore::CommandType;

// Passes requests from the page on to the objects that carry them out: the command store, the
// sidebars' view models, the tool handler and the exporter, or whoever listens to the page's own
// events. Little is decided here beyond whether the target exists and whether the request fits the
// current state. The one longer path is the drawing export, which goes through two callbacks
// before it reaches the exporter.
void EditorPageViewModel::Undo() { _commandStore->PerformActionOfCommand(CommandType::CommandType_Undo); }

void EditorPageViewModel::Redo() { _commandStore->PerformActionOfCommand(CommandType::CommandType_Redo); }

void EditorPageViewModel::CancelLoading() {
  if (_importer) _importer->CancelImport();
}

void EditorPageViewModel::ToggleSectionView() {
  _commandStore->PerformActionOfCommand(CommandType::CommandType_ToggleSectionView);
}

// The snapping menu's view model is a member that is raised again on each call, while the units
// and views menus get a new one.
void EditorPageViewModel::OpenSnappingMenu() { OpenMenuBarPopover.Raise(_snappingMenuViewModel); }

void EditorPageViewModel::OpenUnitsMenu() {
  OpenMenuBarPopover.Raise(std::make_shared<Overlay::NewSideMenu::UnitsSideMenuFlyoutViewModel>(_modelEditor));
}

// A new one each time, for the space the editor is in now.
void EditorPageViewModel::OpenViewsMenu() {
  // With nobody listening, the flyout's view model is not built at all.
  if (!OpenMenuBarPopover.HasHandlers()) return;
  OpenMenuBarPopover.Raise(std::make_shared<Overlay::NewSideMenu::ViewsSideMenuFlyoutViewModel>(
      weak_from_this(), _modelEditor, _commandStore, IsInVisualization()));
}

void EditorPageViewModel::OpenCommandSearchIfPossible(ModelCore::CommandOpenFrom openedFrom, Point position,
                                                      const std::string& initialText) {
  if (!CanShowCommandSearchOrProjectSidebar()) return;
  auto context = Input::CommandContextHelper::CreateContext(position, std::nullopt, openedFrom, std::nullopt, initialText);
  _commandStore->PerformActionOfCommand(CommandType::CommandType_ShowCommandSearch, context);
}

void EditorPageViewModel::TogglePropertiesSidebar() {
  auto sidebar = PropertiesSidebarVM();
  // PropertiesSidebarVM() can also return the design history sidebar. This method skips that case
  // and ToggleDesignHistorySidebar takes only that one, so for a given sidebar just one of the two
  // acts.
  if (!sidebar || std::dynamic_pointer_cast<DesignHistory::DesignHistorySidebarViewModel>(sidebar)) return;
  sidebar->SetIsOpen(!sidebar->IsOpen());
}

void EditorPageViewModel::ToggleDesignHistorySidebar() {
  auto sidebar = std::dynamic_pointer_cast<DesignHistory::DesignHistorySidebarViewModel>(PropertiesSidebarVM());
  if (sidebar) sidebar->SetIsOpen(!sidebar->IsOpen());
}

void EditorPageViewModel::ToggleItemsMenu() {
  auto items = ItemsSidebarVM();
  if (!items) return;
  // Read once, before either sidebar changes, so that both get the same target. If the active one
  // is open and the other closed, both end up closed; toggling each by its own state would only
  // swap them.
  const bool wasOpen = items->IsOpen();
  if (wasOpen) Analytics::AnalyticsHelper::TrackEvent(Analytics::ItemsClosed(Analytics::ItemsClosed::DisplayMode::Docked));
  // Both sidebars, whichever editor is active, so that the two stay in step.
  _modelingSidebarMenuVM->SetIsOpen(!wasOpen);
  _drawingsSidebarMenuVM->SetIsOpen(!wasOpen);
}

void EditorPageViewModel::SetItemsSidebarIsOpen(bool newState) {
  _modelingSidebarMenuVM->SetIsOpen(newState);
  _drawingsSidebarMenuVM->SetIsOpen(newState);
}

void EditorPageViewModel::ToggleProjectSidebar() { ToggleProjectSidebarRequested.Raise(); }

void EditorPageViewModel::SetUIAvailabilityForAreaSelection(bool isBeginning) {
  TemporaryUIInteractionsAvailabilityChanged.Raise(isBeginning);
}

void EditorPageViewModel::LoadImage(ImportFinishedCallback importFinishedCallback, std::string pngBase64,
                                    std::int32_t width, std::int32_t height) {
  // Without a tool handler the request is dropped and importFinishedCallback is not called from
  // here.
  if (auto handler = _toolHandler)
    handler->ChangeToImageTool(std::move(importFinishedCallback), std::move(pngBase64), width, height);
}

void EditorPageViewModel::LoadDrawing(ImportFinishedCallback importFinishedCallback, std::string path,
                                      std::string originalFileName) {
  if (auto handler = _toolHandler)
    handler->ChangeToDrawingImportTool(std::move(path), std::move(originalFileName), std::move(importFinishedCallback));
}

void EditorPageViewModel::LoadSTLFile(ImportFinishedCallback importFinishedCallback, std::string path) {
  if (auto handler = _toolHandler) handler->ChangeToSTLImportTool(std::move(path), std::move(importFinishedCallback));
}

// Asks for the open drawing's ID, then for the list of drawing items, and exports the item whose
// ID matches. Both answers come through callbacks that hold the page weakly, so a page that has
// gone by then ends the export quietly.
void EditorPageViewModel::ExportActiveDrawing() {
  auto drawingsEditor = _editorController->GetDrawingsEditor();
  if (!drawingsEditor) return;
  std::weak_ptr<EditorPageViewModel> weak = weak_from_this();
  drawingsEditor->GetDrawingID([weak](std::optional<ModelCore::MTDrawingID> openDrawing) {
    auto self = weak.lock();
    if (!self || !openDrawing) return;
    auto handler = self->_modelEditor->GetDrawingItemsHandler();
    if (!handler) return;
    // The ID is copied into the callback because openDrawing lives only as long as the outer one.
    handler->GetDrawingItems([weak, id = *openDrawing](std::vector<std::shared_ptr<ModelCore::MTDrawingItem>> items) {
      auto self = weak.lock();
      if (!self) return;
      // Null items are skipped, the first match ends the search, and nothing is exported when no
      // item matches.
      for (const auto& item : items)
        if (item && item->GetDrawingID() == id) {
          self->_exporter->ExportDrawing(item, std::nullopt);
          return;
        }
    });
  });
}

}  // namespace Korvane::Editor
