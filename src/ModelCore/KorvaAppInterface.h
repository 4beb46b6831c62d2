#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ModelCore/IKorvaAppInterface.h"

namespace ModelCore {

class MTTelemetryLogger;

// Held by shared_ptr: events it posts to the UI thread check that it still lives.
class KorvaAppInterface : public IKorvaAppInterface, public std::enable_shared_from_this<KorvaAppInterface> {
public:
  // The commit the component was built from (full hash; "unknown" outside a git checkout).
  static std::string GetGitCommitHash();

  void SetTheme(bool isDark, std::function<void()> done) override;
  void NewInputTypeDetected(InputType inputType) override;
  std::shared_ptr<IMTEditorController> GetEditorController() override;
  // A telemetry line "workspace_complexity" with the trigger and the open design's body and face counts.
  void SendWorkspaceComplexityStatistics(WorkspaceComplexityTrigger trigger) override;
  // A telemetry line "drawing_exported" with the drawing, its format and its size.
  void SendDrawingExportedEvent(const MTDrawingID& drawingID, DrawingFileFormat format, std::uint64_t fileSize) override;

  std::optional<bool> IsDarkTheme() const { return _isDark; }
  std::optional<InputType> LastInputType() const { return _lastInputType; }
  // The reports asked for, oldest first (the stand-in has no telemetry of its own to send them to).
  const std::vector<WorkspaceComplexityTrigger>& ComplexityStatisticsSent() const { return _complexityStatisticsSent; }
  void SetOrientationCubeOffset(double x, double y) override;
  std::pair<double, double> OrientationCubeOffset() const { return _cubeOffset; }
  // Captured inputs go to this file of the local folder, one line each, the user's alone (0600).
  static constexpr const char* kUserEventsLogName = "user-events.log";
  static std::filesystem::path UserEventsLogPath();
  bool IsCapturingUserEvents() const override;
  void ToggleCapturingUserEvents() override;

  // The render panel reports input it received; raised through the UI dispatcher.
  void OnCanvasInput(InputType inputType);
  // The render panel reports a drag or a stroke beginning or ending; raised through the UI dispatcher.
  void OnUserInteractivityChanged(bool isInteracting);
  // A right click on the render panel at a point (none for the context-menu key), over a part or
  // none: the stand-in asks for a context menu of the commands that apply there; raised through
  // the UI dispatcher.
  void OnCanvasContextMenu(std::optional<Korvane::Platform::AppModel::Point> clickPos,
                           std::optional<MTBodyPartID> pickedPart = std::nullopt);
  // The component has started: Initialized is raised once, through the UI dispatcher.
  void OnRun();

  // Where the statistics lines go; without a logger they are only kept here.
  void SetTelemetryLogger(std::shared_ptr<MTTelemetryLogger> logger);
  // Every statistics line sent, as "name key=value …", oldest first.
  std::vector<std::string> SentStatistics() const;
  // The editor controller the application is given; the first call makes the stand-in's own.
  void SetEditorController(std::shared_ptr<IMTEditorController> controller);
  // The stand-in's editor controller, if made, ends (MTEditorController::Shutdown).
  bool ShutdownEditorController(std::chrono::milliseconds patience);

  // What the render panel follows: the rendering theme (dark) and the view cube's offset.
  Korvane::Event<bool> ThemeChanged;
  Korvane::Event<double, double> OrientationCubeOffsetChanged;

private:
  // The editor controller's failed changes are this interface's ErrorOccurred, and the command
  // store performs its commands on it. Under _mutex.
  void FollowErrors();
  void Send(const std::string& name, const std::vector<std::pair<std::string, std::string>>& properties);
  void CaptureUserEvent(InputType inputType);

  mutable std::mutex _mutex;
  std::optional<bool> _isDark;
  std::optional<InputType> _lastInputType;
  std::vector<WorkspaceComplexityTrigger> _complexityStatisticsSent;
  std::shared_ptr<IMTEditorController> _editorController;
  Korvane::Subscription _editorErrors;
  std::shared_ptr<MTTelemetryLogger> _telemetryLogger;
  std::vector<std::string> _sentStatistics;
  bool _initializedRaised = false;
  std::pair<double, double> _cubeOffset{0, 0};
  bool _capturingUserEvents = false;  // under _mutex
};

}  // namespace ModelCore
