#pragma once

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Foundation/BoxedEnum.h"
#include "Core/Event.h"

namespace Korvane::Overlay::SideMenus {

// The base of the classic side menus' models. The overlay activates the model it shows and
// deactivates the one it drops, and forwards Return and Escape to its primary model.
class SideMenuViewModel : public Foundation::BindableBase {
public:
  virtual void Activate() {}
  virtual void Deactivate() {}
  virtual void ReturnPressed() {}
  virtual void EscapePressed() {}

  // The overlay tells its models that the commands' shortcuts changed.
  void OnShortcutsChanged() { ShortcutsChanged.Raise(); }
  Event<> ShortcutsChanged;

protected:
  SideMenuViewModel() = default;
};

// A classic menu whose buttons also choose their tool's mode (the secondary function).
class ISideMenuWithSecondaryFunctionButtons {
public:
  virtual ~ISideMenuWithSecondaryFunctionButtons() = default;
  // Makes the mode the tool's current one; a mode of another tool is ignored.
  virtual void TryToSetToolMode(const Foundation::BoxedEnum& mode) = 0;
};

// A side without a classic menu; the overlay shows nothing for it.
class EmptyMenuViewModel : public SideMenuViewModel {
public:
  EmptyMenuViewModel() = default;
};

}  // namespace Korvane::Overlay::SideMenus
