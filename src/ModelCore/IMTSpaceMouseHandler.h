#pragma once

#include "Core/Event.h"

namespace ModelCore {

// The 3D mouse as the editor shows it. SpaceMouseConnectionStateChanged may come on any thread.
class IMTSpaceMouseHandler {
public:
  virtual ~IMTSpaceMouseHandler() = default;
  virtual bool IsSpaceMouseConnected() const = 0;
  virtual bool IsSpaceMouseDriverDetected() const = 0;

  Korvane::Event<> SpaceMouseConnectionStateChanged;
};

}  // namespace ModelCore
