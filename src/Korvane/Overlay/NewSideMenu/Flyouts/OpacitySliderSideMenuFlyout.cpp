/*
 * Shows one opacity value as a percentage label and a 0 to 100 slider, and carries changes both
 * ways. Slider reports go to the view model; its Percentage comes back through a binding that
 * rewrites the label and, when it differs, the slider. The slider is wired up once in the
 * constructor, while the view model can be set, swapped or cleared later, so the slider callbacks
 * check for it.
 */
#include "Korvane/Overlay/NewSideMenu/Flyouts/OpacitySliderSideMenuFlyout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Platform.UI/Texts.h"
#include "UI.Controls/KorvaSlider.h"

namespace Korvane::Overlay::NewSideMenu::Flyouts {

using UI::Controls::ChangeState;
using UI::Controls::ContinuousValueChangedArgs;

OpacitySliderSideMenuFlyout::OpacitySliderSideMenuFlyout(QWidget* parent) : Layout::NonModalContent(parent) {
  setObjectName("OpacitySliderSideMenuFlyout");
  setMinimumWidth(240);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 10, 12, 10);
  column->setSpacing(6);
  auto* header = new QHBoxLayout();
  caption = new QLabel(Platform::UI::Tr("Overlay.Items.Images.opacity"), this);
  percentageText = new QLabel(this);
  percentageText->setObjectName("percentageText");
  percentageText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  header->addWidget(caption, 1);
  header->addWidget(percentageText);
  column->addLayout(header);
  slider = new UI::Controls::KorvaSlider(this);
  slider->setObjectName("opacitySlider");
  slider->SetMinimum(0);
  slider->SetMaximum(100);
  slider->SetStepFrequency(1);
  slider->SetIsTextBoxVisible(false);
  column->addWidget(slider);
  // Every value the slider reports goes in whole percent; letting go is the final value.
  _sliderSubscriptions.push_back(slider->ContinuousValueChanged.Subscribe([this](QWidget*, const ContinuousValueChangedArgs& args) {
    if (!_viewModel) return;
    if (args.State == ChangeState::Update) _viewModel->SetSliderValue(args.Value);
    if (args.State == ChangeState::End) _viewModel->OnManipulationComplete();
  }));
  _sliderSubscriptions.push_back(slider->ValueChanged.Subscribe([this](QWidget*, double value) {
    if (_viewModel) _viewModel->SetSliderValue(value);
  }));
}

OpacitySliderSideMenuFlyout::OpacitySliderSideMenuFlyout(std::shared_ptr<OpacitySliderSideMenuFlyoutViewModel> viewModel,
                                                         QWidget* parent)
    : OpacitySliderSideMenuFlyout(parent) {
  SetViewModel(std::move(viewModel));
}

OpacitySliderSideMenuFlyout::~OpacitySliderSideMenuFlyout() {
  // The slider is a child widget and outlives this body, so its callbacks are dropped before the
  // members they use.
  _sliderSubscriptions.clear();
  _bindings.Reset();
}

void OpacitySliderSideMenuFlyout::SetViewModel(std::shared_ptr<OpacitySliderSideMenuFlyoutViewModel> value) {
  // The old bindings go first, as their callback reads _viewModel. A null view model leaves the
  // label and slider showing their last values.
  _bindings.Reset();
  _viewModel = std::move(value);
  if (!_viewModel) return;
  _bindings.Bind(_viewModel, "Percentage", [this] {
    const int percentage = _viewModel->Percentage();
    percentageText->setText(QString::number(percentage) + "%");
    // The cast drops the fraction: a slider at 41.6 counts as 41 and is not moved for a percentage
    // of 41, while 42 sets it.
    if (static_cast<int>(slider->Value()) != percentage) slider->SetValue(percentage);
  });
}

}  // namespace Korvane::Overlay::NewSideMenu::Flyouts
