/*
 * Runs one opening of the command search, from typed term to analytics record. Each term goes to
 * the store, whose answer replaces Commands and raises SearchResultsChanged; a submitted row is
 * performed, remembered and followed by a request to close. Terms, refused attempts and the issued
 * row pile up along the way, and TrackSearchEnded reads them at the end.
 */
#include "AppLogic/Overlay/CommandSearch/CommandSearchViewModel.h"

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Foundation/FeatureFlags.h"
#include "AppLogic/Input/CommandContextHelper.h"

namespace Korvane::Overlay::CommandSearch {

using Analytics::Schema::CommandSearchUsed;
using ModelCore::CommandSearchResultSubtype;

CommandSearchViewModel::CommandSearchViewModel(std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                               std::shared_ptr<IOverlayEditorPage> editorPageVM,
                                               std::optional<OpenedFrom> openedFrom,
                                               std::optional<std::string> initialText)
    : _commandStore(std::move(commandStore)),
      _editorPageVM(std::move(editorPageVM)),
      _openedFrom(openedFrom),
      _initialText(initialText.value_or(std::string())) {}

// Each edit counts as a term of its own: typing "fil" letter by letter records "f", "fi" and
// "fil". Clearing the text searches again but records nothing.
void CommandSearchViewModel::OnSearchTermChanged(const std::string& newSearchTerm) {
  RefreshSearchResults(newSearchTerm);
  if (!newSearchTerm.empty()) _allSearchTerms.push_back(newSearchTerm);
}

void CommandSearchViewModel::RefreshSearchResults(const std::string& newSearchTerm) {
  if (!_commandStore) return;
  // Numbered before the store is called, so the callback has its number even if the answer comes
  // at once.
  const auto termNumber = ++_lastTermNumber;
  _commandStore->UpdateResultsForSearchTerm(newSearchTerm);
  // The weak pointer lets an answer that arrives after the popover is gone fall away. It needs the
  // view model to be owned by a shared_ptr; otherwise the lock fails and no answer is ever shown.
  _commandStore->GetResults([weak = weak_from_this(), termNumber](std::vector<ModelCore::MTCommandSearchResult> results) {
    auto self = weak.lock();
    if (!self || termNumber < self->_shownTermNumber) return;
    self->_shownTermNumber = termNumber;
    self->Commands = std::move(results);
    self->SearchResultsChanged.Raise();
  });
}

// Refuses a disabled row without counting it; the counting is left to CheckIfSearchItemIsValid and
// CountIneligibleAttempt.
void CommandSearchViewModel::SubmitSearchItem(const std::shared_ptr<CommandSearchItem>& item) {
  if (!item || !item->Type || !item->IsEnabled || !_commandStore) return;
  const auto context = Input::CommandContextHelper::CreateContext(std::nullopt, std::nullopt,
                                                                  ModelCore::CommandOpenFrom::CommandSearch,
                                                                  std::nullopt, std::nullopt);
  _commandStore->PerformActionOfCommand(*item->Type, context);
  // Stored before Close, because closing can lead to TrackSearchEnded, which reads it.
  _issuedCommand = item;
  Close();
}

// A missing row or the no-results row is refused without being counted, as there is no command to
// attempt.
bool CommandSearchViewModel::CheckIfSearchItemIsValid(const std::shared_ptr<CommandSearchItem>& item) {
  if (!item || !item->Type) return false;
  if (item->IsEnabled) return true;
  CountIneligibleAttempt();
  return false;
}

void CommandSearchViewModel::Close() {
  if (PopoverDone.HasHandlers()) PopoverDone.Raise();
}

void CommandSearchViewModel::TrackSearchEnded() {
  // The view may go more than once (hidden, then destroyed): one opening is one record.
  if (std::exchange(_searchEndTracked, true)) return;
  // These values stand when no command was issued; the record's separate issued flag then tells
  // that CommandName is only a default.
  std::string issuedName = "None";
  auto issuedType = CommandSearchUsed::CommandIssuedType::CommandName;
  if (_issuedCommand) {
    // Type can be dereferenced here because SubmitSearchItem stores only rows that have one.
    if (_commandStore) issuedName = _commandStore->GetEnumNameOfCommandType(*_issuedCommand->Type);
    switch (_issuedCommand->SubType()) {
      case CommandSearchResultSubtype::FoundByAlias:
      case CommandSearchResultSubtype::FoundByShortcut: issuedType = CommandSearchUsed::CommandIssuedType::Alias; break;
      case CommandSearchResultSubtype::FoundByName:
      case CommandSearchResultSubtype::FoundByNameAndAlias:
        issuedType = CommandSearchUsed::CommandIssuedType::CommandName;
        break;
      case CommandSearchResultSubtype::Recent: issuedType = CommandSearchUsed::CommandIssuedType::Recent; break;
    }
  }
  const bool hotkeys = _commandStore && _commandStore->GetShouldSingleKeysTriggerHotkeys();
  // After "f" and "fi" the record holds both terms, a count of 2 and "fi" as the last term; with
  // no terms the last one is an empty string.
  Analytics::AnalyticsHelper::TrackEvent(Analytics::CommandSearchUsed(
      _allSearchTerms, issuedName, issuedType, hotkeys, _ineligibleAttemptCount,
      static_cast<std::int64_t>(_allSearchTerms.size()), _openedFrom, _issuedCommand != nullptr,
      _allSearchTerms.empty() ? std::string() : _allSearchTerms.back()));
}

// All conditions must hold, so a missing page or store hides the hint.
bool CommandSearchViewModel::IsHotkeysAvailableVisible() const {
  return Foundation::FeatureFlags::IsEnabled(Foundation::FeatureFlags::hotkeysCTAInCommandSearch) && _editorPageVM &&
         _editorPageVM->ActiveEditor() == ModelCore::EditorType::Model && _commandStore &&
         !_commandStore->GetHasSeenHotkeysAvailableFromCommandSearch() &&
         !_commandStore->GetShouldSingleKeysTriggerHotkeys();
}

void CommandSearchViewModel::HotkeysAvailableDismissed() {
  // Written ahead of the notification, so that a view reading the property again finds the hint
  // already dismissed.
  if (_commandStore) _commandStore->SetHasSeenHotkeysAvailableFromCommandSearch(true);
  OnPropertyChanged("IsHotkeysAvailableVisible");
  Analytics::AnalyticsHelper::TrackEvent(Analytics::SwitchToHotkeysMessageDismissed());
}

}  // namespace Korvane::Overlay::CommandSearch
