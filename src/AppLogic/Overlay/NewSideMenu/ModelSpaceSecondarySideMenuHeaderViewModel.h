#pragma once

#include <memory>
#include <string>

#include "AppLogic/Layout/ISidebarViewModel.h"
#include "AppLogic/Overlay/IOverlayEditorPage.h"
#include "AppLogic/Overlay/NewSideMenu/MenuBarFlyoutViewModels.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuSectionGroupViewModel.h"
#include "Core/Event.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/IMTModelEditor.h"
#include "ModelCore/Preference.h"

namespace Korvane::Overlay::NewSideMenu {

// The secondary side menu's header in the modelling space: snapping, units and views, each opening
// its flyout, their icons showing whether anything snaps and whether the grid is locked; and the
// design-history toggle when design history and the new side menu were both on at construction.
// It stores the snapping switches the component reports in the kernel preferences. Use Create;
// Dispose drops every subscription.
class ModelSpaceSecondarySideMenuHeaderViewModel
    : public SideMenuSectionGroupViewModel,
      public std::enable_shared_from_this<ModelSpaceSecondarySideMenuHeaderViewModel> {
public:
  static std::shared_ptr<ModelSpaceSecondarySideMenuHeaderViewModel> Create(
      std::weak_ptr<IOverlayEditorPage> editorPageVM, std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
      std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
      std::shared_ptr<Layout::ISidebarViewModel> propertiesSidebarViewModel);

  void Dispose();

  const std::shared_ptr<SideMenuItemDescriptor>& SnappingItem() const { return _snappingItem; }
  const std::shared_ptr<SideMenuItemDescriptor>& UnitsItem() const { return _unitsItem; }
  const std::shared_ptr<SideMenuItemDescriptor>& ViewsItem() const { return _viewsItem; }
  // None while design history is off.
  const std::shared_ptr<SideMenuItemDescriptor>& DesignHistoryItem() const { return _designHistoryItem; }
  const std::shared_ptr<SnappingSideMenuFlyoutViewModel>& SnappingFlyout() const { return _snappingFlyout; }
  const std::shared_ptr<UnitsSideMenuFlyoutViewModel>& UnitsFlyout() const { return _unitsFlyout; }
  const std::shared_ptr<ViewsSideMenuFlyoutViewModel>& ViewsFlyout() const { return _viewsFlyout; }

private:
  explicit ModelSpaceSecondarySideMenuHeaderViewModel(std::shared_ptr<ModelCore::IMTModelEditor> modelEditor);
  void Construct(const std::weak_ptr<IOverlayEditorPage>& editorPageVM,
                 const std::shared_ptr<ModelCore::IMTCommandStore>& commandStore,
                 std::shared_ptr<Layout::ISidebarViewModel> propertiesSidebarViewModel);

  void OnKernelPreferenceChanged(ModelCore::Preference preference, bool newValue);
  void OnGridLockChanged(bool isGridLocked);
  void UpdateSnappingImage();
  void UpdateUnitsImage(bool isGridLocked);
  void OnPropertiesSidebarViewModelPropertyChanged(const std::string& propertyName);
  void UpdateTogglePropertiesSidebarMenuItemState();

  std::shared_ptr<ModelCore::IMTModelEditor> _modelEditor;
  std::shared_ptr<SideMenuItemDescriptor> _designHistoryItem;
  std::shared_ptr<Layout::ISidebarViewModel> _propertiesSidebarViewModel;
  std::shared_ptr<SideMenuItemDescriptor> _snappingItem;
  std::shared_ptr<SideMenuItemDescriptor> _unitsItem;
  std::shared_ptr<SideMenuItemDescriptor> _viewsItem;
  std::shared_ptr<SnappingSideMenuFlyoutViewModel> _snappingFlyout;
  std::shared_ptr<UnitsSideMenuFlyoutViewModel> _unitsFlyout;
  std::shared_ptr<ViewsSideMenuFlyoutViewModel> _viewsFlyout;

  Subscription _kernelPreferenceChanged;
  Subscription _gridLockChanged;
  Subscription _propertiesSidebarPropertyChanged;
};

}  // namespace Korvane::Overlay::NewSideMenu
