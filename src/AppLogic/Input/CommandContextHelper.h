#pragma once

#include <optional>
#include <string>

#include "ModelCore/CommandOpenFrom.h"
#include "ModelCore/InputType.h"
#include "ModelCore/MTCommandContext.h"
#include "Platform/AppModel/Point.h"

namespace Korvane::Input {

// Builds the context of every command performed with one, so that every caller fills the same defaults.
class CommandContextHelper {
public:
  // Without an input type the context carries the pointer kind last used in the window; a missing
  // initial text becomes the empty text. Position, part and place are copied, empty ones included.
  static ModelCore::MTCommandContext CreateContext(std::optional<Platform::AppModel::Point> clickPos,
                                                   std::optional<ModelCore::MTBodyPartID> pickedPart,
                                                   std::optional<ModelCore::CommandOpenFrom> openFrom,
                                                   std::optional<ModelCore::InputType> lastUsedInputType,
                                                   std::optional<std::string> commandSearchInitialText);
};

}  // namespace Korvane::Input
