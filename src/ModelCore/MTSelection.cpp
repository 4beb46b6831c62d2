/*
 * Holds the picked parts as a list without repeats, oldest first, and raises Changed after the
 * list has its new content, so a listener reads the finished selection. Select, Add, Toggle, Click
 * and Clear edit that list; SetSelectableKinds decides which kinds Click counts against its limit.
 * IdOf and PartOf keep a separate numbering that deselecting a part leaves alone.
 */
#include "ModelCore/MTSelection.h"

#include <algorithm>
#include <utility>

namespace ModelCore {
namespace {

void AddOnce(std::vector<MTSelectedPart>& parts, const MTSelectedPart& part) {
  if (std::find(parts.begin(), parts.end(), part) == parts.end()) parts.push_back(part);
}

}  // namespace

bool MTSelection::Contains(const MTSelectedPart& part) const {
  return std::find(_parts.begin(), _parts.end(), part) != _parts.end();
}

std::vector<MTSelectedPart> MTSelection::PartsOfKind(MTBodyPartKind kind) const {
  std::vector<MTSelectedPart> parts;
  for (const MTSelectedPart& part : _parts)
    if (part.Kind == kind) parts.push_back(part);
  return parts;
}

void MTSelection::Select(std::vector<MTSelectedPart> parts) {
  std::vector<MTSelectedPart> once;
  once.reserve(parts.size());
  for (MTSelectedPart& part : parts) AddOnce(once, part);
  // The comparison minds the order: the same parts in another order count as a change, because
  // Click drops from the front.
  if (once == _parts) return;
  _parts = std::move(once);
  Changed.Raise();
}

void MTSelection::Add(const std::vector<MTSelectedPart>& parts) {
  const std::size_t before = _parts.size();
  for (const MTSelectedPart& part : parts) AddOnce(_parts, part);
  if (_parts.size() != before) Changed.Raise();
}

void MTSelection::Toggle(const MTSelectedPart& part) {
  if (const auto found = std::find(_parts.begin(), _parts.end(), part); found != _parts.end())
    _parts.erase(found);
  else
    _parts.push_back(part);
  Changed.Raise();
}

void MTSelection::Click(const MTSelectedPart& part) {
  if (_clickKeeps <= 1) return Select({part});
  // A repeated click neither moves the part to the end nor raises Changed.
  if (Contains(part)) return;
  _parts.push_back(part);
  const auto picked = [this](const MTSelectedPart& p) {
    return std::find(_selectableKinds.begin(), _selectableKinds.end(), p.Kind) != _selectableKinds.end();
  };
  std::size_t count = static_cast<std::size_t>(std::count_if(_parts.begin(), _parts.end(), picked));
  // Walks from the oldest part and skips kinds the pointer does not pick now. Keeping 2 faces with
  // F1 and F2 held, a click on F3 makes the count 3, so F1 goes and F2, F3 stay.
  for (auto at = _parts.begin(); count > _clickKeeps && at != _parts.end();) {
    if (picked(*at)) {
      at = _parts.erase(at);
      --count;
    } else {
      ++at;
    }
  }
  Changed.Raise();
}

void MTSelection::Clear() {
  if (_parts.empty()) return;
  _parts.clear();
  Changed.Raise();
}

const std::vector<MTBodyPartKind>& MTSelection::DefaultSelectableKinds() {
  static const std::vector<MTBodyPartKind> kinds{MTBodyPartKind::Vertex, MTBodyPartKind::Edge, MTBodyPartKind::Face,
                                                 MTBodyPartKind::Constraint};
  return kinds;
}

void MTSelection::SetSelectableKinds(std::vector<MTBodyPartKind> kinds) {
  if (kinds == _selectableKinds) return;
  _selectableKinds = std::move(kinds);
  SelectableKindsChanged.Raise();
}

MTBodyPartID MTSelection::IdOf(const MTSelectedPart& part) {
  // The number offered is used only when the part is new; pushing the part to _numbered right
  // after keeps number n at place n - 1, which PartOf relies on.
  auto [found, fresh] = _numbers.try_emplace(part, static_cast<std::int32_t>(_numbered.size()) + 1);
  if (fresh) _numbered.push_back(part);
  return {found->second, static_cast<std::uint32_t>(part.Kind)};
}

std::optional<MTSelectedPart> MTSelection::PartOf(MTBodyPartID id) const {
  if (id.value < 1 || static_cast<std::size_t>(id.value) > _numbered.size()) return std::nullopt;
  const MTSelectedPart& part = _numbered[static_cast<std::size_t>(id.value) - 1];
  // A number paired with another kind names no part.
  if (static_cast<std::uint32_t>(part.Kind) != id.type) return std::nullopt;
  return part;
}

}  // namespace ModelCore
