#pragma once

#include <memory>
#include <optional>

#include "AppLogic/Layout/INonModalViewModel.h"
#include "AppLogic/Layout/NonModalData.h"
#include "Platform/AppModel/Point.h"

namespace Korvane::Layout {

// How a view model asks for a floating panel.
class INonModalManager {
public:
  virtual ~INonModalManager() = default;
  virtual void Show(std::shared_ptr<INonModalViewModel> viewModel,
                    std::optional<Platform::AppModel::Point> initialOffset = std::nullopt) = 0;
  // Removes the first panel of that view model; nothing when it is not shown.
  virtual void Hide(const std::shared_ptr<INonModalViewModel>& viewModel) = 0;
  virtual bool IsShown(const std::shared_ptr<INonModalViewModel>& viewModel) const = 0;
  // Raised after each addition and removal of a panel.
  virtual Event<NonModalDataCollection&, const UI::Controls::VectorChangedEventArgs&>& Changed() = 0;
};

}  // namespace Korvane::Layout
