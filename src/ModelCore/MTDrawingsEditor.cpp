/*
 * Answers a drawing ID request with none through the UI thread, skipping empty delegates.
 */
#include "ModelCore/MTDrawingsEditor.h"

#include "ModelCore/MTAsyncQueue.h"

namespace ModelCore {

void MTDrawingsEditor::GetDrawingID(DrawingIDDelegate answer) {
  if (answer) MTAsyncQueue::RunOnUIThread([answer = std::move(answer)] { answer(std::nullopt); });
}

}  // namespace ModelCore
