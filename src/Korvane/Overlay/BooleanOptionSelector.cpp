/*
 * Stacks four option buttons in a column and keeps their highlight in step with the view model.
 * Each button carries its option as an integer tag, and a map leads back from an option to its
 * button. The first show highlights the option the view model has preselected. A click reads the
 * tag, moves the highlight and then reports the option to the view model.
 */
#include "Korvane/Overlay/BooleanOptionSelector.h"

#include <QVBoxLayout>

#include "Korvane/Overlay/OptionSelectorButton.h"
#include "Korvane/Overlay/PopoverCard.h"
#include "Platform.UI/Texts.h"
#include "UI.Controls/KorvaButton.h"

namespace Korvane::Overlay {

using ModelCore::AnnotationBooleanOption;
using Platform::UI::Tr;
using UI::Controls::KorvaButton;

namespace {
Foundation::ThemedImageConfiguration Icon(const char* key) {
  return Foundation::ThemedImageConfiguration(key, Foundation::EnumImageType::NoTheming);
}
}  // namespace

BooleanOptionSelector::BooleanOptionSelector(std::shared_ptr<BooleanOptionSelectorViewModel> viewModel, QWidget* parent)
    : QWidget(parent),
      NewOptionImage(Icon("booleanOptionSelector_New")),
      UnionOptionImage(Icon("booleanOptionSelector_Union")),
      SubtractOptionImage(Icon("booleanOptionSelector_Subtract")),
      IntersectOptionImage(Icon("booleanOptionSelector_Intersect")),
      _viewModel(std::move(viewModel)) {
  setObjectName("BooleanOptionSelector");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(4);
  // Makes one button, wires it and enters it in the map, which must be complete before the first
  // show looks up the preselected option.
  const auto add = [&](const char* name, AnnotationBooleanOption option, const Foundation::ThemedImageConfiguration& image,
                       const QString& title) {
    KorvaButton* button = MakeOptionSelectorButton(this, name, static_cast<int>(option), image, title);
    button->Click.Add([this](KorvaButton* sender) { BooleanOptionButtonClicked(sender); });
    // Both click events end in the same handler, so the option is reported whichever of them the
    // button raises.
    button->SecondClick.Add([this](KorvaButton* sender) { BooleanOptionButtonClicked(sender); });
    column->addWidget(button);
    _annotationTypeToButton[option] = button;
    return button;
  };
  NewBodyButton = add("NewBodyButton", AnnotationBooleanOption::NewBody, NewOptionImage, NewBodyButtonTitle());
  UnionButton = add("UnionButton", AnnotationBooleanOption::Union, UnionOptionImage, UnionButtonTitle());
  SubtractButton = add("SubtractButton", AnnotationBooleanOption::Subtract, SubtractOptionImage, SubtractButtonTitle());
  IntersectButton = add("IntersectButton", AnnotationBooleanOption::Intersect, IntersectOptionImage, IntersectButtonTitle());
}

// The titles are looked up at each call, but the buttons receive theirs once, in the constructor.
QString BooleanOptionSelector::NewBodyButtonTitle() const { return Tr("BooleanExtrude.newBody"); }
QString BooleanOptionSelector::UnionButtonTitle() const { return Tr("Overlay.ToolsSubMenu.booleanUnion"); }
QString BooleanOptionSelector::SubtractButtonTitle() const { return Tr("Overlay.ToolsSubMenu.booleanSubtract"); }
QString BooleanOptionSelector::IntersectButtonTitle() const { return Tr("Overlay.ToolsSubMenu.booleanIntersect"); }

void BooleanOptionSelector::paintEvent(QPaintEvent*) { PaintPopoverCard(*this); }

void BooleanOptionSelector::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A widget can be shown again; only the first show applies the preselection, and later ones keep
  // the highlight that the last click left.
  if (!_loaded) OnLoaded();
}

void BooleanOptionSelector::OnLoaded() {
  _loaded = true;
  SetSelectedStateOfButtonWithOption(_viewModel->PreselectedOption(), true);
}

void BooleanOptionSelector::BooleanOptionButtonClicked(KorvaButton* button) {
  const auto option = static_cast<AnnotationBooleanOption>(OptionSelectorButtonTag(button));
  // Clearing comes before selecting: when the clicked button is itself the preselected one, the
  // opposite order would leave it without a highlight.
  SetSelectedStateOfButtonWithOption(_viewModel->PreselectedOption(), false);
  button->SetSelectionState(UI::Controls::Selection::Selected);
  // Reported last, once the highlight has moved; neither the button nor this widget is used after
  // the call.
  _viewModel->BooleanOptionSelected(option);
}

void BooleanOptionSelector::SetSelectedStateOfButtonWithOption(AnnotationBooleanOption option, bool shouldSelect) {
  // The component names only the four options; any other has no button.
  const auto found = _annotationTypeToButton.find(option);
  if (found == _annotationTypeToButton.end()) return;
  // Only this one button changes, so moving the highlight takes two steps: clear the old one,
  // select the new one.
  found->second->SetSelectionState(shouldSelect ? UI::Controls::Selection::Selected : UI::Controls::Selection::None);
}

}  // namespace Korvane::Overlay
