#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Core/Event.h"

namespace Korvane::Platform::AppModel {

// Flags: a value of none or exactly one orientation describes a display; other values are combinations.
enum class DisplayOrientations : std::uint32_t {
  None = 0,
  Landscape = 1,
  Portrait = 2,
  LandscapeFlipped = 4,
  PortraitFlipped = 8,
};

// The display's scale in percent; Invalid when unknown.
enum class ResolutionScale : std::int32_t { Invalid = 0 };

// The geometry of the display the application's window is on. The application shell installs
// the implementation; its events arrive on the UI thread.
class IDisplayInformation {
public:
  virtual ~IDisplayInformation() = default;
  virtual DisplayOrientations CurrentOrientation() const = 0;
  virtual DisplayOrientations NativeOrientation() const = 0;
  virtual std::optional<double> DiagonalSizeInInches() const = 0;
  virtual float LogicalDpi() const = 0;
  virtual float RawDpiX() const = 0;
  virtual float RawDpiY() const = 0;
  virtual std::uint32_t ScreenHeightInRawPixels() const = 0;
  virtual std::uint32_t ScreenWidthInRawPixels() const = 0;
  virtual ResolutionScale GetResolutionScale() const = 0;

  Event<> DpiChanged;
  Event<> OrientationChanged;
};

struct DisplayInformation {
  // The installed implementation; none until the shell installs one.
  static std::shared_ptr<IDisplayInformation> GetForCurrentView();
  static void SetCurrent(std::shared_ptr<IDisplayInformation> display);
};

}  // namespace Korvane::Platform::AppModel
