#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Foundation/KnownFileTypes.h"
#include "AppLogic/Layout/ISidebarViewModel.h"
#include "AppLogic/Overlay/InfoBubble/InfoBubbleViewModel.h"
#include "AppLogic/Overlay/SideMenus/SideMenuViewModel.h"
#include "Core/Event.h"
#include "ModelCore/EditorType.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/IMTEditorSettings.h"
#include "ModelCore/IMTModelEditor.h"

namespace Korvane::Overlay {

// The editor page's view model as its modelling overlay sees it: the overlay's owner, which the
// overlay cannot name.
class IOverlayEditorPage {
public:
  virtual ~IOverlayEditorPage() = default;

  virtual ModelCore::EditorType ActiveEditor() const = 0;
  virtual std::shared_ptr<InfoBubble::InfoBubbleViewModel> InfoBubbleVM() const = 0;
  virtual std::shared_ptr<ModelCore::IMTEditorSettings> EditorSettings() const = 0;
  // The in-editor tutorial's classic menu.
  virtual std::shared_ptr<SideMenus::SideMenuViewModel> OnboardingSideMenuVM() const = 0;
  virtual bool IsZebraTurnedOn() const = 0;
  virtual bool IsZebraDirectionHorizontal() const = 0;
  // The 3D mouse: whether its driver runs and a device is connected; both names are notified
  // together through PagePropertyChanged. A page without one answers false.
  virtual bool IsSpaceMouseConnected() const { return false; }
  virtual bool IsSpaceMouseDriverDetected() const { return false; }
  // A pen area selection with several filters takes the page's other controls out of use.
  virtual void SetUIAvailabilityForAreaSelection(bool isBeginning) = 0;
  virtual void CloseCurrentPopover() = 0;
  // Whether a design is loading now, and the loading tracker's IsUIAvailableChanged; a page
  // without a tracker never loads.
  virtual bool IsLoadingWorkspace() const { return false; }
  virtual Event<bool>* UIAvailableChanged() { return nullptr; }
  // What the command search reads of the page: its command store and whether importing and
  // exporting are possible now (the page's word overrides the store's for those commands).
  virtual const std::shared_ptr<ModelCore::IMTCommandStore>& CommandStore() const {
    static const std::shared_ptr<ModelCore::IMTCommandStore> none;
    return none;
  }
  virtual bool IsImportEnabled() const { return true; }
  virtual bool IsExportEnabled() const { return true; }
  // The active editor's items sidebar (the model tree); none without one.
  virtual std::shared_ptr<Layout::ISidebarViewModel> ItemsSidebarVM() const { return nullptr; }
  // The page's own property notifications ("ItemsSidebarVM" among them); none from a page that
  // notifies nothing.
  virtual Event<const std::string&>* PagePropertyChanged() { return nullptr; }
  // Starts saving the design's thumbnails, without waiting for them.
  virtual void StartSavingThumbnail() {}
  // Whether the signed-in user has finished the onboarding; without an onboarding flow there is
  // none to finish.
  virtual bool HasCompletedOnboarding() const { return true; }
  // The page's importer asks for one file of these types (none: of every type it reads) and
  // imports it into the open design; returns at once. A page without an importer does nothing.
  virtual void ImportByPickingFile(std::optional<std::vector<Foundation::KnownFileTypes>> allowedFileTypes) {
    (void)allowedFileTypes;
  }
  // The page's exporter opens the export dialog for the model editor's design; returns at once.
  virtual void ShowExportDialog(const std::shared_ptr<ModelCore::IMTModelEditor>& modelEditor) { (void)modelEditor; }
};

}  // namespace Korvane::Overlay
