#pragma once

#include <memory>

#include "AppLogic/Layout/INonModalViewModel.h"
#include "Korvane/Layout/NonModalContent.h"

namespace Korvane::Layout {

// Builds the floating-panel content of one view-model type; the caller owns the content.
class INonModalContentGenerator {
public:
  virtual ~INonModalContentGenerator() = default;
  virtual NonModalContent* CreateContent(const std::shared_ptr<INonModalViewModel>& viewModel) = 0;
};

}  // namespace Korvane::Layout
