/*
 * Builds the side menu shown while sketching and keeps it in step with the running tool, the
 * sketch pen, the selection and the input device. Construct subscribes to the sources, makes the
 * items and their sub-menus, fills the sections and then runs the same handlers that later events
 * run, so the first state and later ones share one path. Tool and pen changes end in UpdateItems,
 * which turns the running tool into a main and a sub command and finds the matching item by its
 * Tag. Tags thus decide both what a tap performs and what is shown as selected, and must stay in
 * line with those commands.
 */
#include "AppLogic/Overlay/NewSideMenu/SketchSideMenuContentViewModel.h"

#include <utility>
#include <vector>

#include "AppLogic/Input/CommandContextHelper.h"
#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "AppLogic/Overlay/NewSideMenu/CommandTypeHelper.h"
#include "AppLogic/Overlay/NewSideMenu/SideMenuItemDescriptorHelper.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "ModelCore/ConversionHelpers.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTSketchPenUI.h"

namespace Korvane::Overlay::NewSideMenu {

using Foundation::EnumImageType;
using Foundation::ThemedImageConfiguration;
using Foundation::UIAutomationTestId;
using ModelCore::CommandType;
using ModelCore::ConversionHelpers;
using ModelCore::InputType;
using ModelCore::MultiOptionSketchPenType;
using ModelCore::OffsetToolMode;
using ModelCore::PatternMode;
using ModelCore::SketchPen;
using Helper = SideMenuItemDescriptorHelper;
using Item = SketchSideMenuContentViewModel::Item;

namespace {

// The pens of the pencil curve item, in the order of its sub-menu.
constexpr SketchPen kPencilInputPens[] = {SketchPen::CurveAutomaticPen, SketchPen::CurveLinePen, SketchPen::CurveArcPen};

// Tells whether a pen belongs to the pencil curve item, whose command follows the pen last used
// among these.
bool IsPencilInputPen(SketchPen pen) {
  for (SketchPen p : kPencilInputPens)
    if (p == pen) return true;
  return false;
}

// Empty for an item without a tag, so callers must check that they have a command to compare
// before they compare.
std::optional<CommandType> CommandOf(const SideMenuItemDescriptor& item) {
  return item.Tag() ? item.Tag()->As<CommandType>() : std::nullopt;
}

}  // namespace

// Construction takes two steps because Construct calls shared_from_this and weak_from_this, which
// work only once a shared_ptr owns the object. Doing that work in the constructor would throw.
std::shared_ptr<SketchSideMenuContentViewModel> SketchSideMenuContentViewModel::Create(
    std::shared_ptr<ModelCore::IMTCommandStore> commandStore, std::shared_ptr<IOverlayToolHandler> toolHandler,
    std::shared_ptr<ModelCore::IMTModelEditor> modelEditor) {
  std::shared_ptr<SketchSideMenuContentViewModel> content(
      new SketchSideMenuContentViewModel(std::move(commandStore), std::move(toolHandler), std::move(modelEditor)));
  content->Construct();
  return content;
}

SketchSideMenuContentViewModel::SketchSideMenuContentViewModel(std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                                               std::shared_ptr<IOverlayToolHandler> toolHandler,
                                                               std::shared_ptr<ModelCore::IMTModelEditor> modelEditor)
    : _commandStore(std::move(commandStore)), _toolHandler(toolHandler), _modelEditor(std::move(modelEditor)) {}

// The secondary click holds the view model weakly: the view model owns the item, so a strong
// capture would form a cycle and neither would be freed.
Item SketchSideMenuContentViewModel::ToolWithSubtypes(CommandType command, std::optional<CommandType> shortcut) {
  std::weak_ptr<SketchSideMenuContentViewModel> weak = weak_from_this();
  return Helper::AsToolWithSubtypes(Helper::CreateSideMenuItemDescriptor(_commandStore, command, shortcut), shared_from_this(),
                                    [weak] {
                                      if (auto self = weak.lock()) self->DropPenOrDismissTool();
                                    });
}

Item SketchSideMenuContentViewModel::ToolWithoutSubtypes(CommandType command, std::optional<CommandType> shortcut) {
  std::weak_ptr<SketchSideMenuContentViewModel> weak = weak_from_this();
  return Helper::AsToolWithoutSubtypes(Helper::CreateSideMenuItemDescriptor(_commandStore, command, shortcut),
                                       shared_from_this(), [weak] {
                                         if (auto self = weak.lock()) self->DropPenOrDismissTool();
                                       });
}

// The tap performs the pen's own command while the shortcut comes from its auto command. The label
// is the pen's name among its sub-menu options, or its plain name when it has none.
Item SketchSideMenuContentViewModel::PenItem(SketchPen pen) {
  Item item = Helper::CreateSideMenuItemDescriptor(_commandStore, ConversionHelpers::SketchPenToCommandType(pen),
                                                   ConversionHelpers::SketchPenToAutoCommandType(pen));
  const std::string multiOptionName = ModelCore::MTSketchPenUI::GetLocalizedSketchPenMultiOptionName(pen);
  return Helper::WithLabel(item, multiOptionName.empty() ? GetSecondaryTextFor(pen) : multiOptionName);
}

Item SketchSideMenuContentViewModel::Subtype(Item item) { return Helper::AsToolSubtype(std::move(item), shared_from_this()); }

// Both offset modes show the same shortcut, that of the general offset command, since no shortcut
// is tied to a single mode here.
Item SketchSideMenuContentViewModel::OffsetModeItem(OffsetToolMode mode, const char* labelKey) {
  const CommandType command = CommandTypeHelper::ToSketchCommand(mode);
  Item item = Helper::WithLabel(
      Helper::CreateSideMenuItemDescriptor(_commandStore, command, CommandType::CommandType_ToolOffsetEdgeAuto), labelKey);
  std::weak_ptr<SketchSideMenuContentViewModel> weak = weak_from_this();
  // Replaces the tap that would perform the command outright, so that a tool already running can
  // switch its mode first. Mode and command are copied into the handler, which outlives this call.
  item->Click = [weak, mode, command](SideMenuItemDescriptor&) {
    if (auto self = weak.lock()) self->OnOffsetModeTapped(mode, command);
  };
  return Subtype(item);
}

// Works like OffsetModeItem but shows no shortcut.
Item SketchSideMenuContentViewModel::PatternModeItem(PatternMode mode, const char* labelKey) {
  const CommandType command = CommandTypeHelper::ToSketchCommand(mode);
  Item item = Helper::WithLabel(Helper::CreateSideMenuItemDescriptorWithoutShortcut(_commandStore, command), labelKey);
  std::weak_ptr<SketchSideMenuContentViewModel> weak = weak_from_this();
  item->Click = [weak, mode, command](SideMenuItemDescriptor&) {
    if (auto self = weak.lock()) self->OnPatternModeTapped(mode, command);
  };
  return Subtype(item);
}

// The order matters: the handlers use the items without null checks, so the items, their children
// and the sections must exist before the first handler is called at the end.
void SketchSideMenuContentViewModel::Construct() {
  _commandContext = Input::CommandContextHelper::CreateContext(std::nullopt, std::nullopt, ModelCore::CommandOpenFrom::SideMenu,
                                                               std::nullopt, std::nullopt);
  // One weak pointer serves the callbacks below. A strong one would keep the view model alive
  // through subscriptions that it holds itself.
  std::weak_ptr<SketchSideMenuContentViewModel> weak = weak_from_this();
  // The tool handler is held weakly and locked at each use. If it is already gone, the menu is
  // still built but doesn't follow tool or pen changes.
  if (auto tools = _toolHandler.lock()) {
    _toolChanged = tools->ToolChanged.Subscribe([weak] {
      if (auto self = weak.lock()) self->OnToolChanged();
    });
    _penChanged = tools->MainToolSketchPenChanged.Subscribe([weak](std::optional<SketchPen> pen) {
      if (auto self = weak.lock()) self->OnSketchPenChanged(pen);
    });
  }
  // Each of these handlers may be null. Without the pen handler the recent pens aren't shown, and
  // without the state handler no plane name arrives.
  auto config = ModelCore::MTKorvaAppConfig::GetInstance();
  _sketchPenHandler = config ? config->GetSketchPenHandler() : nullptr;
  _sketchStateHandler = _modelEditor ? _modelEditor->GetSketchStateHandler() : nullptr;
  _pointerTypeChanged = Input::KeyboardAndPointerInputDetector::Instance().PointerTypeChanged.Subscribe(
      [weak](InputType inputType, bool) {
        if (auto self = weak.lock()) self->OnPointerTypeChanged(inputType);
      });
  if (_modelEditor)
    _hasSelectionChanged = _modelEditor->HasSelectionChanged.Subscribe([weak](bool hasSelection, bool, bool) {
      if (auto self = weak.lock()) self->OnHasSelectionChanged(hasSelection);
    });
  if (_sketchStateHandler)
    _planeNameChanged = _sketchStateHandler->ActiveSketchPlaneNameChanged.Subscribe([weak](const std::string& name) {
      if (auto self = weak.lock()) self->OnActiveSketchPlaneNameChanged(name);
    });

  _mouseLineItem = PenItem(SketchPen::CurveLinePen);
  Helper::AsToolWithoutSubtypes(_mouseLineItem, shared_from_this(), [weak] {
    if (auto self = weak.lock()) self->DropPenOrDismissTool();
  });
  _mouseLineItem->SetAutomationID(UIAutomationTestId::SketchMenu_LineCurveButton);
  _mouseArcItem = ToolWithoutSubtypes(CommandType::CommandType_SketchPenArcAuto);
  _mouseArcItem->SetAutomationID(UIAutomationTestId::SketchMenu_LineCurveButton);
  // Built here but not put into the section below; OnPointerTypeChanged inserts it when the input
  // is not a mouse.
  _pencilCurveItem =
      Helper::WithLabel(ToolWithSubtypes(CommandType::CommandType_SketchPenCurveAutomatic), "Overlay.SketchingSubMenu.curve");
  _pencilCurveItem->SetAutomationID(UIAutomationTestId::SketchMenu_LineCurveButton);
  _splineItem =
      Helper::WithLabel(ToolWithSubtypes(CommandType::CommandType_SketchPenSplineAuto), "Overlay.SketchingSubMenu.splinePen");
  _splineItem->SetAutomationID(UIAutomationTestId::SketchMenu_SplineButton);
  _rectangleItem =
      Helper::WithLabel(ToolWithSubtypes(CommandType::CommandType_SketchPenRectangleAuto), "Overlay.SketchingSubMenu.rectangle");
  _rectangleItem->SetAutomationID(UIAutomationTestId::SketchMenu_RectangleButton);
  // For pens without a sub-menu. The outer lambda captures by reference and is used only during
  // this call, while the click handler inside copies the weak pointer and so can outlive it.
  auto plainPen = [&](SketchPen pen, UIAutomationTestId id) {
    Item item = PenItem(pen);
    Helper::AsToolWithoutSubtypes(item, shared_from_this(), [weak] {
      if (auto self = weak.lock()) self->DropPenOrDismissTool();
    });
    item->SetAutomationID(id);
    return item;
  };
  _circleItem = plainPen(SketchPen::CirclePen, UIAutomationTestId::SketchMenu_CircleButton);
  _ellipseItem = plainPen(SketchPen::EllipsePen, UIAutomationTestId::SketchMenu_EllipseButton);
  _polygonItem =
      Helper::WithLabel(ToolWithSubtypes(CommandType::CommandType_SketchPenPolygonAuto), "Overlay.SketchingSubMenu.polygon");
  _polygonItem->SetAutomationID(UIAutomationTestId::SketchMenu_PolygonButton);
  // The tag is the auto command that UpdateItems names as main for a running offset tool, so this
  // item matches in either mode. The mode shows only in the icon, the second line and the toggled
  // child.
  _offsetItem = Helper::WithLabel(
      ToolWithSubtypes(CommandType::CommandType_ToolOffsetSketchEdgeAuto, CommandType::CommandType_ToolOffsetEdgeAuto),
      "Overlay.SketchingSubMenu.offset");
  _offsetItem->SetAutomationID(UIAutomationTestId::SketchMenu_OffsetButton);
  // Needs no member: UpdateItems reaches it through the section and recognises it by its tag when
  // the Transform tool runs.
  Item moveRotate = ToolWithoutSubtypes(CommandType::CommandType_ToolMoveRotateSketch, CommandType::CommandType_ToolMoveRotateAuto);
  moveRotate->SetImageConfiguration(ThemedImageConfiguration("sketchMenu_moveRotate", EnumImageType::AccentBase));
  moveRotate->SetAutomationID(UIAutomationTestId::SketchMenu_TransformButton);
  // Unlike the offset item, this one is tagged with the command of one particular mode, the recent
  // one, which OnToolChanged keeps up to date.
  _patternItem = Helper::WithLabel(ToolWithSubtypes(RecentPatternCommandType()), "Overlay.SketchingSubMenu.pattern");
  _patternItem->SetAutomationID(UIAutomationTestId::SketchMenu_PatternButton);
  Item text = Helper::WithLabel(ToolWithoutSubtypes(CommandType::CommandType_ToolText), "Overlay.AddSubMenu.text");

  // Kept as a member because OnPointerTypeChanged swaps its first items and UpdateItems walks it.
  // It is the one section here that lets its overflow move into a More menu.
  _sketchingSection = std::make_shared<SideMenuSectionDescriptor>();
  _sketchingSection->SetAllowsMoreMenu(true);
  auto& sketching = *_sketchingSection->Items();
  // Both mouse items go in for now; the call to OnPointerTypeChanged at the end takes them out and
  // puts back those that suit the device.
  for (const Item& item : {_mouseLineItem, _mouseArcItem, _splineItem, _rectangleItem, _circleItem, _ellipseItem,
                           _polygonItem, _offsetItem, moveRotate, _patternItem, text})
    sketching.Append(item);
  // The preference is read once, while the menu is built, so a later change takes effect only in a
  // newly created view model.
  if (Preferences::UserPreferences::DesignHistoryEnabled())
    sketching.Append(
        ToolWithoutSubtypes(CommandType::CommandType_ToolProjectSketchMode, CommandType::CommandType_ToolProjectSketchAuto));

  // Stands in a section of its own, outside the list that UpdateItems walks, and is therefore
  // updated there by a separate call.
  _trimItem = ToolWithoutSubtypes(CommandType::CommandType_ToolTrim);
  _trimItem->SetAutomationID(UIAutomationTestId::SketchMenu_TrimButton);

  auto children = [&](const Item& parent, std::initializer_list<Item> items) {
    for (const Item& child : items) parent->Children()->Append(child);
  };
  children(_splineItem, {Subtype(PenItem(SketchPen::SplineControlPen)), Subtype(PenItem(SketchPen::SplineFitPen))});
  // Kept as a member because its tag changes with the input device; the other rectangle children
  // keep theirs.
  _rectangleThreePointItem = Subtype(PenItem(SketchPen::RectangleThreePointsDirectPen));
  children(_rectangleItem, {Subtype(PenItem(SketchPen::RectangleCenterPen)), Subtype(PenItem(SketchPen::RectangleDiagonalPen)),
                            _rectangleThreePointItem});
  children(_polygonItem, {Subtype(PenItem(SketchPen::PolygonTrianglePen)), Subtype(PenItem(SketchPen::PolygonPentagonPen)),
                          Subtype(PenItem(SketchPen::PolygonHexagonPen)), Subtype(PenItem(SketchPen::PolygonOctagonPen))});
  children(_offsetItem, {OffsetModeItem(OffsetToolMode::Single, "Overlay.SketchingSubMenu.OffsetType.single"),
                         OffsetModeItem(OffsetToolMode::Loop, "Overlay.SketchingSubMenu.OffsetType.loop")});
  children(_patternItem, {PatternModeItem(PatternMode::Linear, "Overlay.TransformSubMenu.PatternMode.linear"),
                          PatternModeItem(PatternMode::Circular, "Overlay.TransformSubMenu.PatternMode.circular")});
  // The sub-menu order comes from kPencilInputPens, so a pen added there gets a child here and
  // also counts for IsPencilInputPen.
  for (SketchPen pen : kPencilInputPens) _pencilCurveItem->Children()->Append(Subtype(PenItem(pen)));

  _exitSketchingItem = Helper::CreateSideMenuItemDescriptor(_commandStore, CommandType::CommandType_ExitSketching);
  _exitSketchingItem->SetAutomationID(UIAutomationTestId::SketchMenu_CloseButton);
  _deleteItem = Helper::WithLabel(Helper::CreateSideMenuItemDescriptor(_commandStore, CommandType::CommandType_Delete),
                                  "General.delete");
  _deleteItem->SetAutomationID(UIAutomationTestId::SketchMenu_DeleteButton);
  // Must follow the creation of the exit item, which the callback writes to. The weak pointer
  // covers an answer that comes after the view model is gone.
  if (_sketchStateHandler)
    _sketchStateHandler->GetActiveSketchPlaneName([weak](const std::string& name) {
      if (auto self = weak.lock()) self->OnActiveSketchPlaneNameChanged(name);
    });

  auto section = [](std::initializer_list<Item> items) {
    auto made = std::make_shared<SideMenuSectionDescriptor>();
    for (const Item& item : items) made->Items()->Append(item);
    return made;
  };
  Sections().Append(section({Helper::WithLabel(Helper::CreateSideMenuItemDescriptor(_commandStore, CommandType::CommandType_ShowCommandSearch),
                                               "Overlay.MenuContent.Search")}));
  Sections().Append(section({_exitSketchingItem}));
  Sections().Append(_sketchingSection);
  Sections().Append(section({_trimItem}));
  Sections().Append(section({_deleteItem}));

  // These need the children in place, because UpdateSecondaryText ignores an item without any.
  // Pattern and offset get the same treatment from OnToolChanged just below.
  UpdateRecent(_splineItem, MultiOptionSketchPenType::Spline);
  UpdateRecent(_rectangleItem, MultiOptionSketchPenType::Rectangle);
  UpdateRecent(_polygonItem, MultiOptionSketchPenType::Polygon);
  OnToolChanged();
  // Subscribing reports only later changes, so the current device is asked for here. Anything but
  // a mouse starts out as a pencil.
  OnPointerTypeChanged(Input::KeyboardAndPointerInputDetector::Instance().WasLastInputDeviceMouse() ? InputType::Mouse
                                                                                                   : InputType::Pencil);
  if (_modelEditor)
    _modelEditor->GetHasSelection([weak](bool hasSelection) {
      if (auto self = weak.lock()) self->OnHasSelectionChanged(hasSelection);
    });
}

// Ends the five subscriptions and leaves the items as they are: their taps don't depend on them,
// and the menu merely stops following outside changes.
void SketchSideMenuContentViewModel::Dispose() {
  _toolChanged.Reset();
  _pointerTypeChanged.Reset();
  _hasSelectionChanged.Reset();
  _penChanged.Reset();
  _planeNameChanged.Reset();
}

// One item serves both commands. A tap performs whatever the tag holds at that moment, so tag and
// label must change together, or the item would name one action and do the other.
void SketchSideMenuContentViewModel::SetIsDeleteConstraintsEnabled(bool value) {
  if (value == _isDeleteConstraintsEnabled) return;
  _isDeleteConstraintsEnabled = value;
  _deleteItem->SetTag(value ? CommandType::CommandType_DeleteConstraints : CommandType::CommandType_Delete);
  _deleteItem->SetLabel(ModelCore::Localization::LocalizedString(value ? "Overlay.SketchingSubMenu.deleteConstraints"
                                                                       : "General.delete"));
}

namespace {

// Null when either the configuration or its handler is missing. Callers then fall back to a fixed
// mode: linear for patterns, single for offsets.
std::shared_ptr<ModelCore::IMTRecentToolModeHandler> RecentModes() {
  auto config = ModelCore::MTKorvaAppConfig::GetInstance();
  return config ? config->GetRecentToolModeHandler() : nullptr;
}

}  // namespace

// Any recent mode other than Linear counts as circular, so a newly added mode would need a case of
// its own here.
CommandType SketchSideMenuContentViewModel::RecentPatternCommandType() {
  auto modes = RecentModes();
  return (modes ? modes->GetRecentPatternMode() : PatternMode::Linear) == PatternMode::Linear
             ? CommandType::CommandType_ToolSketchPatternLinear
             : CommandType::CommandType_ToolSketchPatternCircular;
}

// Only Loop gives the loop command; every other mode, like a missing handler, gives the single
// one.
CommandType SketchSideMenuContentViewModel::RecentOffsetCommandType() {
  auto modes = RecentModes();
  return (modes ? modes->GetRecentOffsetMode() : OffsetToolMode::Single) == OffsetToolMode::Loop
             ? CommandType::CommandType_ToolOffsetSketchEdgeLoop
             : CommandType::CommandType_ToolOffsetSketchEdgeSingle;
}

// Only the four offset and pattern mode commands have a text. Any other command gives none, and
// UpdateSecondaryText then sets the item's second line to none.
std::optional<std::string> SketchSideMenuContentViewModel::GetSecondaryTextFor(std::optional<CommandType> command) {
  if (!command) return std::nullopt;
  switch (*command) {
    case CommandType::CommandType_ToolOffsetSketchEdgeSingle:
      return ModelCore::Localization::LocalizedString("Overlay.SketchingSubMenu.OffsetType.single");
    case CommandType::CommandType_ToolOffsetSketchEdgeLoop:
      return ModelCore::Localization::LocalizedString("Overlay.SketchingSubMenu.OffsetType.loop");
    case CommandType::CommandType_ToolSketchPatternLinear:
      return ModelCore::Localization::LocalizedString("Overlay.TransformSubMenu.PatternMode.linear");
    case CommandType::CommandType_ToolSketchPatternCircular:
      return ModelCore::Localization::LocalizedString("Overlay.TransformSubMenu.PatternMode.circular");
    default: return std::nullopt;
  }
}

// Only a mouse selects the pointer names; touch and keyboard share the pencil ones.
std::string SketchSideMenuContentViewModel::GetSecondaryTextFor(SketchPen pen) {
  const bool mouse = Input::KeyboardAndPointerInputDetector::Instance().LastUsedPointerType() == InputType::Mouse;
  return ModelCore::MTSketchPenUI::GetLocalizedSketchPenName(
      pen, mouse ? ModelCore::SketchPenInputDeviceVariant::Pointer : ModelCore::SketchPenInputDeviceVariant::PencilOrShared);
}

// Gives none when there is no command, no store, or no icon with an asset name. Callers pass that
// result on, so the item's previous icon is replaced by none rather than kept.
std::optional<ThemedImageConfiguration> SketchSideMenuContentViewModel::GetImageConfigurationFor(
    std::optional<CommandType> command) const {
  if (!command || !_commandStore) return std::nullopt;
  const auto icon = _commandStore->GetIconOfCommandType(*command);
  if (!icon || icon->BaseAssetName.empty()) return std::nullopt;
  return Foundation::IconHelper::ToImageConfiguration(*icon);
}

void SketchSideMenuContentViewModel::OnActiveSketchPlaneNameChanged(const std::string& name) {
  // No plane yet: no second line rather than an empty one.
  _exitSketchingItem->SetSecondaryText(name.empty() ? std::nullopt : std::optional(name));
}

void SketchSideMenuContentViewModel::OnHasSelectionChanged(bool hasSelection) { _deleteItem->SetIsEnabled(hasSelection); }

// Pencil, touch and keyboard draw like a pencil; the mouse gets line and arc of their own and
// the direct three-point shapes.
void SketchSideMenuContentViewModel::OnPointerTypeChanged(InputType inputType) {
  const bool mouse = inputType == InputType::Mouse;
  // The tag decides both what the tap starts and whether UpdateSubItem toggles this child, so it
  // has to name the variant that suits the device.
  _rectangleThreePointItem->SetTag(mouse ? CommandType::CommandType_SketchPenRectangleThreePointsDirect
                                         : CommandType::CommandType_SketchPenRectangleThreePointsFitting);
  _ellipseItem->SetTag(mouse ? CommandType::CommandType_SketchPenEllipseThreePoints : CommandType::CommandType_SketchPenEllipse);
  _ellipseItem->SetAutomationID(mouse ? UIAutomationTestId::SketchMenu_EllipseThreePointsButton
                                      : UIAutomationTestId::SketchMenu_EllipseButton);
  auto& sketching = *_sketchingSection->Items();
  // All three are removed before any is inserted, so a repeated event of the same type adds no
  // duplicates. Some may not be in the section at that moment: on the first call the curve item
  // has not been added yet.
  for (const Item& item : {_pencilCurveItem, _mouseLineItem, _mouseArcItem}) sketching.Remove(item);
  if (mouse) {
    // The line goes to index 0 and the arc to 1, pushing the spline to 2. For a pencil the single
    // curve item takes index 0 and the spline follows at 1.
    sketching.InsertAt(0, _mouseLineItem);
    sketching.InsertAt(1, _mouseArcItem);
  } else {
    sketching.InsertAt(0, _pencilCurveItem);
  }
}

// Also called directly by the mode taps. The recent modes are written first and UpdateItems runs
// last, so a running tool's own mode overrides the recent one on its item.
void SketchSideMenuContentViewModel::OnToolChanged() {
  const CommandType pattern = RecentPatternCommandType();
  // Must come before UpdateItems, which reads this tag back as the main command of a running
  // pattern tool.
  _patternItem->SetTag(pattern);
  UpdateRecent(_patternItem, pattern);
  UpdateRecent(_offsetItem, RecentOffsetCommandType());
  auto tools = _toolHandler.lock();
  OnSketchPenChanged(tools ? tools->MainToolSketchPen() : std::nullopt);
}

void SketchSideMenuContentViewModel::OnSketchPenChanged(std::optional<SketchPen> pen) {
  // For the arc pen the tag becomes that pen's auto command, the same value UpdateItems computes
  // as main, so the curve item is found. With another pen, or none, the tag stays at the last
  // curve pen, and a tap starts that one again.
  if (pen && IsPencilInputPen(*pen)) _pencilCurveItem->SetTag(ConversionHelpers::SketchPenToAutoCommandType(*pen));
  UpdateItems();
}

// Reduces the tool's state to two commands: main picks the item to select, sub picks its icon,
// second line and toggled child. A tool with no modes sets main only, and None or Other set
// neither, which leaves the selection as it was.
void SketchSideMenuContentViewModel::UpdateItems() {
  auto tools = _toolHandler.lock();
  const SketchMenuTool tool = tools ? tools->MainSketchMenuTool() : SketchMenuTool::None;
  const std::optional<SketchPen> currentPen = tools ? tools->MainToolSketchPen() : std::nullopt;
  std::optional<CommandType> main, sub;
  // Any value but None means the handler was locked above, which is why the cases may use it
  // without another check.
  switch (tool) {
    case SketchMenuTool::Default:
      if (currentPen) {
        main = ConversionHelpers::SketchPenToAutoCommandType(*currentPen);
        sub = ConversionHelpers::SketchPenToCommandType(*currentPen);
      }
      break;
    case SketchMenuTool::Offset:
      main = CommandType::CommandType_ToolOffsetSketchEdgeAuto;
      sub = tools->MainToolOffsetMode() == OffsetToolMode::Loop ? CommandType::CommandType_ToolOffsetSketchEdgeLoop
                                                                 : CommandType::CommandType_ToolOffsetSketchEdgeSingle;
      break;
    case SketchMenuTool::Pattern:
      // The main command is the item's own tag, so the item matches whichever mode is recent. The
      // sub command comes from the running tool instead and may differ from the tag.
      main = CommandOf(*_patternItem);
      sub = tools->MainToolPatternMode() == PatternMode::Circular ? CommandType::CommandType_ToolSketchPatternCircular
                                                                   : CommandType::CommandType_ToolSketchPatternLinear;
      break;
    case SketchMenuTool::Trim: main = CommandType::CommandType_ToolTrim; break;
    case SketchMenuTool::Transform: main = CommandType::CommandType_ToolMoveRotateSketch; break;
    case SketchMenuTool::Project: main = CommandType::CommandType_ToolProjectSketchMode; break;
    case SketchMenuTool::None:
    case SketchMenuTool::Other: break;
  }
  // A copy: an update may not change the section, but a selection's handlers might.
  const std::vector<Item> items(_sketchingSection->Items()->begin(), _sketchingSection->Items()->end());
  for (const Item& item : items) UpdateItem(item, currentPen, main, sub);
  UpdateItem(_trimItem, currentPen, main, sub);
  // Holds only for the default tool without a pen, where nothing is being drawn. The opened item
  // is cleared separately because SetSelectedItem changes it only when given an item.
  if (!sub && tool == SketchMenuTool::Default) {
    SetSelectedItem(nullptr);
    SetOpenedItem(nullptr);
  }
}

void SketchSideMenuContentViewModel::UpdateItem(const Item& item, std::optional<SketchPen> currentPen,
                                                std::optional<CommandType> mainCommand,
                                                std::optional<CommandType> subCommand) {
  // The first test is needed because an item without a tag also yields an empty command; two empty
  // values compare equal, and such an item would be selected when no tool matches.
  if (!mainCommand || CommandOf(*item) != mainCommand) return;
  // When the selection really changes, this also sets the opened item to the item's parent, so a
  // sub-menu left open for another tool doesn't stay open.
  SetSelectedItem(item);
  // Without a sub command the item keeps its icon; passing the empty value on would replace it
  // with none.
  if (subCommand) item->SetImageConfiguration(GetImageConfigurationFor(subCommand));
  UpdateSecondaryText(item, currentPen, subCommand);
  UpdateSubItem(item, subCommand);
}

// Shows a recent mode on its item without selecting it. No pen is passed, so the second line comes
// from the command's text.
void SketchSideMenuContentViewModel::UpdateRecent(const Item& item, CommandType command) {
  item->SetImageConfiguration(GetImageConfigurationFor(command));
  UpdateSecondaryText(item, std::nullopt, command);
}

// The pen counterpart: it looks up the last pen used of one kind, such as the recent polygon, and
// shows that pen's icon and option name. Without a pen handler the item stays as built.
void SketchSideMenuContentViewModel::UpdateRecent(const Item& item, MultiOptionSketchPenType penType) {
  if (!_sketchPenHandler) return;
  const SketchPen pen = _sketchPenHandler->GetRecentMultiOptionPen(penType);
  const CommandType command = ConversionHelpers::SketchPenToCommandType(pen);
  item->SetImageConfiguration(GetImageConfigurationFor(command));
  UpdateSecondaryText(item, pen, command);
}

void SketchSideMenuContentViewModel::UpdateSecondaryText(const Item& item, std::optional<SketchPen> currentPen,
                                                         std::optional<CommandType> subCommand) {
  // Only items with a sub-menu name the current choice on a second line. The circle item has no
  // children, so it returns here and its text is untouched.
  if (item->Children()->Count() == 0) return;
  item->SetSecondaryText(currentPen ? std::optional(ModelCore::MTSketchPenUI::GetLocalizedSketchPenMultiOptionName(*currentPen))
                                    : GetSecondaryTextFor(subCommand));
}

void SketchSideMenuContentViewModel::UpdateSubItem(const Item& item, std::optional<CommandType> subCommand) {
  // Visits every child, so the one chosen before is switched off in the same pass. With no sub
  // command they all go off, including a child without a tag, which would otherwise compare equal.
  for (const Item& child : *item->Children()) child->SetIsToggled(subCommand && CommandOf(*child) == subCommand);
}

// With a pen the pen is put down and sketching goes on; any other tool is dismissed.
void SketchSideMenuContentViewModel::DropPenOrDismissTool() {
  auto tools = _toolHandler.lock();
  if (!tools) return;
  // The pen is looked up at the moment of the click, so one handler serves pen items and tool
  // items alike.
  if (tools->MainToolSketchPen()) {
    Perform(CommandType::CommandType_StopSketching);
    return;
  }
  tools->BeginDefaultTool();
}

// First offers the mode to the running tool. If that succeeds, the menu is refreshed and the tool
// carries on; if not, or without a handler, the command is performed, so tapping Loop with no
// offset tool running performs the loop command.
void SketchSideMenuContentViewModel::OnOffsetModeTapped(OffsetToolMode mode, CommandType command) {
  auto tools = _toolHandler.lock();
  if (tools && tools->SetMainToolOffsetMode(mode)) {
    OnToolChanged();
    return;
  }
  Perform(command);
}

void SketchSideMenuContentViewModel::OnPatternModeTapped(PatternMode mode, CommandType command) {
  auto tools = _toolHandler.lock();
  if (tools && tools->SetMainToolPatternMode(mode)) {
    // The refresh moves the icon, second line and toggle to the new mode without waiting for an
    // event from the tool.
    OnToolChanged();
    return;
  }
  Perform(command);
}

// Passes the context made in Construct, which marks the command as opened from the side menu.
// Without a command store nothing happens.
void SketchSideMenuContentViewModel::Perform(CommandType command) {
  if (!_commandStore) return;
  _commandStore->PerformActionOfCommand(command, _commandContext);
}

}  // namespace Korvane::Overlay::NewSideMenu
