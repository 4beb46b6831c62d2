

/*
 * Stands between the native tools controller and the overlay: requests go out as commands or
 * direct calls, and the tools that begin come back through the DidBegin callbacks. Each callback
 * wraps the native tool in its application controller and Install puts it in one of two slots,
 * main for modal tools and side for the others. The slot setters end the old controller, begin the
 * new one and raise the events the rest of the editor listens to. The overlay's content is read
 * through the main slot, with the side tool able to put its instruction bubble in front.
 */
#include "AppLogic/Diagnostics/ErrorReporter.h"
#include "AppLogic/Overlay/OverlayViewModel.h"
#include "AppLogic/ToolControllers/AlignToolController.h"
#include "AppLogic/ToolControllers/BooleanIntersectionToolController.h"
#include "AppLogic/ToolControllers/BooleanSubtractToolController.h"
#include "AppLogic/ToolControllers/BooleanUnionToolController.h"
#include "AppLogic/ToolControllers/DefaultToolController.h"
#include "AppLogic/ToolControllers/ExtrudeToolController.h"
#include "AppLogic/ToolControllers/FaceOffsetToolController.h"
#include "AppLogic/ToolControllers/FilletChamferToolController.h"
#include "AppLogic/ToolControllers/HistoryStepTopolPickerToolController.h"
#include "AppLogic/ToolControllers/ImportToolControllers.h"
#include "AppLogic/ToolControllers/LoftToolController.h"
#include "AppLogic/ToolControllers/MeasureToolController.h"
#include "AppLogic/ToolControllers/MirrorToolController.h"
#include "AppLogic/ToolControllers/OffsetToolController.h"
#include "AppLogic/ToolControllers/PatternToolController.h"
#include "AppLogic/ToolControllers/ProjectToolController.h"
#include "AppLogic/ToolControllers/ReplaceFaceToolController.h"
#include "AppLogic/ToolControllers/RevolveToolController.h"
#include "AppLogic/ToolControllers/RotateToolController.h"
#include "AppLogic/ToolControllers/ScaleToolController.h"
#include "AppLogic/ToolControllers/ShellToolController.h"
#include "AppLogic/ToolControllers/SplitToolController.h"
#include "AppLogic/ToolControllers/SweepToolController.h"
#include "AppLogic/ToolControllers/SymmetryToolController.h"
#include "AppLogic/ToolControllers/ToolHandler.h"
#include "AppLogic/ToolControllers/TransformToolController.h"
#include "AppLogic/ToolControllers/TranslateToolController.h"
#include "AppLogic/ToolControllers/ConstructionGeometryToolController.h"
#include "AppLogic/ToolControllers/DrawingExportToolController.h"
#include "AppLogic/ToolControllers/TextToolController.h"
#include "AppLogic/ToolControllers/TrimToolController.h"
#include "AppLogic/ToolControllers/VisualizationToolController.h"
#include <stdexcept>
#include <utility>
#include "Core/Dispatcher.h"
#include "ModelCore/ConversionHelpers.h"
#include "ModelCore/MTDebugLogger.h"

