// Keyboard, command search, context menu and the keyboard capture scopes.
#include "Korvane/Editor/EditorPage.h"

namespace Korvane::Editor {

App::KeyboardCaptureScope EditorPage::CreateCaptureScope() { return std::make_unique<App::IKeyboardCaptureScope>(); }
void EditorPage::SetKeyboardCapturedByUI(bool) {}
bool EditorPage::InterceptKeyboardEvents(const KeyEvent&) { return false; }
void EditorPage::OnKeyDown(const KeyEvent&, bool) {}
void EditorPage::OnCharacterReceived(char32_t) {}
void EditorPage::OnShowCommandSearchRequested(const std::string&, std::optional<ModelCore::CommandOpenFrom>, Platform::AppModel::Point) {}
void EditorPage::ShowCommandSearch() {}
void EditorPage::OnSearchCommandsClicked() {}
Platform::AppModel::Point EditorPage::GetCommandSearchDisplayPositionForCursorPosition() { return {}; }
Platform::AppModel::Point EditorPage::GetMidPointOfAppWindowInRenderPanelCoordinates() { return {}; }
void EditorPage::OnContextMenuRequested(const ModelCore::MTContextMenuRequestedArgs&) {}
void EditorPage::OnRenderPanelPointerPressed(const Platform::AppModel::PointerEvent&) {}
void EditorPage::OnProjectSidebarOpened() {}
void EditorPage::OnProjectSidebarClosed() {}
void EditorPage::InstallWindowKeyHandler() {}
void EditorPage::RemoveWindowKeyHandler() {}

}  // namespace Korvane::Editor
