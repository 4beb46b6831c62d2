#include "ModelCore/KorvaAppInterface.h"

#include "GitCommit.h"
#include "ModelCore/MTAsyncQueue.h"

namespace ModelCore {

std::string KorvaAppInterface::GetGitCommitHash() { return KORVANE_GIT_COMMIT; }

void KorvaAppInterface::SetTheme(bool isDark, std::function<void()> done) {
  _isDark = isDark;
  if (done) MTAsyncQueue::RunOnUIThread(std::move(done));
}

void KorvaAppInterface::NewInputTypeDetected(InputType inputType) { _lastInputType = inputType; }

void KorvaAppInterface::SendWorkspaceComplexityStatistics(WorkspaceComplexityTrigger trigger) {
  _complexityStatisticsSent.push_back(trigger);
}

void KorvaAppInterface::OnCanvasInput(InputType inputType) {
  _lastInputType = inputType;
  MTAsyncQueue::RunOnUIThread([weak = weak_from_this(), inputType] {
    if (auto self = weak.lock()) self->InputTypeChanged.Raise(inputType);
  });
}

}  // namespace ModelCore
