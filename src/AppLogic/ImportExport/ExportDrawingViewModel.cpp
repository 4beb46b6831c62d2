/*
 * Remembers one drawing id for the whole process and looks it up in the view model's own list each
 * time the selection is read. As only the id is kept, a list without that drawing shows its first
 * entry and leaves the remembered id alone.
 */
#include "AppLogic/ImportExport/ExportDrawingViewModel.h"

#include <algorithm>

namespace Korvane::ImportExport {

namespace {

// The drawing chosen last, for the process.
std::optional<ModelCore::MTDrawingID> gSelectedDrawing;

}  // namespace

ExportDrawingViewModel::ExportDrawingViewModel(const std::vector<std::shared_ptr<ModelCore::MTDrawingItem>>& drawingItems) {
  for (const auto& item : drawingItems)
    if (item) _drawingComboBoxItems.push_back({item});
}

std::optional<ExportDrawingViewModel::DrawingComboBoxItem> ExportDrawingViewModel::SelectedDrawing() const {
  if (_drawingComboBoxItems.empty()) return std::nullopt;
  if (gSelectedDrawing) {
    const auto found = std::find_if(_drawingComboBoxItems.begin(), _drawingComboBoxItems.end(),
                                    [](const DrawingComboBoxItem& item) { return item.Drawing->GetDrawingID() == *gSelectedDrawing; });
    if (found != _drawingComboBoxItems.end()) return *found;
  }
  return _drawingComboBoxItems.front();
}

void ExportDrawingViewModel::SetSelectedDrawing(std::optional<DrawingComboBoxItem> item) {
  if (!item || !item->Drawing) return;
  // The resolved selections are compared, not the ids: choosing the first drawing when nothing was
  // remembered stores its id but raises nothing, since that drawing was already shown as selected.
  const auto before = SelectedDrawing();
  gSelectedDrawing = item->Drawing->GetDrawingID();
  if (before != SelectedDrawing()) OnPropertyChanged("SelectedDrawing");
}

void ExportDrawingViewModel::Reset() { gSelectedDrawing.reset(); }

}  // namespace Korvane::ImportExport
