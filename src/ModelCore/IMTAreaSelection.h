#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Core/Event.h"

namespace ModelCore {

// What an area selection picks. Flags, though one is active at a time.
enum class AreaSelectionFilter : std::uint32_t {
  AllItems = 1,
  Bodies = 2,
  Faces = 4,
  Edges = 8,
  SketchEdges = 16,
  Points = 32,
  Constraints = 64,
  LAST = 128,
};

enum class AreaSelectionInputDevice : std::int32_t { Pen = 0, Mouse = 1 };

// How the area picks: not decided before the drag has a direction; crossing takes what the area
// touches (a drag to the left), included only what lies wholly inside (to the right).
enum class AreaSelectionLogic : std::int32_t { Undecided = 0, Crossing = 1, Included = 2 };

struct MTAreaSelectionHandlerState {
  std::vector<AreaSelectionFilter> AvailableFilters;
  AreaSelectionFilter ActiveFilter = AreaSelectionFilter::AllItems;
  AreaSelectionInputDevice InputDevice = AreaSelectionInputDevice::Mouse;
  AreaSelectionLogic Logic = AreaSelectionLogic::Undecided;
  friend bool operator==(const MTAreaSelectionHandlerState&, const MTAreaSelectionHandlerState&) = default;
};

// The area selection of the modelling view. UI thread.
class IMTAreaSelection {
public:
  virtual ~IMTAreaSelection() = default;
  // The filter of this and later area selections.
  virtual void SetFilter(AreaSelectionFilter filter) = 0;

  // Raised as an area selection begins and changes, with its state; with none when it ends.
  Korvane::Event<const std::optional<MTAreaSelectionHandlerState>&> StateChanged;
};

}  // namespace ModelCore
