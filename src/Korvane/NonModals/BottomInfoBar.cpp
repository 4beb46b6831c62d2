/*
 * Builds the bar that shows a selection's summary and its measured values, and keeps it in step
 * with the view model. The constructor creates the widgets for both forms, one row and two rows,
 * once; later code only shows, hides and refills them. A selection update rebuilds the value
 * controls, while a new summary text or a change of expandability leaves them alone. These changes
 * and the details toggle all end in ApplyLayout, which measures the current content, picks the
 * form and resizes the bar.
 */
#include "Korvane/NonModals/BottomInfoBar.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Korvane/Layout/NonModalPanel.h"
#include "Korvane/Overlay/InfoBubble/InfoBubbleContentControl/BubbleChrome.h"
#include "Platform.UI/UIHelper.h"

namespace Korvane::NonModals {

using Overlay::BottomInfoBar::MeasurementInfoHelper;
using Overlay::BottomInfoBar::MeasurementItemControl;
using namespace Overlay::InfoBubble::InfoBubbleContentControl;

namespace {
constexpr int kMaxBarWidth = 560;
constexpr int kRowSpacing = 10;
}  // namespace

BottomInfoBar::BottomInfoBar(QWidget* parent) : Layout::NonModalContent(parent) {
  setObjectName("BottomInfoBar");
  // The bar's background casts the shadow itself, as the bubbles do.
  SetHasShadow(false);
  setAttribute(Qt::WA_TranslucentBackground);
  Layout::NonModalPanel::SetHorizontalNonModalAlignment(this, Layout::NonModalPanel::HorizontalNonModalAlignment::Center);
  Layout::NonModalPanel::SetVerticalNonModalAlignment(this, Layout::NonModalPanel::VerticalNonModalAlignment::Bottom);
  Platform::UI::UIHelper::SetMargin(this, {0, 0, 0, 12});

  auto* outer = new QVBoxLayout(this);
  // Room for the background's shadow.
  outer->setContentsMargins(16, 12, 16, 16);
  // The bar takes its layout's size hint as its fixed size, so it grows and shrinks with its
  // content and cannot be stretched from outside.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  _border = new BubbleBackground(this);
  _border->setObjectName("Border");
  outer->addWidget(_border);
  auto* column = new QVBoxLayout(_border);
  column->setContentsMargins(14, 6, 6, 8);
  column->setSpacing(2);

  topOverviewControl = new QWidget(_border);
  topOverviewControl->setObjectName("topOverviewControl");
  auto* top = new QHBoxLayout(topOverviewControl);
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(8);
  topOverviewLabel = MakeBubbleText(topOverviewControl, "topOverviewLabel", true);
  topOverviewLabel->setWordWrap(false);
  topDetailsControl = new BubbleIconButton("infoBubble_chevronDown", topOverviewControl, 12);
  topDetailsControl->setObjectName("topDetailsControl");
  top->addWidget(topOverviewLabel, 1, Qt::AlignVCenter);
  top->addWidget(topDetailsControl, 0, Qt::AlignVCenter);
  column->addWidget(topOverviewControl);

  auto* rowControl = new QWidget(_border);
  rowControl->setObjectName("rowControl");
  auto* row = new QHBoxLayout(rowControl);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kRowSpacing);
  singleRowLabelControl = MakeBubbleText(rowControl, "singleRowLabelControl", true);
  // Without wrapping, the label's size hint is the width of its whole text on one line, which
  // ApplyLayout needs for its measurement.
  singleRowLabelControl->setWordWrap(false);
  wrapHost = new QWidget(rowControl);
  wrapHost->setObjectName("wrapHost");
  // Values beyond this width wrap onto further lines instead of widening the bar.
  wrapHost->setMaximumWidth(kMaxBarWidth);
  wrapPanel = new UI::Controls::AlignableWrapPanel(wrapHost);
  wrapPanel->setObjectName("wrapPanel");
  wrapPanel->setContentsMargins(0, 0, 0, 2);
  singleRowExpandControl = new BubbleIconButton("infoBubble_chevronDown", rowControl, 12);
  singleRowExpandControl->setObjectName("singleRowExpandControl");
  row->addWidget(singleRowLabelControl, 0, Qt::AlignVCenter);
  row->addWidget(wrapHost, 1, Qt::AlignVCenter);
  row->addWidget(singleRowExpandControl, 0, Qt::AlignVCenter);
  column->addWidget(rowControl);

  connect(topDetailsControl, &QToolButton::clicked, this, [this] { OnDetailsTapped(); });
  connect(singleRowExpandControl, &QToolButton::clicked, this, [this] { OnDetailsTapped(); });
  // Hidden explicitly, so showing the parent does not show the bar; it appears when IsVisible says
  // so.
  hide();
}

