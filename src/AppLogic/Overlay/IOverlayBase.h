#pragma once

#include <memory>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Layout/ISidebarViewModel.h"
#include "AppLogic/Overlay/InfoBubble/InfoBubbleViewModel.h"

namespace Korvane::Overlay {

// The overlay view model of the active editor as the editor sees it; notifies "PropertiesSidebarVM".
class IOverlayBase : public Foundation::BindableBase {
public:
  // Ends a period of activity.
  virtual void Reset() = 0;
  // Begins one; repeated calls are harmless.
  virtual void Init() = 0;
  virtual bool CanUndo() const = 0;
  virtual bool CanRedo() const = 0;
  // The editor's bubble queue.
  virtual std::shared_ptr<InfoBubble::InfoBubbleViewModel> InfoBubbleViewModel() const = 0;
  virtual std::shared_ptr<Layout::ISidebarViewModel> PropertiesSidebarVM() const = 0;
};

}  // namespace Korvane::Overlay
