#pragma once

#include <functional>
#include <memory>

#include "ModelCore/IMTSnapshot.h"

namespace ModelCore {

// How the render panel draws a picture of the design.
struct MTCanvasSnapshotConfiguration {
  bool isTransparent = false;     // alpha 0 where no body is
  bool isInDarkMode = false;      // the dark theme's background and grid
  bool isCleanMode = false;       // without overlays: no grid, no view cube
  bool useDefaultCamera = false;  // the default view of the whole design instead of the user's camera
  friend bool operator==(const MTCanvasSnapshotConfiguration&, const MTCanvasSnapshotConfiguration&) = default;
};

// Called once per request, on the UI thread, after the request returned.
using RenderPanelSnapshotCreatedDelegate = std::function<void(std::shared_ptr<IMTSnapshot> snapshot)>;

}  // namespace ModelCore
