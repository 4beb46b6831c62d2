/*
 * Keeps the display object together with the subscriptions to it, and offers the value conversions
 * as static functions that need no display.
 */
#pragma once

#include <memory>
#include <optional>

#include "AppLogic/Analytics/AppEvents.h"
#include "Core/Event.h"
#include "Platform/AppModel/DisplayInformation.h"

namespace Korvane::App {

// Reports the display's geometry to analytics at start and whenever its DPI or orientation changes.
class DisplayInformationCollector {
public:
  // Nothing is reported before this call, since it alone obtains the display and subscribes.
  void Initialize();

  static std::optional<Analytics::Schema::ScreenInfoChanged::CurrentOrientation> ToCurrentOrientation(
      Platform::AppModel::DisplayOrientations orientation);
  static std::optional<Analytics::Schema::ScreenInfoChanged::NativeOrientation> ToNativeOrientation(
      Platform::AppModel::DisplayOrientations orientation);
  static std::optional<std::int64_t> ToScaleFactorValue(Platform::AppModel::ResolutionScale scale);

private:
  void OnDisplayInformationChanged();
  void Report();

  std::shared_ptr<Platform::AppModel::IDisplayInformation> _displayInformation;
  // Both subscriptions are declared after the display object, so they are destroyed before it.
  Subscription _dpiChanged;
  Subscription _orientationChanged;
};

}  // namespace Korvane::App
