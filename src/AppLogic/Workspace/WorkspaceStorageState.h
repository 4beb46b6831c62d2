#pragma once

// The state WorkspaceStorage's parts share; included by their sources only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "Core/Event.h"

namespace Korvane::Workspace::detail {

struct FolderEntry {
  Workspace::FolderPath folder;  // the card's own, read without asking the card
  std::shared_ptr<IFolderCard> card;
  std::shared_ptr<IFolderRow> navItem;
};

// The cards newest first, kept beside the cards by id so that the lists need no sort of every
// card per change: rebuilt after the set of cards changed, repaired where cards' times changed.
struct OrderedCards {
  std::vector<std::shared_ptr<IDesignCard>> cards;
  bool valid = false;
  // Cards whose time changed since `cards` was put in order.
  std::vector<std::shared_ptr<IDesignCard>> moved;
};

struct WorkspaceStorageState {
  bool isTrackingDesignSizes = false;
  std::shared_ptr<const Account::LoginUser> currentUser;
  // Whoever changes the set of cards calls ProjectSetChanged.
  ProjectCards allProjects;
  OrderedCards ordered;
  bool isInitialized = false;
  // The last start of the storage failed for want of disk space.
  bool isDiskFull = false;
  Workspace::FolderPath currentFolder = Workspace::FolderPath::Root();
  std::shared_ptr<IFolderRow> rootNavItemVM;
  std::shared_ptr<IFolderRow> currentNavItemVM;
  std::vector<std::shared_ptr<IFolderRow>> currentNavItemVMsInPath;
  // Keyed by path, component by component, so each folder is followed by its subtree.
  std::map<std::string, FolderEntry, Workspace::FolderPath::ComponentwiseOrder> folderVMs;
  // The signed-in user's id at the last successful login handling; none when nobody was.
  std::optional<std::string> lastLoggedInUserID;

  EventToken loginToken = 0;
  bool isRegisteredForLogin = false;
  std::vector<Subscription> storageSubscriptions;
  Subscription syncStatusSubscription;
  Subscription syncEnabledSubscription;

  Task<void> migration;
  std::optional<std::string> migrationUserID;
  bool migrationJoinable = false;  // false once the index was cleared: a new run starts after it

};

// The state, its root folder made on first use (through the card factory).
WorkspaceStorageState& State();
// The factory the cards are made through; throws std::logic_error while none is installed.
const ICardFactory& Cards();
FolderEntry MakeFolderEntry(const Workspace::FolderPath& folder);

// Marks the ordered cards as stale after allProjects gained, lost or replaced cards.
void ProjectSetChanged();
// Every card, newest first (DateComparer, greatest first).
const std::vector<std::shared_ptr<IDesignCard>>& OrderedCards();

// The signed-in user's id, or none.
std::optional<std::string> CurrentUserID();
// A card for the design as the storage lists it.
std::shared_ptr<IDesignCard> MakeCard(const ModelCore::IMTProjectMetadata& metadata,
                                      ModelCore::IMTProjectStorage* storage);
// Answers whether anything the card shows changed.
bool UpdateCard(IDesignCard& card, const ModelCore::IMTProjectMetadata& metadata);

}  // namespace Korvane::Workspace::detail
