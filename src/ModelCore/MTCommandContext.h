#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ModelCore/CommandOpenFrom.h"
#include "ModelCore/InputType.h"
#include "ModelCore/MTBodyPartID.h"
#include "Platform/AppModel/Point.h"

namespace ModelCore {

// Where a performed command came from and where it was aimed.
struct MTCommandContext {
  std::optional<Korvane::Platform::AppModel::Point> ClickPos;
  std::optional<MTBodyPartID> PickedPart;
  std::optional<CommandOpenFrom> OpenFrom;
  std::optional<InputType> LastUsedInputType;
  std::string CommandSearchInitialText;
  friend bool operator==(const MTCommandContext&, const MTCommandContext&) = default;
};

}  // namespace ModelCore
