#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ModelCore/CommandType.h"
#include "ModelCore/MTTintedIcon.h"

namespace ModelCore {

// How a command was found.
enum class CommandSearchResultSubtype : std::int32_t {
  FoundByAlias = 0,
  FoundByName = 1,
  FoundByNameAndAlias = 2,
  FoundByShortcut = 3,
  Recent = 4,
};

enum class CommandSearchResultSubtypeInfo : std::int32_t { Default = 0, Toggle = 1 };

enum class CommandSearchResultMatchType : std::int32_t { StartConsecutive = 0, MidConsecutive = 1, Scattered = 2 };

struct MTCommandSearchTypeInfo {
  CommandSearchResultSubtype SubType = CommandSearchResultSubtype::FoundByName;
  std::string Alias;     // the alias that matched; empty when none did
  std::string Shortcut;  // the command's shortcut; empty when it has none
  friend bool operator==(const MTCommandSearchTypeInfo&, const MTCommandSearchTypeInfo&) = default;
};

struct MTCommandSearchMatchInfo {
  CommandSearchResultMatchType MatchType = CommandSearchResultMatchType::StartConsecutive;
  // Positions of the matched characters in the text that matched (the name, or the alias or
  // shortcut of TypeInfo), in UTF-16 units.
  std::vector<std::int32_t> MatchedCharacterIndices;
  friend bool operator==(const MTCommandSearchMatchInfo&, const MTCommandSearchMatchInfo&) = default;
};

// One command found by the command search.
struct MTCommandSearchResult {
  CommandType Type{};
  std::string Name;
  MTTintedIcon Icon;
  std::string DisabledMessage;  // why it cannot be performed now; empty when it can
  MTCommandSearchTypeInfo TypeInfo;
  std::optional<MTCommandSearchMatchInfo> MatchInfo;
  CommandSearchResultSubtypeInfo SubtypeInfo = CommandSearchResultSubtypeInfo::Default;
  bool IsEnabled = false;
  bool IsToggleSwitchOn = false;
  friend bool operator==(const MTCommandSearchResult&, const MTCommandSearchResult&) = default;
};

using CommandStoreResultsQueriedDelegate = std::function<void(std::vector<MTCommandSearchResult>)>;
using CommandStoreCanPerformDelegate = std::function<void(bool)>;

}  // namespace ModelCore
