#pragma once

#include <memory>

#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "Core/Event.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::ToolControllers {

// The visualization tool. This starting form has only the event the editor listens to; the
// materials, environments and camera follow with the visualization tool controller.
class VisualizationToolController : public ToolControllerBase {
public:
  VisualizationToolController(std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                              std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
                              std::shared_ptr<ModelCore::IMTVisualizationToolController> toolController)
      : ToolControllerBase(std::move(commandStore), std::move(toolHandler), ToolType::Visualization,
                           std::move(toolController), ModelCore::ToolModality::Modal) {}

  // The tool was opened on a design without bodies.
  Event<> OpenedOnEmptyWorkspace;
};

}  // namespace Korvane::ToolControllers
