/*
 * Builds the menu of selection tools once and then reshapes it for each new report of offered and
 * active tools. Create runs Construct, which lays out four sections and makes the reusable tool
 * items with their tap behaviour and variants. UpdateSbiMenu stores the report before it refills
 * the tools section, because the helpers that choose an item's text, image and command read the
 * stored report and the recently used modes. UpdateActiveSideToolItem then marks the selected item
 * and its variant. That selection decides whether the next tap starts a tool or opens its
 * variants.
 */
#include "AppLogic/Overlay/NewSideMenu/SbiSideMenuViewModel.h"

#include <array>
#include <utility>

#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "AppLogic/Helpers/SelectionBasedToolsExtensions.h"
#include "AppLogic/Input/CommandContextHelper.h"
#include "AppLogic/Overlay/NewSideMenu/CommandTypeHelper.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuItemDescriptorHelper.h"
#include "ModelCore/ConversionHelpers.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTKorvaAppConfig.h"

namespace Korvane::Overlay::NewSideMenu {

using ModelCore::CommandType;
using ModelCore::ConstructionGeometryToolType;
using ModelCore::FilletChamferToolSubtype;
using ModelCore::OffsetToolMode;
using ModelCore::SelectionBasedToolType;
using Helper = SideMenuItemDescriptorHelper;
using T = SelectionBasedToolType;

namespace {

// The display order of the tools.
constexpr std::array<T, 27> kOrderedToolTypes{
    T::Sketch,   T::Transform, T::Scale,    T::Pattern,     T::Align,       T::Translate,  T::Rotate,
    T::Mirror,   T::FaceOffset, T::FilletChamfer, T::Extrude, T::Shell,     T::Loft,       T::Union,
    T::Subtract, T::Intersect, T::Split,    T::Revolve,     T::Sweep,       T::ReplaceFace, T::EdgeOffset,
    T::Project,  T::CGPlane,   T::CGAxis,   T::Visualization, T::DrawingExport, T::Text,
};

// Pairs a variant's command with the localization key of its short name. The key is a plain
// pointer to a literal, so a table of these can be constexpr, and the text is looked up at each
// use.
struct ShortName {
  CommandType command;
  const char* key;
};
// The construction-geometry variants' short names.
constexpr std::array<ShortName, 12> kConstructionGeometryCommandShortName{{
    {CommandType::CommandType_ToolConGeomAddAxisEdge, "Tools.ConstructionAxis.shortEdge"},
    {CommandType::CommandType_ToolConGeomAddAxisPerpendicularToFace, "Tools.ConstructionAxis.shortPerpFace"},
    {CommandType::CommandType_ToolConGeomAddAxisCylinder, "Tools.ConstructionAxis.throughCylinder"},
    {CommandType::CommandType_ToolConGeomAddAxis2Points, "Tools.ConstructionAxis.short2Point"},
    {CommandType::CommandType_ToolConGeomAddAxis2Planes, "Tools.ConstructionAxis.short2Plane"},
    {CommandType::CommandType_ToolConGeomAddPlanePerpendicularToCurve, "Tools.ConstructionPlane.shortPerpCurve"},
    {CommandType::CommandType_ToolConGeomAddPlanePerpendicularToEdge, "Tools.ConstructionPlane.shortPerpEdge"},
    {CommandType::CommandType_ToolConGeomAddPlaneParallel, "Tools.ConstructionPlane.shortParallel"},
    {CommandType::CommandType_ToolConGeomAddPlaneOffset, "Tools.ConstructionPlane.shortFaceOffset"},
    {CommandType::CommandType_ToolConGeomAddPlaneThroughEdge, "Tools.ConstructionPlane.shortTruEdge"},
    {CommandType::CommandType_ToolConGeomAddPlaneMidplane, "Tools.ConstructionPlane.midplane"},
    {CommandType::CommandType_ToolConGeomAddPlane3Points, "Tools.ConstructionPlane.short3Points"},
}};

// Returns null when there is no app configuration, so each caller pairs it with a default mode,
// for example Uniform for scale or Single for edge offset.
std::shared_ptr<ModelCore::IMTRecentToolModeHandler> RecentModes() {
  auto config = ModelCore::MTKorvaAppConfig::GetInstance();
  return config ? config->GetRecentToolModeHandler() : nullptr;
}

// Fills in only where the command was opened from and leaves the other four arguments empty.
ModelCore::MTCommandContext SideMenuContext() {
  return Input::CommandContextHelper::CreateContext(std::nullopt, std::nullopt, ModelCore::CommandOpenFrom::SideMenu,
                                                    std::nullopt, std::nullopt);
}

std::string Localized(const char* key) { return ModelCore::Localization::LocalizedString(key); }

}  // namespace

// Creation takes two steps because Construct hands out weak_from_this and shared_from_this. Inside
// the constructor no shared_ptr owns the object yet, so the weak pointer would be empty and
// shared_from_this would throw std::bad_weak_ptr.
std::shared_ptr<SbiSideMenuViewModel> SbiSideMenuViewModel::Create(
    std::shared_ptr<ModelCore::IMTCommandStore> commandStore, std::weak_ptr<IOverlayToolHandler> toolHandler,
    std::shared_ptr<ModelCore::IMTSketchStateHandler> sketchStateHandler) {
  std::shared_ptr<SbiSideMenuViewModel> menu(
      new SbiSideMenuViewModel(std::move(commandStore), std::move(toolHandler), std::move(sketchStateHandler)));
  menu->Construct();
  return menu;
}

SbiSideMenuViewModel::SbiSideMenuViewModel(std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                           std::weak_ptr<IOverlayToolHandler> toolHandler,
                                           std::shared_ptr<ModelCore::IMTSketchStateHandler> sketchStateHandler)
    : _commandStore(std::move(commandStore)),
      _toolHandler(std::move(toolHandler)),
      _sketchStateHandler(std::move(sketchStateHandler)) {}

void SbiSideMenuViewModel::Construct() {
  _toolsSection->SetAllowsMoreMenu(true);

  auto search = std::make_shared<SideMenuSectionDescriptor>();
  search->Items()->Append(Helper::WithLabel(Helper::CreateSideMenuItemDescriptor(_commandStore, CommandType::CommandType_ShowCommandSearch),
                                            "Overlay.MenuContent.Search"));
  auto deselect = std::make_shared<SideMenuSectionDescriptor>();
  deselect->Items()->Append(Helper::CreateSideMenuItemDescriptor(_commandStore, CommandType::CommandType_DeselectAll));
  auto remove = Helper::CreateSideMenuItemDescriptor(_commandStore, CommandType::CommandType_Delete);
  // Replaces the name that the command store gave the item.
  remove->SetLabel(Localized("General.delete"));
  _deleteSelection->Items()->Append(std::move(remove));

  // This order fixes the positions that UpdateSbiMenu relies on: search at 0, deselect at 1, tools
  // at 2 and delete at 3. A section added or moved here needs the same change to the indices
  // there.
  Sections().Append(search);
  Sections().Append(deselect);
  Sections().Append(_toolsSection);
  Sections().Append(_deleteSelection);

  // A tool for which no item can be made is left out of the map, so ItemOf answers null for it.
  // The tools section stays empty here; UpdateSbiMenu fills it from these items.
  for (T flag : kOrderedToolTypes)
    if (auto item = CreateDescriptorForToolType(flag)) _descriptors.emplace(flag, std::move(item));
}

// The map is filled once by Construct, so a tool gives the same pointer each time. The tap
// behaviours depend on that, because they compare the selected item with the tapped one by
// identity.
std::shared_ptr<SideMenuItemDescriptor> SbiSideMenuViewModel::ItemOf(SelectionBasedToolType flag) const {
  auto found = _descriptors.find(flag);
  return found == _descriptors.end() ? nullptr : found->second;
}

// Makes a tool's item, or returns null when the tool has no command. The order of steps matters:
// the tap action must be set before a helper wraps it.
std::shared_ptr<SideMenuItemDescriptor> SbiSideMenuViewModel::CreateDescriptorForToolType(SelectionBasedToolType flag) {
  // The tap handlers live inside items that this menu owns, so capturing a shared pointer to the
  // menu would form a cycle and it would not be freed.
  std::weak_ptr<SbiSideMenuViewModel> weak = weak_from_this();
  // Sketch has no command and goes to the sketch state handler instead. It returns before the
  // wrapping below, so its tap acts the same whether or not the item is selected.
  if (flag == T::Sketch) {
    auto item = std::make_shared<SideMenuItemDescriptor>(true);
    item->SetLabel(Localized("Overlay.MainMenu.sketch"));
    item->SetImageConfiguration(Foundation::ThemedImageConfiguration("mainMenu_PenButton", Foundation::EnumImageType::DarkLight));
    item->Click = [weak](SideMenuItemDescriptor&) {
      auto self = weak.lock();
      if (self && self->_sketchStateHandler) self->_sketchStateHandler->OnSketchButtonPressed();
    };
    return item;
  }
  auto command = GetCommandForToolType(flag);
  if (!command) return nullptr;
  std::shared_ptr<SideMenuItemDescriptor> item = Helper::CreateSideMenuItemDescriptor(_commandStore, *command);
  // Replaces the default tap of a command item, which performs the command through the store. Here
  // the tool handler starts the tool instead.
  item->Click = [weak](SideMenuItemDescriptor& tapped) {
    if (auto self = weak.lock()) self->BeginTool(tapped);
  };
  // Children come first because their count picks the wrapper. With variants, a tap on the already
  // selected tool opens or closes the sub-menu; without them such a tap does nothing, as no
  // secondary click is passed.
  PopulateChildItems(*item->Children(), flag);
  const std::shared_ptr<ISectionGroupViewModel> group = shared_from_this();
  if (item->Children()->Count() > 0)
    Helper::AsToolWithSubtypes(item, group, nullptr);
  else
    Helper::AsToolWithoutSubtypes(item, group, nullptr);
  // Sets the texts and the image before the first report arrives, from the menu's initial state.
  UpdateItem(*item, flag);
  return item;
}

// Reads the command from the tag at the time of the tap, since UpdateItem can point a plane or
// axis item at another variant. Without a command tag nothing happens, and with the tool handler
// gone only the breadcrumb is recorded.
void SbiSideMenuViewModel::BeginTool(SideMenuItemDescriptor& item) {
  auto command = item.Tag() ? item.Tag()->As<CommandType>() : std::nullopt;
  if (!command) return;
  Diagnostics::BreadCrumbCollector::Instance()->AddClickBreadCrumb(item.Tag()->GetFullName());
  // A fresh context per tap: it carries the pointer kind in use now.
  if (auto tools = _toolHandler.lock()) tools->ChangeToToolWithCommand(*command, SideMenuContext());
}

// Gives variants to three tools and leaves the list empty for the rest. Each append makes the
// owning item set itself as the child's Parent, which AsToolSubtype uses to find the level to
// return to.
void SbiSideMenuViewModel::PopulateChildItems(SideMenuItems& children, SelectionBasedToolType flag) {
  switch (flag) {
    // These two keep the default command tap, so they go straight to the command store, unlike the
    // items of CreateModeItem.
    case T::Scale:
      children.Append(Helper::WithLabel(Helper::CreateSideMenuItemDescriptor(_commandStore, CommandType::CommandType_ToolScaleUniform),
                                        "Overlay.TransformSubMenu.ScaleMode.uniform"));
      children.Append(Helper::WithLabel(
          Helper::CreateSideMenuItemDescriptor(_commandStore, CommandType::CommandType_ToolScaleNonUniform),
          "Overlay.TransformSubMenu.ScaleMode.nonUniform"));
      break;
    case T::FilletChamfer:
      for (auto [subtype, key] : {std::pair{FilletChamferToolSubtype::Auto, "Overlay.SBIMenu.chamfer.auto"},
                                  std::pair{FilletChamferToolSubtype::TwoDistanceChamfer,
                                            "Overlay.SBIMenu.chamfer.twoDistanceChamfer"}})
        children.Append(CreateModeItem(subtype, CommandTypeHelper::ToCommand(subtype), key));
      break;
    case T::EdgeOffset:
      for (auto [mode, key] : {std::pair{OffsetToolMode::Single, "Overlay.SketchingSubMenu.OffsetType.single"},
                               std::pair{OffsetToolMode::Loop, "Overlay.SketchingSubMenu.OffsetType.loop"}})
        children.Append(CreateModeItem(mode, CommandTypeHelper::ToCommand(mode), key));
      break;
    default:
      break;
  }
}

// Makes a variant item that can switch a running tool. The boxed mode remembers its own enum type,
// so one handler serves both the fillet/chamfer subtypes and the offset modes.
std::shared_ptr<SideMenuItemDescriptor> SbiSideMenuViewModel::CreateModeItem(Foundation::BoxedEnum mode,
                                                                             CommandType command,
                                                                             const std::string& labelKey) {
  std::shared_ptr<SideMenuItemDescriptor> item =
      Helper::WithLabel(Helper::CreateSideMenuItemDescriptor(_commandStore, command), labelKey);
  std::weak_ptr<SbiSideMenuViewModel> weak = weak_from_this();
  item->Click = [weak, mode](SideMenuItemDescriptor& tapped) {
    auto self = weak.lock();
    if (!self) return;
    // A running side tool of this kind switches in place; otherwise the command starts it.
    auto tools = self->_toolHandler.lock();
    bool switched = false;
    // As yields a value just for the enum type that was boxed, so the mode picks its branch. A
    // missing tool handler counts as not switched and falls through to the command.
    if (auto subtype = mode.As<FilletChamferToolSubtype>())
      switched = tools && tools->SetSideToolFilletChamferSubtype(*subtype);
    else if (auto offsetMode = mode.As<OffsetToolMode>())
      switched = tools && tools->SetSideToolOffsetMode(*offsetMode);
    if (switched) {
      // Refreshes the toggled variant and the secondary text at once, without waiting for a
      // report.
      self->UpdateActiveSideToolItem();
      return;
    }
    auto command = tapped.Tag() ? tapped.Tag()->As<CommandType>() : std::nullopt;
    if (command && self->_commandStore) self->_commandStore->PerformActionOfCommand(*command, SideMenuContext());
  };
  // Wraps the handler set above, so a tap first leaves the sub-menu and then switches or starts
  // the variant. Assigning Click after this call would discard the step that leaves the sub-menu.
  return Helper::AsToolSubtype(item, shared_from_this());
}

// Chooses the command an item is made with. Scale, FilletChamfer and EdgeOffset get one fixed
// command whatever mode was used last; the mode shown on the item comes from GetSecondaryCommand.
std::optional<CommandType> SbiSideMenuViewModel::GetCommandForToolType(SelectionBasedToolType flag) const {
  switch (flag) {
    case T::Sketch:
      return std::nullopt;
    case T::Scale:
      return CommandType::CommandType_ToolScaleAuto;
    case T::FilletChamfer:
      return CommandType::CommandType_ToolFilletChamferCycleMode;
    case T::EdgeOffset:
      return CommandType::CommandType_ToolOffsetEdgeAuto;
    // With no plane variant in the stored tools the item begins as the face-offset plane;
    // UpdateItem re-tags it once a report names one. The axis case works the same way with
    // AxisWithEdge.
    case T::CGPlane:
      return ModelCore::ConversionHelpers::CGTypeToCommandType(
          _selectionBasedTools.NonModalCGPlaneToolType.value_or(ConstructionGeometryToolType::PlaneWithFaceOffset));
    case T::CGAxis:
      return ModelCore::ConversionHelpers::CGTypeToCommandType(
          _selectionBasedTools.NonModalCGAxisToolType.value_or(ConstructionGeometryToolType::AxisWithEdge));
    case T::Pattern: {
      auto recent = RecentModes();
      return CommandTypeHelper::ToCommand(recent ? recent->GetRecentPatternMode() : ModelCore::PatternMode::Linear);
    }
    case T::Transform: case T::Translate: case T::Rotate: case T::Mirror: case T::FaceOffset: case T::Extrude:
    case T::Shell: case T::Loft: case T::Union: case T::Subtract: case T::Intersect: case T::Split: case T::Revolve:
    case T::Sweep: case T::ReplaceFace: case T::Project: case T::Visualization: case T::Align: case T::DrawingExport:
    case T::Text:
      return ModelCore::ConversionHelpers::SelectionBasedToolTypeFlagToCommand(flag);
    // A flag not listed gets no command and so no item. A new tool needs a case here as well as a
    // place in kOrderedToolTypes.
    default:
      return std::nullopt;
  }
}

// Names the variant a tool currently stands for, which drives the secondary text, the image and
// the choice of toggled child. On none, UpdateItem leaves the text, image and tag as they are.
std::optional<CommandType> SbiSideMenuViewModel::GetSecondaryCommand(SelectionBasedToolType flag) const {
  auto recent = RecentModes();
  switch (flag) {
    case T::Scale:
      return CommandTypeHelper::ToCommand(recent ? recent->GetRecentScaleMode() : ModelCore::ScaleToolMode::Uniform);
    case T::FilletChamfer:
      return CommandTypeHelper::ToCommand(recent ? recent->GetRecentFilletChamferSubtype() : FilletChamferToolSubtype::Auto);
    case T::Project:
      return CommandTypeHelper::ToCommand(recent ? recent->GetRecentProjectResultType()
                                                 : ModelCore::ProjectToolResultType::ImprintedEdges);
    case T::Pattern:
      return CommandTypeHelper::ToCommand(recent ? recent->GetRecentPatternMode() : ModelCore::PatternMode::Linear);
    // A mode required by the selection beats the remembered one: if Loop is required and Single
    // was used last, the answer is the command for Loop. Single applies when there is neither.
    case T::EdgeOffset:
      return CommandTypeHelper::ToCommand(_selectionBasedTools.RequiredOffsetToolMode.value_or(
          recent ? recent->GetRecentOffsetMode() : OffsetToolMode::Single));
    // There is no default here, unlike in GetCommandForToolType: without a reported plane variant
    // the item keeps what it showed and started before.
    case T::CGPlane:
      if (!_selectionBasedTools.NonModalCGPlaneToolType) return std::nullopt;
      return ModelCore::ConversionHelpers::CGTypeToCommandType(*_selectionBasedTools.NonModalCGPlaneToolType);
    case T::CGAxis:
      if (!_selectionBasedTools.NonModalCGAxisToolType) return std::nullopt;
      return ModelCore::ConversionHelpers::CGTypeToCommandType(*_selectionBasedTools.NonModalCGAxisToolType);
    default:
      return std::nullopt;
  }
}

// Looks at the command first and the tool second. For example, CGAxis with
// CommandType_ToolConGeomAddAxis2Points falls through the switch, passes the flag test and finds
// the key Tools.ConstructionAxis.short2Point in the table.
std::optional<std::string> SbiSideMenuViewModel::GetSecondaryText(SelectionBasedToolType flag, CommandType secondaryCommand) {
  switch (secondaryCommand) {
    case CommandType::CommandType_ToolFilletChamferAuto:
      return Localized("Overlay.SBIMenu.chamfer.auto");
    case CommandType::CommandType_ToolFilletChamferTwoDistanceChamfer:
      return Localized("Overlay.SBIMenu.chamfer.twoDistanceChamfer");
    case CommandType::CommandType_ToolOffset3DEdgeLoop:
      return Localized("Overlay.SketchingSubMenu.OffsetType.loop");
    case CommandType::CommandType_ToolOffset3DEdgeSingle:
      return Localized("Overlay.SketchingSubMenu.OffsetType.single");
    case CommandType::CommandType_ToolScaleUniform:
      return Localized("Overlay.TransformSubMenu.ScaleMode.uniform");
    case CommandType::CommandType_ToolScaleNonUniform:
      return Localized("Overlay.TransformSubMenu.ScaleMode.nonUniform");
    default:
      break;
  }
  // Only the plane and axis tools use the table. For another tool, a command without a case above
  // means no secondary text, and UpdateItem then clears the old one.
  if (flag != T::CGPlane && flag != T::CGAxis) return std::nullopt;
  // A variant outside the table gets no secondary text.
  for (const auto& row : kConstructionGeometryCommandShortName)
    if (row.command == secondaryCommand) return Localized(row.key);
  return std::nullopt;
}

// Asks the store for the variant's icon. A missing store, a missing icon and an empty asset name
// all give none, and UpdateItem sets the result as it is, which leaves the item without an image.
std::optional<Foundation::ThemedImageConfiguration> SbiSideMenuViewModel::GetImageOverride(CommandType command) const {
  auto icon = _commandStore ? _commandStore->GetIconOfCommandType(command) : std::nullopt;
  if (!icon || icon->BaseAssetName.empty()) return std::nullopt;
  return Foundation::IconHelper::ToImageConfiguration(*icon);
}

// Names the tool itself, since the item's first label was the store's name for one particular
// command. None keeps that first label.
std::optional<std::string> SbiSideMenuViewModel::GetLabelOverride(SelectionBasedToolType flag) {
  switch (flag) {
    case T::Scale: return Localized("Overlay.TransformSubMenu.scale");
    case T::FilletChamfer: return Localized("Overlay.SBIMenu.chamfer");
    case T::EdgeOffset: return Localized("Overlay.SBIMenu.edgeOffset");
    case T::Project: return Localized("Overlay.ToolsSubMenu.project");
    case T::CGPlane: return Localized("Overlay.SBIMenu.plane");
    case T::CGAxis: return Localized("Overlay.SBIMenu.axis");
    case T::Pattern: return Localized("Overlay.TransformSubMenu.pattern");
    default: return std::nullopt;
  }
}

// Brings an item in line with the stored report and the recent modes. It reads
// _selectionBasedTools, so a new report must be stored before this is called.
void SbiSideMenuViewModel::UpdateItem(SideMenuItemDescriptor& item, SelectionBasedToolType flag) {
  if (auto command = GetSecondaryCommand(flag)) {
    item.SetSecondaryText(GetSecondaryText(flag, *command));
    item.SetImageConfiguration(GetImageOverride(*command));
    // The tap starts the construction-geometry variant shown.
    if (flag == T::CGPlane || flag == T::CGAxis) item.SetTag(*command);
  }
  if (auto label = GetLabelOverride(flag)) item.SetLabel(std::move(label));
  // SecondaryMainTools is a bit mask. Comparing with flag, instead of testing for non-zero,
  // requires all bits of the flag to be set.
  item.SetForceToMoreMenu((_selectionBasedTools.SecondaryMainTools & flag) == flag);
  // Variants show the tool's shortcut in place of the one they took from their own command when
  // they were made.
  for (const auto& child : *item.Children()) child->SetShortcut(item.Shortcut());
}

void SbiSideMenuViewModel::UpdateSbiMenu(const ModelCore::SelectionBasedTools& selectionBasedTools,
                                         const ModelCore::ActiveTools& activeTools) {
  if (selectionBasedTools == _selectionBasedTools && activeTools == _activeTools) return;
  // Rebuilt also when only the active side tool moves: it shows even when not offered.
  const bool rebuild =
      selectionBasedTools != _selectionBasedTools || activeTools.ActiveSideTool != _activeTools.ActiveSideTool;
  // Stored before the rebuild because UpdateItem and the methods it calls read these members, not
  // the arguments.
  _selectionBasedTools = selectionBasedTools;
  _activeTools = activeTools;
  if (rebuild) {
    // The section is taken out first and put back at index 2 when done, so it is not part of the
    // menu while half filled.
    Sections().Remove(_toolsSection);
    _toolsSection->Items()->Clear();
    for (T flag : kOrderedToolTypes) {
      // An active tool stays although the selection does not offer it: with Extrude active and not
      // offered, it still lands between FilletChamfer and Shell. With no active tool the second
      // comparison is true for each flag, so the offer alone decides.
      if (!Helpers::SelectionBasedToolsExtensions::Contains(selectionBasedTools, flag) && activeTools.ActiveSideTool != flag)
        continue;
      if (auto item = ItemOf(flag)) {
        UpdateItem(*item, flag);
        _toolsSection->Items()->Append(item);
      }
    }
    Sections().InsertAt(2, _toolsSection);
    if (selectionBasedTools.DeleteBehavior == ModelCore::DeleteSelectionBehavior::Delete) {
      // The check avoids inserting the section twice when it is already shown. Index 3 fits
      // because the tools section was put back just before.
      if (!Sections().Contains(_deleteSelection)) Sections().InsertAt(3, _deleteSelection);
    } else {
      Sections().Remove(_deleteSelection);
    }
  }
  // Runs even without a rebuild, so a change elsewhere in the active tools still refreshes the
  // toggles and the active item.
  UpdateActiveSideToolItem();
}

// Sets the marks afresh: the toggles in the tools section are cleared, then the active tool is
// selected. The tap wrappers read this selection, so clearing it makes the next tap on a tool
// start it.
void SbiSideMenuViewModel::UpdateActiveSideToolItem() {
  for (const auto& item : *_toolsSection->Items()) {
    item->SetIsToggled(false);
    for (const auto& child : *item->Children()) child->SetIsToggled(false);
  }
  if (!_activeTools.ActiveSideTool) {
    SetSelectedItem(std::shared_ptr<SideMenuItemDescriptor>{});
    return;
  }
  const T active = *_activeTools.ActiveSideTool;
  auto item = ItemOf(active);
  // Set even when null, so an active tool without an item clears the former selection.
  SetSelectedItem(item);
  if (!item) return;
  if (item->Children()->Count() > 0) {
    // The variant in use is toggled rather than its tool. If the secondary command is
    // CommandType_ToolScaleUniform, the uniform child is toggled and Scale is not; if no child's
    // tag matches, Scale itself is toggled.
    const auto secondary = GetSecondaryCommand(active);
    bool matched = false;
    for (const auto& child : *item->Children()) {
      if (secondary && child->Tag() == Foundation::BoxedEnum(*secondary)) {
        child->SetIsToggled(true);
        matched = true;
      }
    }
    if (!matched) item->SetIsToggled(true);
  }
  // Refreshes the active item also when no rebuild took place, as after a variant was switched in
  // place.
  UpdateItem(*item, active);
}

}  // namespace Korvane::Overlay::NewSideMenu
