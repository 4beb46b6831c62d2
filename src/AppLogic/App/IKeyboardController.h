#pragma once

#include <memory>

namespace Korvane::App {

// Keeps keyboard input away from the modelling view while it is alive; destroying it disposes it.
class IKeyboardCaptureScope {
public:
  virtual ~IKeyboardCaptureScope() = default;
};
using KeyboardCaptureScope = std::unique_ptr<IKeyboardCaptureScope>;

// While at least one scope is undisposed, the modelling view receives no keyboard input.
class IKeyboardController {
public:
  virtual ~IKeyboardController() = default;
  virtual KeyboardCaptureScope CreateCaptureScope() = 0;
};

class NullKeyboardController : public IKeyboardController {
public:
  KeyboardCaptureScope CreateCaptureScope() override { return std::make_unique<IKeyboardCaptureScope>(); }
};

}  // namespace Korvane::App