namespace Korvane::ToolControllers {

using ModelCore::CommandType;
using ModelCore::SelectionBasedToolType;
using ModelCore::ToolModality;

// Gives null when the editor controller, its model editor or its tools controller is absent, so a
// handler that exists has all three. The wiring is done here and not in the constructor because it
// needs a shared pointer to the finished handler.
std::shared_ptr<ToolHandler> ToolHandler::Create(std::shared_ptr<ModelCore::IMTEditorController> editorController,
                                                 const std::shared_ptr<Overlay::OverlayViewModel>& overlayVM,
                                                 std::shared_ptr<ModelCore::IMTCommandStore> commandStore) {
  auto modelEditor = editorController ? editorController->GetModelEditor() : nullptr;
  auto toolsController = modelEditor ? modelEditor->GetToolsController() : nullptr;
  if (!toolsController) return nullptr;
  std::shared_ptr<ToolHandler> handler(new ToolHandler(std::move(editorController), overlayVM, std::move(commandStore),
                                                       std::move(modelEditor), std::move(toolsController)));
  std::weak_ptr<ToolHandler> weak = handler;
  // The parameter was moved into the handler above, so the event is reached through the handler's
  // member. The callback holds the handler weakly, as the editor controller can outlive it.
  handler->_workspaceLoaded = handler->_editorController->WorkspaceLoaded.Subscribe([weak] {
    if (auto self = weak.lock()) self->OnWorkspaceLoaded();
  });
  // From here on the native side can call the DidBegin and DidEnd methods, so this comes after the
  // handler is complete.
  handler->_toolsController->SetToolsHandlerDelegate(handler);
  if (overlayVM) overlayVM->SetToolHandler(handler);
  return handler;
}

ToolHandler::ToolHandler(std::shared_ptr<ModelCore::IMTEditorController> editorController,
                         const std::shared_ptr<Overlay::OverlayViewModel>& overlayVM,
                         std::shared_ptr<ModelCore::IMTCommandStore> commandStore,
                         std::shared_ptr<ModelCore::IMTModelEditor> modelEditor,
                         std::shared_ptr<ModelCore::IMTToolsController> toolsController)
    : _toolsController(std::move(toolsController)),
      _editorController(std::move(editorController)),
      _overlayVM(overlayVM),
      _commandStore(std::move(commandStore)),
      _modelEditor(std::move(modelEditor)),
      _emptyMenuVM(std::make_shared<Overlay::SideMenus::EmptyMenuViewModel>()) {
  // Without an overlay the managers stay empty. The tool controllers are built all the same and
  // receive the empty pointers.
  if (overlayVM) {
    _nonModalManager = overlayVM->NonModalManager();
    _popOverManager = overlayVM->PopOverManager();
    _dialogManager = overlayVM->DialogManager();
    _userNotifications = overlayVM->InfoBubbleViewModel();
  }
}

// ---- starting tools ----

bool ToolHandler::ChangeToToolWithCommand(CommandType command, std::optional<ModelCore::MTCommandContext> context) {
  if (!_commandStore) return true;
  // While cycling the project mode is blocked, the same request starts the plain sketch projection
  // instead, with the same context.
  if (command == CommandType::CommandType_ToolProjectCycleMode &&
      _commandStore->IsCommandBlocked(CommandType::CommandType_ToolProjectCycleMode))
    command = CommandType::CommandType_ToolProjectSketches;
  if (context)
    _commandStore->PerformActionOfCommand(command, *context);
  else
    _commandStore->PerformActionOfCommand(command);
  // The result is true on every path and does not tell whether a tool began. A tool that does
  // begin shows up through its DidBegin callback.
  return true;
}

bool ToolHandler::BeginSelectionBasedMainTool(SelectionBasedToolType toolType,
                                              std::optional<ModelCore::PatternMode> patternMode) {
  // A main tool must already be installed, because the selection tools start out of a running one.
  if (!_mainToolController || !_commandStore) return false;
  switch (toolType) {
    case SelectionBasedToolType::Sketch:
    case SelectionBasedToolType::EdgeOffset:
    case SelectionBasedToolType::CGPlane:
    case SelectionBasedToolType::CGAxis:
      return false;  // these start only as side tools
    case SelectionBasedToolType::Pattern:
      // Only Circular picks the circular command; Linear and a missing mode both give the linear
      // one.
      _commandStore->PerformActionOfCommand(patternMode == ModelCore::PatternMode::Circular
                                                ? CommandType::CommandType_ToolPatternCircular
                                                : CommandType::CommandType_ToolPatternLinear);
      return true;
    default:
      break;
  }
  auto command = ModelCore::ConversionHelpers::SelectionBasedToolTypeFlagToCommand(toolType);
  // Not every selection tool type has a command; one without is refused here, before anything is
  // performed.
  if (!command) return false;
  return ChangeToToolWithCommand(*command, std::nullopt);
}

bool ToolHandler::BeginSelectionBasedSideTool(
    SelectionBasedToolType toolType, std::optional<ModelCore::ConstructionGeometryToolType> constructionGeometryToolType,
    ModelCore::OffsetToolMode offsetMode, ModelCore::ScaleToolMode scaleMode,
    ModelCore::FilletChamferToolSubtype filletChamferSubtype, std::optional<ModelCore::PatternMode> patternMode,
    std::optional<ModelCore::MTCommandContext> context) {
  // The argument checks come before the test for a main tool, so a caller that forgets the type
  // gets the exception whether or not a tool could have started.
  if ((toolType == SelectionBasedToolType::CGPlane || toolType == SelectionBasedToolType::CGAxis) &&
      !constructionGeometryToolType)
    throw std::logic_error("A construction geometry side tool needs its construction type");
  if (toolType == SelectionBasedToolType::Pattern && !patternMode)
    throw std::logic_error("A pattern side tool needs its pattern mode");
  if (!_mainToolController || !_commandStore) return false;

  // Passes the context on only when there is one, as the command store has a separate overload for
  // each case.
  auto perform = [&](CommandType command) {
    if (context)
      _commandStore->PerformActionOfCommand(command, *context);
    else
      _commandStore->PerformActionOfCommand(command);
  };
  // The types listed here have one command per mode or subtype, so the type alone does not settle
  // the command. The others go through the general conversion in the default branch.
  switch (toolType) {
    case SelectionBasedToolType::EdgeOffset:
      if (offsetMode == ModelCore::OffsetToolMode::Single) perform(CommandType::CommandType_ToolOffset3DEdgeSingle);
      else if (offsetMode == ModelCore::OffsetToolMode::Loop) perform(CommandType::CommandType_ToolOffset3DEdgeLoop);
      return true;
    case SelectionBasedToolType::FilletChamfer:
      if (filletChamferSubtype == ModelCore::FilletChamferToolSubtype::Auto)
        perform(CommandType::CommandType_ToolFilletChamferAuto);
      else if (filletChamferSubtype == ModelCore::FilletChamferToolSubtype::TwoDistanceChamfer)
        perform(CommandType::CommandType_ToolFilletChamferTwoDistanceChamfer);
      return true;
    case SelectionBasedToolType::Scale:
      if (scaleMode == ModelCore::ScaleToolMode::Uniform) perform(CommandType::CommandType_ToolScaleUniform);
      else if (scaleMode == ModelCore::ScaleToolMode::NonUniform) perform(CommandType::CommandType_ToolScaleNonUniform);
      return true;
    case SelectionBasedToolType::Pattern:
      // The mode can be read without a test, because a pattern without one has thrown above.
      if (*patternMode == ModelCore::PatternMode::Linear) perform(CommandType::CommandType_ToolPatternLinear);
      else if (*patternMode == ModelCore::PatternMode::Circular) perform(CommandType::CommandType_ToolPatternCircular);
      return true;
    case SelectionBasedToolType::CGPlane:
    case SelectionBasedToolType::CGAxis:
      // The construction type decides the command, not whether a plane or an axis was asked for.
      // It is present here, since its absence has thrown above.
      return ChangeToToolWithCommand(ModelCore::ConversionHelpers::CGTypeToCommandType(*constructionGeometryToolType),
                                     context);
    default: {
      auto command = ModelCore::ConversionHelpers::SelectionBasedToolTypeFlagToCommand(toolType);
      if (!command) return false;
      return ChangeToToolWithCommand(*command, context);
    }
  }
}

void ToolHandler::ChangeToDefaultTool(std::optional<ModelCore::SketchPen> pen) { _toolsController->BeginDefaultTool(pen); }

void ToolHandler::ChangeToDrawingImportTool(std::string path, std::string originalFileName,
                                            ImportFinishedCallback callback) {
  // Stored before the native call, because DidBeginDrawingImportTool may run inside it and takes
  // the callback from this member. The three import starters share the member, so a new request
  // replaces a callback that has not yet been taken.
  _importFinishedCallback = std::move(callback);
  _toolsController->BeginDrawingImportTool(std::move(path), std::move(originalFileName));
}

void ToolHandler::ChangeToSTLImportTool(std::string path, ImportFinishedCallback callback) {
  _importFinishedCallback = std::move(callback);
  _toolsController->BeginSTLImportTool(std::move(path));
}

void ToolHandler::ChangeToImageTool(ImportFinishedCallback callback, std::string pngBase64, std::int32_t width,
                                    std::int32_t height) {
  _importFinishedCallback = std::move(callback);
  _toolsController->BeginImageTool(std::move(pngBase64), width, height);
}

void ToolHandler::ChangeToDrawingExportTool(std::optional<ModelCore::CommandOpenFrom> openFrom) {
  _toolsController->BeginDrawingExportTool(openFrom);
}

// ---- ending tools ----

void ToolHandler::FinishCurrentTool(ToolModality modality) { _toolsController->FinishToolBasedOnModality(modality); }
// Always dismisses the modal tool, while FinishCurrentTool leaves the choice of modality to its
// caller.
void ToolHandler::DismissCurrentTool() { _toolsController->DismissToolBasedOnModality(ToolModality::Modal); }
void ToolHandler::CloseTools() { _toolsController->CloseTools(); }

// Finishing counts as done once the default tool is the main tool again. If it already is,
// WaitForToolChange returns before it sends the finish request.
Task<void> ToolHandler::FinishCurrentToolAsync(ToolModality modality) {
  std::weak_ptr<ToolHandler> weak = weak_from_this();
  return WaitForToolChange(
      [weak, modality] {
        if (auto self = weak.lock()) self->FinishCurrentTool(modality);
      },
      [weak] {
        auto self = weak.lock();
        // A handler that is gone counts as finished, so the wait does not hang on a tool that can
        // no longer report. An empty main slot does not count: the default tool has to be
        // installed.
        return !self || (self->_mainToolController && self->_mainToolController->ToolType() == ToolType::Default);
      },
      "finish the tool");
}

// Waits for the main slot to be empty, unlike FinishCurrentToolAsync, which waits for the default
// tool to be back in it.
Task<void> ToolHandler::CloseToolsAsync() {
  std::weak_ptr<ToolHandler> weak = weak_from_this();
  return WaitForToolChange(
      [weak] {
        if (auto self = weak.lock()) self->CloseTools();
      },
      [weak] {
        auto self = weak.lock();
        return !self || !self->_mainToolController;
      },
      "close the tools");
}

// Runs change and waits until hasChanged holds or the time runs out. Both functions are taken by
// value, so they live on in the coroutine while it is suspended; what is a bare pointer read after
// the wait, which is why the callers pass string literals.
Task<void> ToolHandler::WaitForToolChange(std::function<void()> change, std::function<bool()> hasChanged,
                                          const char* what) {
  if (hasChanged()) co_return;
  TaskCompletionSource<bool> changed;
  // Subscribed before change() runs, since the native side may end the tool within that call.
  // ToolChanged also comes for steps in between, so each one is tested: after a finish, a raise
  // with an empty main slot is passed over until the default tool arrives.
  auto subscription = ToolChanged.Subscribe([changed, hasChanged]() mutable {
    if (hasChanged()) changed.TrySetResult(true);
  });
  auto dispatcher = Dispatcher::Current();
  std::optional<TimerId> bound;
  // Without a dispatcher on this thread there is no time limit, and only the event ends the wait.
  if (dispatcher)
    bound = dispatcher->PostDelayed(kToolChangeBoundMilliSec, [changed]() mutable { changed.TrySetResult(false); });
  change();
  // True comes from the event and false from the timer; whichever is first decides, and the later
  // attempt to set a result changes nothing.
  const bool answered = co_await changed.Task();
  subscription.Reset();
  // Cancelled on both outcomes, so an answered wait leaves no timer running for the rest of its
  // time.
  if (dispatcher && bound) dispatcher->Cancel(*bound);
  // Running out of time is reported and not thrown, so the awaiting caller goes on as after a
  // success and must look at the tools itself if the difference matters.
  if (!answered)
    Diagnostics::ErrorReporter::CaptureException(std::make_exception_ptr(
        std::runtime_error(std::string("The tools did not report their end within the time allowed to ") + what)));
}

// ---- for the rest of the editor ----

std::shared_ptr<ModelCore::IMTGroupsToolController> ToolHandler::MakeGroupsTool() {
  // An edit still open in the main tool is finished before the groups tool is handed out. A main
  // tool whose native controller is absent or of another kind fails the cast and is left as it is.
  if (_mainToolController)
    if (auto kernel = std::dynamic_pointer_cast<ModelCore::IMTKernelToolController>(_mainToolController->ToolController()))
      kernel->FinishEditing();
  // Made at the first request and then kept, so later callers get the same object; the finishing
  // step above still runs for each of them.
  if (!_groupsToolController) _groupsToolController = _toolsController->MakeGroupsTool();
  return _groupsToolController;
}

ItemsOperations ToolHandler::EnabledItemsOperations() const {
  if (!_mainToolController) return ItemsOperations::None;
  // The full set needs the default tool and no unsaved side tool changes. With such changes the
  // default tool falls through to None, while the visualization tool keeps showing, hiding and
  // isolating whatever the flag says.
  if (_mainToolController->ToolType() == ToolType::Default && !_hasSideToolMadeChanges) return ItemsOperations::All;
  if (_mainToolController->ToolType() == ToolType::Visualization)
    return ItemsOperations::ShowHide | ItemsOperations::Isolate;
  return ItemsOperations::None;
}

DrawingsOperations ToolHandler::EnabledDrawingsOperations() const { return DrawingsOperations::All; }

// With the default tool only the side tool's changes count. Any other main tool, and an empty main
// slot, counts as pending.
bool ToolHandler::MainOrSideToolHasPendingOperation() const {
  if (_mainToolController && _mainToolController->ToolType() == ToolType::Default) return _hasSideToolMadeChanges;
  return true;
}

// ---- the overlay's content ----

std::optional<bool> ToolHandler::AllowsOrientationCube() const {
  // This getter and those after it read the main slot at the moment of the call, so a replaced
  // controller's content disappears without any copying. Listeners learn when to read again from
  // UIConfigurationChanged.
  return _mainToolController ? _mainToolController->AllowsOrientationCube() : std::nullopt;
}
std::shared_ptr<Layout::ISidebarViewModel> ToolHandler::PropertiesSidebarViewModel() const {
  return _mainToolController ? _mainToolController->PropertiesSidebarViewModel() : nullptr;
}
std::shared_ptr<Overlay::SideMenus::SideMenuViewModel> ToolHandler::PrimarySideMenuViewModel() const {
  return _mainToolController ? _mainToolController->PrimarySideMenuViewModel() : _emptyMenuVM;
}
std::shared_ptr<Overlay::SideMenus::SideMenuViewModel> ToolHandler::SecondarySideMenuViewModel() const {
  return _mainToolController ? _mainToolController->SecondarySideMenuViewModel() : nullptr;
}
std::optional<Overlay::OverlayUIConfiguration> ToolHandler::UIConfiguration() const {
  return _mainToolController ? _mainToolController->UIConfiguration() : std::nullopt;
}
std::shared_ptr<Overlay::InfoBubble::InstructionBubbleData> ToolHandler::InstructionBubble() const {
  // A side tool's bubble hides the main tool's. A side tool without one lets the main tool's hint
  // show through, so ending it brings that hint back.
  if (_sideToolController)
    if (auto bubble = _sideToolController->InstructionBubble()) return bubble;
  return _mainToolController ? _mainToolController->InstructionBubble() : nullptr;
}
std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> ToolHandler::PrimaryNewSideMenuContent() const {
  return _mainToolController ? _mainToolController->PrimaryNewSideMenuContent() : nullptr;
}
std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> ToolHandler::PrimaryNewSideMenuFooter() const {
  return _mainToolController ? _mainToolController->PrimaryNewSideMenuFooter() : nullptr;
}
std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> ToolHandler::SecondaryNewSideMenuHeader() const {
  return _mainToolController ? _mainToolController->SecondaryNewSideMenuHeader() : nullptr;
}
std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> ToolHandler::SecondaryNewSideMenuContent() const {
  return _mainToolController ? _mainToolController->SecondaryNewSideMenuContent() : nullptr;
}
std::shared_ptr<Overlay::NewSideMenu::ISectionGroupViewModel> ToolHandler::SecondaryNewSideMenuFooter() const {
  return _mainToolController ? _mainToolController->SecondaryNewSideMenuFooter() : nullptr;
}

// ---- slots ----

bool ToolHandler::SetSideToolFilletChamferSubtype(ModelCore::FilletChamferToolSubtype subtype) {
  // The cast gives null both for an empty slot and for a side tool of another kind, so one test
  // covers the two. False means nothing was changed.
  auto fillet = std::dynamic_pointer_cast<FilletChamferToolController>(_sideToolController);
  if (!fillet) return false;
  fillet->SetFilletChamferSubtype(subtype);
  return true;
}

bool ToolHandler::SetSideToolOffsetMode(ModelCore::OffsetToolMode mode) {
  auto offset = std::dynamic_pointer_cast<OffsetToolController>(_sideToolController);
  if (!offset) return false;
  offset->SetOffsetToolMode(mode);
  return true;
}

Overlay::SketchMenuTool ToolHandler::MainSketchMenuTool() const {
  using Overlay::SketchMenuTool;
  const auto& tool = _mainToolController;
  if (!tool) return SketchMenuTool::None;
  // Decided by the class of the controller and not by its ToolType; the first cast that succeeds
  // wins. A main tool of none of these classes is Other, and None is kept for an empty slot.
  if (std::dynamic_pointer_cast<DefaultToolController>(tool)) return SketchMenuTool::Default;
  if (std::dynamic_pointer_cast<OffsetToolController>(tool)) return SketchMenuTool::Offset;
  if (std::dynamic_pointer_cast<PatternToolController>(tool)) return SketchMenuTool::Pattern;
  if (std::dynamic_pointer_cast<TrimToolController>(tool)) return SketchMenuTool::Trim;
  if (std::dynamic_pointer_cast<TransformToolController>(tool)) return SketchMenuTool::Transform;
  if (std::dynamic_pointer_cast<ProjectToolController>(tool)) return SketchMenuTool::Project;
  return SketchMenuTool::Other;
}

std::optional<ModelCore::SketchPen> ToolHandler::MainToolSketchPen() const {
  auto sketching = std::dynamic_pointer_cast<DefaultToolController>(_mainToolController);
  // No value can mean that the main tool is not the default one, or that the default tool has no
  // pen to name.
  return sketching ? sketching->CurrentSketchPen() : std::nullopt;
}

std::optional<ModelCore::OffsetToolMode> ToolHandler::MainToolOffsetMode() const {
  auto offset = std::dynamic_pointer_cast<OffsetToolController>(_mainToolController);
  // The mode is wrapped by hand because the controller gives a plain value, while the caller needs
  // to tell "not an offset tool" apart from each mode.
  return offset ? std::optional(offset->OffsetToolMode()) : std::nullopt;
}

std::optional<ModelCore::PatternMode> ToolHandler::MainToolPatternMode() const {
  auto pattern = std::dynamic_pointer_cast<PatternToolController>(_mainToolController);
  return pattern ? std::optional(pattern->PatternToolMode()) : std::nullopt;
}

// Changes the running main tool in place, without a new DidBegin. False leaves it to the caller to
// start an offset tool instead.
bool ToolHandler::SetMainToolOffsetMode(ModelCore::OffsetToolMode mode) {
  auto offset = std::dynamic_pointer_cast<OffsetToolController>(_mainToolController);
  if (!offset) return false;
  offset->SetOffsetToolMode(mode);
  return true;
}

bool ToolHandler::SetMainToolPatternMode(ModelCore::PatternMode mode) {
  auto pattern = std::dynamic_pointer_cast<PatternToolController>(_mainToolController);
  if (!pattern) return false;
  pattern->SetPatternToolMode(mode);
  return true;
}

void ToolHandler::BeginDefaultTool() {
  // Asks for the default tool without naming a pen. The slot changes only when DidBeginDefaultTool
  // answers.
  if (_toolsController) _toolsController->BeginDefaultTool(std::nullopt);
}

Overlay::MainToolKind ToolHandler::MainToolKind() const {
  if (!_mainToolController) return Overlay::MainToolKind::None;
  // Three tool types keep their own kind and the rest become Other, so a newly added tool type
  // needs no change here unless the overlay must tell it apart.
  switch (_mainToolController->ToolType()) {
    case ToolType::Default: return Overlay::MainToolKind::Default;
    case ToolType::Visualization: return Overlay::MainToolKind::Visualization;
    case ToolType::DrawingExport: return Overlay::MainToolKind::DrawingExport;
    default: return Overlay::MainToolKind::Other;
  }
}

// Replaces the main tool; null empties the slot. The order is fixed: end the old controller, store
// the new one, begin it, raise ToolChanged, subscribe to its interface changes and raise
// UIConfigurationChanged last. Listeners to ToolChanged therefore find the new controller already
// begun.
void ToolHandler::SetMainToolController(std::shared_ptr<ToolControllerBase> controller) {
  // Held here until the setter returns, also when the old controller ended its own tool.
  auto previous = _mainToolController;
  if (previous) {
    // Ended while it is still in the slot and still subscribed, so the clearing of its instruction
    // bubble reaches the overlay.
    previous->EndTool();
    _mainToolUIChanged.Reset();
    _mainToolPenChanged.Reset();
  }
  // Stored before BeginTool, so code that runs during the begin and asks the handler for its main
  // tool finds the new one.
  _mainToolController = controller;
  if (controller) controller->BeginTool();
  // Also raised when the slot becomes empty; CloseToolsAsync depends on that to end its wait.
  ToolChanged.Raise();
  // A controller that ended itself inside its BeginTool is no longer the main tool.
  if (controller && _mainToolController == controller) {
    std::weak_ptr<ToolHandler> weak = weak_from_this();
    // Changes made during BeginTool are not forwarded, as the subscription comes after it. The
    // single raise at the end of this method covers them.
    _mainToolUIChanged = controller->UIConfigurationChanged.Subscribe([weak] {
      if (auto self = weak.lock()) self->UIConfigurationChanged.Raise();
    });
    // Only the default tool has a pen, so other main tools leave this subscription empty.
    if (auto sketching = std::dynamic_pointer_cast<DefaultToolController>(controller))
      _mainToolPenChanged = sketching->PenChanged.Subscribe([weak](std::optional<ModelCore::SketchPen> pen) {
        if (auto self = weak.lock()) self->MainToolSketchPenChanged.Raise(pen);
      });
  }
  UIConfigurationChanged.Raise();
}

// Follows the steps of SetMainToolController for the side slot, but raises no ToolChanged, so
// waits for a tool change do not wake when only a side tool begins or ends.
void ToolHandler::SetSideToolController(std::shared_ptr<ToolControllerBase> controller) {
  auto previous = _sideToolController;
  if (previous) {
    previous->EndTool();
    _sideToolUIChanged.Reset();
  }
  _sideToolController = controller;
  if (controller) controller->BeginTool();
  // False when the slot changed hands during BeginTool; subscribing then would forward the changes
  // of a controller that is no longer installed.
  if (controller && _sideToolController == controller) {
    std::weak_ptr<ToolHandler> weak = weak_from_this();
    _sideToolUIChanged = controller->UIConfigurationChanged.Subscribe([weak] {
      if (auto self = weak.lock()) self->UIConfigurationChanged.Raise();
    });
  }
  // The changes belonged to the side tool that was there before, so a new or ended side tool
  // starts without them. The flag is cleared before the event, so a listener that asks
  // EnabledItemsOperations gets the new answer.
  if (_hasSideToolMadeChanges) {
    _hasSideToolMadeChanges = false;
    SideToolHasMadeChanges.Raise();
  }
  UIConfigurationChanged.Raise();
}

void ToolHandler::Install(std::shared_ptr<ToolControllerBase> controller) {
  // Modal goes to the main slot and any other modality to the side slot. The setter also ends the
  // previous controller, so a tool may begin without a DidEnd call for the one before it.
  if (controller->Modality() == ToolModality::Modal)
    SetMainToolController(std::move(controller));
  else
    SetSideToolController(std::move(controller));
}

void ToolHandler::SetHasSideToolMadeChanges(bool value) {
  // A repeated value raises nothing, so listeners hear of real changes only.
  if (value == _hasSideToolMadeChanges) return;
  _hasSideToolMadeChanges = value;
  SideToolHasMadeChanges.Raise();
}

// ---- the component's callbacks ----

void ToolHandler::DidBeginDefaultTool(std::shared_ptr<ModelCore::IMTDefaultToolController> toolController,
                                      ModelCore::SketchState sketchState) {
  // The controller moves the native tool in and gets the handler as a weak pointer, as the other
  // tools do; the handler owns the controller, and a strong pointer back would keep both alive.
  Install(std::make_shared<DefaultToolController>(std::move(toolController), _editorController, _nonModalManager,
                                                  _dialogManager, _commandStore, _overlayVM, weak_from_this(),
                                                  sketchState));
}
void ToolHandler::DidBeginFaceOffsetTool(std::shared_ptr<ModelCore::IMTFaceOffsetToolController> toolController,
                                         ToolModality modality) {
  // The native side names the modality, so the same tool can become the main tool or a side tool.
  // Install reads it back from the finished controller.
  Install(std::make_shared<FaceOffsetToolController>(std::move(toolController), _commandStore, weak_from_this(), modality));
}
void ToolHandler::DidBeginFilletChamferTool(std::shared_ptr<ModelCore::IMTFilletChamferToolController> toolController,
                                            ToolModality modality, ModelCore::FilletChamferToolSubtype subtype) {
  Install(std::make_shared<FilletChamferToolController>(std::move(toolController), _commandStore, weak_from_this(),
                                                        modality, subtype));
}
void ToolHandler::DidBeginSymmetryTool(std::shared_ptr<ModelCore::IMTSymmetryToolController> toolController) {
  // No modality comes with this callback; the controller brings its own, and Install goes by that.
  Install(std::make_shared<SymmetryToolController>(std::move(toolController), _commandStore, weak_from_this()));
}
void ToolHandler::DidBeginTrimTool(std::shared_ptr<ModelCore::IMTTrimToolController> toolController) {
  Install(std::make_shared<TrimToolController>(std::move(toolController), _commandStore, weak_from_this()));
}
void ToolHandler::DidBeginTextTool(std::shared_ptr<ModelCore::IMTTextToolController> toolController) {
  // The text controller passes Modal to its base, so it lands in the main slot. It also gets the
  // managers for its floating editor and error dialog, and the model editor for the workspace
  // unit.
  Install(std::make_shared<TextToolController>(std::move(toolController), _commandStore, _nonModalManager, _dialogManager,
                                               _modelEditor, weak_from_this()));
}
void ToolHandler::DidBeginDrawingExportTool(std::shared_ptr<ModelCore::IMTDrawingExportToolController> toolController,
                                            ToolModality modality, bool isToolForChangeBodies) {
  // The options stay absent for an ordinary export and are made only to carry the one flag, so the
  // controller can tell "no options given" from options with the flag off.
  std::optional<ModelCore::MTDrawingExportOptions> options;
  if (isToolForChangeBodies) {
    options.emplace();
    options->IsToolForChangeBodies = true;
  }
  Install(std::make_shared<DrawingExportToolController>(std::move(toolController), _editorController, _dialogManager,
                                                        _commandStore, weak_from_this(), modality, std::move(options)));
}
void ToolHandler::DidBeginConstructionGeometryTool(
    std::shared_ptr<ModelCore::IMTConstructionGeometryToolController> toolController, ToolModality modality,
    ModelCore::ConstructionGeometryToolType type) {
  Install(std::make_shared<ConstructionGeometryToolController>(std::move(toolController), _commandStore,
                                                               weak_from_this(), modality, type));
}
void ToolHandler::DidBeginAlignTool(std::shared_ptr<ModelCore::IMTAlignToolController> toolController) {
  Install(std::make_shared<AlignToolController>(std::move(toolController), _commandStore, weak_from_this()));
}
void ToolHandler::DidBeginMirrorTool(std::shared_ptr<ModelCore::IMTMirrorToolController> toolController) {
  Install(std::make_shared<MirrorToolController>(std::move(toolController), _commandStore, weak_from_this()));
}
void ToolHandler::DidBeginPatternTool(std::shared_ptr<ModelCore::IMTPatternToolController> toolController,
                                      ModelCore::PatternToolControllerKind kind, ToolModality modality,
                                      ModelCore::PatternMode mode) {
  // The kind comes before the modality here, while OffsetToolController takes the modality first.
  Install(std::make_shared<PatternToolController>(std::move(toolController), _commandStore, weak_from_this(), kind,
                                                  modality, mode));
}
void ToolHandler::DidBeginRotateTool(std::shared_ptr<ModelCore::IMTRotateToolController> toolController,
                                     ToolModality modality) {
  Install(std::make_shared<RotateToolController>(std::move(toolController), _commandStore, weak_from_this(), modality));
}
void ToolHandler::DidBeginScaleTool(std::shared_ptr<ModelCore::IMTScaleToolController> toolController,
                                    ToolModality modality, ModelCore::ScaleToolMode mode) {
  Install(std::make_shared<ScaleToolController>(std::move(toolController), _commandStore, weak_from_this(), modality,
                                                mode));
}
void ToolHandler::DidBeginTransformTool(std::shared_ptr<ModelCore::IMTTransformToolController> toolController,
                                        ToolModality modality, ModelCore::TransformToolMode mode) {
  // The transform and translate controllers get the non-modal manager as well, placed between the
  // command store and the handler.
  Install(std::make_shared<TransformToolController>(std::move(toolController), _commandStore, _nonModalManager,
                                                    weak_from_this(), modality, mode));
}
void ToolHandler::DidBeginTranslateTool(std::shared_ptr<ModelCore::IMTTranslateToolController> toolController,
                                        ToolModality modality) {
  Install(std::make_shared<TranslateToolController>(std::move(toolController), _commandStore, _nonModalManager,
                                                    weak_from_this(), modality));
}
void ToolHandler::DidBeginBooleanIntersectionTool(std::shared_ptr<ModelCore::IMTBooleanIntersectionToolController> toolController) {
  Install(std::make_shared<BooleanIntersectionToolController>(std::move(toolController), _commandStore, weak_from_this()));
}
void ToolHandler::DidBeginBooleanSubtractTool(std::shared_ptr<ModelCore::IMTBooleanSubtractToolController> toolController) {
  Install(std::make_shared<BooleanSubtractToolController>(std::move(toolController), _commandStore, weak_from_this()));
}
void ToolHandler::DidBeginBooleanUnionTool(std::shared_ptr<ModelCore::IMTBooleanUnionToolController> toolController) {
  Install(std::make_shared<BooleanUnionToolController>(std::move(toolController), _commandStore, weak_from_this()));
}
void ToolHandler::DidBeginExtrudeTool(std::shared_ptr<ModelCore::IMTExtrudeToolController> toolController,
                                     ToolModality modality) {
  Install(std::make_shared<ExtrudeToolController>(std::move(toolController), _commandStore, weak_from_this(), modality));
}
void ToolHandler::DidBeginLoftTool(std::shared_ptr<ModelCore::IMTLoftToolController> toolController,
                                     ToolModality modality) {
  Install(std::make_shared<LoftToolController>(std::move(toolController), _commandStore, weak_from_this(), modality));
}
void ToolHandler::DidBeginOffsetTool(std::shared_ptr<ModelCore::IMTOffsetToolController> toolController,
                                     ModelCore::OffsetToolControllerKind kind, ToolModality modality,
                                     ModelCore::OffsetToolMode mode) {
  // The callback delivers kind and then modality, but the constructor takes modality and then
  // kind, so the two change places in this call.
  Install(std::make_shared<OffsetToolController>(std::move(toolController), _commandStore, weak_from_this(), modality,
                                                 kind, mode));
}
void ToolHandler::DidBeginProjectTool(std::shared_ptr<ModelCore::IMTProjectToolController> toolController,
                                      ModelCore::ProjectToolMode mode) {
  Install(std::make_shared<ProjectToolController>(std::move(toolController), _commandStore, weak_from_this(), mode));
}
void ToolHandler::DidBeginReplaceFaceTool(std::shared_ptr<ModelCore::IMTReplaceFaceToolController> toolController) {
  Install(std::make_shared<ReplaceFaceToolController>(std::move(toolController), _commandStore, weak_from_this()));
}
void ToolHandler::DidBeginRevolveTool(std::shared_ptr<ModelCore::IMTRevolveToolController> toolController,
                                     ToolModality modality) {
  Install(std::make_shared<RevolveToolController>(std::move(toolController), _commandStore, weak_from_this(), modality));
}
void ToolHandler::DidBeginShellTool(std::shared_ptr<ModelCore::IMTShellToolController> toolController,
                                     ToolModality modality) {
  Install(std::make_shared<ShellToolController>(std::move(toolController), _commandStore, weak_from_this(), modality));
}
void ToolHandler::DidBeginSplitTool(std::shared_ptr<ModelCore::IMTSplitToolController> toolController) {
  Install(std::make_shared<SplitToolController>(std::move(toolController), _commandStore, weak_from_this()));
}
void ToolHandler::DidBeginSweepTool(std::shared_ptr<ModelCore::IMTSweepToolController> toolController,
                                     ToolModality modality) {
  Install(std::make_shared<SweepToolController>(std::move(toolController), _commandStore, weak_from_this(), modality));
}

void ToolHandler::DidBeginVisualizationTool(std::shared_ptr<ModelCore::IMTVisualizationToolController> toolController) {
  // The overlay is held weakly and may be gone. Locking it once keeps it alive for the reads
  // below; without it the navigation is null and the page pointer empty, and the tool is installed
  // all the same.
  auto overlay = _overlayVM.lock();
  auto navigation = overlay && overlay->MenuSystem() ? overlay->MenuSystem()->Navigation() : nullptr;
  std::weak_ptr<Overlay::IOverlayEditorPage> editorPageVM;
  if (overlay) editorPageVM = overlay->EditorPageViewModel();
  Install(std::make_shared<VisualizationToolController>(std::move(toolController), _editorController, std::move(navigation),
                                                        std::move(editorPageVM), _commandStore, _popOverManager,
                                                        _dialogManager, _userNotifications, _modelEditor,
                                                        weak_from_this()));
}

void ToolHandler::DidBeginMeasureTool(std::shared_ptr<ModelCore::IMTMeasureToolController> toolController) {
  Install(std::make_shared<MeasureToolController>(std::move(toolController), _commandStore, weak_from_this()));
}

void ToolHandler::DidBeginHistoryStepTopolPickerTool(
    std::shared_ptr<ModelCore::IMTHistoryStepTopolPickerToolController> toolController) {
  Install(std::make_shared<HistoryStepTopolPickerToolController>(std::move(toolController), _commandStore,
                                                                 weak_from_this()));
}

// A kept callback goes to one controller only: a later tool begun by other means must not report
// into an import that has ended.
void ToolHandler::DidBeginDrawingImportTool(std::shared_ptr<ModelCore::IMTDrawingImportToolController> toolController) {
  // Taking the callback with exchange leaves the member null, so a second import tool that begins
  // without a new request gets no callback. The dialog manager is passed locked, and is null if it
  // no longer exists.
  Install(std::make_shared<DrawingImportToolController>(_commandStore, std::move(toolController), _modelEditor,
                                                        _dialogManager.lock(),
                                                        std::exchange(_importFinishedCallback, nullptr),
                                                        weak_from_this()));
}

void ToolHandler::DidBeginImageTool(std::shared_ptr<ModelCore::IMTImageToolController> toolController) {
  // Takes the same shared callback as the drawing import, but is handed the non-modal manager and
  // no dialog or model editor.
  Install(std::make_shared<ImageToolController>(_commandStore, std::move(toolController),
                                                std::exchange(_importFinishedCallback, nullptr), _nonModalManager,
                                                weak_from_this()));
}

void ToolHandler::DidBeginSTLImportTool(std::shared_ptr<ModelCore::IMTSTLImportToolController> toolController) {
  Install(std::make_shared<STLImportToolController>(_commandStore, std::move(toolController), _modelEditor,
                                                    _dialogManager.lock(),
                                                    std::exchange(_importFinishedCallback, nullptr), weak_from_this()));
}

// Emptying the slot ends the controller if it has not ended yet and raises ToolChanged, which lets
// CloseToolsAsync finish.
void ToolHandler::DidEndMainTool() { SetMainToolController(nullptr); }
// Also clears the record of side tool changes, so the item operations of the default tool are open
// again.
void ToolHandler::DidEndSideTool() { SetSideToolController(nullptr); }
void ToolHandler::NotifyUIOfToolChangesMade(bool hasMadeChanges) { SetHasSideToolMadeChanges(hasMadeChanges); }

}  // namespace Korvane::ToolControllers
