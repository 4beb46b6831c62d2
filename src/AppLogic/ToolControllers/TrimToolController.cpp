/*
 * Adds one fixed hint when the tool begins and leaves the rest to the base class, which is always
 * given the Modal modality.
 */
#include "AppLogic/ToolControllers/TrimToolController.h"

#include <utility>

namespace Korvane::ToolControllers {

namespace {

// Shared by all trim controllers after the first call. It holds a single line, so 0 is the only
// valid index.
const ToolHint& Hint() {
  static const ToolHint hint("Overlay.SketchingSubMenu.trim", {"Tools.Trim.selectSketchSegmentsToTrim"});
  return hint;
}

}  // namespace

TrimToolController::TrimToolController(std::shared_ptr<ModelCore::IMTTrimToolController> toolController,
                                       std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                       std::weak_ptr<ToolControllers::ToolHandler> toolHandler)
    : ToolControllerBase(std::move(commandStore), std::move(toolHandler), ToolType::Trim, std::move(toolController),
                         ModelCore::ToolModality::Modal) {}

void TrimToolController::OnBeginTool() { AddToolHint(ModelCore::CommandType::CommandType_ToolTrim, Hint(), 0); }

}  // namespace Korvane::ToolControllers
