#pragma once

#include <cstdint>

#include <QPointer>

#include "AppLogic/App/IKeyboardController.h"
#include "ModelCore.UI/RenderPanel.h"

namespace Korvane::Editor {

// Keeps keys away from the editor's render panel while alive. The scopes of the process nest: the
// first one switches the panel's keys off, destroying the last one switches them on again.
// UI thread only.
class KeyboardCaptureScope : public App::IKeyboardCaptureScope {
public:
  // The panel may go before the scope; the scope then counts without telling it.
  explicit KeyboardCaptureScope(ModelCore::RenderPanel* renderPanel);
  ~KeyboardCaptureScope() override;
  KeyboardCaptureScope(const KeyboardCaptureScope&) = delete;
  KeyboardCaptureScope& operator=(const KeyboardCaptureScope&) = delete;

  // True while at least one scope is alive.
  static bool IsKeyboardCaptured() { return _keyboardCaptureScopeCounter > 0; }

private:
  static std::uint32_t _keyboardCaptureScopeCounter;
  QPointer<ModelCore::RenderPanel> _renderPanel;
};

}  // namespace Korvane::Editor
