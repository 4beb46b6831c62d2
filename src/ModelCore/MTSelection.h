#pragma once

#include <algorithm>
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Core/Event.h"
#include "ModelCore/MTBodyPartID.h"

namespace ModelCore {

// A part of one of the design's bodies: the body by the id BodiesOfDocument gives it, the part's
// kind, and its index among the body's parts of that kind as TopExp::MapShapes numbers them (from
// 1; 0 for the whole body). A body's copies number their parts as the document's body does, so an
// index found on the panel's copy names the same part in the document.
struct MTSelectedPart {
  std::string BodyId;
  MTBodyPartKind Kind = MTBodyPartKind::Body;
  std::int32_t Index = 0;
  friend auto operator<=>(const MTSelectedPart&, const MTSelectedPart&) = default;
};

// The one selection of the open design: the render panel writes it, the tools, the overlay and
// the tree read it. UI thread.
class MTSelection {
public:
  const std::vector<MTSelectedPart>& Parts() const { return _parts; }
  bool IsEmpty() const { return _parts.empty(); }
  bool Contains(const MTSelectedPart& part) const;
  std::vector<MTSelectedPart> PartsOfKind(MTBodyPartKind kind) const;

  // Each raises Changed once when the parts changed, and not otherwise.
  void Select(std::vector<MTSelectedPart> parts);  // replaces the selection; repeats are dropped
  void Add(const std::vector<MTSelectedPart>& parts);
  void Toggle(const MTSelectedPart& part);
  void Clear();
  // A plain click on a part: it replaces the selection, or, while a tool's phase picks several
  // (ClickKeeps above one), it is added and the oldest part of the selectable kinds goes beyond
  // that many. Parts of other kinds, an earlier phase's picks, stay.
  void Click(const MTSelectedPart& part);
  std::size_t ClickKeeps() const { return _clickKeeps; }
  void SetClickKeeps(std::size_t keeps) { _clickKeeps = std::max<std::size_t>(keeps, 1); }

  // The kinds of part the pointer picks now, several at once: the active tool's phase sets them;
  // vertices, edges and faces otherwise. The render panel follows SelectableKindsChanged.
  const std::vector<MTBodyPartKind>& SelectableKinds() const { return _selectableKinds; }
  void SetSelectableKinds(std::vector<MTBodyPartKind> kinds);
  static const std::vector<MTBodyPartKind>& DefaultSelectableKinds();

  // A number for a part, the same for the same part as long as the selection lives, to hand out
  // as an MTBodyPartID; PartOf answers the part again.
  MTBodyPartID IdOf(const MTSelectedPart& part);
  std::optional<MTSelectedPart> PartOf(MTBodyPartID id) const;

  Korvane::Event<> Changed;
  Korvane::Event<> SelectableKindsChanged;

private:
  std::vector<MTSelectedPart> _parts;
  std::vector<MTBodyPartKind> _selectableKinds = DefaultSelectableKinds();
  std::size_t _clickKeeps = 1;
  std::vector<MTSelectedPart> _numbered;  // a part's number is its place here, from 1
  std::map<MTSelectedPart, std::int32_t> _numbers;
};

}  // namespace ModelCore
