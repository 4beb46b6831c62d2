#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "AppLogic/Overlay/IOverlayToolHandler.h"
#include "AppLogic/Overlay/MainToolKind.h"
#include "ModelCore/CommandType.h"
#include "ModelCore/MTCommandContext.h"

namespace Korvane::Overlay {

enum class Space : std::int32_t { Modeling = 0, Drawings = 1, Visualization = 2 };

// Moves the editor between its spaces. This least form knows the visualization space, which is
// the visualization tool: entering it starts that tool, unless it runs already.
class SpaceNavigation {
public:
  // The tool handler comes after the overlay: it is asked for at each navigation.
  using ToolHandlerSource = std::function<std::shared_ptr<IOverlayToolHandler>()>;
  explicit SpaceNavigation(ToolHandlerSource toolHandler) : _toolHandler(std::move(toolHandler)) {}
  virtual ~SpaceNavigation() = default;

  virtual void NavigateTo(Space space, const ModelCore::MTCommandContext& context) {
    auto tools = _toolHandler ? _toolHandler() : nullptr;
    if (!tools || space != Space::Visualization || tools->MainToolKind() == MainToolKind::Visualization) return;
    tools->ChangeToToolWithCommand(ModelCore::CommandType::CommandType_ToolVisualization, context);
  }

private:
  ToolHandlerSource _toolHandler;
};

}  // namespace Korvane::Overlay
