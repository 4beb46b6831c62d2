#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Foundation/ThemedImageConfiguration.h"
#include "ModelCore/CommandType.h"
#include "ModelCore/MTCommandSearchResult.h"
#include "ModelCore/MTTintedIcon.h"

namespace Korvane::Overlay::CommandSearch {

// One row of the command search's list. What depends on the term (how it was found, the
// secondary text, the matched characters) notifies; the rest is set when the row is made.
class CommandSearchItem : public Foundation::BindableBase {
public:
  CommandSearchItem() = default;

  const std::optional<std::vector<std::int32_t>>& MatchingIndices() const { return _matchingIndices; }
  void SetMatchingIndices(std::optional<std::vector<std::int32_t>> value) {
    SetProperty(_matchingIndices, std::move(value), "MatchingIndices");
  }
  const std::string& SecondaryText() const { return _secondaryText; }
  void SetSecondaryText(std::string value) { SetProperty(_secondaryText, std::move(value), "SecondaryText"); }
  ModelCore::CommandSearchResultSubtype SubType() const { return _subtypeInfo; }
  // The highlighting follows how the row was found, so both are announced with it.
  void SetSubType(ModelCore::CommandSearchResultSubtype value);

  std::optional<ModelCore::CommandType> Type;  // none only in the no-results row
  std::string MainText;
  std::optional<std::string> DisabledMessage;  // only for rows the store reports disabled
  ModelCore::MTTintedIcon Icon;
  bool IsEnabled = false;
  bool IsToggleOn = false;
  ModelCore::CommandSearchResultSubtypeInfo SubtypeInfo = ModelCore::CommandSearchResultSubtypeInfo::Default;

  bool IsSubtype(ModelCore::CommandSearchResultSubtypeInfo type) const { return SubtypeInfo == type; }
  // The name shows the matched characters when it was the name that matched.
  bool HighlightPrimaryTextResult() const;
  // The secondary text does when the alias or shortcut matched, on enabled rows only.
  bool HighlightSecondaryTextResult() const;
  bool HasIcon() const;
  // The row's icon, made at every read; none when the row shows no icon.
  std::optional<Foundation::ThemedImageConfiguration> ThemedImageConfiguration() const;

private:
  std::optional<std::vector<std::int32_t>> _matchingIndices;
  std::string _secondaryText;
  ModelCore::CommandSearchResultSubtype _subtypeInfo = ModelCore::CommandSearchResultSubtype::FoundByAlias;
};

// The row shown when a typed term finds nothing: no command, not enabled, no texts.
class NoResultsFoundItem : public CommandSearchItem {};

}  // namespace Korvane::Overlay::CommandSearch
