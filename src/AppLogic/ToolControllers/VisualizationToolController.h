#pragma once

#include <memory>

#include "AppLogic/ToolControllers/ToolControllerBase.h"
#include "Core/Event.h"

namespace Korvane::ToolControllers {

// The visualization tool. This starting form has only the event the editor listens to; the
// materials, environments and camera follow with the visualization tool controller.
class VisualizationToolController : public ToolControllerBase {
public:
  explicit VisualizationToolController(std::weak_ptr<ToolHandler> toolHandler)
      : ToolControllerBase(std::move(toolHandler), ToolType::Visualization, ModelCore::ToolModality::Modal) {}

  // The tool was opened on a design without bodies.
  Event<> OpenedOnEmptyWorkspace;
};

}  // namespace Korvane::ToolControllers
