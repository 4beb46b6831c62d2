#pragma once

#include <cstdint>
#include <vector>

#include "AppLogic/ToolControllers/ToolHint.h"
#include "ModelCore/CommandType.h"

namespace Korvane::ToolControllers {

// The last hint a controller showed, kept so that its title can be built again.
struct ToolHintData {
  ModelCore::CommandType CommandType;
  ToolHint Hint;
  std::vector<std::int32_t> HintIndices;
};

}  // namespace Korvane::ToolControllers
