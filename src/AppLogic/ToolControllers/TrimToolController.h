#pragma once

#include <memory>

#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// Trimming sketch segments: a hint and all the overlay's chrome; no menus, nothing followed.
class TrimToolController : public ToolControllerBase {
public:
  TrimToolController(std::shared_ptr<ModelCore::IMTTrimToolController> toolController,
                     std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                     std::weak_ptr<ToolControllers::ToolHandler> toolHandler);

  std::optional<Overlay::OverlayUIConfiguration> UIConfiguration() const override {
    return Overlay::OverlayUIConfiguration::AllVisible;
  }

protected:
  void OnBeginTool() override;
};

}  // namespace Korvane::ToolControllers
