#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Foundation/BoxedEnum.h"
#include "AppLogic/Foundation/ThemedImageConfiguration.h"
#include "AppLogic/Helpers/MenuButtonTypes.h"
#include "ModelCore/CommandType.h"
#include "ModelCore/MTTintedIcon.h"

namespace Korvane::Helpers {

class ToolInformation;

// A button's text, short text and icon. Texts are shown as they are.
class ToolInformationBase : public Foundation::BindableBase {
public:
  const std::optional<std::string>& ImageKey() const { return _imageKey; }
  void SetImageKey(std::optional<std::string> value) { _imageKey = std::move(value); }
  Foundation::EnumImageType ImageType() const { return _imageType; }
  void SetImageType(Foundation::EnumImageType value) { _imageType = value; }
  // None shows as empty.
  const std::optional<std::string>& Text() const { return _text; }
  void SetText(std::optional<std::string> value) { _text = std::move(value); }
  const std::optional<std::string>& ShortText() const { return _shortText; }
  void SetShortText(std::optional<std::string> value) { SetProperty(_shortText, std::move(value), "ShortText"); }

  virtual std::optional<Foundation::ThemedImageConfiguration> GetImageConfig() const;

  static std::shared_ptr<ToolInformation> GetGenericCloseInfo();
  static std::shared_ptr<ToolInformation> GetSketchingCloseInfo();
  static std::shared_ptr<ToolInformation> GetGenericDeleteInfo();
  static std::shared_ptr<ToolInformation> GetGenericDeselectAll();

protected:
  ToolInformationBase() = default;

private:
  std::optional<std::string> _imageKey;
  Foundation::EnumImageType _imageType = Foundation::EnumImageType::AccentBase;
  std::optional<std::string> _text;
  std::optional<std::string> _shortText;
};

// A classic-menu tool: its label and icon, the command it stands for and that command's shortcut.
class ToolInformation : public ToolInformationBase {
public:
  // A fixed label and icon (a picture that is not a packaged key may be given whole).
  ToolInformation(std::optional<std::string> text, std::optional<Foundation::ThemedImageConfiguration> image);
  ToolInformation(std::string text, std::optional<ModelCore::CommandType> commandType);
  ToolInformation(std::string text, std::string imageKey, Foundation::EnumImageType imageType,
                  std::optional<ModelCore::CommandType> commandType);
  // Label and icon of the command store's.
  ToolInformation(ModelCore::CommandType commandType, const std::optional<ModelCore::MTTintedIcon>& icon);
  explicit ToolInformation(ModelCore::CommandType commandType);

  const std::optional<ModelCore::CommandType>& CommandType() const { return _commandType; }
  const std::string& ShortcutText() const { return _shortcutText; }
  void SetShortcutText(std::string value) { SetProperty(_shortcutText, std::move(value), "ShortcutText"); }

  // The command's shortcut while single keys trigger hotkeys and a mouse was used last; else empty.
  void UpdateShortcut();

  std::optional<Foundation::ThemedImageConfiguration> GetImageConfig() const override;

