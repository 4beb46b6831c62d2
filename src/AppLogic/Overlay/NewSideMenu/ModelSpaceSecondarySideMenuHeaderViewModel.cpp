/*
 * Builds the header's menu items once, then keeps their icons and the design-history toggle in
 * step with the model editor and the properties sidebar. Construct makes the flyouts first, then
 * the subscriptions, items, sections and first icon states. After that, a tap opens the flyout
 * held by its item, and an event calls a handler that redraws one item. Snapping state goes
 * through the stored kernel preferences, while the lock state is passed straight to the redraw.
 */
#include "AppLogic/Overlay/NewSideMenu/ModelSpaceSecondarySideMenuHeaderViewModel.h"

#include <utility>

#include "AppLogic/Overlay/NewSideMenu/SideMenuItemDescriptorHelper.h"
#include "AppLogic/Preferences/KernelPreferences.h"
#include "AppLogic/Preferences/UserPreferences.h"

namespace Korvane::Overlay::NewSideMenu {

using Foundation::EnumImageType;
using Foundation::ThemedImageConfiguration;
using ModelCore::Preference;
using Preferences::KernelPreferences;

std::shared_ptr<ModelSpaceSecondarySideMenuHeaderViewModel> ModelSpaceSecondarySideMenuHeaderViewModel::Create(
    std::weak_ptr<IOverlayEditorPage> editorPageVM, std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
    std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
    std::shared_ptr<Layout::ISidebarViewModel> propertiesSidebarViewModel) {
  std::shared_ptr<ModelSpaceSecondarySideMenuHeaderViewModel> header(
      new ModelSpaceSecondarySideMenuHeaderViewModel(std::move(modelEditor)));
  // Construct has to wait until a shared_ptr owns the object: in the constructor weak_from_this
  // would give an empty pointer, and no handler would ever get past its lock().
  header->Construct(editorPageVM, commandStore, std::move(propertiesSidebarViewModel));
  return header;
}

ModelSpaceSecondarySideMenuHeaderViewModel::ModelSpaceSecondarySideMenuHeaderViewModel(
    std::shared_ptr<ModelCore::IMTModelEditor> modelEditor)
    : _modelEditor(std::move(modelEditor)) {}

void ModelSpaceSecondarySideMenuHeaderViewModel::Construct(const std::weak_ptr<IOverlayEditorPage>& editorPageVM,
                                                           const std::shared_ptr<ModelCore::IMTCommandStore>& commandStore,
                                                           std::shared_ptr<Layout::ISidebarViewModel> propertiesSidebarViewModel) {
  _snappingFlyout = std::make_shared<SnappingSideMenuFlyoutViewModel>(_modelEditor, commandStore);
  _unitsFlyout = std::make_shared<UnitsSideMenuFlyoutViewModel>(_modelEditor);
  _viewsFlyout = std::make_shared<ViewsSideMenuFlyoutViewModel>(editorPageVM, _modelEditor, commandStore, false);

  // The handlers hold the header weakly, so a subscription does not keep it alive, and an event
  // that comes after its end does nothing.
  const std::weak_ptr<ModelSpaceSecondarySideMenuHeaderViewModel> weak = weak_from_this();
  if (_modelEditor) {
    _kernelPreferenceChanged =
        _modelEditor->KernelPreferenceChanged.Subscribe([weak](Preference preference, bool newValue, const std::string&) {
          if (auto self = weak.lock()) self->OnKernelPreferenceChanged(preference, newValue);
        });
    _gridLockChanged = _modelEditor->GridLockChanged.Subscribe([weak](bool isGridLocked) {
      if (auto self = weak.lock()) self->OnGridLockChanged(isGridLocked);
    });
  }

  // A flyout item: no label, its tap opens the flyout beside it.
  auto flyoutItem = [](std::shared_ptr<IPopoverViewModel> flyout) {
    auto item = std::make_shared<SideMenuItemDescriptor>(true);
    // The handler owns the flyout but uses the item passed to it; capturing its own item would
    // make that item hold itself in a cycle.
    item->Click = [flyout = std::move(flyout)](SideMenuItemDescriptor& tapped) { tapped.ShowFlyout(flyout); };
    return item;
  };
  _snappingItem = flyoutItem(_snappingFlyout);
  _unitsItem = flyoutItem(_unitsFlyout);
  _viewsItem = flyoutItem(_viewsFlyout);
  _viewsItem->SetImageConfiguration(ThemedImageConfiguration("new_secondaryFooterMenu_views", EnumImageType::DarkLight));
  auto flyouts = std::make_shared<SideMenuSectionDescriptor>();
  for (const auto& item : {_snappingItem, _unitsItem, _viewsItem}) flyouts->Items()->Append(item);
  Sections().Append(flyouts);

  // Both settings are read here once, so a later change neither adds nor removes this section.
  // When either is off, _propertiesSidebarViewModel and _designHistoryItem stay null.
  if (Preferences::UserPreferences::DesignHistoryEnabled() && Preferences::UserPreferences::NewSideMenuEnabled()) {
    _propertiesSidebarViewModel = std::move(propertiesSidebarViewModel);
    if (_propertiesSidebarViewModel)
      _propertiesSidebarPropertyChanged = _propertiesSidebarViewModel->PropertyChanged.Subscribe([weak](const std::string& name) {
        if (auto self = weak.lock()) self->OnPropertiesSidebarViewModelPropertyChanged(name);
      });
    _designHistoryItem = SideMenuItemDescriptorHelper::CreateSideMenuItemDescriptor(
        commandStore, ModelCore::CommandType::CommandType_ToggleDesignHistorySidebar);
    auto designHistory = std::make_shared<SideMenuSectionDescriptor>();
    designHistory->Items()->Append(_designHistoryItem);
    Sections().Append(designHistory);
    // PropertyChanged tells only of later changes, so a sidebar that is already open has to be
    // read once here.
    UpdateTogglePropertiesSidebarMenuItemState();
  }
  UpdateSnappingImage();
  // Without an editor the short circuit gives false, so the plain units icon is shown.
  UpdateUnitsImage(_modelEditor && _modelEditor->IsGridLocked());
}

// The items and flyouts stay, so a tap can still open a flyout, but the icons and the toggle no
// longer follow changes.
void ModelSpaceSecondarySideMenuHeaderViewModel::Dispose() {
  _kernelPreferenceChanged.Reset();
  _gridLockChanged.Reset();
  _propertiesSidebarPropertyChanged.Reset();
}

void ModelSpaceSecondarySideMenuHeaderViewModel::OnKernelPreferenceChanged(Preference preference, bool newValue) {
  switch (preference) {
    case Preference::SnappingSnapToGrid:
    case Preference::SnappingSnapToSketchGuidelines:
    case Preference::SnappingSnapToSketchGuidepoints:
    case Preference::SnappingSnapTo3dGuidepoints:
    case Preference::SnappingShowGuidepoints:
    case Preference::SnappingShowSnappingHints:
      // Store before redrawing: UpdateSnappingImage asks KernelPreferences and never sees
      // newValue, so the reverse order would draw the icon from the old setting.
      KernelPreferences::SetPreference(preference, newValue);
      UpdateSnappingImage();
      return;
    // These two only redraw the icon; their new value is not stored here.
    case Preference::DisableHoverVisualFeedback:
    case Preference::ShowRadiusOnly: UpdateSnappingImage(); return;
    default: return;
  }
}

void ModelSpaceSecondarySideMenuHeaderViewModel::OnGridLockChanged(bool isGridLocked) { UpdateUnitsImage(isGridLocked); }

void ModelSpaceSecondarySideMenuHeaderViewModel::UpdateSnappingImage() {
  _snappingItem->SetImageConfiguration(ThemedImageConfiguration(
      KernelPreferences::IsAnySnappingEnabled() ? "new_secondaryFooterMenu_snap_on" : "new_secondaryFooterMenu_snap_off",
      EnumImageType::AccentBase));
}

void ModelSpaceSecondarySideMenuHeaderViewModel::UpdateUnitsImage(bool isGridLocked) {
  _unitsItem->SetImageConfiguration(ThemedImageConfiguration(
      isGridLocked ? "new_secondaryFooterMenu_units_locked" : "new_secondaryFooterMenu_units", EnumImageType::AccentBase));
}

void ModelSpaceSecondarySideMenuHeaderViewModel::OnPropertiesSidebarViewModelPropertyChanged(const std::string& propertyName) {
  if (propertyName == "IsOpen") UpdateTogglePropertiesSidebarMenuItemState();
}

void ModelSpaceSecondarySideMenuHeaderViewModel::UpdateTogglePropertiesSidebarMenuItemState() {
  // The sidebar subscription starts before the item is created, so a report in between finds it
  // null and is skipped; Construct reads the state afterwards.
  if (_designHistoryItem && _propertiesSidebarViewModel) _designHistoryItem->SetIsToggled(_propertiesSidebarViewModel->IsOpen());
}

}  // namespace Korvane::Overlay::NewSideMenu
