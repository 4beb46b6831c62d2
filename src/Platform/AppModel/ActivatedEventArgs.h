#pragma once

#include <string>
#include <vector>

namespace Korvane::Platform::AppModel {

enum class ActivationKind { Launch, File, Protocol };

enum class ApplicationExecutionState { NotRunning, Running, Suspended, Terminated, ClosedByUser };

// How the application was started or brought forward: a protocol activation carries its address,
// a file activation its files in the order given.
struct ActivatedEventArgs {
  ActivationKind Kind = ActivationKind::Launch;
  ApplicationExecutionState PreviousExecutionState = ApplicationExecutionState::Running;
  std::string Uri;
  std::vector<std::string> Files;
  std::string Verb = "open";
};

}  // namespace Korvane::Platform::AppModel
