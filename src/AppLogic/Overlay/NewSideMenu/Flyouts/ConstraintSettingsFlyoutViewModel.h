#pragma once

#include <memory>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Overlay/IPopoverViewModel.h"
#include "ModelCore/IMTCommandStore.h"

namespace Korvane::Overlay::NewSideMenu::Flyouts {

// The sketch constraint settings: automatic constraining, and constraints shown for the selection
// or all of them. It reads the kernel preferences; a change is asked of the component, which
// flips the preference and reports it.
class ConstraintSettingsFlyoutViewModel : public Foundation::BindableBase, public IPopoverViewModel {
public:
  explicit ConstraintSettingsFlyoutViewModel(std::shared_ptr<ModelCore::IMTCommandStore> commandStore)
      : _commandStore(std::move(commandStore)) {}

  bool IsAutoConstraintsOn() const;
  // A value other than the preference's sends the toggle command; the same value sends nothing.
  void SetIsAutoConstraintsOn(bool value);
  bool IsShowAllConstraintsOn() const;
  void SetIsShowAllConstraintsOn(bool value);
  // 1 when all constraints show, else 0 (for the selection).
  int VisibilityModeIndex() const { return IsShowAllConstraintsOn() ? 1 : 0; }

  void OnAutoConstraintsChanged(bool newValue);
  void OnShowConstraintsChanged(bool newValue);

private:
  std::shared_ptr<ModelCore::IMTCommandStore> _commandStore;
};

}  // namespace Korvane::Overlay::NewSideMenu::Flyouts
