/*
 * Lists the view model's mode groups as titled sections of rows and turns a tap into a mode change
 * or a close. Each group gets a title, its rows and a binding that marks the row of the group's
 * CurrentMode. A tap does not mark a row itself: OnModeTapped sets the group's mode, and the mark
 * follows through the binding. groupTitles and modeRows share the group's index.
 */
#include "Korvane/Overlay/NewSideMenu/Flyouts/ModeSelectionSideMenuFlyout.h"

#include <QLabel>
#include <QVBoxLayout>

#include "AppLogic/Helpers/ToolInformation.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Korvane/Overlay/NewSideMenu/Flyouts/FlyoutRow.h"
#include "Platform.UI/ApplicationStyle.h"

namespace Korvane::Overlay::NewSideMenu::Flyouts {

using Helpers::ToolModeInformation;

// The initial mode is read through the member because the parameter has already been moved from,
// so _viewModel must be declared before _initialMode.
ModeSelectionSideMenuFlyout::ModeSelectionSideMenuFlyout(std::shared_ptr<ModeSelectionSideMenuFlyoutViewModel> viewModel,
                                                         QWidget* parent)
    : QWidget(parent), _viewModel(std::move(viewModel)), _initialMode(_viewModel->CurrentMode()) {
  setObjectName("ModeSelectionSideMenuFlyout");
  setFixedWidth(static_cast<int>(PopoverWidth()));
  // In the new menu the icons take its text colours.
  std::optional<QColor> accent;
  if (Preferences::UserPreferences::NewSideMenuEnabled())
    accent = Platform::UI::ApplicationStyle::Resource("TextFillColorTertiaryBrush");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(2);
  for (const auto& group : _viewModel->ModeGroups()) {
    // The title is worked out from all of the group's modes together with its override, so they
    // are collected before any row exists.
    std::vector<Foundation::BoxedEnum> values;
    for (const auto& mode : group->SelectableModes()) values.push_back(mode->Mode());
    auto* title = new QLabel(QString::fromStdString(ToolModeInformation::GetModeTitle(values, group->TitleOverride())), this);
    title->setObjectName("ModeGroupTitle");
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    // The first title gets 6 above it, later ones 12 to set their group apart from the rows
    // before.
    title->setContentsMargins(12, groupTitles.empty() ? 6 : 12, 12, 4);
    // A group titled with the empty text shows no title row.
    if (title->text().isEmpty()) title->hide();
    column->addWidget(title);
    groupTitles.push_back(title);
    std::vector<QAbstractButton*> rows;
    for (const auto& mode : group->SelectableModes()) {
      auto* row = new FlyoutRow(QString::fromStdString(ToolModeInformation::GetText(mode->Mode())), this);
      if (ToolModeInformation::ModeHasImage(mode->Mode()))
        row->SetImage(ToolModeInformation::GetModeImageConfig(mode->Mode()), accent);
      row->setEnabled(mode->IsEnabled());
      // The group and mode are captured as shared pointers, so both stay alive as long as this
      // connection.
      connect(row, &QAbstractButton::clicked, this, [this, group, mode] { OnModeTapped(group, mode); });
      column->addWidget(row);
      rows.push_back(row);
    }
    // The list's selection follows the group's current mode.
    _bindings.Bind(group, "CurrentMode", [group, rows] {
      // Row i belongs to SelectableModes()[i], so that list must keep its order and not shrink
      // while the flyout is open. If no entry equals the current mode, no row is marked.
      const auto current = group->CurrentMode();
      for (std::size_t i = 0; i < rows.size(); ++i)
        static_cast<FlyoutRow*>(rows[i])->SetIsSelected(group->SelectableModes()[i] == current);
    });
    // The binding captured its own copy of the row pointers, so moving the vector leaves it
    // intact.
    modeRows.push_back(std::move(rows));
  }
}

// The binding callbacks use the rows, which are child widgets, so they are released before
// QWidget's destructor deletes those.
ModeSelectionSideMenuFlyout::~ModeSelectionSideMenuFlyout() { _bindings.Reset(); }

void ModeSelectionSideMenuFlyout::OnModeTapped(const std::shared_ptr<ModeGroupViewModel>& group,
                                               const std::shared_ptr<ModeViewModel>& mode) {
  // The row took its enabled state once, at construction; the mode is asked again here because it
  // may have changed since.
  if (!mode->IsEnabled()) return;
  // The mode current on opening is no pick: the tap only closes.
  if (mode == _initialMode && mode == _viewModel->CurrentMode()) {
    _viewModel->Close();
    return;
  }
  // Also the way back to the initial mode: opened on A, with B current after a tap, a tap on A
  // fails the second half of the test above and sets A instead of closing.
  group->SetCurrentMode(mode);
}

}  // namespace Korvane::Overlay::NewSideMenu::Flyouts
