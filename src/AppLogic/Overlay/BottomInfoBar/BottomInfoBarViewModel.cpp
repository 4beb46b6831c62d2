/*
 * Turns the model editor's selection reports into the text and values a bar shows. Reports and
 * changes of unit or notation all end in RefreshMeasurements, which rebuilds both cached fields
 * from one result and then announces them. The last result is kept so that a format change can be
 * replayed without a new selection.
 */
#include "AppLogic/Overlay/BottomInfoBar/BottomInfoBarViewModel.h"

namespace Korvane::Overlay::BottomInfoBar {

BottomInfoBarViewModel::BottomInfoBarViewModel(const std::shared_ptr<ModelCore::IMTModelEditor>& modelEditor) {
  if (modelEditor) {
    // A change of unit or notation changes the texts the last result writes.
    _workspaceUnitChanged = modelEditor->WorkspaceUnitChanged.Subscribe([this](ModelCore::Unit) { RefreshMeasurements(_lastResult); });
    _imperialFormatChanged =
        modelEditor->ImperialFormatChanged.Subscribe([this](ModelCore::ImperialFormatType) { RefreshMeasurements(_lastResult); });
    _degreeFormatChanged =
        modelEditor->DegreeFormatChanged.Subscribe([this](ModelCore::DegreeFormatType) { RefreshMeasurements(_lastResult); });
    _selectionInfoUpdated = modelEditor->SelectionInfoUpdated.Subscribe(
        [this](std::shared_ptr<ModelCore::IMTSelectionMeasurementInfo> info) { OnSelectionInfoUpdated(std::move(info)); });
  }
  // Runs without an editor too, so the bar starts with no text and no items, hence hidden and not
  // expandable.
  RefreshMeasurements(nullptr);
}

void BottomInfoBarViewModel::OnSelectionInfoUpdated(std::shared_ptr<ModelCore::IMTSelectionMeasurementInfo> selectionInfoResult) {
  _lastResult = std::move(selectionInfoResult);
  RefreshMeasurements(_lastResult);
}

// The argument can be _lastResult itself, by reference, so both fields are filled before the first
// event and a handler finds them from the same result.
void BottomInfoBarViewModel::RefreshMeasurements(const std::shared_ptr<ModelCore::IMTSelectionMeasurementInfo>& selectionInfoResult) {
  _overviewText = selectionInfoResult ? selectionInfoResult->SelectionString() : std::string();
  _measurementItems = selectionInfoResult ? std::optional(selectionInfoResult->SelectionInfoItems()) : std::nullopt;
  SelectionInfoUpdated.Raise();
  OnPropertyChanged("OverviewText");
  OnPropertyChanged("MeasurementItems");
  OnPropertyChanged("IsVisible");
  OnPropertyChanged("IsExpandable");
}

}  // namespace Korvane::Overlay::BottomInfoBar
