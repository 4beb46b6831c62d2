#pragma once

#include <functional>
#include <memory>

#include "AppLogic/Overlay/IPopoverViewModel.h"
#include "AppLogic/Overlay/IPopoverViewModelWithPopoverDone.h"
#include "Platform/AppModel/Point.h"

namespace Korvane::Overlay {

// How a view model asks for a popover: one at a time, a request while one is shown is dropped.
class IPopOverManager {
public:
  virtual ~IPopOverManager() = default;
  virtual void ShowPopOver(std::shared_ptr<IPopoverViewModel> viewModel, Platform::AppModel::Point position) = 0;
  // `popoverDoneAction` runs once, when this popover closes.
  virtual void ShowPopOver(std::shared_ptr<IPopoverViewModelWithPopoverDone> viewModel,
                           std::function<void()> popoverDoneAction, Platform::AppModel::Point position) = 0;
};

}  // namespace Korvane::Overlay