void BottomInfoBar::SetViewModel(std::shared_ptr<Overlay::BottomInfoBar::BottomInfoBarViewModel> viewModel) {
  // The old bindings and subscription go before the pointer changes, because their callbacks read
  // _viewModel and would otherwise run against the new model or a null one.
  _bindings.Reset();
  _selectionInfoUpdated.Reset();
  _viewModel = std::move(viewModel);
  if (!_viewModel) return;
  _selectionInfoUpdated = _viewModel->SelectionInfoUpdated.Subscribe([this] { OnSelectionInfoUpdated(); });
  // Builds the rows from the current measurements without waiting for the next update.
  OnSelectionInfoUpdated();
  _bindings.Bind(_viewModel, "OverviewText", [this] {
    const QString text = QString::fromStdString(_viewModel->OverviewText());
    topOverviewLabel->setText(text);
    singleRowLabelControl->setText(text);
    // A longer or shorter summary can tip the bar from one form to the other.
    ApplyLayout();
  });
  _bindings.Bind(_viewModel, "IsExpandable", [this] { ApplyLayout(); });
  _bindings.Bind(_viewModel, "IsVisible", [this] { setVisible(_viewModel->IsVisible()); });
}

// Reads the rows from the panel's layout, so their order is the layout's. The result is a separate
// list, which lets OnSelectionInfoUpdated remove controls from the panel while looping over it.
std::vector<MeasurementItemControl*> BottomInfoBar::Items() const {
  std::vector<MeasurementItemControl*> items;
  for (int i = 0; i < wrapPanel->count(); ++i)
    if (auto* item = qobject_cast<MeasurementItemControl*>(wrapPanel->itemAt(i)->widget())) items.push_back(item);
  return items;
}

void BottomInfoBar::OnSelectionInfoUpdated() {
  for (MeasurementItemControl* item : Items()) {
    // Deletion waits for the event loop, so the control leaves the panel now, or ApplyLayout below
    // would still count its width, and is hidden so that it does not linger on screen.
    wrapPanel->removeWidget(item);
    item->hide();
    item->deleteLater();
  }
  if (const auto& items = _viewModel->MeasurementItems()) {
    for (const auto& item : *items) {
      // Null entries get no row.
      if (!item) continue;
      auto* control = new MeasurementItemControl(item->Type(), wrapHost);
      control->AppendLabelContent(MeasurementInfoHelper::MeasurementValueStringToRuns(item->ValueString()));
      control->SetMaxWidth(kMaxBarWidth);
      wrapPanel->addWidget(control);
      // A child created after its parent is already on screen stays hidden until it is shown.
      control->show();
    }
  }
  ApplyLayout();
}

// Both toggles flip the same flag, so the state survives a change of form, a new selection and a
// new view model.
void BottomInfoBar::OnDetailsTapped() {
  _detailsExpanded = !_detailsExpanded;
  ApplyLayout();
}

void BottomInfoBar::ApplyLayout() {
  const bool expandable = _viewModel && _viewModel->IsExpandable();
  // One row when the summary, every value and the toggle fit in the bar's line, measured unbounded.
  int needed = singleRowLabelControl->sizeHint().width() + singleRowExpandControl->sizeHint().width() + 2 * kRowSpacing;
  // With a summary of 120, a toggle of 24 and two gaps of 10, needed starts at 164; values of 180
  // and 200 make 544, which fits in 560, while a further value of 60 makes 604 and gives two rows.
  // Collapsed values still count, so toggling the details does not change the form.
  for (MeasurementItemControl* item : Items()) needed += item->sizeHint().width();
  _isOneRow = expandable && needed <= kMaxBarWidth;
  topOverviewControl->setVisible(!_isOneRow);
  // A selection that is not expandable keeps just its summary: no toggle, no values.
  topDetailsControl->setVisible(!_isOneRow && expandable);
  singleRowLabelControl->setVisible(_isOneRow);
  singleRowExpandControl->setVisible(_isOneRow);
  wrapHost->setVisible(expandable && _detailsExpanded);
  const std::string icon = _detailsExpanded ? "infoBubble_chevronDown" : "infoBubble_chevronUp";
  topDetailsControl->SetIconName(icon);
  singleRowExpandControl->SetIconName(icon);
  // The inner layout is brought up to date first, so that the bar is sized from the rows visible
  // now.
  _border->layout()->activate();
  adjustSize();
}

Layout::NonModalContent* BottomInfoBarGenerator::CreateContent(const std::shared_ptr<Layout::INonModalViewModel>& viewModel) {
  auto* view = new BottomInfoBar;
  // A view model of another type casts to null; the bar is then returned unbound and stays hidden.
  view->SetViewModel(std::dynamic_pointer_cast<Overlay::BottomInfoBar::BottomInfoBarViewModel>(viewModel));
  return view;
}

}  // namespace Korvane::NonModals
