#include "AppLogic/Preferences/UserPreferences.h"
#include "Korvane/Shell/App.h"
#include "Platform.UI/Frame.h"
#include "Platform.UI/Window.h"
#include "UI.Controls/ITutorialModePage.h"
#include "UI.Controls/TutorialModeHandler.h"

namespace Korvane::Shell {

using Preferences::UserPreferences;

void App::UpdateTutorialMode() {
  auto* frame = RootFrame();
  auto* page = frame ? dynamic_cast<UI::Controls::ITutorialModePage*>(frame->Content()) : nullptr;
  if (!page) return;

  const bool showPointers = UserPreferences::DisplayPointerInputs();
  const bool showKeys = UserPreferences::DisplayKeyPresses();
  if (!showPointers && !showKeys) {
    if (_tutorialModeHandler) {
      _tutorialModeHandler->ClearPointerListeners();
      _tutorialModeHandler->ClearKeyPressListeners();
      _tutorialModeHandler->SetGrid(nullptr);  // collapses the grid it had
      _tutorialModeHandler.reset();
    }
    return;
  }

  if (!_tutorialModeHandler) _tutorialModeHandler = std::make_shared<UI::Controls::TutorialModeHandler>(_window.get());
  _tutorialModeHandler->SetGrid(page->TutorialModeGrid());
  _tutorialModeHandler->ClearDisplay();
  // The editor page will hand over its render panel here once it exists.
  if (showPointers) _tutorialModeHandler->SetPointerListeners(nullptr);
  else _tutorialModeHandler->ClearPointerListeners();
  if (showKeys) _tutorialModeHandler->SetKeyPressListeners();
  else _tutorialModeHandler->ClearKeyPressListeners();
}

}  // namespace Korvane::Shell
