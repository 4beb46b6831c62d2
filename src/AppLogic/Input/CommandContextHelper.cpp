/*
 * Gathers a command's optional inputs into one context, asking the shared input detector only when
 * the caller names no input type.
 */
#include "AppLogic/Input/CommandContextHelper.h"

#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"

namespace Korvane::Input {

ModelCore::MTCommandContext CommandContextHelper::CreateContext(std::optional<Platform::AppModel::Point> clickPos,
                                                                std::optional<ModelCore::MTBodyPartID> pickedPart,
                                                                std::optional<ModelCore::CommandOpenFrom> openFrom,
                                                                std::optional<ModelCore::InputType> lastUsedInputType,
                                                                std::optional<std::string> commandSearchInitialText) {
  ModelCore::MTCommandContext context;
  context.ClickPos = clickPos;
  context.PickedPart = pickedPart;
  context.OpenFrom = openFrom;
  // The fallback is the pointer type, not the detector's last input type, which can be Keyboard or
  // still empty.
  context.LastUsedInputType =
      lastUsedInputType ? *lastUsedInputType : KeyboardAndPointerInputDetector::Instance().LastUsedPointerType();
  context.CommandSearchInitialText = commandSearchInitialText.value_or(std::string());
  return context;
}

}  // namespace Korvane::Input
