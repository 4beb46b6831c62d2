/*
 * Matches the tutorial display to the current page and the user's two switches each time Update is
 * called. The handler is created when first needed, moved to each new page's grid, and dropped
 * when both switches are off.
 */
#include "Korvane/Shell/TutorialMode.h"

#include "AppLogic/Preferences/UserPreferences.h"
#include "Platform.UI/Frame.h"
#include "UI.Controls/ITutorialModePage.h"
#include "UI.Controls/TutorialModeHandler.h"

namespace Korvane::Shell {

using Preferences::UserPreferences;

TutorialMode::TutorialMode(QWidget* window) : _window(window) {}
TutorialMode::~TutorialMode() = default;

void TutorialMode::Update(const Platform::UI::Frame* frame) {
  // The cast also gives null for an empty frame. Without a tutorial-mode page nothing changes, not
  // even the existing handler.
  auto* page = frame ? dynamic_cast<UI::Controls::ITutorialModePage*>(frame->Content()) : nullptr;
  if (!page) return;

  const bool showPointers = UserPreferences::DisplayPointerInputs();
  const bool showKeys = UserPreferences::DisplayKeyPresses();
  if (!showPointers && !showKeys) {
    if (_handler) {
      _handler->ClearPointerListeners();
      _handler->ClearKeyPressListeners();
      _handler->SetGrid(nullptr);  // collapses the grid it had
      _handler.reset();
    }
    return;
  }

  if (!_handler) _handler = std::make_shared<UI::Controls::TutorialModeHandler>(_window);
  _handler->SetGrid(page->TutorialModeGrid());
  _handler->ClearDisplay();
  // Each kind is either set or cleared on every update, so turning off one switch leaves the other
  // display running.
  if (showPointers) _handler->SetPointerListeners(page->TutorialModeRenderPanel());
  else _handler->ClearPointerListeners();
  if (showKeys) _handler->SetKeyPressListeners();
  else _handler->ClearKeyPressListeners();
}

}  // namespace Korvane::Shell
