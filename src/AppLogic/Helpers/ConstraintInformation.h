#pragma once

#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Helpers/ToolInformation.h"
#include "AppLogic/Helpers/MenuButtonTypes.h"
#include "ModelCore/IMTToolControllers.h"

namespace Korvane::Helpers {

// The text, icon and command of a constraints-menu button; each lookup makes a new object.
class ConstraintInformation : public ToolInformation {
public:
  explicit ConstraintInformation(std::string text) : ToolInformation(std::move(text), std::nullopt) {}
  ConstraintInformation(std::string text, std::string imageKey, Foundation::EnumImageType imageType,
                        std::optional<ModelCore::CommandType> commandType)
      : ToolInformation(std::move(text), std::move(imageKey), imageType, commandType) {}

  // A button outside the table throws std::out_of_range ("constraintType").
  static std::shared_ptr<ConstraintInformation> GetConstraintInfo(Overlay::SideMenus::ConstraintsMenuButtonType type);
  // Lock or Unlock exactly; none for any other flags.
  static std::shared_ptr<ConstraintInformation> GetConstrainsLockUnlockButtonInfo(ModelCore::SketchPlaneActionTypeFlags flags);
  // MakeConstruction or MakeRegular exactly; none for any other flags.
  static std::shared_ptr<ConstraintInformation> GetMakeConstructionOrRegularButtonInfo(
      ModelCore::SketchPlaneActionTypeFlags flags);
};

}  // namespace Korvane::Helpers
