#pragma once

#include <functional>

#include "Core/Event.h"
#include "ModelCore/InputType.h"
#include "ModelCore/WorkspaceComplexityTrigger.h"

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

  // Input the component received itself, in its render panel.
  Korvane::Event<InputType> InputTypeChanged;
};

}  // namespace ModelCore
