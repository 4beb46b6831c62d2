// Menu bar, help menu and page layout: enabling, availability, the title row, sidebars and the camera shift.
#include "Korvane/Editor/EditorPage.h"

namespace Korvane::Editor {

void EditorPage::UpdateMenuLayout(double) {}
void EditorPage::OnWindowSizeChanged(double) {}
void EditorPage::OnOpenMenuBarPopoverRequested(std::shared_ptr<Korvane::Overlay::IPopoverViewModel>) {}
void EditorPage::OnViewModelPropertyChanged(const std::string&) {}
void EditorPage::OnHelpMenuFlyoutOpening() {}
void EditorPage::UpdateNavigationBarEnabledState() {}
void EditorPage::OnIsExportingChanged(bool) {}
void EditorPage::OnProjectionStateChanged(ModelCore::DrawingProjectionState) {}
void EditorPage::SetUIInteractionsAvailability(bool) {}
void EditorPage::SetUIInteractionsAvailabilityTemporarily(bool) {}
void EditorPage::OnUserInteractivityChanged() {}
void EditorPage::UpdateUIAvailability(bool) {}
void EditorPage::OnFakePointerPositionChanged(std::optional<QPointF>) {}
void EditorPage::UpdateRenderingPanel(bool) {}
void EditorPage::UpdateItemsSidebarMaxWidth() {}
void EditorPage::OnItemsMenuResizing() {}
void EditorPage::OnItemsMenuResized() {}
void EditorPage::OnItemsSideBarSizeChanged() {}
void EditorPage::UpdateInfoBubbleVisibility() {}
void EditorPage::OnToggleProjectSidebarRequested() {}
void EditorPage::CreateVisualizationSnapshot() {}
void EditorPage::OnCaptureScreenShotRequested(bool) {}
void EditorPage::OnManualClicked() {}
void EditorPage::OnKeyboardShortcutsClicked() {}
void EditorPage::OnNavigationShortcutsClicked() {}
void EditorPage::OnIntroToModelingButtonClicked() {}
void EditorPage::OnTutorialsClicked() {}
void EditorPage::OnWorkflowsClicked() {}
void EditorPage::OnStoriesClicked() {}
void EditorPage::OnForumClicked() {}
void EditorPage::OnContactSupportClicked() {}
bool EditorPage::GetDrawingsVisibility(EditorType editor) { return editor == EditorType::Drawings; }
std::string EditorPage::GetSnapButtonIconSource(bool) { return {}; }
std::string EditorPage::GetPropertiesSidebarVisibilityToggleButtonTooltip(bool) { return {}; }
std::string EditorPage::GetPropertiesSidebarVisibilityToggleButtonMenuTitle(bool) { return {}; }

}  // namespace Korvane::Editor
