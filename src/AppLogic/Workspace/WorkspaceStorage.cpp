/*
 * Keeps the listed designs as cards by id and raises events when the list changes. Init configures
 * the native storage, loads the cards through HandleLoginStateChanged and then subscribes to
 * storage and sync notifications, whose handlers add, update or remove single cards. All of it
 * shares detail::State(), which builds the root folder on first use and so needs a card factory
 * set beforehand. The date order is cached apart from the map: code that adds or drops cards calls
 * ProjectSetChanged, while UpdateCard notes cards whose time moved and OrderedCards repairs the
 * order at the next read.
 */
#include "AppLogic/Workspace/WorkspaceStorage.h"

#include <algorithm>
#include <stdexcept>

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/Sync/SyncController.h"
#include "AppLogic/Workspace/LegacyWorkspaceHandling.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "AppLogic/Workspace/WorkspaceStorageState.h"
#include "ModelCore/MTProjectVersion.h"
#include "Platform/AppModel/ApplicationData.h"

namespace Korvane::Workspace {

using ModelCore::MTProjectID;
using ModelCore::MTProjectStorage;
using ModelCore::ProjectStorageChangeKind;
using ModelCore::ProjectStorageInitializeResult;

Event<> WorkspaceStorage::WorkspaceSetChanged;
Event<> WorkspaceStorage::FolderSetChanged;
Event<> WorkspaceStorage::CurrentFolderChanged;
Event<> WorkspaceStorage::LegacyWorkspaceMigrationFailed;

namespace detail {

namespace {
std::shared_ptr<const ICardFactory>& InstalledCards() {
  static std::shared_ptr<const ICardFactory> factory;
  return factory;
}

// Gives the state as it stands, without building the root folder as State() does.
WorkspaceStorageState& BareState() {
  static WorkspaceStorageState state;
  return state;
}
}  // namespace

const ICardFactory& Cards() {
  const auto& factory = InstalledCards();
  if (!factory) throw std::logic_error("the design storage has no card factory installed");
  return *factory;
}

FolderEntry MakeFolderEntry(const FolderPath& folder) {
  return FolderEntry{folder, Cards().MakeFolderCard(folder), Cards().MakeFolderRow(folder)};
}

// A missing root item marks a fresh state. If no card factory is installed, MakeFolderEntry throws
// before anything is stored, so the next call starts over.
WorkspaceStorageState& State() {
  auto& state = BareState();
  if (!state.rootNavItemVM) {
    auto root = MakeFolderEntry(FolderPath::Root());
    // One item serves as the root, the current folder and the only step of the path, so the three
    // agree before any navigation.
    state.rootNavItemVM = root.navItem;
    state.currentNavItemVM = root.navItem;
    state.currentNavItemVMsInPath = {root.navItem};
    // Moved last, because the lines above still read root.navItem.
    state.folderVMs.insert_or_assign(std::string(), std::move(root));
  }
  return state;
}

std::optional<std::string> CurrentUserID() {
  const auto& user = State().currentUser;
  return user ? std::optional(user->UserID) : std::nullopt;
}

namespace {
// A design with no recorded version counts as compatible.
ModelCore::ProjectCompatibility CompatibilityOf(const ModelCore::IMTProjectMetadata& metadata) {
  auto version = metadata.ProjectVersion();
  return version ? ModelCore::MTProjectVersion::GetCompatibilityWithRawProjectVersion(
                       *version, WorkspaceKernelInterop::ProjectMode())
                 : ModelCore::ProjectCompatibility::Compatible;
}
}  // namespace

std::shared_ptr<IDesignCard> MakeCard(const ModelCore::IMTProjectMetadata& metadata,
                                      ModelCore::IMTProjectStorage* storage) {
  auto card = Cards().MakeDesignCard(metadata.ProjectID(), metadata.Title(), metadata.LastTouchedAt(),
                                     CompatibilityOf(metadata));
  card->SetThumbnails(WorkspaceStorage::ThumbnailToUri(metadata.Thumbnails().LightPath),
                      WorkspaceStorage::ThumbnailToUri(metadata.Thumbnails().DarkPath));
  // Without a storage the card keeps the processing state the factory gave it.
  if (storage) card->SetIsProcessing(storage->IsProjectProcessing(metadata.ProjectID()));
  return card;
}

// Brings a card up to date and tells whether anything it shows has changed. The old values are
// read first, because the setters overwrite them.
bool UpdateCard(IDesignCard& card, const ModelCore::IMTProjectMetadata& metadata) {
  const bool moved = card.LastModifiedAt() != metadata.LastTouchedAt();
  // The offset is compared on its own, so 10:00+00:00 becoming 12:00+02:00 counts as a change even
  // if the two times compare as equal.
  bool changed = card.Title() != metadata.Title() || moved ||
                 card.LastModifiedAt().Offset != metadata.LastTouchedAt().Offset;
  // Only notes the card; OrderedCards puts it in its new place at the next read, so many updates
  // in a row cost one repair. An unlisted card has no place in the order and is not noted.
  if (moved)
    if (auto listed = State().allProjects.find(card.ProjectID()); listed != State().allProjects.end())
      State().ordered.moved.push_back(listed->second);
  // Kept to compare with what the card returns after the setters, so both sides are in the card's
  // own form rather than raw storage paths.
  auto thumbnails = card.Thumbnails();
  auto compatibility = card.Compatibility();
  card.SetTitle(metadata.Title());
  card.SetLastModifiedAt(metadata.LastTouchedAt());
  card.SetCompatibility(CompatibilityOf(metadata));
  card.SetThumbnails(WorkspaceStorage::ThumbnailToUri(metadata.Thumbnails().LightPath),
                     WorkspaceStorage::ThumbnailToUri(metadata.Thumbnails().DarkPath));
  return changed || !(thumbnails == card.Thumbnails()) || compatibility != card.Compatibility();
}

namespace {
// Strictly greater, so two cards of the same date give false both ways, as std::sort and
// std::upper_bound require.
bool NewestFirst(const std::shared_ptr<IDesignCard>& a, const std::shared_ptr<IDesignCard>& b) {
  return IDesignCard::CompareByDate(*a, *b) > 0;
}
}  // namespace

// Must follow every change to allProjects. The size check in OrderedCards notices a different
// count, but not one card replaced by another. The noted moves go too, since the full rebuild
// covers them.
void ProjectSetChanged() {
  State().ordered.valid = false;
  State().ordered.moved.clear();
}

// Returns the cards newest first, doing as little as the cache allows: nothing but a check when it
// is in order, a few insertions when some cards moved, a full rebuild when the set changed.
const std::vector<std::shared_ptr<IDesignCard>>& OrderedCards() {
  constexpr std::size_t kMaxRepairs = 16;  // more moved cards: one sort is cheaper
  auto& state = State();
  auto& ordered = state.ordered;
  auto& cards = ordered.cards;
  if (ordered.valid && cards.size() != state.allProjects.size()) ordered.valid = false;
  if (ordered.valid && !ordered.moved.empty()) {
    auto& moved = ordered.moved;
    // Sorted by pointer, not by date, so that duplicates fall together and binary_search works. A
    // card updated three times since the last read is listed three times here and must be inserted
    // once.
    std::sort(moved.begin(), moved.end());
    moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
    if (moved.size() <= kMaxRepairs) {
      // All moved cards come out before any goes back in: upper_bound needs the remaining ones in
      // order, and a card with a new time in its old place would break that.
      std::erase_if(cards, [&](const auto& card) { return std::binary_search(moved.begin(), moved.end(), card); });
      // With dates 9, 7 and 4 remaining and a moved card dated 8, the search stops at 7 and the
      // card lands between 9 and 7. Equal dates go behind the ones already there.
      for (const auto& card : moved) cards.insert(std::upper_bound(cards.begin(), cards.end(), card, NewestFirst), card);
      if (cards.size() != state.allProjects.size()) ordered.valid = false;  // a moved card was no longer listed
    } else {
      // The set of cards is the same and only times differ, so sorting in place is enough.
      std::sort(cards.begin(), cards.end(), NewestFirst);
    }
    moved.clear();
  }
  // Reached for a fresh state, after ProjectSetChanged, or when one of the size checks above
  // failed.
  if (!ordered.valid) {
    cards.clear();
    cards.reserve(state.allProjects.size());
    for (const auto& [id, card] : state.allProjects) cards.push_back(card);
    std::sort(cards.begin(), cards.end(), NewestFirst);
    ordered.valid = true;
    ordered.moved.clear();
  } else if (!std::is_sorted(cards.begin(), cards.end(), NewestFirst)) {
    std::sort(cards.begin(), cards.end(), NewestFirst);  // a card's time was set from outside the storage
  }
  return cards;
}

}  // namespace detail

using detail::State;

namespace {

// Does nothing when no registration is held, so a failed Init, Clear and a test reset can each
// call it in any order.
void UnregisterFromAccount() {
  auto& state = detail::BareState();  // a test reset may come before any card factory
  if (!state.isRegisteredForLogin) return;
  if (auto account = Account::AccountManager::Instance()) account->RemoveRegistrationForLoggedInUser(state.loginToken);
  state.isRegisteredForLogin = false;
}

// The engine tells a design's sync state only when it changes, and a card made afresh (a new
// sign-in, a design the sync brought, sync switched on again) knows none: it asks, and the
// answer comes as ProjectStatusChanged. Only while sync is on; off, the cards show no state.
void AskSyncStates(const std::vector<MTProjectID>& ids) {
  auto controller = Sync::SyncController::Instance();
  if (ids.empty() || !controller || !controller->IsEnabled()) return;
  if (auto engine = ModelCore::MTSync::Instance())
    for (const auto& id : ids) engine->RequestProjectStatus(id);
}

// Collects the ids first, so the map is not being walked while the engine is called.
void AskSyncStatesOfAll() {
  std::vector<MTProjectID> ids;
  for (const auto& [id, card] : State().allProjects) ids.push_back(id);
  AskSyncStates(ids);
}

}  // namespace

// A later factory serves only what is made from then on; existing cards and the root folder stay
// as they are.
void WorkspaceStorage::SetCardFactory(std::shared_ptr<const ICardFactory> factory) {
  detail::InstalledCards() = std::move(factory);
}

// This is the live map, not a copy: storage changes and reloads alter it under a caller that keeps
// the reference.
const ProjectCards& WorkspaceStorage::AllProjects() { return State().allProjects; }

bool WorkspaceStorage::IsInitialized() { return State().isInitialized; }

bool WorkspaceStorage::IsDiskFull() { return State().isDiskFull; }

// Returns a copy, because a later call may rewrite the cached order.
std::vector<std::shared_ptr<IDesignCard>> WorkspaceStorage::OrderedProjects() {
  return detail::OrderedCards();
}

// Lists folders first, in the order of their map, then designs newest first; both are limited to
// what lies directly in the current folder.
std::vector<std::shared_ptr<ICard>> WorkspaceStorage::CurrentFoldersAndProjects() {
  const auto& state = State();
  std::vector<std::shared_ptr<ICard>> items;
  for (const auto& [path, entry] : state.folderVMs)
    if (entry.folder.DirectChildOf(state.currentFolder)) items.push_back(entry.card);
  const auto& ordered = detail::OrderedCards();
  items.reserve(items.size() + ordered.size());
  for (const auto& card : ordered)
    if (card->ParentFolder() == state.currentFolder) items.push_back(card);
  return items;
}

std::optional<std::string> WorkspaceStorage::CurrentProjectTitle() {
  auto id = WorkspaceKernelInterop::CurrentProjectID();
  if (!id) return std::nullopt;
  auto card = State().allProjects.find(*id);
  // A design can be open without being listed, as temporary ones are left out of the list; it has
  // no title here.
  if (card == State().allProjects.end()) return std::nullopt;
  return card->second->Title();
}

// When the storage cannot be used, isInitialized stays false and a later call tries again; after a
// success further calls return at once.
Task<void> WorkspaceStorage::Init(bool awaitMigration) {
  auto& state = State();
  if (state.isInitialized) co_return;
  if (auto account = Account::AccountManager::Instance(); account && !state.isRegisteredForLogin) {
    // Registering also yields the present user, for whom the cards are loaded below. A change that
    // arrives while there is no storage yet only updates currentUser, since
    // HandleLoginStateChanged returns early.
    state.currentUser = account->RegisterForLoggedInUserChanges(
        state.loginToken, [](std::shared_ptr<const Account::LoginUser> user) { OnLoginStateChanged(std::move(user)); });
    state.isRegisteredForLogin = true;
  }
  co_await ResetStorageIfNeeded();

  auto localFolder = Platform::AppModel::ApplicationData::Current()->LocalFolder();
  auto result = MTProjectStorage::Configure(LegacyWorkspaceHandling::WorkspacesRootFolderPath(),
                                            localFolder / kStorageSupportFolderName);
  // Kept apart from the general failure, so IsDiskFull can still tell the cause after Init has
  // given up.
  state.isDiskFull = result == ProjectStorageInitializeResult::DiskFull;
  // A storage whose database had to be reset is usable and goes on like a plain success.
  if (result != ProjectStorageInitializeResult::Success &&
      result != ProjectStorageInitializeResult::SuccessAfterDatabaseReset) {
    UnregisterFromAccount();  // an unusable storage hears nothing
    co_return;
  }

  // Comes before the storage subscriptions: the deletions and owner assignments it makes are
  // picked up by one reload instead of one event each.
  co_await HandleLoginStateChanged(awaitMigration);

  if (auto storage = MTProjectStorage::Instance()) {
    // Drops any earlier subscriptions, so no handler runs twice for one change.
    state.storageSubscriptions.clear();
    state.storageSubscriptions.push_back(storage->StorageChanged.Subscribe(&OnStorageChanged));
    state.storageSubscriptions.push_back(storage->ProjectMetadataChanged.Subscribe(&OnProjectMetadataChanged));
    state.storageSubscriptions.push_back(storage->ProjectAccessChanged.Subscribe(&OnProjectAccessChanged));
  }

  if (Preferences::UserPreferences::IsProjectFoldersEnabled()) {
    // Each parent stands before its children, as "first" does before "first/second".
    for (const char* path : {"anything", "first", "first/second", "first/second/third", "first/second/third/fourth",
                             "first/second/third/fourth/mmmmmmmmmm", "first/second/third/fourth/mmmmmmmmmm/mmmmmmmmmm",
                             "first/second/third/fourth/mmmmmmmmmm/mmmmmmmmmm/mmmmmmmmmm", "hello", "hello/world",
                             "something"})
      AddLeafFolder(path);
  }
  state.isInitialized = true;
  // After IsInitialized: the subscription checks it.
  StartObservingSyncNotifications();
}

// Does nothing until Init has finished and a sync controller exists. If only the engine is
// missing, its subscription stays empty and a later call tries it again.
void WorkspaceStorage::StartObservingSyncNotifications() {
  auto& state = State();
  if (!state.isInitialized) return;
  auto controller = Sync::SyncController::Instance();
  if (!controller) return;
  // Once only, however often start-up asks.
  if (!state.syncStatusSubscription)
    if (auto engine = ModelCore::MTSync::Instance())
      state.syncStatusSubscription = engine->ProjectStatusChanged.Subscribe(&OnSyncProjectStatusChanged);
  if (!state.syncEnabledSubscription)
    state.syncEnabledSubscription = controller->IsEnabledChanged.Subscribe(&OnSyncIsEnabledChanged);
  // Comes after subscribing, because the answers arrive as ProjectStatusChanged events.
  AskSyncStatesOfAll();
}

Task<void> WorkspaceStorage::Clear(bool shouldWipeStorage) {
  auto& state = State();
  // Listeners go first, so the teardown below is not answered by handlers working on half-cleared
  // state.
  UnregisterFromAccount();
  state.storageSubscriptions.clear();
  state.syncStatusSubscription.Reset();
  state.syncEnabledSubscription.Reset();
  // Without this, the next Init for the same signed-in user would look like no change in
  // HandleLoginStateChanged and load nothing.
  state.lastLoggedInUserID.reset();
  state.migrationJoinable = false;
  // Invalidates the open design's token before the storage is reset.
  WorkspaceKernelInterop::SetActiveProject(std::nullopt);
  state.allProjects.clear();
  detail::ProjectSetChanged();
  MTProjectStorage::Reset();
#if KORVANE_INTERNAL_BUILD
  ModelCore::MTProjectStorage_TestBackdoor::Reset();
#endif
  // Waits until the storage has been reset, since this deletes the folders it was configured with.
  if (shouldWipeStorage) co_await LegacyWorkspaceHandling::WipeStorage(kStorageSupportFolderName);
  // Cleared only after the wipe: an Init called during the wait returns at once instead of
  // configuring a storage in folders that are being deleted.
  state.isInitialized = false;
}

void WorkspaceStorage::ReloadWorkspaces() {
  State().allProjects = LoadWorkspaces();
  // Must come before the event, as a listener may read the ordered list right away.
  detail::ProjectSetChanged();
  WorkspaceSetChanged.Raise();
  AskSyncStatesOfAll();
}

// Gives an empty list when nobody is signed in, there is no storage, or the storage cannot list
// its designs.
ProjectCards WorkspaceStorage::LoadWorkspaces() {
  ProjectCards cards;
  auto userID = detail::CurrentUserID();
  auto storage = MTProjectStorage::Instance();
  if (!userID || !storage) return cards;
  auto all = storage->GetAllProjects();
  if (!all) return cards;
  cards.reserve(all->size());
  for (const auto& metadata : *all) {
    // A design without an owner does not equal the signed-in user and is left out here, whereas
    // OnStorageChanged does list a newly created one.
    if (metadata->IsTemporary() || metadata->OwnerID() != userID) continue;
    cards.insert_or_assign(metadata->ProjectID(), detail::MakeCard(*metadata, storage.get()));
  }
  return cards;
}

FireAndForget WorkspaceStorage::OnLoginStateChanged(std::shared_ptr<const Account::LoginUser> loginUser) {
  // Stored first, because HandleLoginStateChanged reads the user from the state.
  State().currentUser = std::move(loginUser);
  co_await HandleLoginStateChanged(false);
}

// Keyed on who is signed in: another user is a sign-out followed by a sign-in. The state is
// remembered only once the native storage agreed, so a refusal is retried at the next change.
Task<void> WorkspaceStorage::HandleLoginStateChanged(bool awaitMigration) {
  auto& state = State();
  auto storage = MTProjectStorage::Instance();
  if (!storage) co_return;
  auto userID = detail::CurrentUserID();
  // A repeated notice for the same user ends here. Going from user A to user B, the ids differ and
  // A's cards are dropped below.
  if (userID == state.lastLoggedInUserID) co_return;

  // Nothing of the previous user stays listed, whatever the storage answers below.
  bool cleared = state.lastLoggedInUserID && !state.allProjects.empty();
  if (state.lastLoggedInUserID) {
    state.allProjects.clear();
    detail::ProjectSetChanged();
  }
  // An early return must still tell listeners that the previous user's cards are gone; on the
  // normal path ReloadWorkspaces raises the event.
  auto stop = [&] {
    if (cleared) WorkspaceSetChanged.Raise();
  };
  if (!storage->DeleteTempProjects()) {
    stop();
    co_return;
  }
  // Designs made while nobody was signed in become the user's.
  if (userID && !storage->AssignUnlinkedProjects(*userID)) {
    stop();
    co_return;
  }
  state.lastLoggedInUserID = userID;
  ReloadWorkspaces();
  // Called after the reload, so the designs already in the storage are listed first;
  // awaitMigration only decides whether the caller waits for the end.
  auto migration = MigrateLegacyWorkspaces();
  if (awaitMigration) co_await migration;
}

void WorkspaceStorage::OnStorageChanged(ProjectStorageChangeKind kind, const MTProjectID& id) {
  auto& state = State();
  if (kind == ProjectStorageChangeKind::ProjectDeleted) {
    // Erasing gives 0 for a design that was not listed, such as a temporary one, and then nothing
    // is announced.
    if (state.allProjects.erase(id)) {
      detail::ProjectSetChanged();
      WorkspaceSetChanged.Raise();
    }
    return;
  }
  if (kind != ProjectStorageChangeKind::ProjectCreated) return;
  auto storage = MTProjectStorage::Instance();
  auto metadata = storage ? storage->GetProject(id) : nullptr;
  if (!metadata || metadata->IsTemporary()) return;
  // A new design without owner is listed too: the next sign-in makes it the user's.
  if (metadata->OwnerID() && metadata->OwnerID() != detail::CurrentUserID()) return;
  auto card = detail::MakeCard(*metadata, storage.get());
  card->SetParentFolder(state.currentFolder);  // lands in the folder the dashboard shows
  state.allProjects.insert_or_assign(id, std::move(card));
  detail::ProjectSetChanged();
  WorkspaceSetChanged.Raise();
  // Asked once the card is listed, because OnSyncProjectStatusChanged drops answers for ids it
  // cannot find.
  AskSyncStates({id});
}

// Changes the existing card in place, so anyone holding it sees the new values; a design that is
// not listed is skipped.
void WorkspaceStorage::OnProjectMetadataChanged(const MTProjectID& id) {
  auto storage = MTProjectStorage::Instance();
  auto metadata = storage ? storage->GetProject(id) : nullptr;
  auto card = State().allProjects.find(id);
  if (!metadata || card == State().allProjects.end()) return;
  // A change the card does not show (a new owner, say) redraws nothing.
  if (detail::UpdateCard(*card->second, *metadata)) WorkspaceSetChanged.Raise();
}

// Only the flag matters here, not the access mode. The list and its order stay the same, so
// WorkspaceSetChanged is not raised.
void WorkspaceStorage::OnProjectAccessChanged(const MTProjectID& id, ModelCore::ProjectAccessMode, bool flag) {
  auto card = State().allProjects.find(id);
  if (card != State().allProjects.end()) card->second->SetIsProcessing(flag);
}

void WorkspaceStorage::OnSyncProjectStatusChanged(const MTProjectID& id, ModelCore::SyncUIState syncState,
                                                  std::optional<float> progress, bool isCurrentlyAccessedBySync) {
  auto card = State().allProjects.find(id);
  if (card == State().allProjects.end()) return;
  card->second->SetSyncState(syncState);
  // A missing progress stays missing rather than becoming 0, which would read as a transfer that
  // has just begun.
  card->second->SetProgress(progress ? std::optional<double>(*progress) : std::nullopt);
  card->second->SetIsCurrentlyAccessedBySync(isCurrentlyAccessedBySync);
}

// Switching on asks the engine about every listed card. Switching off wipes the sync values here,
// since AskSyncStates sends no requests while sync is off.
void WorkspaceStorage::OnSyncIsEnabledChanged(bool enabled) {
  if (enabled) return AskSyncStatesOfAll();
  for (const auto& [id, card] : State().allProjects) {
    card->SetSyncState(std::nullopt);
    card->SetProgress(std::nullopt);
    card->SetIsCurrentlyAccessedBySync(false);
  }
}

#if KORVANE_INTERNAL_BUILD
void WorkspaceStorage::ResetForTesting() {
  // Must come before the state is replaced, because the login token needed to unregister is stored
  // in it.
  UnregisterFromAccount();
  detail::BareState() = detail::WorkspaceStorageState();  // the root folder is made again on next use
}
#endif

}  // namespace Korvane::Workspace
