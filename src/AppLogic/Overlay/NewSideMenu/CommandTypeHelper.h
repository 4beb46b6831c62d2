#pragma once

#include "ModelCore/CommandType.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::Overlay::NewSideMenu {

// The commands that start a tool in one of its sub-modes. A value outside the enumeration's two
// throws std::out_of_range naming the parameter and the value.
class CommandTypeHelper {
public:
  static ModelCore::CommandType ToCommand(ModelCore::FilletChamferToolSubtype filletChamferSubtype);
  static ModelCore::CommandType ToSketchCommand(ModelCore::PatternMode patternMode);
  static ModelCore::CommandType ToCommand(ModelCore::PatternMode patternMode);
  static ModelCore::CommandType ToCommand(ModelCore::ProjectToolResultType projectResultType);
  static ModelCore::CommandType ToSketchCommand(ModelCore::OffsetToolMode offsetMode);
  static ModelCore::CommandType ToCommand(ModelCore::OffsetToolMode offsetMode);
  static ModelCore::CommandType ToCommand(ModelCore::ScaleToolMode scaleMode);
};

}  // namespace Korvane::Overlay::NewSideMenu
