/*
 * Maps a tool's sub-mode to the command that starts the tool in that mode. Each overload passes
 * its two commands to the shared Pick, which chooses by the numeric value of the enumerator, so
 * the order of the arguments is the mapping.
 */
#include "AppLogic/Overlay/NewSideMenu/CommandTypeHelper.h"

#include <stdexcept>
#include <string>
#include <type_traits>

namespace Korvane::Overlay::NewSideMenu {

using C = ModelCore::CommandType;

namespace {

// The first member of a two-valued enumeration to `first`, the second to `second`.
template <typename E>
C Pick(E value, C first, C second, const char* parameter) {
  // Relies on the enumerators having the values 0 and 1. A PatternMode of 1 gives the second
  // command, the circular one; a value of 2 matches no case and throws with the text "patternMode:
  // 2".
  switch (static_cast<std::underlying_type_t<E>>(value)) {
    case 0: return first;
    case 1: return second;
  }
  throw std::out_of_range(std::string(parameter) + ": " +
                          std::to_string(static_cast<std::underlying_type_t<E>>(value)));
}

}  // namespace

C CommandTypeHelper::ToCommand(ModelCore::FilletChamferToolSubtype filletChamferSubtype) {
  return Pick(filletChamferSubtype, C::CommandType_ToolFilletChamferAuto,
              C::CommandType_ToolFilletChamferTwoDistanceChamfer, "filletChamferSubtype");
}

// Has a name of its own because the parameter type is the same as in the ToCommand overload, and
// C++ cannot overload on the caller's intent.
C CommandTypeHelper::ToSketchCommand(ModelCore::PatternMode patternMode) {
  return Pick(patternMode, C::CommandType_ToolSketchPatternLinear, C::CommandType_ToolSketchPatternCircular,
              "patternMode");
}

C CommandTypeHelper::ToCommand(ModelCore::PatternMode patternMode) {
  return Pick(patternMode, C::CommandType_ToolPatternLinear, C::CommandType_ToolPatternCircular, "patternMode");
}

C CommandTypeHelper::ToCommand(ModelCore::ProjectToolResultType projectResultType) {
  return Pick(projectResultType, C::CommandType_ToolProjectEdges, C::CommandType_ToolProjectSketches,
              "projectResultType");
}

// Swapping the two commands would still compile but start the wrong mode: 0 must stay with Single
// and 1 with Loop.
C CommandTypeHelper::ToSketchCommand(ModelCore::OffsetToolMode offsetMode) {
  return Pick(offsetMode, C::CommandType_ToolOffsetSketchEdgeSingle, C::CommandType_ToolOffsetSketchEdgeLoop,
              "offsetMode");
}

C CommandTypeHelper::ToCommand(ModelCore::OffsetToolMode offsetMode) {
  return Pick(offsetMode, C::CommandType_ToolOffset3DEdgeSingle, C::CommandType_ToolOffset3DEdgeLoop, "offsetMode");
}

C CommandTypeHelper::ToCommand(ModelCore::ScaleToolMode scaleMode) {
  return Pick(scaleMode, C::CommandType_ToolScaleUniform, C::CommandType_ToolScaleNonUniform, "scaleMode");
}

}  // namespace Korvane::Overlay::NewSideMenu
