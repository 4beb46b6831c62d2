#pragma once

#include <optional>

#include "ModelCore/CommandType.h"
#include "ModelCore/IMTToolControllers.h"
#include "ModelCore/SketchPen.h"
#include "ModelCore/ViewOrientation.h"

namespace ModelCore {

// The commands behind the component's tool kinds.
struct ConversionHelpers {
  // The command the command table names for a selection-based tool (its "selectionTool"); none
  // for None, several flags at once, or a tool without one.
  static std::optional<CommandType> SelectionBasedToolTypeFlagToCommand(SelectionBasedToolTypeFlags flag);
  // The command the command table names for showing the design from `view` (its "view"); none
  // where no command shows it.
  static std::optional<CommandType> ViewOrientationToCommand(ViewOrientation view);
  static CommandType CGTypeToCommandType(ConstructionGeometryToolType type);
  static ConstructionGeometryToolCategory CGTypeToToolCategory(ConstructionGeometryToolType type);
  // The command that begins drawing with the pen: its own where it has one, else its kind's.
  static CommandType SketchPenToCommandType(SketchPen pen);
  // The command of the pen's kind (curve, polygon, rectangle, spline, and the pens alone in theirs),
  // whose shortcut the side menu shows.
  static CommandType SketchPenToAutoCommandType(SketchPen pen);
};

}  // namespace ModelCore
