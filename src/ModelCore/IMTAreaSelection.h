#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <optional>
#include <vector>

#include "Core/EnumInfo.h"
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

template <>
struct Korvane::EnumTable<ModelCore::AreaSelectionFilter> {
  using E = ModelCore::AreaSelectionFilter;
  static constexpr std::string_view TypeName = "ModelCore.AreaSelectionFilter";
  static constexpr std::array<EnumMember<E>, 8> Members{{
      {E::AllItems, "AllItems"},
      {E::Bodies, "Bodies"},
      {E::Faces, "Faces"},
      {E::Edges, "Edges"},
      {E::SketchEdges, "SketchEdges"},
      {E::Points, "Points"},
      {E::Constraints, "Constraints"},
      {E::LAST, "LAST"},
  }};
  static constexpr bool IsFlags = true;
};

template <>
struct Korvane::EnumTable<ModelCore::AreaSelectionInputDevice> {
  using E = ModelCore::AreaSelectionInputDevice;
  static constexpr std::string_view TypeName = "ModelCore.AreaSelectionInputDevice";
  static constexpr std::array<EnumMember<E>, 2> Members{{{E::Pen, "Pen"}, {E::Mouse, "Mouse"}}};
  static constexpr E Last = E::Mouse;
};

template <>
struct Korvane::EnumTable<ModelCore::AreaSelectionLogic> {
  using E = ModelCore::AreaSelectionLogic;
  static constexpr std::string_view TypeName = "ModelCore.AreaSelectionLogic";
  static constexpr std::array<EnumMember<E>, 3> Members{{{E::Undecided, "Undecided"}, {E::Crossing, "Crossing"}, {E::Included, "Included"}}};
  static constexpr E Last = E::Included;
};
