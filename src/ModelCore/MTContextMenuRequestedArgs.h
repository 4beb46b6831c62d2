#pragma once

#include <optional>

#include "ModelCore/MTCommandContext.h"
#include "Platform/AppModel/Point.h"

namespace ModelCore {

// The component asks for a context menu at a point of the render panel.
struct MTContextMenuRequestedArgs {
  Korvane::Platform::AppModel::Point Position;
  std::optional<MTBodyPartID> PickedPart;
  friend bool operator==(const MTContextMenuRequestedArgs&, const MTContextMenuRequestedArgs&) = default;
};

}  // namespace ModelCore
