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

  wrapHost = new QWidget(_border);
  wrapHost->setObjectName("wrapHost");
  wrapHost->setMaximumWidth(kMaxBarWidth);
  wrapPanel = new UI::Controls::AlignableWrapPanel(wrapHost);
  wrapPanel->setObjectName("wrapPanel");
  wrapPanel->setContentsMargins(0, 0, 8, 2);
  column->addWidget(wrapHost);

  connect(topDetailsControl, &QToolButton::clicked, this, [this] { OnTopDetailsTapped(); });
  hide();
}

void BottomInfoBar::SetViewModel(std::shared_ptr<Overlay::BottomInfoBar::BottomInfoBarViewModel> viewModel) {
  _bindings.Reset();
  _selectionInfoUpdated.Reset();
  _viewModel = std::move(viewModel);
  if (!_viewModel) return;
  _selectionInfoUpdated = _viewModel->SelectionInfoUpdated.Subscribe([this] { OnSelectionInfoUpdated(); });
  OnSelectionInfoUpdated();
  _bindings.Bind(_viewModel, "OverviewText",
                 [this] { topOverviewLabel->setText(QString::fromStdString(_viewModel->OverviewText())); });
  _bindings.Bind(_viewModel, "IsExpandable", [this] { ApplyDetails(); });
  _bindings.Bind(_viewModel, "IsVisible", [this] { setVisible(_viewModel->IsVisible()); });
}

std::vector<MeasurementItemControl*> BottomInfoBar::Items() const {
  std::vector<MeasurementItemControl*> items;
  for (int i = 0; i < wrapPanel->count(); ++i)
    if (auto* item = qobject_cast<MeasurementItemControl*>(wrapPanel->itemAt(i)->widget())) items.push_back(item);
  return items;
}

void BottomInfoBar::OnSelectionInfoUpdated() {
  for (MeasurementItemControl* item : Items()) {
    wrapPanel->removeWidget(item);
    item->hide();
    item->deleteLater();
  }
  if (const auto& items = _viewModel->MeasurementItems()) {
    for (const auto& item : *items) {
      if (!item) continue;
      auto* control = new MeasurementItemControl(item->Type(), wrapHost);
      control->AppendLabelContent(MeasurementInfoHelper::MeasurementValueStringToRuns(item->ValueString()));
      control->SetMaxWidth(kMaxBarWidth);
      wrapPanel->addWidget(control);
      control->show();
    }
  }
  ApplyDetails();
}

void BottomInfoBar::OnTopDetailsTapped() {
  _detailsExpanded = !_detailsExpanded;
  ApplyDetails();
}

void BottomInfoBar::ApplyDetails() {
  const bool expandable = _viewModel && _viewModel->IsExpandable();
  topDetailsControl->setVisible(expandable);
  topDetailsControl->SetIconName(_detailsExpanded ? "infoBubble_chevronDown" : "infoBubble_chevronUp");
  wrapHost->setVisible(expandable && _detailsExpanded);
  _border->layout()->activate();
  adjustSize();
}

Layout::NonModalContent* BottomInfoBarGenerator::CreateContent(const std::shared_ptr<Layout::INonModalViewModel>& viewModel) {
  auto* view = new BottomInfoBar;
  view->SetViewModel(std::dynamic_pointer_cast<Overlay::BottomInfoBar::BottomInfoBarViewModel>(viewModel));
  return view;
}

}  // namespace Korvane::NonModals
