#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Analytics/ToolEvents.h"
#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Overlay/CommandSearch/CommandSearchItem.h"
#include "AppLogic/Overlay/IOverlayEditorPage.h"
#include "AppLogic/Overlay/IPopoverViewModelWithPopoverDone.h"
#include "Core/Event.h"
#include "ModelCore/IMTCommandStore.h"
#include "ModelCore/MTCommandSearchResult.h"

namespace Korvane::Overlay::CommandSearch {

// The command search over the component's command catalogue: each edit of the text asks the store
// again, the chosen row's command is performed, and one analytics record tells how the opening went.
// Made for one opening and dropped when the popover closes.
class CommandSearchViewModel : public Foundation::BindableBase,
                               public IPopoverViewModelWithPopoverDone,
                               public std::enable_shared_from_this<CommandSearchViewModel> {
public:
  using OpenedFrom = Analytics::Schema::CommandSearchUsed::OpenedFrom;

  CommandSearchViewModel(std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                         std::shared_ptr<IOverlayEditorPage> editorPageVM, std::optional<OpenedFrom> openedFrom,
                         std::optional<std::string> initialText);

  // Raised after Commands was replaced by a newer answer.
  Event<> SearchResultsChanged;
  // The store's latest answer, in its order.
  std::vector<ModelCore::MTCommandSearchResult> Commands;

  const std::string& InitialText() const { return _initialText; }
  const std::shared_ptr<IOverlayEditorPage>& EditorPageVM() const { return _editorPageVM; }
  const std::shared_ptr<ModelCore::IMTCommandStore>& CommandStore() const { return _commandStore; }

  // Searches for the term and records it when it is not empty.
  void OnSearchTermChanged(const std::string& newSearchTerm);
  void RefreshSearchResults(const std::string& newSearchTerm);
  // Performs the row's command when the row has one and is enabled, then asks to close.
  void SubmitSearchItem(const std::shared_ptr<CommandSearchItem>& item);
  // True for an enabled row with a command; a disabled one counts as an attempt.
  bool CheckIfSearchItemIsValid(const std::shared_ptr<CommandSearchItem>& item);
  // A disabled row was chosen (by a press or Enter).
  void CountIneligibleAttempt() { ++_ineligibleAttemptCount; }
  void Close();
  // Sends the record of this opening; called once, when the search's view goes.
  void TrackSearchEnded();
  void FinishCommandSearch() { TrackSearchEnded(); }

  // The hint that single keys can start commands: in the modelling editor, while single keys
  // open the search, until dismissed once.
  bool IsHotkeysAvailableVisible() const;
  void HotkeysAvailableDismissed();

  std::int64_t IneligibleAttemptCount() const { return _ineligibleAttemptCount; }

private:
  std::shared_ptr<ModelCore::IMTCommandStore> _commandStore;
  std::shared_ptr<IOverlayEditorPage> _editorPageVM;
  std::optional<OpenedFrom> _openedFrom;
  std::string _initialText;
  std::vector<std::string> _allSearchTerms;
  std::int64_t _ineligibleAttemptCount = 0;
  std::shared_ptr<CommandSearchItem> _issuedCommand;
  // Answers can come out of order: each carries its term's number, and one older than the shown
  // answer is dropped, so a slow answer for "fi" cannot replace the one for "fil".
  std::uint64_t _lastTermNumber = 0;
  std::uint64_t _shownTermNumber = 0;
  bool _searchEndTracked = false;
};

}  // namespace Korvane::Overlay::CommandSearch
