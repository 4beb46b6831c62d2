/*
 * Joins the application's calls and the render panel's reports to the editor controller, the
 * command store and telemetry. Calls from the application set state, make or replace the
 * controller, or turn into statistics lines that are kept and passed to a logger. Reports from the
 * panel go the other way, posted to the UI thread as events. One non-recursive mutex guards the
 * controller, the logger, the kept lines and the flag of the one-time start event, so a method
 * that holds it must not call another that locks it.
 */
#include "ModelCore/KorvaAppInterface.h"

#include "GitCommit.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTCommandStore.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTTelemetryLogger.h"

namespace ModelCore {

std::string KorvaAppInterface::GetGitCommitHash() { return KORVANE_GIT_COMMIT; }

void KorvaAppInterface::SetTheme(bool isDark, std::function<void()> done) {
  // The stored theme starts empty, which differs from both true and false, so the first call
  // raises ThemeChanged even for a light theme.
  const bool changed = _isDark != isDark;
  _isDark = isDark;
  if (changed) ThemeChanged.Raise(isDark);
  // Posted even when the theme stays the same, so a caller waiting on it is still answered.
  if (done) MTAsyncQueue::RunOnUIThread(std::move(done));
}

// Only records the type; OnCanvasInput also raises InputTypeChanged.
void KorvaAppInterface::NewInputTypeDetected(InputType inputType) { _lastInputType = inputType; }

std::shared_ptr<IMTEditorController> KorvaAppInterface::GetEditorController() {
  std::lock_guard lock(_mutex);
  if (!_editorController) {
    _editorController = std::make_shared<MTEditorController>();
    // Runs with the mutex already held and so takes no lock itself.
    FollowErrors();
  }
  return _editorController;
}

void KorvaAppInterface::FollowErrors() {
  // Let go before the cast, so the old subscription does not outlast a change to null or to
  // another kind of controller.
  _editorErrors.Reset();
  auto controller = std::dynamic_pointer_cast<MTEditorController>(_editorController);
  if (!controller) return;
  // The controller raises on the UI thread already.
  _editorErrors = controller->ErrorOccurred.Subscribe([this](const std::string& message) { ErrorOccurred.Raise(message); });
  // The component's commands act on this controller's design.
  controller->ConnectCommandStore(std::dynamic_pointer_cast<MTCommandStore>(MTKorvaAppConfig::GetInstance()->GetCommandStore()));
}

void KorvaAppInterface::SetEditorController(std::shared_ptr<IMTEditorController> controller) {
  std::lock_guard lock(_mutex);
  // Null is accepted: the next GetEditorController then makes a new controller.
  _editorController = std::move(controller);
  FollowErrors();
}

bool KorvaAppInterface::ShutdownEditorController(std::chrono::milliseconds patience) {
  std::shared_ptr<MTEditorController> controller;
  {
    std::lock_guard lock(_mutex);
    controller = std::dynamic_pointer_cast<MTEditorController>(_editorController);
  }
  // True also when there is nothing of this type to end. The lock is released by now, so other
  // callers are not held up while this waits, and the local pointer keeps the controller alive.
  return !controller || controller->Shutdown(patience);
}

void KorvaAppInterface::SendWorkspaceComplexityStatistics(WorkspaceComplexityTrigger trigger) {
  std::shared_ptr<MTEditorController> controller;
  {
    std::lock_guard lock(_mutex);
    _complexityStatisticsSent.push_back(trigger);
    controller = std::dynamic_pointer_cast<MTEditorController>(_editorController);
  }
  // Another controller (a test's) has no design of the stand-in's to count.
  const MTDesignComplexity counts = controller ? controller->DesignComplexity() : MTDesignComplexity{};
  // Enums go out as their numbers, so changing an enumerator's value changes what the lines say.
  Send("workspace_complexity", {{"trigger", std::to_string(static_cast<int>(trigger))},
                                {"body_count", std::to_string(counts.bodyCount)},
                                {"face_count", std::to_string(counts.faceCount)}});
}

void KorvaAppInterface::SendDrawingExportedEvent(const MTDrawingID& drawingID, DrawingFileFormat format,
                                                 std::uint64_t fileSize) {
  Send("drawing_exported", {{"drawing_id", drawingID.PersistentValue},
                            {"file_format", std::to_string(static_cast<int>(format))},
                            {"file_size", std::to_string(fileSize)}});
}

// Builds one text line and the logger's properties from the same pairs: trigger 1, 2 bodies and 12
// faces give "workspace_complexity trigger=1 body_count=2 face_count=12".
void KorvaAppInterface::Send(const std::string& name, const std::vector<std::pair<std::string, std::string>>& properties) {
  std::string line = name;
  MTTelemetryProperties telemetry;
  for (const auto& [key, value] : properties) {
    line += " " + key + "=" + value;
    telemetry.emplace_back(key, value);
  }
  std::shared_ptr<MTTelemetryLogger> logger;
  {
    std::lock_guard lock(_mutex);
    _sentStatistics.push_back(line);
    logger = _telemetryLogger;
  }
  // Called after the lock is released, so a logger may read SentStatistics without deadlock.
  if (logger) logger->LogEventWithName(name, telemetry);
}

void KorvaAppInterface::SetTelemetryLogger(std::shared_ptr<MTTelemetryLogger> logger) {
  std::lock_guard lock(_mutex);
  _telemetryLogger = std::move(logger);
}

std::vector<std::string> KorvaAppInterface::SentStatistics() const {
  std::lock_guard lock(_mutex);
  return _sentStatistics;
}

void KorvaAppInterface::SetOrientationCubeOffset(double x, double y) {
  // An exact comparison; as the offset starts at (0, 0), setting that first raises nothing.
  if (_cubeOffset == std::pair(x, y)) return;
  _cubeOffset = {x, y};
  OrientationCubeOffsetChanged.Raise(x, y);
}

void KorvaAppInterface::OnCanvasInput(InputType inputType) {
  _lastInputType = inputType;
  if (IsCapturingUserEvents()) CaptureUserEvent(inputType);
  // The weak pointer lets the object go while the event waits in the queue; the event is then
  // dropped.
  MTAsyncQueue::RunOnUIThread([weak = weak_from_this(), inputType] {
    if (auto self = weak.lock()) self->InputTypeChanged.Raise(inputType);
  });
}

void KorvaAppInterface::OnUserInteractivityChanged(bool isInteracting) {
  MTAsyncQueue::RunOnUIThread([weak = weak_from_this(), isInteracting] {
    if (auto self = weak.lock()) self->UserInteractivityChanged.Raise(isInteracting);
  });
}

void KorvaAppInterface::OnCanvasContextMenu(std::optional<Korvane::Platform::AppModel::Point> clickPos,
                                            std::optional<MTBodyPartID> pickedPart) {
  MTContextMenuRequestedArgs args;
  // The blocks are gathered before posting, from the store as it is at the click. Without such a
  // store the request still goes out, its blocks left at their default.
  if (auto store = std::dynamic_pointer_cast<MTCommandStore>(MTKorvaAppConfig::GetInstance()->GetCommandStore()))
    args.Blocks = store->ContextMenuBlocks(pickedPart ? std::optional(pickedPart->Kind()) : std::nullopt);
  args.ClickPos = clickPos;
  args.PickedBodyPartID = pickedPart;
  MTAsyncQueue::RunOnUIThread([weak = weak_from_this(), args = std::move(args)] {
    if (auto self = weak.lock()) self->ContextMenuRequested.Raise(args);
  });
}

void KorvaAppInterface::OnRun() {
  {
    std::lock_guard lock(_mutex);
    if (_initializedRaised) return;
    // Set before posting, so a second call returns early even if the UI thread has not yet raised
    // the event.
    _initializedRaised = true;
  }
  MTAsyncQueue::RunOnUIThread([weak = weak_from_this()] {
    if (auto self = weak.lock()) self->Initialized.Raise();
  });
}

}  // namespace ModelCore
