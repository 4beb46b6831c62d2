/*
 * Carries the single-key setting between the dialog and the command store: the constructor reads
 * it, and Apply writes a changed choice back and then reports it to analytics. Without a store the
 * choice lives only in _action.
 */
#include "AppLogic/Overlay/CommandSearch/SingleKeyActionDialogViewModel.h"

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Analytics/AppEvents.h"

namespace Korvane::Overlay::CommandSearch {

SingleKeyActionDialogViewModel::SingleKeyActionDialogViewModel(std::shared_ptr<ModelCore::IMTCommandStore> commandStore)
    : _commandStore(std::move(commandStore)) {
  if (_commandStore && _commandStore->GetShouldSingleKeysTriggerHotkeys()) _action = SingleKeyAction::Hotkeys;
}

void SingleKeyActionDialogViewModel::Apply(SingleKeyAction action) {
  if (action == _action) return;
  // Updated before the store is told, so a second Apply with the same choice returns early.
  _action = action;
  const bool hotkeys = action == SingleKeyAction::Hotkeys;
  if (_commandStore) _commandStore->SetShouldSingleKeysTriggerHotkeys(hotkeys);
  Analytics::AnalyticsHelper::TrackEvent(Analytics::EnableHotkeysToggled(
      Analytics::Schema::EnableHotkeysToggled::ChangedFrom::CommandSearch, hotkeys));
}

}  // namespace Korvane::Overlay::CommandSearch
