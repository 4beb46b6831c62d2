#pragma once

#include <cstdint>

#include "AppLogic/Foundation/BindableBase.h"

namespace Korvane::Layout {

enum class SidebarContentMode : std::int32_t {
  Overlay = 0,  // the sidebar lies over the viewport
  Fit = 1,      // the viewport makes room for it
};

// The view model behind a sidebar; notifies "IsOpen". Virtually bindable: a sidebar that is also
// another bindable list has one set of notifications.
class ISidebarViewModel : public virtual Foundation::BindableBase {
public:
  virtual bool IsOpen() const = 0;
  virtual void SetIsOpen(bool value) = 0;
  virtual bool CanOpen() const = 0;
  virtual SidebarContentMode ContentMode() const = 0;
};

}  // namespace Korvane::Layout
