#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ModelCore/CommandOpenFrom.h"
#include "ModelCore/InputType.h"
#include "Platform/AppModel/Point.h"

namespace ModelCore {

// A part of a body under the pointer.
struct MTBodyPartID {
  std::int32_t value = 0;
  std::uint32_t type = 0;
  friend bool operator==(const MTBodyPartID&, const MTBodyPartID&) = default;
};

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
