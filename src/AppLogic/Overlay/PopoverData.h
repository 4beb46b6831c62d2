#pragma once

#include <memory>

#include "AppLogic/Overlay/IPopoverViewModel.h"
#include "Platform/AppModel/Point.h"

namespace Korvane::Overlay {

// The popover shown, at a point of the editor page; no view model means none is shown.
struct PopoverData {
  std::shared_ptr<IPopoverViewModel> ViewModel;
  Platform::AppModel::Point Position;

  PopoverData() = default;
  PopoverData(std::shared_ptr<IPopoverViewModel> viewModel, Platform::AppModel::Point position)
      : ViewModel(std::move(viewModel)), Position(position) {}
  // The same view model object at the same point.
  friend bool operator==(const PopoverData&, const PopoverData&) = default;
};

}  // namespace Korvane::Overlay
