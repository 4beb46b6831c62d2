#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Core/Event.h"
#include "ModelCore/CommandOpenFrom.h"
#include "ModelCore/DrawingFileFormat.h"
#include "ModelCore/IMTEditorController.h"
#include "ModelCore/InputType.h"
#include "ModelCore/MTContextMenuRequestedArgs.h"
#include "ModelCore/MTDrawingID.h"
#include "ModelCore/WorkspaceComplexityTrigger.h"
#include "Platform/AppModel/Point.h"

namespace ModelCore {

// The component's application interface as the editor holds it.
class IKorvaAppInterface {
public:
  virtual ~IKorvaAppInterface() = default;

  // Switches the component's rendering theme; `done` runs when it has been applied.
  virtual void SetTheme(bool isDark, std::function<void()> done) = 0;
  // Input the application saw itself (never echoed back through InputTypeChanged).
  virtual void NewInputTypeDetected(InputType inputType) = 0;
  // Reports the open design's complexity to the component's telemetry, saying why.
  virtual void SendWorkspaceComplexityStatistics(WorkspaceComplexityTrigger trigger) = 0;
  // Moves the render panel's view cube from its place in the top-right corner by (x, y)
  // device-independent pixels.
  virtual void SetOrientationCubeOffset(double x, double y) = 0;

  // The editor and the statistics it reports; narrow fakes keep the inert answers.
  virtual std::shared_ptr<IMTEditorController> GetEditorController() { return nullptr; }
  virtual void SendDrawingExportedEvent(const MTDrawingID&, DrawingFileFormat, std::uint64_t /*fileSize*/) {}
  // While on, each input the render panel receives is written down with its time (a developer's
  // record of what was done); the toggle flips it.
  virtual bool IsCapturingUserEvents() const { return false; }
  virtual void ToggleCapturingUserEvents() {}

  // Input the component received itself, in its render panel.
  Korvane::Event<InputType> InputTypeChanged;
  // Once, after the component has started.
  Korvane::Event<> Initialized;
  // True while the user drags or draws on the canvas.
  Korvane::Event<bool> UserInteractivityChanged;
  Korvane::Event<const MTContextMenuRequestedArgs&> ContextMenuRequested;
  Korvane::Event<const std::string&, std::optional<CommandOpenFrom>, Korvane::Platform::AppModel::Point>
      ShowCommandSearchRequested;
  Korvane::Event<> TogglePropertiesSidebarRequested;
  // A change the user asked for failed; the text is already localized.
  Korvane::Event<const std::string&> ErrorOccurred;
};

}  // namespace ModelCore
