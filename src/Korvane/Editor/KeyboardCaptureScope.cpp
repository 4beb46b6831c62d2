/*
 * Counts the live scopes in one static counter; a panel is told only when the count leaves 0 or
 * returns to it, so inner scopes change nothing.
 */
#include "Korvane/Editor/KeyboardCaptureScope.h"

namespace Korvane::Editor {

std::uint32_t KeyboardCaptureScope::_keyboardCaptureScopeCounter = 0;

KeyboardCaptureScope::KeyboardCaptureScope(ModelCore::RenderPanel* renderPanel) : _renderPanel(renderPanel) {
  if (_keyboardCaptureScopeCounter++ == 0 && _renderPanel) _renderPanel->SetIgnoreKeyboardEvents(true);
}

KeyboardCaptureScope::~KeyboardCaptureScope() {
  if (--_keyboardCaptureScopeCounter == 0 && _renderPanel) _renderPanel->SetIgnoreKeyboardEvents(false);
}

}  // namespace Korvane::Editor
