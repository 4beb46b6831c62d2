#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ModelCore/IKorvaAppInterface.h"

namespace ModelCore {

// Held by shared_ptr: events it posts to the UI thread check that it still lives.
class KorvaAppInterface : public IKorvaAppInterface, public std::enable_shared_from_this<KorvaAppInterface> {
public:
  // The commit the component was built from (full hash; "unknown" outside a git checkout).
  static std::string GetGitCommitHash();

  void SetTheme(bool isDark, std::function<void()> done) override;
  void NewInputTypeDetected(InputType inputType) override;
  void SendWorkspaceComplexityStatistics(WorkspaceComplexityTrigger trigger) override;

  std::optional<bool> IsDarkTheme() const { return _isDark; }
  std::optional<InputType> LastInputType() const { return _lastInputType; }
  // The reports asked for, oldest first (the stand-in has no telemetry of its own to send them to).
  const std::vector<WorkspaceComplexityTrigger>& ComplexityStatisticsSent() const { return _complexityStatisticsSent; }

  // The render panel reports input it received; raised through the UI dispatcher.
  void OnCanvasInput(InputType inputType);

private:
  std::optional<bool> _isDark;
  std::optional<InputType> _lastInputType;
  std::vector<WorkspaceComplexityTrigger> _complexityStatisticsSent;
};

}  // namespace ModelCore
