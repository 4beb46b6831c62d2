#pragma once

#include <memory>
#include <optional>
#include <string>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Layout/INonModalViewModel.h"
#include "Core/Event.h"
#include "ModelCore/IMTModelEditor.h"
#include "ModelCore/IMTSelectionMeasurementInfo.h"

namespace Korvane::Overlay::BottomInfoBar {

// The bar at the bottom of the model view: the summary of the selection the component last
// reported and its measured values. Every refresh notifies all four properties, changed or not,
// so a view reads the values' texts anew after a change of unit or notation. UI thread.
class BottomInfoBarViewModel : public Foundation::BindableBase, public Layout::INonModalViewModel {
public:
  // Follows the editor's events; the editor itself is not kept.
  explicit BottomInfoBarViewModel(const std::shared_ptr<ModelCore::IMTModelEditor>& modelEditor);

  // Empty when the component's summary is none or empty.
  const std::string& OverviewText() const { return _overviewText; }
  // None before the first report.
  const std::optional<ModelCore::MTSelectionMeasurementInfoItems>& MeasurementItems() const { return _measurementItems; }
  bool IsVisible() const { return !_overviewText.empty(); }
  bool IsExpandable() const { return _measurementItems && !_measurementItems->empty(); }

  // After every refresh, ahead of the property notifications.
  Event<> SelectionInfoUpdated;

  void OnSelectionInfoUpdated(std::shared_ptr<ModelCore::IMTSelectionMeasurementInfo> selectionInfoResult);

private:
  void RefreshMeasurements(const std::shared_ptr<ModelCore::IMTSelectionMeasurementInfo>& selectionInfoResult);

  std::shared_ptr<ModelCore::IMTSelectionMeasurementInfo> _lastResult;
  std::string _overviewText;
  std::optional<ModelCore::MTSelectionMeasurementInfoItems> _measurementItems;
  Subscription _workspaceUnitChanged;
  Subscription _imperialFormatChanged;
  Subscription _degreeFormatChanged;
  Subscription _selectionInfoUpdated;
};

}  // namespace Korvane::Overlay::BottomInfoBar
