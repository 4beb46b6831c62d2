/*
 * Keeps view navigation settings in memory: each getter returns a public field and the matching
 * setter overwrites it. The preset and reverse zoom setters also append to a list, so a test can
 * check the order of calls as well as the final value. The space mouse setters keep only the
 * latest value.
 */
#pragma once

#include <utility>
#include <vector>

#include "ModelCore/ViewNavigation.h"

namespace Korvane::Testing {

// The component's view navigation: the current preset, and every change asked of it with whether
// it was to be tracked.
class FakeViewNavigation : public ModelCore::IMTViewNavigation {
public:
  using Preset = ModelCore::ViewNavigationPreset;
  explicit FakeViewNavigation(Preset preset) : current(preset) {}
  Preset GetCurrentPreset() const override { return current; }
  void SetCurrentPreset(Preset preset, bool shouldTrack) override {
    current = preset;
    // Appended even when the preset equals the current one, so repeated calls stay visible as
    // separate entries.
    sets.emplace_back(preset, shouldTrack);
  }
  bool GetReverseZoomScrollDirection() const override { return reverseZoom; }
  void SetReverseZoomScrollDirection(bool reversed) override {
    reverseZoom = reversed;
    reverseZoomSets.push_back(reversed);
  }
  ModelCore::SpaceMouseNavigationMode GetSpaceMouseNavigationMode() const override { return spaceMouseMode; }
  void SetSpaceMouseNavigationMode(ModelCore::SpaceMouseNavigationMode mode) override { spaceMouseMode = mode; }
  bool GetSpaceMouseKeepHorizonLevel() const override { return keepHorizonLevel; }
  void SetSpaceMouseKeepHorizonLevel(bool keep) override { keepHorizonLevel = keep; }
  // Assigning this field directly changes the state without adding to `sets`.
  Preset current;
  ModelCore::SpaceMouseNavigationMode spaceMouseMode = ModelCore::SpaceMouseNavigationMode::Object;
  bool keepHorizonLevel = false;
  bool reverseZoom = false;
  std::vector<bool> reverseZoomSets;
  std::vector<std::pair<Preset, bool>> sets;
};

}  // namespace Korvane::Testing
