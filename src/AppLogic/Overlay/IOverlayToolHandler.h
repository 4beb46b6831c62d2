#pragma once

#include <memory>
#include <optional>

#include "AppLogic/Overlay/IOverlayUIProvider.h"
#include "AppLogic/Overlay/Items/ItemsOperations.h"
#include "AppLogic/Overlay/MainToolKind.h"
#include "Core/Event.h"
#include "ModelCore/CommandOpenFrom.h"
#include "ModelCore/CommandType.h"
#include "ModelCore/IMTToolControllers.h"
#include "ModelCore/IMTToolsController.h"
#include "ModelCore/MTCommandContext.h"
#include "ModelCore/SketchPen.h"

namespace Korvane::Overlay {

// The tool handler as the overlay and its menus see it. The tools sit above the overlay: the
// handler hands itself in once it is made, and answers the overlay's tool column from its main
// tool (its own empty menu while none runs).
class IOverlayToolHandler : public IOverlayUIProvider {
public:
  // The main slot changed.
  Event<> ToolChanged;
  // Some running controller's state changed.
  Event<> ToolStateChanged;

  virtual Overlay::MainToolKind MainToolKind() const = 0;
  virtual bool HasSideTool() const = 0;
  // Performs the command that starts a tool.
  virtual bool ChangeToToolWithCommand(ModelCore::CommandType command,
                                       std::optional<ModelCore::MTCommandContext> context) = 0;
  virtual void FinishCurrentTool(ModelCore::ToolModality modality) = 0;
  virtual void ChangeToDrawingExportTool(std::optional<ModelCore::CommandOpenFrom> openFrom) = 0;
  // Switches a running fillet/chamfer (offset) side tool to the subtype (mode) in place; false
  // when the side tool is another one or none runs.
  virtual bool SetSideToolFilletChamferSubtype(ModelCore::FilletChamferToolSubtype) { return false; }
  virtual bool SetSideToolOffsetMode(ModelCore::OffsetToolMode) { return false; }

  // ---- for the sketch menu ----
  virtual SketchMenuTool MainSketchMenuTool() const { return SketchMenuTool::None; }
  // The pen the main (default) tool sketches with; none for another tool or while no pen is up.
  virtual std::optional<ModelCore::SketchPen> MainToolSketchPen() const { return std::nullopt; }
  // The main default tool's pen changed.
  Event<std::optional<ModelCore::SketchPen>> MainToolSketchPenChanged;
  // The running offset or pattern main tool's mode; none while another tool runs.
  virtual std::optional<ModelCore::OffsetToolMode> MainToolOffsetMode() const { return std::nullopt; }
  virtual std::optional<ModelCore::PatternMode> MainToolPatternMode() const { return std::nullopt; }
  // Switches the running offset or pattern main tool to the mode in place; false when another runs.
  virtual bool SetMainToolOffsetMode(ModelCore::OffsetToolMode) { return false; }
  virtual bool SetMainToolPatternMode(ModelCore::PatternMode) { return false; }
  // Ends whatever runs and begins the default tool.
  virtual void BeginDefaultTool() {}

  // ---- for the model tree ----
  // The groups tool; any editing of a running kernel tool is finished first.
  virtual std::shared_ptr<ModelCore::IMTGroupsToolController> MakeGroupsTool() = 0;
  virtual Items::ItemsOperations EnabledItemsOperations() const = 0;
  // The main tool's native controller; null while none runs.
  virtual std::shared_ptr<ModelCore::IMTToolController> MainNativeToolController() const = 0;
  virtual std::shared_ptr<ModelCore::IMTToolController> SideNativeToolController() const { return nullptr; }
};

}  // namespace Korvane::Overlay
