#pragma once

#include <cstdint>
#include <memory>

#include "AppLogic/Foundation/BindableBase.h"
#include "ModelCore/IMTCommandStore.h"

namespace Korvane::Overlay::CommandSearch {

// What a single key press does in the editor: open the command search, or start the command whose
// hotkey it is. The choice is the component's setting, read once when the dialog opens.
class SingleKeyActionDialogViewModel : public Foundation::BindableBase {
public:
  enum class SingleKeyAction : std::int32_t { CommandSearch = 0, Hotkeys = 1 };

  explicit SingleKeyActionDialogViewModel(std::shared_ptr<ModelCore::IMTCommandStore> commandStore);

  SingleKeyAction Action() const { return _action; }
  void SetAction(SingleKeyAction action) { _action = action; }
  // Stores a changed choice in the component and records it; the same choice does nothing.
  void Apply(SingleKeyAction action);

private:
  std::shared_ptr<ModelCore::IMTCommandStore> _commandStore;
  SingleKeyAction _action = SingleKeyAction::CommandSearch;
};

}  // namespace Korvane::Overlay::CommandSearch
