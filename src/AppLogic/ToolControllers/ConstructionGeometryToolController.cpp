/*
 * Runs the construction axis and plane tool: it turns the native tool's state events into hints
 * and menu updates, and menu buttons and mode picks into calls on that tool. OnBeginTool
 * subscribes to the states and, for a modal tool, puts up the confirm menus whose mode flyout
 * leads back to ChangeType. Each state event then refreshes the stored type and the hint. From
 * there a modal tool waits for its buttons, while a non-modal one finishes itself when its last
 * step is ready. OnEndTool drops the subscriptions.
 */
#include "AppLogic/ToolControllers/ConstructionGeometryToolController.h"

#include <stdexcept>
#include <utility>

#include "AppLogic/Helpers/ToolInformation.h"
#include "ModelCore/ConversionHelpers.h"
#include "ModelCore/Localization.h"

namespace Korvane::ToolControllers {

using ModelCore::ConstructionGeometryToolType;
using ModelCore::ModalToolActionFlags;
using CGType = ConstructionGeometryToolType;

namespace {

// One line per phase of every type, in the phases' order.
#define KORVANE_CG_INSTRUCTIONS                                                                                        \
  {"Tools.ConstructionAxis.selectEdge", "Tools.ConstructionAxis.selectFaceOrShape", "Tools.ConstructionAxis.selectPoint", \
   "Tools.ConstructionAxis.adjustPoint", "Tools.ConstructionAxis.selectCylinder", "Tools.ConstructionAxis.select2Points", \
   "Tools.ConstructionAxis.select2Planes", "Tools.ConstructionPlane.selectCurveAndMovePosition",                        \
   "Tools.ConstructionPlane.selectEdge", "Tools.ConstructionPlane.selectPoint",                                        \
   "Tools.ConstructionPlane.selectFaceOrShape", "Tools.ConstructionPlane.selectPoint",                                 \
   "Tools.ConstructionPlane.selectFaceOrShape", "Tools.ConstructionPlane.adjustOffset",                                \
   "Tools.ConstructionPlane.selectEdge", "Tools.ConstructionPlane.adjustAngle", "Tools.ConstructionPlane.select2Planes", \
   "Tools.ConstructionPlane.select3Points"}

// Both hints carry the same instruction list and differ only in title, so a phase number picks the
// same line in either. A new phase needs its line at the matching place in the list, or the lines
// after it shift. Every tool type but the axis gets the plane hint.
const ToolHint& Hint(ToolType type) {
  static const ToolHint axis("Tools.ConstructionAxis.axis", KORVANE_CG_INSTRUCTIONS);
  static const ToolHint plane("Tools.ConstructionPlane.plane", KORVANE_CG_INSTRUCTIONS);
  return type == ToolType::ConstructionGeometryAxis ? axis : plane;
}

#undef KORVANE_CG_INSTRUCTIONS

constexpr const char* kOptionsLabel = "Tools.General.type";

}  // namespace

// The base is initialized before the members, so it takes a copy of toolController and only then
// is the parameter moved into _toolController. ToToolType also runs here, so a type of neither
// kind throws before the controller exists.
ConstructionGeometryToolController::ConstructionGeometryToolController(
    std::shared_ptr<ModelCore::IMTConstructionGeometryToolController> toolController,
    std::shared_ptr<ModelCore::IMTCommandStore> commandStore, std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
    ModelCore::ToolModality modality, CGType type)
    : ToolControllerBase(std::move(commandStore), std::move(toolHandler), ToToolType(type), toolController, modality),
      _toolController(std::move(toolController)),
      _constructionGeometryType(type) {}

// The switch has no default: a category that is neither axis nor plane falls out of it to the
// throw, whose text carries the type's number.
ToolType ConstructionGeometryToolController::ToToolType(CGType type) {
  switch (ModelCore::ConversionHelpers::CGTypeToToolCategory(type)) {
    case ModelCore::ConstructionGeometryToolCategory::Axis: return ToolType::ConstructionGeometryAxis;
    case ModelCore::ConstructionGeometryToolCategory::Plane: return ToolType::ConstructionGeometryPlane;
  }
  throw std::out_of_range("ConstructionGeometryToolCategory: " + std::to_string(static_cast<int>(type)));
}

// The caption the types' own table gives; std::out_of_range for a value that is no type.
std::string ConstructionGeometryToolController::ToString(CGType type) {
  return Helpers::ToolModeInformation::GetText(Foundation::BoxedEnum(type));
}

// Lists what to hide, not what to show. A plane tool gets the axis types and an axis tool gets the
// rest.
std::vector<CGType> ConstructionGeometryToolController::GetUnavailableCGTypes() const {
  std::vector<CGType> types;
  const bool plane = ToolType() == ToolType::ConstructionGeometryPlane;
  // The walk needs the enum's values to run without gaps from 0 to PlaneWithThreePoints. A type
  // added after that one would not be visited, so the flyout would not hide it.
  for (int value = 0; value <= static_cast<int>(CGType::PlaneWithThreePoints); ++value) {
    const auto type = static_cast<CGType>(value);
    const bool isAxis = ModelCore::ConversionHelpers::CGTypeToToolCategory(type) == ModelCore::ConstructionGeometryToolCategory::Axis;
    // Equal flags mean the wrong kind: for a plane tool an axis type gives true == true and is
    // listed, while a plane type gives true == false and is left out.
    if (plane == isAxis) types.push_back(type);
  }
  return types;
}

std::shared_ptr<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel>
ConstructionGeometryToolController::CreateModeSelectionVM() {
  std::vector<Foundation::BoxedEnum> hidden;
  for (CGType type : GetUnavailableCGTypes()) hidden.emplace_back(type);
  auto flyout = std::make_shared<Overlay::NewSideMenu::Flyouts::ModeSelectionSideMenuFlyoutViewModel>(
      _constructionGeometryType, Overlay::NewSideMenu::Flyouts::ModeViewModel::ModeType::Tool,
      std::vector<Foundation::BoxedEnum>{}, hidden);
  // The flyout's handler holds the controller weakly, so an open flyout does not keep an ended
  // controller alive. shared_from_this needs a shared_ptr owner, so this cannot be called from the
  // constructor.
  std::weak_ptr weak = std::static_pointer_cast<ConstructionGeometryToolController>(shared_from_this());
  flyout->SelectionChanged.Add([weak](const Foundation::BoxedEnum& mode) {
    auto self = weak.lock();
    auto type = mode.As<CGType>();
    // A pick is dropped when the controller is gone or the boxed value does not convert to a
    // construction type.
    if (self && type) self->ChangeType(*type);
  });
  return flyout;
}

void ConstructionGeometryToolController::OnBeginTool() {
  _stateChanged = _toolController->StateChanged.Subscribe(
      Handler(&ConstructionGeometryToolController::OnConstructionGeometryToolStateChanged));
  // A non-modal tool stops here with _menus still empty, which is what ChangeType tests for.
  if (Modality() != ModelCore::ToolModality::Modal) return;
  std::weak_ptr weak = std::static_pointer_cast<ConstructionGeometryToolController>(shared_from_this());
  auto createModeSelection = [weak]() -> std::shared_ptr<Overlay::IPopoverViewModel> {
    auto self = weak.lock();
    return self ? self->CreateModeSelectionVM() : nullptr;
  };
  _menus = ConfirmMenus::Make(ConfirmMenus::Mode{_constructionGeometryType, createModeSelection,
                                                 ModelCore::Localization::LocalizedString(kOptionsLabel),
                                                 ToString(_constructionGeometryType)});
  ShowConfirmMenus(_menus);
}

void ConstructionGeometryToolController::OnEndTool() {
  _stateChanged.Reset();
  _menus.Unsubscribe();
}

// The new type reaches the tool and both captions at once; the hint follows the tool's next state.
void ConstructionGeometryToolController::ChangeType(CGType type) {
  // _constructionGeometryType is not written here. It follows when the tool reports the type in a
  // state, so until then a new flyout still starts from the former type.
  _toolController->ChangeToolType(type);
  if (!_menus) return;
  _menus.Classic()->SetToolMode(type);
  _menus.New()->SetOptionsSubLabel(ToString(type));
}

void ConstructionGeometryToolController::OnConstructionGeometryToolStateChanged(
    ModelCore::MTConstructionGeometryToolState state, ModalToolActionFlags availableActions) {
  _constructionGeometryType = state.toolType;
  // The command type follows the type in the state, but the hint follows the controller's own
  // kind, which is fixed at construction.
  AddToolHint(ModelCore::ConversionHelpers::CGTypeToCommandType(state.toolType), Hint(ToolType()),
              static_cast<std::int32_t>(state.toolPhase));
  OnToolStateChanged();
  if (Modality() == ModelCore::ToolModality::Modal) {
    _menus.SetAvailableActions(availableActions);
    return;
  }
  // Once per ready state: a finish the tool refused leaves it in that same state, which must not
  // ask again and again. This may end and replace the controller: nothing follows it.
  const bool ready = state.isReady && state.isLastStep && !state.isAdjustmentStep;
  // The flag is set before the call. The first ready state exchanges false for true and finishes;
  // a second ready state reads true and skips. After a finish the next test reads only the local
  // `ready`, so no member of a controller that may be gone is touched.
  if (ready && !std::exchange(_finishAsked, true)) FinishToolBasedOnModality(Modality());
  if (!ready) _finishAsked = false;
}

// Done advances the tool first, so the last step is handed over before the finish. Next only
// advances. The action is compared as a whole value, so a combination of flags matches no branch.
void ConstructionGeometryToolController::OnConfirmMenuButtonClicked(ModalToolActionFlags action) {
  if (action == ModalToolActionFlags::Done) {
    _toolController->AdvanceTool();
    FinishToolBasedOnModality(Modality());
  } else if (action == ModalToolActionFlags::Next) {
    _toolController->AdvanceTool();
  } else if (action == ModalToolActionFlags::Cancel) {
    DismissToolBasedOnModality(ModelCore::ToolModality::Modal);
  }
}

}  // namespace Korvane::ToolControllers
