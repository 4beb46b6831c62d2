#pragma once

#include <cstdint>
#include <memory>

#include "Core/Task.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"

namespace Korvane::UI::Controls {

// The question before `count` designs or folders are deleted: Delete, which closes it with the
// result Primary, and Cancel; neither is the accented button.
std::shared_ptr<ConfirmDialog> CreateDeleteAlertDialog(std::int64_t count);

// Shows the question through the dialog manager in the mode Replace and answers true only when
// the user chose Delete: a dialog dismissed (Escape, replaced by another, closed with the window)
// or never shown deletes nothing.
Task<bool> ConfirmDeleteAsync(std::int64_t count);

}  // namespace Korvane::UI::Controls
