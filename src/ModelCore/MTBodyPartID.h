#pragma once

#include <cstdint>

namespace ModelCore {

// What a picked part of a body is. The numbers are the render panel's selection modes for them; a
// sketch's constraint (its glyph, numbered as the sketch numbers its constraints) has none.
enum class MTBodyPartKind : std::uint32_t { Body = 0, Vertex = 1, Edge = 2, Face = 4, Constraint = 8 };

// A part of a body as the component hands it out: a number the design's selection gave the part
// (MTSelection::IdOf) and its kind (an MTBodyPartKind).
struct MTBodyPartID {
  std::int32_t value = 0;
  std::uint32_t type = 0;
  MTBodyPartKind Kind() const { return static_cast<MTBodyPartKind>(type); }
  friend bool operator==(const MTBodyPartID&, const MTBodyPartID&) = default;
};

}  // namespace ModelCore
