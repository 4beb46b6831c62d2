/*
 * Holds the rename flow shared by folder and design cards and the comparison used to bring a shown
 * list in line with an incoming one. A rename is a stored callback: starting sets it, and
 * finishing or cancelling clears it. Compare looks at one pair of cards at a time and expects both
 * lists in the same order, folders before designs.
 */
#include "AppLogic/Dashboard/DashboardItemViewModel.h"

#include "AppLogic/Dashboard/DashboardItemFolderViewModel.h"
#include "AppLogic/Dashboard/DashboardItemProjectViewModel.h"

namespace Korvane::Dashboard {

// While a rename is pending a second start is ignored and its callback dropped; the first one
// keeps the text box.
void DashboardItemViewModel::StartRenamingWith(std::function<void(const std::string&)> finished) {
  if (_renameFinishedCallback) return;
  _renameFinishedCallback = std::move(finished);
  OnPropertyChanged("IsRenaming");
}

void DashboardItemViewModel::OnRenameFinished(const std::string& text) {
  // Dropped before it runs: the rename may raise storage events that re-enter the card.
  auto finished = std::exchange(_renameFinishedCallback, nullptr);
  if (finished) finished(text);
  OnPropertyChanged("IsRenaming");
}

void DashboardItemViewModel::OnRenameCanceled() {
  if (!_renameFinishedCallback) return;
  _renameFinishedCallback = nullptr;
  OnPropertyChanged("IsRenaming");
}

// One step of a merge of two sorted lists. RemoveShown means the shown card sorts before the
// incoming one and so has no partner left; InsertIncoming means the reverse. With shown designs
// from 10:00 and 08:00 and an incoming one from 09:00, the first pair gives RemoveShown and the
// next InsertIncoming.
DashboardItemViewModel::Step DashboardItemViewModel::Compare(const DashboardItemViewModel& shown,
                                                             const DashboardItemViewModel& incoming) {
  if (&shown == &incoming) return Step::Keep;  // the common case of a long list, at no string compare
  const bool shownFolder = shown.IsFolder(), incomingFolder = incoming.IsFolder();
  if (shownFolder && !incomingFolder) return Step::RemoveShown;
  if (!shownFolder && incomingFolder) return Step::InsertIncoming;
  if (shownFolder) {
    const auto& e = static_cast<const DashboardItemFolderViewModel&>(shown).Folder;
    const auto& n = static_cast<const DashboardItemFolderViewModel&>(incoming).Folder;
    if (&e == &n || e == n) return Step::Keep;
    return Workspace::FolderPath::ComponentwiseLess(n.Path(), e.Path()) ? Step::InsertIncoming : Step::RemoveShown;
  }
  const auto& e = static_cast<const DashboardItemProjectViewModel&>(shown);
  const auto& n = static_cast<const DashboardItemProjectViewModel&>(incoming);
  // Identity is checked before the dates, so a design whose date has changed is kept when it meets
  // itself.
  if (e.ProjectID() == n.ProjectID()) return Step::Keep;
  // The storage lists newest first by this comparer, so equal times never churn.
  return DashboardItemProjectViewModel::DateComparer::Compare(e, n) < 0 ? Step::InsertIncoming : Step::RemoveShown;
}

}  // namespace Korvane::Dashboard

#include "AppLogic/Dashboard/DesignCardHelper.h"

namespace Korvane::Dashboard {

// Text that yields no folder name ends the rename without calling back.
void DashboardItemFolderViewModel::StartRenaming(RenameFolder rename) {
  StartRenamingWith([this, rename = std::move(rename)](const std::string& text) {
    if (auto name = DesignCardHelper::FolderName(text); name && rename) rename(Folder, *name);
  });
}

// DesignTitle returns a title for whatever was entered, so only an empty callback is checked.
void DashboardItemProjectViewModel::StartRenaming(RenameDesign rename) {
  StartRenamingWith([this, rename = std::move(rename)](const std::string& text) {
    if (rename) rename(ProjectID(), DesignCardHelper::DesignTitle(text));
  });
}

}  // namespace Korvane::Dashboard
