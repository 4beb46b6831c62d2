/*
 * Ranks overlay bubbles: a bubble's type maps to a priority group, and the group's number decides
 * which group is on top. PriorityMap holds that mapping and Priority reads it by using the type's
 * value as an index, so the enum values, the EnumTable members and the map rows must keep the same
 * order. A static_assert compares the map with the member table at compile time. Adding a type
 * therefore means touching the enum, its member table and the map together. The same helper class
 * holds the durations of timed bubbles.
 */
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>
#include <utility>

#include "Core/EnumInfo.h"

namespace Korvane::Overlay::InfoBubble {

// The kinds of bubble.
enum class InfoBubbleType : std::int32_t {
  Onboarding = 0,
  AreaSelection = 1,
  Error = 2,
  Feedback = 3,
  Alert = 4,
  StaleDrawing = 5,
  Sync = 6,
  UndoRedo = 7,  // never posted; holds its place in both orders
  Instruction = 8,
  // Shares its group with Zebra, so both can be on top at once, section view first.
  SectionView = 9,
  Zebra = 10,
  Isolation = 11,
  ZoomToSelection = 12,
  NormalToSketch = 13,
};

// Priority groups; a lower number wins. `Any` is no rank: one of its bubbles is shown beside the
// group on top.
enum class InfoBubblePriority : std::int32_t {
  Onboarding = 0,
  AreaSelection = 1,
  Error = 2,
  Feedback = 3,
  Alert = 4,
  StaleDrawing = 5,
  Sync = 6,
  UndoRedo = 7,
  Instruction = 8,
  ZebraSectionView = 9,
  // Sorts after the ranked groups when compared by number, so a timed bubble of this group counts
  // as lower than whatever group is on top.
  Any = 12,
};

}  // namespace Korvane::Overlay::InfoBubble

template <>
struct Korvane::EnumTable<Korvane::Overlay::InfoBubble::InfoBubbleType> {
  using E = Korvane::Overlay::InfoBubble::InfoBubbleType;
  static constexpr std::string_view TypeName = "Korvane.Overlay.InfoBubble.InfoBubbleType";
  static constexpr std::array<EnumMember<E>, 14> Members{{
      {E::Onboarding, "Onboarding"},
      {E::AreaSelection, "AreaSelection"},
      {E::Error, "Error"},
      {E::Feedback, "Feedback"},
      {E::Alert, "Alert"},
      {E::StaleDrawing, "StaleDrawing"},
      {E::Sync, "Sync"},
      {E::UndoRedo, "UndoRedo"},
      {E::Instruction, "Instruction"},
      {E::SectionView, "SectionView"},
      {E::Zebra, "Zebra"},
      {E::Isolation, "Isolation"},
      {E::ZoomToSelection, "ZoomToSelection"},
      {E::NormalToSketch, "NormalToSketch"},
  }};
  static constexpr E Last = E::NormalToSketch;
};

template <>
struct Korvane::EnumTable<Korvane::Overlay::InfoBubble::InfoBubblePriority> {
  using E = Korvane::Overlay::InfoBubble::InfoBubblePriority;
  static constexpr std::string_view TypeName = "Korvane.Overlay.InfoBubble.InfoBubblePriority";
  static constexpr std::array<EnumMember<E>, 11> Members{{
      {E::Onboarding, "Onboarding"},
      {E::AreaSelection, "AreaSelection"},
      {E::Error, "Error"},
      {E::Feedback, "Feedback"},
      {E::Alert, "Alert"},
      {E::StaleDrawing, "StaleDrawing"},
      {E::Sync, "Sync"},
      {E::UndoRedo, "UndoRedo"},
      {E::Instruction, "Instruction"},
      {E::ZebraSectionView, "ZebraSectionView"},
      {E::Any, "Any"},
  }};
  // The values jump from 9 to 12, so this table sets Sparse where the type table names a Last
  // member.
  static constexpr bool Sparse = true;
};

namespace Korvane::Overlay::InfoBubble {

class InfoBubbleTypeHelpers {
public:
  // Doubles, because std::clamp needs the value and both bounds in one type and the computed
  // duration is a double.
  static constexpr double kMinPresentationDurationMs = 2000.0;
  static constexpr double kMaxPresentationDurationMs = 5000.0;
  // Used when the poster gives no duration; it does not pass through the clamp, so it may lie
  // below the 2000 ms minimum.
  static constexpr std::chrono::milliseconds FeedbackPresentationDurationMs{1500};
  static constexpr std::chrono::milliseconds AlertPresentationDurationMs{5000};

  // The group of every type, one row per type in type order.
  static constexpr std::array<std::pair<InfoBubbleType, InfoBubblePriority>, 14> PriorityMap{{
      {InfoBubbleType::Onboarding, InfoBubblePriority::Onboarding},
      {InfoBubbleType::AreaSelection, InfoBubblePriority::AreaSelection},
      {InfoBubbleType::Error, InfoBubblePriority::Error},
      {InfoBubbleType::Feedback, InfoBubblePriority::Feedback},
      {InfoBubbleType::Alert, InfoBubblePriority::Alert},
      {InfoBubbleType::StaleDrawing, InfoBubblePriority::StaleDrawing},
      {InfoBubbleType::Sync, InfoBubblePriority::Sync},
      {InfoBubbleType::UndoRedo, InfoBubblePriority::UndoRedo},
      {InfoBubbleType::Instruction, InfoBubblePriority::Instruction},
      {InfoBubbleType::SectionView, InfoBubblePriority::ZebraSectionView},
      {InfoBubbleType::Zebra, InfoBubblePriority::ZebraSectionView},
      {InfoBubbleType::Isolation, InfoBubblePriority::Any},
      {InfoBubbleType::ZoomToSelection, InfoBubblePriority::Any},
      {InfoBubbleType::NormalToSketch, InfoBubblePriority::Any},
  }};

  static constexpr InfoBubblePriority Priority(InfoBubbleType type) {
    // Zebra, value 10, reads row 10 and gives ZebraSectionView. The value is not range-checked at
    // run time, so a type cast from a number outside 0 to 13 must not get here.
    return PriorityMap[static_cast<std::size_t>(type)].second;
  }
  static constexpr int DisplayOrder(InfoBubblePriority priority) { return static_cast<int>(priority); }
  static constexpr int DisplayOrder(InfoBubbleType type) { return static_cast<int>(type); }

  // 54 ms per character (code point) of the text, at least 2 s, at most 5 s.
  static std::chrono::milliseconds ErrorInfoPresentationDurationMs(std::string_view errorMessage);
};

namespace detail {
constexpr bool PriorityMapListsEveryTypeInOrder() {
  const auto& map = InfoBubbleTypeHelpers::PriorityMap;
  const auto& members = EnumInfo<InfoBubbleType>::Members;
  // Comparing sizes first keeps map[i] in range below.
  if (map.size() != members.size()) return false;
  for (std::size_t i = 0; i < members.size(); ++i)
    if (map[i].first != members[i].value) return false;
  return true;
}
}  // namespace detail
static_assert(detail::PriorityMapListsEveryTypeInOrder(), "PriorityMap needs one row per InfoBubbleType, in type order");

}  // namespace Korvane::Overlay::InfoBubble