  // The classic menus' buttons, a new object each call. A lookup that rejects other values throws
  // std::out_of_range with its parameter and message; the others answer none.
  static std::shared_ptr<ToolInformation> CreateInfoForTool(Overlay::SideMenus::ToolsMenuButtonType type);
  static std::shared_ptr<ToolInformation> GetAddMenuInfo(Overlay::SideMenus::AddMenuButtonType type);
  static std::shared_ptr<ToolInformation> GetTransformMenuInfo(Overlay::SideMenus::TransformMenuButtonType type);
  static std::shared_ptr<ToolInformation> GetMainMenuInfo(Overlay::SideMenus::MainMenuButtonType type);
  static std::shared_ptr<ToolInformation> GetVisualizationMenuInfo(Overlay::SideMenus::VisualizationMenuButtonType type);
  static std::shared_ptr<ToolInformation> GetTopLevelNavigationMenuInfo(Overlay::SideMenus::TopLevelNavigationButtonType type);
  static std::shared_ptr<ToolInformation> GetSBIToolInfo(Overlay::SideMenus::SbiMenuButtonType type);
  static std::shared_ptr<ToolInformation> GetSketchToolInfo(Overlay::SideMenus::SketchMenuButtonType type);
  // The drawing workspace's menus: its selection-based menu and its five sub-menus.
  static std::shared_ptr<ToolInformation> GetDrawingToolInfo(Drawings::Overlay::SideMenus::DrawingSbiMenuButtonType type);
  static std::shared_ptr<ToolInformation> GetDrawingsMenuToolInfo(Drawings::Overlay::SideMenus::ViewsMenuButtonType type);
  static std::shared_ptr<ToolInformation> GetDrawingsMenuToolInfo(Drawings::Overlay::SideMenus::MainMenuButtonType type);
  static std::shared_ptr<ToolInformation> GetDrawingsMenuToolInfo(Drawings::Overlay::SideMenus::TextMenuButtonType type);
  static std::shared_ptr<ToolInformation> GetDrawingsMenuToolInfo(Drawings::Overlay::SideMenus::GeometriesMenuButtonType type);
  static std::shared_ptr<ToolInformation> GetDrawingsMenuToolInfo(Drawings::Overlay::SideMenus::DimensionsMenuButtonType type);

private:
  std::optional<ModelCore::CommandType> _commandType;
  std::string _shortcutText;
  std::optional<Foundation::ThemedImageConfiguration> _image;
};

// A classic confirm menu's button, painted with its own brushes (the names of theme brushes, which
// the view resolves).
class ConfirmMenuToolInformation : public ToolInformation {
public:
  ConfirmMenuToolInformation(std::string text, std::string imageKey, std::string backgroundBrush, std::string foregroundBrush)
      : ToolInformation(std::move(text), std::nullopt),
        BackgroundBrush(std::move(backgroundBrush)),
        ForegroundBrush(std::move(foregroundBrush)) {
    SetImageKey(std::move(imageKey));
  }

  std::string BackgroundBrush;
  std::string ForegroundBrush;
};

// One selectable mode or subtype of a tool.
class ToolModeInformation : public ToolInformationBase {
public:
  ToolModeInformation(std::string text, std::string shortText, std::string imageKey, Foundation::EnumImageType imageType,
                      std::string selectorImageKey, Foundation::EnumImageType selectorImageType,
                      std::shared_ptr<ToolInformation> parentToolInformation);

  const std::shared_ptr<ToolInformation>& ParentToolInformation() const { return _parentToolInformation; }
  const std::string& SelectorImageKey() const { return _selectorImageKey; }
  Foundation::EnumImageType SelectorImageType() const { return _selectorImageType; }

  // None when the mode has no icon.
  std::optional<Foundation::ThemedImageConfiguration> GetModeImageConfig() const;
  std::optional<Foundation::ThemedImageConfiguration> GetSelectorImageConfig() const;

  // The lookups by the mode's enumeration, each a new object. A value outside its table throws
  // std::out_of_range with the lookup's parameter and message; so does an enumeration no lookup
  // knows ("mode", "Unknown mode").
  static std::shared_ptr<ToolModeInformation> GetModeInfo(const Foundation::BoxedEnum& mode);
  // The confirm menus' modes only; none for no mode; another enumeration throws ("toolMode").
  static std::shared_ptr<ToolModeInformation> CreateInfoForToolMode(const std::optional<Foundation::BoxedEnum>& mode);
  static std::string GetText(const Foundation::BoxedEnum& mode) { return GetModeInfo(mode)->Text().value_or(""); }
  static bool ModeHasImage(const Foundation::BoxedEnum& mode) { return !GetModeInfo(mode)->ImageKey().value_or("").empty(); }
  static std::optional<Foundation::ThemedImageConfiguration> GetModeImageConfig(const Foundation::BoxedEnum& mode) {
    return GetModeInfo(mode)->GetModeImageConfig();
  }
  // The title of a group of the enumeration's modes.
  static std::string GetModeTitle(const Foundation::BoxedEnum& mode);
  // The override when given (empty too), else the title of the first mode's enumeration;
  // neither throws std::out_of_range.
  static std::string GetModeTitle(const std::vector<Foundation::BoxedEnum>& modes,
                                  const std::optional<std::string>& titleOverride);

private:
  std::shared_ptr<ToolInformation> _parentToolInformation;
  std::string _selectorImageKey;
  Foundation::EnumImageType _selectorImageType;
};

}  // namespace Korvane::Helpers
