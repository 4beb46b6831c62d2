/*
 * Builds the modelling space's main side menu: a search section, then a section with sketch and
 * the add, transform and tools submenus. Construct creates the whole tree once, mostly from
 * command types, and keeps the few items that change later. Each activation then works out the
 * recent pattern command again and reloads four icons from the command store. Two items have click
 * handlers of their own: sketch calls the editor's sketch handler, and visualization navigates to
 * another space.
 */
#include "AppLogic/Overlay/NewSideMenu/ModelSpaceSideMenuContentViewModel.h"

#include <utility>

#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "AppLogic/Input/CommandContextHelper.h"
#include "AppLogic/Overlay/NewSideMenu/CommandTypeHelper.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuItemDescriptorHelper.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTKorvaAppConfig.h"

namespace Korvane::Overlay::NewSideMenu {

using Foundation::EnumImageType;
using Foundation::ThemedImageConfiguration;
using Foundation::UIAutomationTestId;
using ModelCore::CommandType;
using Helper = SideMenuItemDescriptorHelper;

std::shared_ptr<ModelSpaceSideMenuContentViewModel> ModelSpaceSideMenuContentViewModel::Create(
    std::shared_ptr<SpaceNavigation> spaceNavigation, std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
    std::shared_ptr<ModelCore::IMTModelEditor> modelEditor) {
  std::shared_ptr<ModelSpaceSideMenuContentViewModel> content(new ModelSpaceSideMenuContentViewModel(
      std::move(spaceNavigation), std::move(commandStore), std::move(modelEditor)));
  // Construct calls shared_from_this, which throws std::bad_weak_ptr while no shared_ptr owns the
  // object, so this work cannot move into the constructor.
  content->Construct();
  return content;
}

ModelSpaceSideMenuContentViewModel::ModelSpaceSideMenuContentViewModel(
    std::shared_ptr<SpaceNavigation> spaceNavigation, std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
    std::shared_ptr<ModelCore::IMTModelEditor> modelEditor)
    : _spaceNavigation(std::move(spaceNavigation)),
      _commandStore(std::move(commandStore)),
      _modelEditor(std::move(modelEditor)) {}

std::shared_ptr<SideMenuItemDescriptor> ModelSpaceSideMenuContentViewModel::Command(CommandType command,
                                                                                  const char* labelKey) const {
  std::shared_ptr<SideMenuItemDescriptor> item = Helper::CreateSideMenuItemDescriptor(_commandStore, command);
  // Without a label key the item is returned just as the helper made it; a key puts the menu's own
  // wording on it.
  return labelKey ? Helper::WithLabel(item, labelKey) : item;
}

void ModelSpaceSideMenuContentViewModel::Construct() {
  const std::shared_ptr<ISectionGroupViewModel> group = shared_from_this();
  std::weak_ptr<ModelSpaceSideMenuContentViewModel> weak = weak_from_this();
  // Makes an item that stands for no command: label, image and automation id are given by hand,
  // and the caller adds either a click handler or a submenu.
  auto plain = [](const char* labelKey, const char* image, EnumImageType type, UIAutomationTestId id) {
    auto item = std::make_shared<SideMenuItemDescriptor>(true);
    Helper::WithLabel(item, labelKey);
    item->SetImageConfiguration(ThemedImageConfiguration(image, type));
    item->SetAutomationID(id);
    return item;
  };

  auto search = std::make_shared<SideMenuSectionDescriptor>();
  search->Items()->Append(Command(CommandType::CommandType_ShowCommandSearch, "Overlay.MenuContent.Search"));

  _sketchItem = plain("Overlay.MainMenu.sketch", "mainMenu_PenButton", EnumImageType::DarkLight,
                      UIAutomationTestId::MainMenu_SketchButton);
  // The sketch handler is looked up at each tap, not kept. If the menu, the editor or the handler
  // is gone, the tap does nothing.
  _sketchItem->Click = [weak](SideMenuItemDescriptor&) {
    auto self = weak.lock();
    auto sketches = self && self->_modelEditor ? self->_modelEditor->GetSketchStateHandler() : nullptr;
    if (sketches) sketches->OnSketchButtonPressed();
  };

  _addItem = Helper::AsSubMenu(
      plain("Overlay.MainMenu.add", "mainMenu_Add", EnumImageType::BaseOnly, UIAutomationTestId::MainMenu_AddButton), group);
  auto& add = *_addItem->Children();
  add.Append(Command(CommandType::CommandType_ToolConGeomAddAxisEdge, "Overlay.AddSubMenu.constructionAxis"));
  add.Append(Command(CommandType::CommandType_ToolConGeomAddPlaneOffset, "Overlay.AddSubMenu.constructionPlane"));
  add.Append(Command(CommandType::CommandType_ImportImage, "Overlay.AddSubMenu.image"));
  add.Append(Command(CommandType::CommandType_ImportFile, "Overlay.AddSubMenu.file"));

  _transformItem = Helper::AsSubMenu(plain("Overlay.MainMenu.transform", "mainMenu_TransformButton",
                                           EnumImageType::DarkLight, UIAutomationTestId::MainMenu_TransformButton),
                                     group);
  // Scale and pattern are kept as members because UpdateIcons sets their images again; the
  // commands appended directly are not touched after this.
  _scaleItem = Command(CommandType::CommandType_ToolScaleAuto, "Overlay.TransformSubMenu.scale");
  // The pattern entry starts with the mode used last, and UpdateIcons replaces its tag when the
  // menu is activated.
  _patternItem = Command(RecentPatternCommandType(), "Overlay.TransformSubMenu.pattern");
  auto& transform = *_transformItem->Children();
  transform.Append(Command(CommandType::CommandType_ToolMoveRotateAuto));
  transform.Append(_scaleItem);
  transform.Append(Command(CommandType::CommandType_ToolTranslate));
  transform.Append(_patternItem);
  transform.Append(Command(CommandType::CommandType_ToolRotate));
  transform.Append(Command(CommandType::CommandType_ToolAlign));
  transform.Append(Command(CommandType::CommandType_ToolMirror));

  _toolsItem = Helper::AsSubMenu(
      plain("Overlay.MainMenu.tools", "mainMenu_ToolsButton", EnumImageType::DarkLight, UIAutomationTestId::MainMenu_ToolsButton),
      group);
  _filletChamferItem = Command(CommandType::CommandType_ToolFilletChamferCycleMode, "Overlay.SBIMenu.chamfer");
  _offsetItem = Command(CommandType::CommandType_ToolOffsetEdgeAuto, "Overlay.SBIMenu.edgeOffset");
  auto visualization = Command(CommandType::CommandType_ToolVisualization);
  visualization->SetAutomationID(UIAutomationTestId::MainMenu_VisualizationButton);
  // Assigning Click replaces any handler the item already had, so a tap goes to OpenVisualization.
  // The weak capture avoids a cycle, since the menu owns this item through its tools submenu.
  visualization->Click = [weak](SideMenuItemDescriptor& item) {
    if (auto self = weak.lock()) self->OpenVisualization(item);
  };
  auto& tools = *_toolsItem->Children();
  tools.Append(Command(CommandType::CommandType_ToolOffsetFace));
  tools.Append(_filletChamferItem);
  // Append order is the order of the list: these ten follow offset face and fillet/chamfer, and
  // three more come after them, fifteen entries in all.
  for (CommandType command : {CommandType::CommandType_ToolExtrude, CommandType::CommandType_ToolShell,
                              CommandType::CommandType_ToolLoft, CommandType::CommandType_ToolUnion,
                              CommandType::CommandType_ToolSubtract, CommandType::CommandType_ToolIntersect,
                              CommandType::CommandType_ToolSplit, CommandType::CommandType_ToolRevolve,
                              CommandType::CommandType_ToolSweep, CommandType::CommandType_ToolReplaceFace})
    tools.Append(Command(command));
  tools.Append(_offsetItem);
  tools.Append(Command(CommandType::CommandType_ToolProjectCycleMode, "Overlay.ToolsSubMenu.project"));
  tools.Append(visualization);

  auto menus = std::make_shared<SideMenuSectionDescriptor>();
  // Only this section allows the more menu; the search section is left at its default.
  menus->SetAllowsMoreMenu(true);
  for (const auto& item : {_sketchItem, _addItem, _transformItem, _toolsItem}) menus->Items()->Append(item);

  Sections().Append(search);
  Sections().Append(menus);
}

// Another pattern mode may have been used since the last activation, so the icons are refreshed
// each time. Construct does not load them through UpdateIcons itself.
void ModelSpaceSideMenuContentViewModel::Activated() {
  SideMenuSectionGroupViewModel::Activated();
  UpdateIcons();
}

void ModelSpaceSideMenuContentViewModel::UpdateIcons() {
  // The tag must change before the loop, which reads each item's command from it; otherwise the
  // pattern entry would get the icon of the previous mode.
  _patternItem->SetTag(RecentPatternCommandType());
  for (const auto& item : {_patternItem, _scaleItem, _offsetItem, _filletChamferItem}) {
    auto command = item->Tag() ? item->Tag()->As<CommandType>() : std::nullopt;
    auto icon = command && _commandStore ? _commandStore->GetIconOfCommandType(*command) : std::nullopt;
    // An image is set only when the tag holds a command, the store exists and its icon names an
    // asset. In every other case nullopt clears the image, so an old icon cannot stay behind.
    item->SetImageConfiguration(icon && !icon->BaseAssetName.empty()
                                    ? std::optional(Foundation::IconHelper::ToImageConfiguration(*icon))
                                    : std::nullopt);
  }
}

void ModelSpaceSideMenuContentViewModel::OpenVisualization(SideMenuItemDescriptor& visualizationItem) {
  // The click is recorded before the navigation check, so it leaves a breadcrumb even when there
  // is no navigation to carry it out. An item without a tag is not recorded.
  if (visualizationItem.Tag()) Diagnostics::BreadCrumbCollector::Instance()->AddClickBreadCrumb(visualizationItem.Tag()->GetFullName());
  if (!_spaceNavigation) return;
  // The context carries just one fact, that the side menu opened the space; the other four
  // arguments are left empty.
  _spaceNavigation->NavigateTo(Space::Visualization,
                               Input::CommandContextHelper::CreateContext(std::nullopt, std::nullopt,
                                                                          ModelCore::CommandOpenFrom::SideMenu,
                                                                          std::nullopt, std::nullopt));
}

// Turns the pattern mode used last into its command. If the config or its handler is null, the
// mode falls back to Linear, so callers always get a command for some mode.
CommandType ModelSpaceSideMenuContentViewModel::RecentPatternCommandType() {
  auto config = ModelCore::MTKorvaAppConfig::GetInstance();
  auto recent = config ? config->GetRecentToolModeHandler() : nullptr;
  return CommandTypeHelper::ToCommand(recent ? recent->GetRecentPatternMode() : ModelCore::PatternMode::Linear);
}

}  // namespace Korvane::Overlay::NewSideMenu
