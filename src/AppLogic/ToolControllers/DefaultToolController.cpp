/*
 * Connects the native selection and sketching tool to the constraints menus, the pen hints, the
 * line tooltip and the delete question. Tool states and sketch states arrive as separate events:
 * the first carries the pen and what applies to the selection, the second says whether sketching
 * is on. Both are stored, and a pen hint needs both, so either event may bring it up. The stored
 * sketch state also decides whether the constraints menus and a UI configuration are offered.
 * Subscriptions last from OnBeginTool to OnEndTool.
 */
#include "AppLogic/ToolControllers/DefaultToolController.h"

#include <array>
#include <utility>

#include "AppLogic/Dialogs/ConfirmationDialogViewModel.h"
#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "AppLogic/ToolControllers/ToolHandler.h"
#include "ModelCore/ConversionHelpers.h"
#include "ModelCore/IMTDrawingsEditor.h"
#include "ModelCore/Localization.h"

namespace Korvane::ToolControllers {

using ModelCore::SketchPen;
using ModelCore::SketchState;

namespace {

// Per pen: pencil title, mouse title, pencil instruction, mouse instruction; null: none.
struct SketchPenToolHint {
  const char* PencilTitle;
  const char* MouseTitle;
  const char* PencilInstruction;
  const char* MouseInstruction;
};

#define K(key) "Overlay.SketchingSubMenu." key
// The row number is the pen's enum value, so the rows must keep the order of SketchPen. A row too
// many does not compile, but a missing one does: the array then ends in a row of nulls and the
// pens after the gap get their neighbour's texts. A null pair marks a pen without a hint for that
// pointer kind.
constexpr std::array<SketchPenToolHint, 17> kToolHints{{
    {nullptr, K("InstructionsTitle.arcThreePoints"), nullptr, K("Instructions.arcThreePoints.Win")},
    {K("circle"), K("circle"), K("Instructions.circle"), K("Instructions.circle.pointer.Win")},
    {K("CurveType.arc"), nullptr, K("Instructions.Curve.arc"), nullptr},
    {K("curve"), nullptr, K("Instructions.Curve.automatic"), nullptr},
    {K("CurveType.line"), K("CurveType.line"), K("Instructions.Curve.line"), K("Instructions.Curve.line.pointer.Win")},
    {K("ellipse"), nullptr, K("Instructions.ellipse"), nullptr},
    {nullptr, K("InstructionsTitle.ellipseThreePoints"), nullptr, K("Instructions.ellipseThreePoints.Win")},
    {K("polygon"), K("polygon"), K("Instructions.Polygon.hexagon"), K("Instructions.Polygon.hexagon.pointer.Win")},
    {K("polygon"), K("polygon"), K("Instructions.Polygon.octagon"), K("Instructions.Polygon.octagon.pointer.Win")},
    {K("polygon"), K("polygon"), K("Instructions.Polygon.pentagon"), K("Instructions.Polygon.pentagon.pointer.Win")},
    {K("polygon"), K("polygon"), K("Instructions.Polygon.triangle"), K("Instructions.Polygon.triangle.pointer.Win")},
    {K("rectangle"), K("rectangle"), K("Instructions.Rectangle.center"), K("Instructions.Rectangle.center.pointer.Win")},
    {K("rectangle"), K("rectangle"), K("Instructions.Rectangle.diagonal"),
     K("Instructions.Rectangle.diagonal.pointer.Win")},
    {nullptr, K("rectangle"), nullptr, K("Instructions.Rectangle.threePointsPointer.Win")},
    {K("rectangle"), nullptr, K("Instructions.Rectangle.threePoints"), nullptr},
    {K("splinePen"), K("splinePen"), K("Instructions.spline.control.pencil"), K("Instructions.spline.control.pointer")},
    {K("splinePen"), K("splinePen"), K("Instructions.spline.fit.pencil"), K("Instructions.spline.fit.pointer")},
}};
#undef K

}  // namespace

// commandStore is copied to the base, not moved, because both constraints menus take it
// afterwards. _modelEditor is read from the member _editorController, as the parameter is already
// moved from by then; this needs _editorController to stay declared before _modelEditor.
DefaultToolController::DefaultToolController(std::shared_ptr<ModelCore::IMTDefaultToolController> toolController,
                                             std::shared_ptr<ModelCore::IMTEditorController> editorController,
                                             std::weak_ptr<Layout::INonModalManager> nonModalManager,
                                             std::weak_ptr<Dialogs::IDialogManager> dialogManager,
                                             std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                                             std::weak_ptr<Overlay::OverlayViewModel> overlayViewModel,
                                             std::weak_ptr<ToolControllers::ToolHandler> toolHandler,
                                             SketchState sketchState)
    : ToolControllerBase(commandStore, std::move(toolHandler), ToolType::Default, toolController,
                         ModelCore::ToolModality::Modal),
      _toolController(std::move(toolController)),
      _editorController(std::move(editorController)),
      _nonModalManager(std::move(nonModalManager)),
      _dialogManager(std::move(dialogManager)),
      _modelEditor(_editorController ? _editorController->GetModelEditor() : nullptr),
      _overlayViewModel(std::move(overlayViewModel)),
      _constraintsMenuVM(std::make_shared<Overlay::SideMenus::ConstraintsMenuViewModel>(commandStore)),
      _newConstraintsMenuVM(std::make_shared<Overlay::NewSideMenu::ConstraintsSideMenuViewModel>(commandStore)),
      _currentSketchState(sketchState) {}

std::shared_ptr<Overlay::SideMenus::SideMenuViewModel> DefaultToolController::SecondarySideMenuViewModel() const {
  return _currentSketchState != SketchState::Off ? _constraintsMenuVM : nullptr;
}
std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> DefaultToolController::SecondaryNewSideMenuContent() const {
  return _currentSketchState != SketchState::Off ? _newConstraintsMenuVM : nullptr;
}
// Outside sketching the controller states no configuration of its own. The answer changes with
// _currentSketchState, so OnSketchStateChanged announces it after storing a new state.
std::optional<Overlay::OverlayUIConfiguration> DefaultToolController::UIConfiguration() const {
  if (_currentSketchState == SketchState::Off) return std::nullopt;
  return Overlay::OverlayUIConfiguration::AllVisible;
}

void DefaultToolController::OnBeginTool() {
  // The subscriptions die with EndTool, before the controller can.
  _stateChanged = _toolController->DefaultToolStateChanged.Subscribe(
      [this](const ModelCore::MTDefaultToolState& state) { OnDefaultToolStateChanged(state); });
  _tooltipLocationChanged = _toolController->TooltipLocationChanged.Subscribe(
      [this](std::optional<Platform::AppModel::Point> location) { UpdateToolTipLocation(location); });
  _deleteInitiated = _toolController->DeleteSelectedEntitiesInitiated.Subscribe([this] { DeleteSelectedEntities(); });
  // Without a model editor or its sketch state handler nothing is subscribed, and the sketch state
  // keeps the constructor's value until OnSketchStateChanged is called from outside.
  if (auto sketchStateHandler = _modelEditor ? _modelEditor->GetSketchStateHandler() : nullptr)
    _sketchStateChanged = sketchStateHandler->SketchStateChanged.Subscribe(
        [this](SketchState state) { OnSketchStateChanged(state); });
}

void DefaultToolController::OnEndTool() {
  _stateChanged.Reset();
  _tooltipLocationChanged.Reset();
  // No location hides and drops the line tooltip, which would otherwise stay on screen after the
  // subscription that moves it has ended.
  UpdateToolTipLocation(std::nullopt);
  _deleteInitiated.Reset();
  _sketchStateChanged.Reset();
}

ToolHint DefaultToolController::GetToolHint(SketchPen pen, ModelCore::InputType inputType) {
  auto index = static_cast<std::size_t>(pen);
  // The table has 17 rows, so 0 to 16 pass and 17 gets the empty hint. A negative value turns into
  // a huge unsigned one and is refused by the same test.
  if (index >= kToolHints.size()) return ToolHint(nullptr, {});
  const auto& row = kToolHints[index];
  switch (inputType) {
    case ModelCore::InputType::Pencil: return ToolHint(row.PencilTitle, {row.PencilInstruction});
    case ModelCore::InputType::Mouse: return ToolHint(row.MouseTitle, {row.MouseInstruction});
    default: return ToolHint(nullptr, {});
  }
}

// The pointer kind is read at the time of the call. Changing from pencil to mouse alone does not
// swap a hint already shown; the next tool or sketch state does.
void DefaultToolController::ShowPenHint(SketchPen pen) {
  AddToolHint(ModelCore::ConversionHelpers::SketchPenToAutoCommandType(pen),
              GetToolHint(pen, Input::KeyboardAndPointerInputDetector::Instance().LastUsedPointerType()), 0);
}

void DefaultToolController::OnDefaultToolStateChanged(const ModelCore::MTDefaultToolState& state) {
  // The new state is stored before anything is raised, so a PenChanged listener that asks
  // CurrentSketchPen already gets the new pen.
  auto previous = std::exchange(_defaultToolState, state);
  _constraintsMenuVM->SetApplicableActions(state.ApplicableActions);
  _constraintsMenuVM->SetApplicableConstraints(state.ApplicableConstraints);
  _newConstraintsMenuVM->UpdateApplicableActions(state.ApplicableActions);
  _newConstraintsMenuVM->UpdateApplicableConstraints(state.ApplicableConstraints);
  // The first state raises the event even when it has no pen, since there is no previous one to
  // compare with. Later, going from a pen to none counts as a change too, while a state with the
  // same pen raises nothing.
  if (!previous || previous->Pen != state.Pen) PenChanged.Raise(state.Pen);
  // The menus and PenChanged are kept up to date outside sketching as well; only the hint bubble
  // is left alone then.
  if (_currentSketchState == SketchState::Off) return;
  if (state.Pen)
    ShowPenHint(*state.Pen);
  else
    SetInstructionBubble(nullptr);
}

// Until the assignment near the end, _currentSketchState still holds the former state. That is how
// the middle branch tells leaving a sketch from a repeated Off, which leaves the bubble untouched.
void DefaultToolController::OnSketchStateChanged(SketchState newState) {
  if (newState != SketchState::Off) {
    if (auto pen = CurrentSketchPen())
      ShowPenHint(*pen);
    else
      SetInstructionBubble(nullptr);
  } else if (_currentSketchState != SketchState::Off) {
    // A side tool's hint of the same bubble stays.
    auto handler = ToolHandler();
    if (!handler || !handler->SideToolController()) SetInstructionBubble(nullptr);
  }
  // Stored before the two notifications, because their listeners may read CurrentSketchState, the
  // secondary menus or UIConfiguration, which all depend on it.
  _currentSketchState = newState;
  SketchStateChanged.Raise(newState);
  OnUIConfigurationChanged();
}

// One view model serves a whole run of locations: the first creates and shows it, the following
// ones only move it, and an empty location hides and releases it. An empty location with no
// tooltip up does nothing.
void DefaultToolController::UpdateToolTipLocation(std::optional<Platform::AppModel::Point> location) {
  auto manager = _nonModalManager.lock();
  if (location) {
    if (!_lineToolTipVM) {
      _lineToolTipVM = std::make_shared<NonModals::LineToolTipViewModel>();
      if (manager) manager->Show(_lineToolTipVM, *location);
    }
    _lineToolTipVM->SetTooltipLocation(*location);
  } else if (_lineToolTipVM) {
    if (manager) manager->Hide(_lineToolTipVM);
    _lineToolTipVM.reset();
  }
}

void DefaultToolController::DeleteSelectedEntities() {
  auto items = _modelEditor ? _modelEditor->GetDrawingItemsHandler() : nullptr;
  // Without a drawings handler there is nothing to ask about, so the selection is deleted at once.
  if (!items) {
    _toolController->DeleteSelectedEntities();
    return;
  }
  // The answer comes through a callback, so the controller is held weakly; if it is gone by then,
  // nothing is deleted.
  std::weak_ptr weak = std::static_pointer_cast<DefaultToolController>(shared_from_this());
  items->GetRelatedDrawingsForBodiesInCurrentSelection([weak](std::vector<ModelCore::MTDrawingID> drawings) {
    auto self = weak.lock();
    if (!self) return;
    // The dialog's buttons keep their own references to the tool and the editor, so they still
    // work if the controller ends while the dialog is open.
    auto tool = self->_toolController;
    if (drawings.empty()) {
      tool->DeleteSelectedEntities();
      return;
    }
    auto dialogs = self->_dialogManager.lock();
    // With no dialog manager the question cannot be put, and nothing is deleted without it.
    if (!dialogs) return;
    using ModelCore::Localization;
    auto editor = self->_editorController;
    // With two related drawings, the delete button makes two DeleteDrawing calls and then one
    // DeleteSelectedEntities. The keep button makes only the last call. Cancel has no action, so
    // selection and drawings stay.
    dialogs->OpenDialog(std::make_shared<Dialogs::ConfirmationDialogViewModel>(
        Localization::LocalizedString("Overlay.Items.Drawings.DeleteBodyWithDrawingAlert.title"),
        Localization::LocalizedString("Overlay.Items.Drawings.DeleteBodyWithDrawingAlert.message"), nullptr,
        std::nullopt,
        std::vector<Dialogs::ConfirmationDialogViewModel::LabelledAction>{
            {Localization::LocalizedString("Overlay.Items.Drawings.DeleteBodyWithDrawingAlert.delete"),
             [editor, tool, drawings] {
               // Without an editor the drawings are left, but the selected entities are still
               // deleted.
               if (editor)
                 for (const auto& id : drawings) editor->DeleteDrawing(id, false);
               tool->DeleteSelectedEntities();
             }},
            {Localization::LocalizedString("Overlay.Items.Drawings.DeleteBodyWithDrawingAlert.keep"),
             [tool] { tool->DeleteSelectedEntities(); }},
            {Localization::LocalizedString("General.cancel"), nullptr},
        }));
  });
}

}  // namespace Korvane::ToolControllers
