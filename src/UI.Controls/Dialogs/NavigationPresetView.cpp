/*
 * Shows the mouse and trackpad gestures of the selected preset as rows of images for pan, orbit
 * and zoom. SetViewModel binds two properties: a change of SelectedPreset refills all six lists
 * through ShowGestures and Fill, and IsTrackPadAvailable shows or hides the trackpad column
 * together with its separator. The image names are built from the names of the gesture's enum
 * values.
 */
#include "UI.Controls/Dialogs/NavigationPresetView.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Platform.UI/Texts.h"
#include "UI.Controls/ThemedImage.h"

namespace Korvane::UI::Controls {

using Dialogs::NavigationButtonOption;
using Dialogs::NavigationModifierOption;
using Dialogs::NavigationPresetDialogViewModel;
using Platform::UI::Tr;

namespace {

// Searches the enum's member table for the value; one that is not listed becomes its number, so an
// unlisted 7 gives "7". The result ends up in image names, so renaming an enum member also changes
// which image is asked for.
template <typename E>
std::string NameOf(E value) {
  for (const auto& member : EnumInfo<E>::Members)
    if (member.value == value) return std::string(member.name);
  return std::to_string(static_cast<int>(value));
}

// The layout is installed here because Fill later adds its items through list->layout().
QWidget* MakeList(QWidget* parent, const char* name) {
  auto* list = new QWidget(parent);
  list->setObjectName(name);
  auto* layout = new QVBoxLayout(list);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  return list;
}

}  // namespace

NavigationPresetView::NavigationPresetView(QWidget* parent) : QWidget(parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(16);
  const char* titles[] = {"ViewNavigation.NavigationType.pan", "ViewNavigation.NavigationType.orbit",
                          "ViewNavigation.NavigationType.zoom"};
  // Addresses of the member pointers, so that the loop below can create the lists and store them
  // in the members. Index i means the same gesture in all five arrays and is also the grid row.
  QWidget** mouse[] = {&PanMouseList, &OrbitMouseList, &ZoomMouseList};
  const char* mouseNames[] = {"PanMouseList", "OrbitMouseList", "ZoomMouseList"};
  QWidget** trackpad[] = {&PanTrackPadList, &OrbitTrackPadList, &ZoomTrackPadList};
  const char* trackpadNames[] = {"PanTrackPadList", "OrbitTrackPadList", "ZoomTrackPadList"};

  TrackPadSeparator = new QFrame(this);
  TrackPadSeparator->setObjectName("TrackPadSeparator");
  TrackPadSeparator->setFrameShape(QFrame::VLine);
  // The trackpad lists sit in a widget of their own rather than in the grid, so one setVisible
  // call hides them all.
  TrackPadColumn = new QWidget(this);
  TrackPadColumn->setObjectName("TrackPadColumn");
  auto* trackpadLayout = new QVBoxLayout(TrackPadColumn);
  trackpadLayout->setContentsMargins(0, 0, 0, 0);
  trackpadLayout->setSpacing(16);

  for (int i = 0; i < 3; ++i) {
    auto* title = new QLabel(Tr(titles[i]), this);
    title->setProperty("textRole", "sectionTitle");
    grid->addWidget(title, i, 0, Qt::AlignTop);
    *mouse[i] = MakeList(this, mouseNames[i]);
    grid->addWidget(*mouse[i], i, 1, Qt::AlignTop);
    *trackpad[i] = MakeList(TrackPadColumn, trackpadNames[i]);
    trackpadLayout->addWidget(*trackpad[i], 1, Qt::AlignTop);
  }
  grid->addWidget(TrackPadSeparator, 0, 2, 3, 1);
  grid->addWidget(TrackPadColumn, 0, 3, 3, 1);
  // Column 4 and row 3 hold no widgets; they take up the spare space and keep the content at the
  // top left.
  grid->setColumnStretch(4, 1);
  grid->setRowStretch(3, 1);
}

void NavigationPresetView::SetViewModel(std::shared_ptr<NavigationPresetDialogViewModel> viewModel) {
  // Done before _viewModel is replaced, since the bound callbacks read that member and do not
  // check it for null. With a null view model nothing is bound and the lists keep what they last
  // showed.
  _bindings.Reset();
  _viewModel = std::move(viewModel);
  if (!_viewModel) return;
  _bindings.Bind(_viewModel, "SelectedPreset", [this] { ShowGestures(); });
  _bindings.Bind(_viewModel, "IsTrackPadAvailable", [this] {
    const bool visible = _viewModel->IsTrackPadAvailable();
    TrackPadColumn->setVisible(visible);
    TrackPadSeparator->setVisible(visible);
  });
}

Foundation::ThemedImageConfiguration NavigationPresetView::GetButtonImage(NavigationButtonOption buttons) {
  return {"view-navigation-" + NameOf(buttons), Foundation::EnumImageType::DarkLight};
}

// No modifier means no image, and Fill then adds just the button's image.
std::optional<Foundation::ThemedImageConfiguration> NavigationPresetView::GetModifierImage(NavigationModifierOption modifier) {
  if (modifier == NavigationModifierOption::None) return std::nullopt;
  return Foundation::ThemedImageConfiguration("view-navigation-" + NameOf(modifier), Foundation::EnumImageType::DarkLight);
}

void NavigationPresetView::ShowGestures() {
  auto preset = _viewModel->SelectedPreset();
  // The mouse getters take a preset and may return nothing. Either a missing preset or a missing
  // result becomes an empty vector, which makes Fill clear the list instead of leaving old
  // gestures. The trackpad getters take the optional preset directly.
  auto mouse = [&](auto get) {
    return preset ? get(*preset).value_or(std::vector<Dialogs::NavigationConfiguration>{})
                  : std::vector<Dialogs::NavigationConfiguration>{};
  };
  Fill(PanMouseList, mouse(&NavigationPresetDialogViewModel::GetPanConfigs));
  Fill(OrbitMouseList, mouse(&NavigationPresetDialogViewModel::GetOrbitConfigs));
  Fill(ZoomMouseList, mouse(&NavigationPresetDialogViewModel::GetZoomConfigs));
  Fill(PanTrackPadList, NavigationPresetDialogViewModel::GetTrackPadPanConfigs(preset));
  Fill(OrbitTrackPadList, NavigationPresetDialogViewModel::GetTrackPadOrbitConfigs(preset));
  Fill(ZoomTrackPadList, NavigationPresetDialogViewModel::GetTrackPadZoomConfigs(preset));
}

void NavigationPresetView::Fill(QWidget* list, const std::vector<Dialogs::NavigationConfiguration>& gestures) {
  // Deletes at once, which also takes the items out of the layout before new ones are added. Only
  // direct children are collected: a recursive search would also return the images inside each
  // item, and those are already destroyed along with it.
  for (auto* old : list->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete old;
  for (const auto& gesture : gestures) {
    auto* item = new QWidget(list);
    item->setObjectName("NavigationGestureItem");
    item->setToolTip(QString::fromStdString(NameOf(gesture.ButtonFlags) + " + " + NameOf(gesture.Modifiers)));
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* button = new ThemedImage(item);
    button->setObjectName("ButtonImage");
    button->setFixedSize(40, 40);
    button->SetImageConfiguration(GetButtonImage(gesture.ButtonFlags));
    row->addWidget(button);
    if (auto modifier = GetModifierImage(gesture.Modifiers)) {
      auto* icon = new ThemedImage(item);
      icon->setObjectName("ModifierImage");
      icon->setFixedSize(72, 40);
      icon->SetImageConfiguration(*modifier);
      row->addWidget(icon);
    }
    row->addStretch(1);
    list->layout()->addWidget(item);
  }
}

}  // namespace Korvane::UI::Controls
