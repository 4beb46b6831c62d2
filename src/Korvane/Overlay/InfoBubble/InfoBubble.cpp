/*
 * Turns the view model's list of bubble records into a column of controls. The constructor fills
 * the selector with one entry per record class, and a change of InfoBubbleData makes ShowItems
 * discard the old controls and build new ones through those entries. Texts and callbacks are
 * copied from record to control while it is built, so a later change inside a record does not
 * reach the control by itself. The generator creates a bubble and attaches the view model in one
 * step.
 */
#include "Korvane/Overlay/InfoBubble/InfoBubble.h"

#include "AppLogic/Foundation/ThemedImageConfiguration.h"
#include "Korvane/Layout/NonModalPanel.h"
#include "Korvane/Overlay/InfoBubble/InfoBubbleContentControl/AreaSelectionControl.h"
#include "Korvane/Overlay/InfoBubble/InfoBubbleContentControl/InstructionControl.h"
#include "Korvane/Overlay/InfoBubble/InfoBubbleContentControl/MessageControls.h"
#include "Korvane/Overlay/InfoBubble/InfoBubbleContentControl/ZebraControl.h"

namespace Korvane::Overlay::InfoBubble {

using namespace InfoBubbleContentControl;
using Template = TypedDataTemplate<InfoBubbleData>;

namespace {

// Pairs the match for a record class with the function that builds its control. The maker is
// captured by value because the entry outlives this call.
template <typename Record, typename Make>
Template Entry(Make make) {
  // The cast is unchecked, so the maker may run only for an item that the match beside it has
  // accepted.
  return {Template::For<Record>(), [make](const InfoBubbleDataPtr& item) -> QWidget* {
            return make(std::static_pointer_cast<Record>(item));
          }};
}

Foundation::ThemedImageConfiguration ImageOf(const InfoBubbleIcon& icon) { return {icon.ImageKey, icon.ImageType}; }

// Takes the base class of the tappable badges, so the normal-to-sketch and zoom-to-selection
// entries can share it.
QWidget* Badge(const std::shared_ptr<TappableBadgeBubbleData>& record) {
  auto* control = new InverseThemeMessageControl;
  control->SetIsTapped(record->TapCallback());
  control->SetText(record->Message());
  control->SetThemedImage(ImageOf(record->ThemedImageConfig()));
  return control;
}

QWidget* FeedbackOrError(const std::shared_ptr<MessageBubbleData>& record) {
  auto* control = new FeedbackErrorControl;
  control->SetText(record->Message());
  return control;
}

}  // namespace

InfoBubble::InfoBubble(QWidget* parent) : Layout::NonModalContent(parent) {
  setObjectName("InfoBubble");
  SetHasShadow(false);
  setAttribute(Qt::WA_TranslucentBackground);
  Layout::NonModalPanel::SetHorizontalNonModalAlignment(this, Layout::NonModalPanel::HorizontalNonModalAlignment::Center);
  Layout::NonModalPanel::SetVerticalNonModalAlignment(this, Layout::NonModalPanel::VerticalNonModalAlignment::Top);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // Ties the widget to its layout's size hint, so it grows and shrinks with the column and cannot
  // be resized from outside.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  ItemsControl = new QWidget(this);
  ItemsControl->setObjectName("ItemsControl");
  outer->addWidget(ItemsControl);
  _column = new QVBoxLayout(ItemsControl);
  // Room for the bubbles' shadows, which do not reach past the column.
  _column->setContentsMargins(16, 12, 16, 20);
  _column->setSpacing(8);

  _selector.Add(Entry<SectionViewSwitchBubbleData>([](const auto& record) {
    auto* control = new SectionViewSwitchControl;
    control->SetClosed(record->ClosedCallback());
    return control;
  }));
  _selector.Add(Entry<AlertWithButtonBubbleData>([](const auto& record) {
    auto* control = new AlertWithButtonControl;
    control->SetButtonText(record->ButtonText());
    control->SetClicked(record->ButtonClicked());
    control->SetText(record->Message());
    return control;
  }));
  _selector.Add(Entry<ErrorBubbleData>([](const auto& record) { return FeedbackOrError(record); }));
  _selector.Add(Entry<OnboardingBubbleData>([](const auto& record) {
    auto* control = new OnboardingControl;
    control->SetText(record->Message());
    return control;
  }));
  _selector.Add(Entry<AreaSelectionBubbleData>([](const auto& record) {
    auto* control = new AreaSelectionControl;
    // This control gets the record itself instead of copied values, since it also reports the
    // picked filter back to it.
    control->SetAreaSelection(record);
    return control;
  }));
  _selector.Add(Entry<InstructionBubbleData>([](const auto& record) {
    auto* control = new InstructionControl;
    control->SetTitle(record->Title());
    control->SetDescription(record->Description());
    return control;
  }));
  _selector.Add(Entry<AlertBubbleData>([](const auto& record) {
    auto* control = new AlertControl;
    control->SetClosed(record->DismissedCallback());
    control->SetText(record->Message());
    return control;
  }));
  _selector.Add(Entry<NormalToSketchBubbleData>([](const auto& record) { return Badge(record); }));
  _selector.Add(Entry<ZoomToSelectionBubbleData>([](const auto& record) { return Badge(record); }));
  _selector.Add(Entry<IsolationBubbleData>([](const auto& record) {
    auto* control = new ClosableMessageControl;
    control->SetClosed(record->ClosedCallback());
    control->SetText(record->Message());
    return control;
  }));
  _selector.Add(Entry<ZebraBubbleData>([](const auto& record) {
    auto* control = new ZebraControl;
    control->SetApplySettings(record->Apply);
    control->SetIsHorizontal(record->IsZebraDirectionHorizontal());
    // Two-way: the direction picked in the bubble goes back into the record the queue holds.
    std::weak_ptr<ZebraBubbleData> held = record;
    // The weak pointer keeps the control from prolonging the record's life; once the record is
    // gone, a pick changes nothing here.
    control->IsHorizontalChanged = [held](bool horizontal) {
      if (auto zebra = held.lock()) zebra->SetIsZebraDirectionHorizontal(horizontal);
    };
    return control;
  }));
  _selector.Add(Entry<FeedbackBubbleData>([](const auto& record) { return FeedbackOrError(record); }));
}

// The old binding goes first, so the previous view model can no longer trigger ShowItems. With a
// null view model no binding is made, which matters because ShowItems dereferences the pointer
// unchecked.
void InfoBubble::SetViewModel(std::shared_ptr<InfoBubbleViewModel> viewModel) {
  _bindings.Reset();
  _viewModel = std::move(viewModel);
  if (_viewModel) _bindings.Bind(_viewModel, "InfoBubbleData", [this] { ShowItems(); });
}

// Returns a separate list, so ShowItems can take widgets out of the column while it walks the
// result. Layout entries without a widget are skipped.
std::vector<QWidget*> InfoBubble::Items() const {
  std::vector<QWidget*> items;
  for (int i = 0; i < _column->count(); ++i)
    if (QWidget* item = _column->itemAt(i)->widget()) items.push_back(item);
  return items;
}

void InfoBubble::ShowItems() {
  for (QWidget* item : Items()) {
    // Leaving the layout does not end a widget's life or hide it: it remains a child of
    // ItemsControl, so it is hidden at once to keep it from showing beside the new controls.
    _column->removeWidget(item);
    item->hide();
    // Deletion waits for the event loop, so a control whose own click led to this change can
    // finish its handler.
    item->deleteLater();
  }
  for (const InfoBubbleDataPtr& record : _viewModel->InfoBubbleData()) {
    const Template* entry = _selector.SelectTemplateCore(record);
    // A record that no entry matches is left out without a gap in the column.
    if (!entry) continue;
    QWidget* item = entry->Template(record);
    // The makers return controls without a parent; from here on ItemsControl owns them.
    item->setParent(ItemsControl);
    _column->addWidget(item, 0, Qt::AlignHCenter);
    // Layouts ignore hidden widgets, so the control must be shown before adjustSize measures the
    // column.
    item->show();
  }
  adjustSize();
}

// A view model of another type becomes null in the cast, and the result is then an unbound, empty
// bubble. The widget has no parent yet, so the caller has to take ownership.
Layout::NonModalContent* InfoBubbleGenerator::CreateContent(const std::shared_ptr<Layout::INonModalViewModel>& viewModel) {
  auto* view = new InfoBubble;
  view->SetViewModel(std::dynamic_pointer_cast<InfoBubbleViewModel>(viewModel));
  return view;
}

}  // namespace Korvane::Overlay::InfoBubble
