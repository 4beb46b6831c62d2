#pragma once

// The dashboard's side of the design storage's cards: the factory the storage makes them through,
// and the way back from the storage's card interfaces to the view models behind them.

#include <memory>
#include <vector>

#include "AppLogic/Dashboard/DashboardItemFolderViewModel.h"
#include "AppLogic/Dashboard/DashboardItemProjectViewModel.h"
#include "AppLogic/Dashboard/DashboardNavigationItemViewModel.h"
#include "AppLogic/Workspace/DesignCards.h"

namespace Korvane::Dashboard {

// Has the design storage make the dashboard's cards; before the storage is first used.
void InstallCardFactory();

// Every card and row the storage holds was made by the factory above, so the way back is a plain
// cast, at no cost per card in the long lists.
inline std::shared_ptr<DashboardItemProjectViewModel> ViewModelOf(const std::shared_ptr<Workspace::IDesignCard>& card) {
  return std::static_pointer_cast<DashboardItemProjectViewModel>(card);
}
inline std::shared_ptr<DashboardNavigationItemViewModel> ViewModelOf(const std::shared_ptr<Workspace::IFolderRow>& row) {
  return std::static_pointer_cast<DashboardNavigationItemViewModel>(row);
}
inline std::shared_ptr<DashboardItemViewModel> ViewModelOf(const std::shared_ptr<Workspace::ICard>& card) {
  if (!card) return nullptr;
  if (card->IsFolder())
    return std::static_pointer_cast<DashboardItemFolderViewModel>(std::static_pointer_cast<Workspace::IFolderCard>(card));
  return std::static_pointer_cast<DashboardItemProjectViewModel>(std::static_pointer_cast<Workspace::IDesignCard>(card));
}

template <typename Card>
auto ViewModelsOf(const std::vector<std::shared_ptr<Card>>& cards) {
  std::vector<decltype(ViewModelOf(std::shared_ptr<Card>()))> viewModels;
  viewModels.reserve(cards.size());
  for (const auto& card : cards) viewModels.push_back(ViewModelOf(card));
  return viewModels;
}

// The other way, for the storage's calls that take its own interfaces.
inline std::vector<std::shared_ptr<Workspace::ICard>> StorageCardsOf(
    const std::vector<std::shared_ptr<DashboardItemViewModel>>& items) {
  std::vector<std::shared_ptr<Workspace::ICard>> cards;
  cards.reserve(items.size());
  for (const auto& item : items) {
    if (!item) continue;
    if (item->IsFolder())
      cards.push_back(std::static_pointer_cast<DashboardItemFolderViewModel>(item));
    else
      cards.push_back(std::static_pointer_cast<DashboardItemProjectViewModel>(item));
  }
  return cards;
}

}  // namespace Korvane::Dashboard
