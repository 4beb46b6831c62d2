/*
 * Sends the display's geometry to analytics as ScreenInfoChanged events. Initialize fetches the
 * display object, subscribes to its two change events and reports once; both subscriptions later
 * lead to the same Report. The static converters turn platform values into optional event fields,
 * with "unknown" expressed as no value.
 */
#include "AppLogic/App/DisplayInformationCollector.h"

#include <stdexcept>

#include "AppLogic/Analytics/AnalyticsHelper.h"

namespace Korvane::App {

using Platform::AppModel::DisplayOrientations;
using Platform::AppModel::ResolutionScale;

namespace {
// A template because the event has separate enum types for the current and the native orientation,
// which share these four enumerator names. None maps to no value.
template <typename Orientation>
std::optional<Orientation> ToOrientation(DisplayOrientations orientation) {
  switch (orientation) {
    case DisplayOrientations::None: return std::nullopt;
    case DisplayOrientations::Landscape: return Orientation::Landscape;
    case DisplayOrientations::LandscapeFlipped: return Orientation::LandscapeFlipped;
    case DisplayOrientations::Portrait: return Orientation::Portrait;
    case DisplayOrientations::PortraitFlipped: return Orientation::PortraitFlipped;
  }
  // Reached only by a value outside the five cases; without a default label, compilers can warn
  // when an enumerator is not handled.
  throw std::invalid_argument("Unknown display orientation");
}
}  // namespace

std::optional<Analytics::Schema::ScreenInfoChanged::CurrentOrientation> DisplayInformationCollector::ToCurrentOrientation(
    DisplayOrientations orientation) {
  return ToOrientation<Analytics::Schema::ScreenInfoChanged::CurrentOrientation>(orientation);
}

std::optional<Analytics::Schema::ScreenInfoChanged::NativeOrientation> DisplayInformationCollector::ToNativeOrientation(
    DisplayOrientations orientation) {
  return ToOrientation<Analytics::Schema::ScreenInfoChanged::NativeOrientation>(orientation);
}

std::optional<std::int64_t> DisplayInformationCollector::ToScaleFactorValue(ResolutionScale scale) {
  if (scale == ResolutionScale::Invalid) return std::nullopt;
  // The enumerator's own number is reported, so no table needs upkeep.
  return static_cast<std::int64_t>(scale);
}

void DisplayInformationCollector::Initialize() {
  // A repeated call does not subscribe twice, but it does report again. If no display was
  // available the pointer is still null, and the next call tries again.
  if (!_displayInformation) {
    _displayInformation = Platform::AppModel::DisplayInformation::GetForCurrentView();
    if (_displayInformation) {
      // The handlers capture this, so the collector must not move or be destroyed while they are
      // subscribed.
      _dpiChanged = _displayInformation->DpiChanged.Subscribe([this] { OnDisplayInformationChanged(); });
      _orientationChanged = _displayInformation->OrientationChanged.Subscribe([this] { OnDisplayInformationChanged(); });
    }
  }
  Report();
}

void DisplayInformationCollector::OnDisplayInformationChanged() { Report(); }

void DisplayInformationCollector::Report() {
  if (!_displayInformation) return;
  const auto& display = *_displayInformation;
  // Arguments are matched by position, and height comes before width; both have the same type, so
  // the compiler would not notice a swap.
  Analytics::AnalyticsHelper::TrackEvent(Analytics::ScreenInfoChanged(
      ToCurrentOrientation(display.CurrentOrientation()), display.DiagonalSizeInInches(),
      static_cast<double>(display.LogicalDpi()), ToNativeOrientation(display.NativeOrientation()),
      static_cast<double>(display.RawDpiX()), static_cast<double>(display.RawDpiY()),
      static_cast<std::int64_t>(display.ScreenHeightInRawPixels()),
      static_cast<std::int64_t>(display.ScreenWidthInRawPixels()), ToScaleFactorValue(display.GetResolutionScale())));
}

}  // namespace Korvane::App
