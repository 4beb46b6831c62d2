// Keyboard, command search, context menu and the keyboard capture scopes.
#include "Korvane/Editor/EditorPage.h"

#include <QChar>
#include <QCursor>
#include <QWindow>

#include "AppLogic/Editor/EditorPageKeys.h"
#include "AppLogic/Overlay/CommandSearch/CommandSearchViewModel.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Korvane/Editor/KeyboardCaptureScope.h"
#include "Korvane/Overlay/ContextMenu/ContextMenuFlyout.h"
#include "Korvane/ProjectSidebar/ProjectNavigationView.h"
#include "ModelCore.UI/RenderPanel.h"
#include "ModelCore/MTDebugLogger.h"
#include "Platform.UI/GlobalInputHooks.h"

namespace Korvane::Editor {

using ModelCore::CommandOpenFrom;
using Platform::AppModel::Point;

namespace {
// A keyboard-opened command search opens this far below the pointer.
constexpr double kCommandSearchBelowPointer = 80;

Point ToPoint(QPointF p) { return Point{static_cast<float>(p.x()), static_cast<float>(p.y())}; }
}  // namespace

// The caller owns the scope, and the keyboard counts as captured for as long as it is kept. The
// context menu and the project sidebar each store theirs in a field and reset it on closing.
App::KeyboardCaptureScope EditorPage::CreateCaptureScope() { return std::make_unique<KeyboardCaptureScope>(RenderPanel); }

void EditorPage::SetKeyboardCapturedByUI(bool value) { RenderPanel->SetIgnoreKeyboardEvents(value); }

// Letters and digits such as "a" or "7" open the search. A space, punctuation, or the control
// characters of Enter and Escape do not.
bool EditorPage::StartsCommandSearch(char32_t character) { return QChar::isLetterOrNumber(character); }

// Returning true makes the preview handler in InitializeComponent mark the key handled and pass it
// to the render panel. False lets it travel on to the focused element.
bool EditorPage::InterceptKeyboardEvents(const KeyEvent&) {
  // While no application element holds the keyboard, no control of the page handles a key: Tab
  // and the arrows would move the focus, Space would press a focused button.
  return !KeyboardCaptureScope::IsKeyboardCaptured();
}

// Key releases are ignored. The current state is gathered into one set of conditions and
// KeyDownAction alone picks the action; a missing command store counts as single keys not
// triggering hotkeys.
void EditorPage::OnKeyDown(const KeyEvent& key, bool) {
  if (!key.isPressed) return;
  const auto& commandStore = _editorPageVM->CommandStore();
  const EditorKeyConditions conditions{
      .isKeyboardCaptured = KeyboardCaptureScope::IsKeyboardCaptured(),
      .newSideMenuEnabled = Preferences::UserPreferences::NewSideMenuEnabled(),
      .canShowCommandSearchOrProjectSidebar = _editorPageVM->CanShowCommandSearchOrProjectSidebar(),
      .singleKeysTriggerHotkeys = commandStore && commandStore->GetShouldSingleKeysTriggerHotkeys()};
  switch (KeyDownAction(key.key, key.modifiers, conditions)) {
    case EditorKeyAction::ToggleProjectSidebar:
      // Back to the previous space once the component allows it; the space navigation that keeps
      // the previous space comes with the overlay.
      if (commandStore) commandStore->CanPerform(ModelCore::CommandType::CommandType_ToggleProjectSidebar);
      break;
    case EditorKeyAction::OpenCommandSearchFromSingleKeyPress:
      // The text is left empty here, whereas OnCharacterReceived passes the typed character along.
      _editorPageVM->OpenCommandSearchIfPossible(CommandOpenFrom::SingleKeyPress,
                                                 GetCommandSearchDisplayPositionForCursorPosition(), {});
      break;
    case EditorKeyAction::OpenCommandSearchFromShortcut:
      _editorPageVM->OpenCommandSearchIfPossible(CommandOpenFrom::Shortcut,
                                                 GetCommandSearchDisplayPositionForCursorPosition(), {});
      break;
    case EditorKeyAction::None: break;
  }
}

// Returns true once the character is taken, which InstallWindowKeyHandler reports back as handled.
// With no command store, or while single keys are hotkeys, the character is left for others.
bool EditorPage::OnCharacterReceived(char32_t character) {
  const auto& commandStore = _editorPageVM->CommandStore();
  if (!commandStore || commandStore->GetShouldSingleKeysTriggerHotkeys()) return false;  // the component's hotkeys
  // A text field or a popover holds the keyboard: the character is theirs.
  if (KeyboardCaptureScope::IsKeyboardCaptured() || !StartsCommandSearch(character)) return false;
  // Converting from UCS-4 keeps a character outside the basic plane whole: it becomes two UTF-16
  // units in the QString and one UTF-8 sequence in the string.
  _editorPageVM->OpenCommandSearchIfPossible(CommandOpenFrom::SingleKeyPress,
                                             GetCommandSearchDisplayPositionForCursorPosition(),
                                             QString::fromUcs4(&character, 1).toStdString());
  return true;
}

// Turns a request into a popover. The given position is used except for the side menu, whose
// requests are moved to the middle of the window.
void EditorPage::OnShowCommandSearchRequested(const std::string& text, std::optional<CommandOpenFrom> openFrom,
                                              Point position) {
  const auto openedFrom = AnalyticsOpenPlace(openFrom);
  if (openFrom == CommandOpenFrom::SideMenu) position = GetMidPointOfAppWindowInRenderPanelCoordinates();
  if (!_editorPageVM->CanShowCommandSearchOrProjectSidebar() || KeyboardCaptureScope::IsKeyboardCaptured()) return;
#if KORVANE_INTERNAL_BUILD
  // Recorded after the check above, so a dropped request leaves the previous record in place.
  _lastCommandSearch = CommandSearchRequestForTesting{text, openedFrom, position};
#endif
  auto search = std::make_shared<Overlay::CommandSearch::CommandSearchViewModel>(_editorPageVM->CommandStore(),
                                                                                _editorPageVM, openedFrom, text);
  _editorPageVM->ShowPopOver(std::static_pointer_cast<Overlay::IPopoverViewModel>(search), position);
}

void EditorPage::ShowCommandSearch() {
  _editorPageVM->OpenCommandSearchIfPossible(CommandOpenFrom::Toolbar, GetMidPointOfAppWindowInRenderPanelCoordinates(), {});
}

void EditorPage::OnSearchCommandsClicked() {
  helpMenuFlyout->hide();
  _editorPageVM->OpenCommandSearchIfPossible(CommandOpenFrom::HelpMenu, GetMidPointOfAppWindowInRenderPanelCoordinates(), {});
}

// Takes the pointer's place in render panel coordinates and moves it 80 down: a pointer at (400,
// 300) gives (400, 380). Over the open items sidebar or outside the panel, the middle of the
// window is used instead.
Point EditorPage::GetCommandSearchDisplayPositionForCursorPosition() {
  QWidget* content = window();
  const QPoint p = content->mapFromGlobal(QCursor::pos());
  const QPointF q = RenderPanel->mapFrom(content, QPointF(p));
  const auto boundsInWindow = [content](const QWidget* w) { return QRect(w->mapTo(content, QPoint(0, 0)), w->size()); };
  const auto items = _editorPageVM->ItemsSidebarVM();
  // The sidebar lies on top of the panel, so the panel's bounds contain it too. Without this
  // separate test a pointer over the sidebar would count as being over the design.
  if (ItemsMenuSidebar->isVisible() && items && items->IsOpen() && boundsInWindow(ItemsMenuSidebar).contains(p))
    return GetMidPointOfAppWindowInRenderPanelCoordinates();
  if (!boundsInWindow(RenderPanel).contains(p)) return GetMidPointOfAppWindowInRenderPanelCoordinates();
  return ToPoint({q.x(), q.y() + kCommandSearchBelowPointer});
}

Point EditorPage::GetMidPointOfAppWindowInRenderPanelCoordinates() {
  const QWidget* content = window();
  const QPointF centre(0.5 * content->width(), 0.5 * content->height());
  return ToPoint(RenderPanel->mapFrom(this, centre));
}

void EditorPage::OnContextMenuRequested(const ModelCore::MTContextMenuRequestedArgs& args) {
  if (_contextMenu) _contextMenu->close();  // its scope ends with it
  // The menu holds the keyboard as every other piece of application UI does, through a scope.
  _contextMenuKeyboardCaptureScope = CreateCaptureScope();
  const QPointF at = args.ClickPos ? QPointF(args.ClickPos->X, args.ClickPos->Y)
                                   : [this] {
                                       const Point centre = GetMidPointOfAppWindowInRenderPanelCoordinates();
                                       return QPointF(centre.X, centre.Y);
                                     }();
  auto* flyout = new Overlay::ContextMenu::ContextMenuFlyout(
      std::make_shared<Overlay::ContextMenu::ContextMenuViewModel>(_editorPageVM->CommandStore(), args.Blocks, args.ClickPos,
                                                                   args.PickedBodyPartID),
      this);
  _contextMenu = flyout;
  // The flyout is the page's child: its event ends with it, the page outlives it.
  flyout->Closed.Add([this, flyout] {
    // A replaced menu may report its closing after the next one is stored. The comparison keeps
    // that late event from releasing the new menu's capture.
    if (_contextMenu == flyout) _contextMenuKeyboardCaptureScope.reset();
    // Deletion waits for the event loop because the flyout is still raising its own event here.
    flyout->deleteLater();
  });
  flyout->popup(RenderPanel->mapToGlobal(at.toPoint()));
}

void EditorPage::OnRenderPanelPointerPressed(const Platform::AppModel::PointerEvent&) {
  // Focus leaves any text field of the application's UI for the active overlay.
  if (QWidget* overlay = ActiveOverlay()) {
    if (overlay->focusPolicy() == Qt::NoFocus) overlay->setFocusPolicy(Qt::ClickFocus);
    overlay->setFocus(Qt::OtherFocusReason);
  }
}

void EditorPage::OnProjectSidebarOpened() { _projectSidebarKeyboardCaptureScope = CreateCaptureScope(); }

void EditorPage::OnProjectSidebarClosed() { _projectSidebarKeyboardCaptureScope.reset(); }

void EditorPage::InstallWindowKeyHandler() {
  if (!_inputHooks) _inputHooks = new Platform::UI::GlobalInputHooks(this);
  // Dropping the old subscriptions first lets this method run again without a key being handled
  // twice.
  _keySubscriptions.clear();
  _keySubscriptions.push_back(_inputHooks->KeyDown.Subscribe([this](const KeyEvent& key) {
    if (isVisible()) OnKeyDown(key, false);
  }));
  _keySubscriptions.push_back(_inputHooks->CharacterReceived.Subscribe([this](char32_t character, bool& handled) {
    // A hidden page must not react, since the hooks are not tied to its visibility. A character
    // that an earlier subscriber took keeps its handled flag.
    if (isVisible() && !handled) handled = OnCharacterReceived(character);
  }));
}

#if KORVANE_INTERNAL_BUILD
QMenu* EditorPage::ContextMenuForTesting() const { return _contextMenu.data(); }
#endif

void EditorPage::RemoveWindowKeyHandler() {
  // The subscriptions go before the hooks whose events they belong to. Deleting is harmless if the
  // hooks were not installed, as deleting a null pointer does nothing.
  _keySubscriptions.clear();
  delete _inputHooks.data();
}

}  // namespace Korvane::Editor
