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

// The selection's bar at the bottom of the model view: the summary on top with a details toggle,
// the measured values below it in rows that wrap. This is the starting form: the summary always
// stands on a row of its own (the one-row layout, which puts it beside the values when they fit,
// is to come) and the toggle shows and hides the values without animation.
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

  QWidget* topOverviewControl;
  QLabel* topOverviewLabel;
  Overlay::InfoBubble::InfoBubbleContentControl::BubbleIconButton* topDetailsControl;
  QWidget* wrapHost;
  UI::Controls::AlignableWrapPanel* wrapPanel;

private:
  void OnSelectionInfoUpdated();
  void OnTopDetailsTapped();
  void ApplyDetails();

  Overlay::InfoBubble::InfoBubbleContentControl::BubbleBackground* _border;
  std::shared_ptr<Overlay::BottomInfoBar::BottomInfoBarViewModel> _viewModel;
  bool _detailsExpanded = true;
  Subscription _selectionInfoUpdated;
  Platform::UI::Bindings _bindings;
};

// The editor's floating-panel content for the selection's bar.
class BottomInfoBarGenerator : public Layout::INonModalContentGenerator {
public:
  Layout::NonModalContent* CreateContent(const std::shared_ptr<Layout::INonModalViewModel>& viewModel) override;
};

}  // namespace Korvane::NonModals
