#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "AppLogic/Overlay/IOverlayToolHandler.h"
#include "AppLogic/Overlay/MainToolKind.h"
#include "ModelCore/CommandType.h"
#include "ModelCore/IMTDrawingsEditor.h"
#include "ModelCore/MTCommandContext.h"

namespace Korvane::Overlay {

enum class Space : std::int32_t { Modeling = 0, Drawings = 1, Visualization = 2 };

// Moves the editor between its spaces. This least form knows the visualization space, which is
// the visualization tool: entering it starts that tool, unless it runs already; and the drawings
// space as far as opening a drawing, or making a new one with the drawing tool.
class SpaceNavigation {
public:
  // The tool handler comes after the overlay: it is asked for at each navigation.
  using ToolHandlerSource = std::function<std::shared_ptr<IOverlayToolHandler>()>;
  using DrawingsEditorSource = std::function<std::shared_ptr<ModelCore::IMTDrawingsEditor>()>;
  explicit SpaceNavigation(ToolHandlerSource toolHandler, DrawingsEditorSource drawingsEditor = {})
      : _toolHandler(std::move(toolHandler)), _drawingsEditor(std::move(drawingsEditor)) {}
  virtual ~SpaceNavigation() = default;

  virtual void NavigateTo(Space space, const ModelCore::MTCommandContext& context) {
    auto tools = _toolHandler ? _toolHandler() : nullptr;
    if (!tools || space != Space::Visualization || tools->MainToolKind() == MainToolKind::Visualization) return;
    tools->ChangeToToolWithCommand(ModelCore::CommandType::CommandType_ToolVisualization, context);
  }

  // Into the drawings space: the drawing given, or a new one when none is.
  virtual void NavigateTo(Space space, const std::optional<ModelCore::MTDrawingID>& drawing,
                          const ModelCore::MTCommandContext& context) {
    if (space != Space::Drawings) return NavigateTo(space, context);
    if (!drawing) {
      if (auto tools = _toolHandler ? _toolHandler() : nullptr) tools->ChangeToDrawingExportTool(context.OpenFrom);
      return;
    }
    if (auto drawings = _drawingsEditor ? _drawingsEditor() : nullptr) drawings->OpenDrawing(*drawing);
  }

private:
  ToolHandlerSource _toolHandler;
  DrawingsEditorSource _drawingsEditor;
};

}  // namespace Korvane::Overlay
