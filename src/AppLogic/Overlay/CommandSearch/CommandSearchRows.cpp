/*
 * Turns the store's results into list rows and merges each new answer into the rows already there.
 * Update first drops rows whose command is gone, then walks the results in order, moving,
 * inserting or refreshing one row per result. MakeItem and Update share SecondaryTextOf and
 * IndicesOf, so a new row and a kept one get their term-dependent values by the same rules.
 */
#include "AppLogic/Overlay/CommandSearch/CommandSearchRows.h"

#include <algorithm>

#include "ModelCore/Localization.h"

namespace Korvane::Overlay::CommandSearch {

using ModelCore::CommandSearchResultSubtype;
using ModelCore::Localization;
using ModelCore::CommandType;
using ModelCore::MTCommandSearchResult;

namespace {

// None means the store sent no match information, which stays distinct from a match with an empty
// list.
std::optional<std::vector<std::int32_t>> IndicesOf(const MTCommandSearchResult& result) {
  if (!result.MatchInfo) return std::nullopt;
  return result.MatchInfo->MatchedCharacterIndices;
}

bool IsEnabledOnPage(const MTCommandSearchResult& result, const CommandSearchRows::PageState& page) {
  // The page knows better than the store whether importing and exporting are possible now.
  switch (result.Type) {
    case CommandType::CommandType_Export: return page.IsExportEnabled;
    case CommandType::CommandType_ImportFile:
    case CommandType::CommandType_ImportImage: return page.IsImportEnabled;
    default: return result.IsEnabled;
  }
}

}  // namespace

// Update recognises this row by pointer, so it has to stay a single instance.
const std::shared_ptr<NoResultsFoundItem>& CommandSearchRows::NoResultsFound() {
  static const auto item = std::make_shared<NoResultsFoundItem>();
  return item;
}

// The checks run by priority: a result with a non-default SubtypeInfo gets no text even when
// disabled, and the disabled text wins over alias and shortcut. A row found by name shows its
// shortcut, which may be empty.
std::string CommandSearchRows::SecondaryTextOf(const MTCommandSearchResult& result, bool isEnabled,
                                               const PageState& page) {
  if (result.SubtypeInfo != ModelCore::CommandSearchResultSubtypeInfo::Default) return {};
  if (!isEnabled) return Localization::LocalizedString("Overlay.SearchCommands.disabledCommand.text");
  const auto& info = result.TypeInfo;
  switch (info.SubType) {
    case CommandSearchResultSubtype::FoundByAlias: return info.Alias;
    case CommandSearchResultSubtype::FoundByName:
    case CommandSearchResultSubtype::FoundByNameAndAlias:
    case CommandSearchResultSubtype::FoundByShortcut: return info.Shortcut;
    case CommandSearchResultSubtype::Recent:
      if (page.SingleKeysTriggerHotkeys && !info.Shortcut.empty()) return info.Shortcut;
      return Localization::LocalizedString("Overlay.SearchCommands.recentCommand");
  }
  return {};
}

std::shared_ptr<CommandSearchItem> CommandSearchRows::MakeItem(const MTCommandSearchResult& result,
                                                               const PageState& page) {
  auto item = std::make_shared<CommandSearchItem>();
  item->Type = result.Type;
  item->MainText = result.Name;
  item->Icon = result.Icon;
  item->SubtypeInfo = result.SubtypeInfo;
  item->IsToggleOn = result.IsToggleSwitchOn;
  // Set before the secondary text, which depends on it. The message below follows the store's flag
  // instead, so an export row disabled by the page alone carries none.
  item->IsEnabled = IsEnabledOnPage(result, page);
  if (!result.IsEnabled) item->DisabledMessage = result.DisabledMessage;
  item->SetSubType(result.TypeInfo.SubType);
  item->SetSecondaryText(SecondaryTextOf(result, item->IsEnabled, page));
  item->SetMatchingIndices(IndicesOf(result));
  return item;
}

// For rows A, B, C and results C, A, D: B is removed, C moves from 1 to 0, A is then already at 1,
// and D is inserted at 2. Only D is made anew.
bool CommandSearchRows::Update(const std::vector<MTCommandSearchResult>& results, bool searchTextEmpty,
                               const PageState& page) {
  const auto& noResults = NoResultsFound();
  // An empty answer to an empty term is no failed search: it skips this branch and the removal
  // below clears the list.
  if (results.empty() && !searchTextEmpty) {
    // Further typing without a hit leaves the collection untouched.
    if (_rows.Count() == 1 && _rows[0] == noResults) return false;
    _rows.ResetTo({noResults});
    return false;
  }
  // Goes backwards so that a removal does not shift the rows still to be checked. The no-results
  // row has no Type and therefore goes here too.
  for (std::size_t i = _rows.Count(); i-- > 0;) {
    const auto& row = _rows[i];
    const bool kept = row->Type && std::any_of(results.begin(), results.end(),
                                               [&](const MTCommandSearchResult& r) { return r.Type == *row->Type; });
    if (!kept) _rows.RemoveAt(i);
  }
  for (std::size_t i = 0; i < results.size(); ++i) {
    const auto& result = results[i];
    std::optional<std::size_t> found;
    // Positions before i already hold their final rows, so the search starts at i.
    for (std::size_t k = i; k < _rows.Count() && !found; ++k)
      if (_rows[k]->Type == result.Type) found = k;
    if (!found) {
      ++_rowsMade;
      _rows.InsertRange(i, {MakeItem(result, page)});
      continue;
    }
    if (*found != i) _rows.MoveRange(*found, 1, i);
    const auto& row = _rows[i];
    row->SetSubType(result.TypeInfo.SubType);
    // Uses the row's own flag, so the text agrees with the state the row shows.
    row->SetSecondaryText(SecondaryTextOf(result, row->IsEnabled, page));
    row->SetMatchingIndices(IndicesOf(result));
  }
  return !_rows.Empty();
}

}  // namespace Korvane::Overlay::CommandSearch
