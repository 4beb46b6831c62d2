#pragma once

namespace ModelCore {

// How the render panel draws a picture of the design.
struct MTCanvasSnapshotConfiguration {
  bool isTransparent = false;
  bool isInDarkMode = false;
  bool isCleanMode = false;  // without overlays
  bool useDefaultCamera = false;
  friend bool operator==(const MTCanvasSnapshotConfiguration&, const MTCanvasSnapshotConfiguration&) = default;
};

}  // namespace ModelCore
