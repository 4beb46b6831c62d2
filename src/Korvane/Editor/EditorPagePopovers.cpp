// Popover presenter and placement: the view model's popover requests shown over the overlay.
#include "Korvane/Editor/EditorPage.h"

namespace Korvane::Editor {

void EditorPage::OnPopoverDataChanged(const Korvane::Overlay::PopoverData&, const Korvane::Overlay::PopoverData&) {}
void EditorPage::OnPopoverPresenterClosed() {}
void EditorPage::OnPopoverContentRemovalTimerTicked() {}

}  // namespace Korvane::Editor
