#pragma once

#include <memory>
#include <vector>

#include <QLabel>
#include <QWidget>

#include "AppLogic/Overlay/BottomInfoBar/BottomInfoBarViewModel.h"
#include "Core/Event.h"
#include "Korvane/Layout/INonModalContentGenerator.h"
#include "Korvane/Layout/NonModalContent.h"
#include "Korvane/Overlay/BottomInfoBar/MeasurementItemControl.h"
#include "Platform.UI/Bindings.h"
#include "UI.Controls/Panels.h"

namespace Korvane::Overlay::InfoBubble::InfoBubbleContentControl {
class BubbleBackground;
class BubbleIconButton;
}  // namespace Korvane::Overlay::InfoBubble::InfoBubbleContentControl

namespace Korvane::NonModals {

// The selection's bar at the bottom of the model view: the summary of the selection and, behind a
// details toggle, its measured values. When the summary, the values and the toggle fit in one line
// of the bar they stand in one row; otherwise the summary and the toggle are on a row of their own
// above the values, which wrap. This is the starting form: the toggle shows and hides the values
// without animation.
class BottomInfoBar : public Layout::NonModalContent {
  Q_OBJECT
public:
  explicit BottomInfoBar(QWidget* parent = nullptr);

  const std::shared_ptr<Overlay::BottomInfoBar::BottomInfoBarViewModel>& ViewModel() const { return _viewModel; }
  // Leaves the previous view model; none only leaves it.
  void SetViewModel(std::shared_ptr<Overlay::BottomInfoBar::BottomInfoBarViewModel> viewModel);

  bool DetailsExpanded() const { return _detailsExpanded; }
  // The rows shown now, in order.
  std::vector<Overlay::BottomInfoBar::MeasurementItemControl*> Items() const;

  // Whether the summary stands in one row with the values.
  bool IsOneRow() const { return _isOneRow; }

  QWidget* topOverviewControl;
  QLabel* topOverviewLabel;
  Overlay::InfoBubble::InfoBubbleContentControl::BubbleIconButton* topDetailsControl;
  QLabel* singleRowLabelControl;
  QWidget* wrapHost;
  UI::Controls::AlignableWrapPanel* wrapPanel;
  Overlay::InfoBubble::InfoBubbleContentControl::BubbleIconButton* singleRowExpandControl;

private:
  void OnSelectionInfoUpdated();
  void OnDetailsTapped();
  // Chooses the one-row or the two-row form and shows what the details state shows.
  void ApplyLayout();

  Overlay::InfoBubble::InfoBubbleContentControl::BubbleBackground* _border;
  std::shared_ptr<Overlay::BottomInfoBar::BottomInfoBarViewModel> _viewModel;
  bool _detailsExpanded = true;
  bool _isOneRow = false;
  Subscription _selectionInfoUpdated;
  Platform::UI::Bindings _bindings;
};

// The editor's floating-panel content for the selection's bar.
class BottomInfoBarGenerator : public Layout::INonModalContentGenerator {
public:
  Layout::NonModalContent* CreateContent(const std::shared_ptr<Layout::INonModalViewModel>& viewModel) override;
};

}  // namespace Korvane::NonModals
