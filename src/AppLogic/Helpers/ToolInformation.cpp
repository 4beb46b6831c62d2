/*
 * Builds the text, icon and shortcut data behind menu buttons and tool modes. The command-based
 * constructors take name and icon from the command store and delegate to the one that stores the
 * command and calls UpdateShortcut. Icons are kept as key and type, and turned into a
 * ThemedImageConfiguration only when asked for. The shortcut is a snapshot, so UpdateShortcut has
 * to be called again when the settings or the last input device change.
 */
#include "AppLogic/Helpers/ToolInformation.h"

#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTKorvaAppConfig.h"

namespace Korvane::Helpers {

using Foundation::EnumImageType;
using Foundation::ThemedImageConfiguration;
using ModelCore::Localization;

namespace {

// Null while there is no application configuration; callers check for it before each use.
std::shared_ptr<ModelCore::IMTCommandStore> CommandStore() {
  auto config = ModelCore::MTKorvaAppConfig::GetInstance();
  return config ? config->GetCommandStore() : nullptr;
}

// Without a command UpdateShortcut leaves the shortcut text empty.
std::shared_ptr<ToolInformation> Generic(const char* textKey, const char* imageKey) {
  return std::make_shared<ToolInformation>(Localization::LocalizedString(textKey), imageKey, EnumImageType::BaseOnly,
                                           std::nullopt);
}

}  // namespace

std::optional<ThemedImageConfiguration> ToolInformationBase::GetImageConfig() const {
  // A missing key becomes an empty one here, so the base class answers a configuration in either
  // case.
  return ThemedImageConfiguration(_imageKey.value_or(""), _imageType);
}

std::shared_ptr<ToolInformation> ToolInformationBase::GetGenericCloseInfo() { return Generic("General.close", "sideMenu_close"); }
std::shared_ptr<ToolInformation> ToolInformationBase::GetSketchingCloseInfo() {
  return Generic("Overlay.SketchingSubMenu.exitSketching", "sideMenu_close");
}
std::shared_ptr<ToolInformation> ToolInformationBase::GetGenericDeleteInfo() { return Generic("General.delete", "sideMenu_delete"); }
std::shared_ptr<ToolInformation> ToolInformationBase::GetGenericDeselectAll() {
  return Generic("Overlay.SBIMenu.deselectAll", "mainMenu_deselectAll");
}

// No command and no image key are set; the picture is held whole in `_image`.
ToolInformation::ToolInformation(std::optional<std::string> text, std::optional<ThemedImageConfiguration> image)
    : _image(std::move(image)) {
  SetText(std::move(text));
}

ToolInformation::ToolInformation(std::string text, std::optional<ModelCore::CommandType> commandType)
    : _commandType(commandType) {
  SetText(std::move(text));
  UpdateShortcut();
}

ToolInformation::ToolInformation(std::string text, std::string imageKey, EnumImageType imageType,
                                 std::optional<ModelCore::CommandType> commandType)
    : ToolInformation(std::move(text), commandType) {
  // Text, command and shortcut are already set by the delegated constructor.
  SetImageKey(std::move(imageKey));
  SetImageType(imageType);
}

ToolInformation::ToolInformation(ModelCore::CommandType commandType, const std::optional<ModelCore::MTTintedIcon>& icon)
    : ToolInformation(Localization::LocalizedString(CommandStore() ? CommandStore()->GetNameOfCommandType(commandType) : ""),
                      commandType) {
  if (icon) {
    SetImageKey(icon->BaseAssetName);
    SetImageType(Foundation::IconHelper::ToEnumImageType(icon->Style));
  } else {
    // The image key stays unset, so GetImageConfig answers none for this button.
    SetImageType(EnumImageType::NoTheming);
  }
}

ToolInformation::ToolInformation(ModelCore::CommandType commandType)
    : ToolInformation(commandType, CommandStore() ? CommandStore()->GetIconOfCommandType(commandType) : std::nullopt) {}

void ToolInformation::UpdateShortcut() {
  // Cleared first, so that an early return below leaves no shortcut from an earlier call.
  SetShortcutText("");
  auto store = CommandStore();
  if (!_commandType || !store || !store->GetShouldSingleKeysTriggerHotkeys() ||
      !Input::KeyboardAndPointerInputDetector::Instance().WasLastInputDeviceMouse())
    return;
  SetShortcutText(store->GetShortcutForCommand(*_commandType));
}

std::optional<ThemedImageConfiguration> ToolInformation::GetImageConfig() const {
  // A picture given whole wins over an image key, even one set later.
  if (_image) return _image;
  // Only a key that was never set gives none; an empty key still goes on to the base class.
  if (!ImageKey()) return std::nullopt;
  return ToolInformationBase::GetImageConfig();
}

ToolModeInformation::ToolModeInformation(std::string text, std::string shortText, std::string imageKey,
                                         EnumImageType imageType, std::string selectorImageKey,
                                         EnumImageType selectorImageType,
                                         std::shared_ptr<ToolInformation> parentToolInformation)
    : _parentToolInformation(std::move(parentToolInformation)),
      _selectorImageKey(std::move(selectorImageKey)),
      _selectorImageType(selectorImageType) {
  SetText(std::move(text));
  SetShortText(std::move(shortText));
  SetImageKey(std::move(imageKey));
  SetImageType(imageType);
}

std::optional<ThemedImageConfiguration> ToolModeInformation::GetModeImageConfig() const {
  // An empty key counts as no icon here, unlike in ToolInformation::GetImageConfig, so a mode
  // without a picture can pass "" to the constructor.
  if (ImageKey().value_or("").empty()) return std::nullopt;
  return ThemedImageConfiguration(*ImageKey(), ImageType());
}

std::optional<ThemedImageConfiguration> ToolModeInformation::GetSelectorImageConfig() const {
  if (_selectorImageKey.empty()) return std::nullopt;
  return ThemedImageConfiguration(_selectorImageKey, _selectorImageType);
}

}  // namespace Korvane::Helpers
