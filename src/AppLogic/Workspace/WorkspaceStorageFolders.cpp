// The dashboard's design folders: kept in memory for the running process only.

#include <algorithm>
#include <stdexcept>

#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "AppLogic/Workspace/WorkspaceStorageState.h"
#include "Core/Guid.h"

namespace Korvane::Workspace {

using detail::State;
using ModelCore::MTProjectID;

namespace {

using NavItems = std::vector<std::shared_ptr<IFolderRow>>;

// The paths of the folders and everything below them, in list order.
std::vector<std::string> SubtreePaths(const std::vector<FolderPath>& folders) {
  // The paths come out in map order, a parent before its children, and a path matched by two
  // overlapping folders is listed once. MoveFolders relies on this order to add folders,
  // RemoveFolders to take them away in reverse.
  std::vector<std::string> paths;
  for (const auto& [path, entry] : State().folderVMs) {
    const FolderPath& folder = entry.folder;
    if (std::any_of(folders.begin(), folders.end(), [&folder](const FolderPath& f) { return folder.StartsWith(f); }))
      paths.push_back(path);
  }
  return paths;
}

bool Contains(const std::vector<std::string>& paths, const std::string& path) {
  return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// Removes the folders deepest first; the current folder moves up to its nearest survivor.
FolderPath RemoveFolders(const std::vector<std::string>& paths) {
  // The state's current folder is only read here. The answer is where it should go, and the caller
  // must hand it to SetCurrentFolder.
  auto& state = State();
  FolderPath newCurrent = state.currentFolder;
  for (auto path = paths.rbegin(); path != paths.rend(); ++path) {
    // Climbs one level each time its folder goes: with "a", "a/b" and "a/b/c" doomed and "a/b/c"
    // current, it passes "a/b" and "a" and ends at the root. The root itself must not be in the
    // list, having no parent to climb to.
    if (*path == newCurrent.Path()) newCurrent = state.folderVMs.at(*newCurrent.ParentPath()).folder;
    WorkspaceStorage::RemoveLeafFolder(*path);
  }
  return newCurrent;
}

}  // namespace

const FolderPath& WorkspaceStorage::CurrentFolder() { return State().currentFolder; }

std::shared_ptr<IFolderRow> WorkspaceStorage::CurrentNavItemVM() { return State().currentNavItemVM; }

// Refers to the state's own list, which the next successful SetCurrentFolder replaces; copy it to
// keep it.
const NavItems& WorkspaceStorage::CurrentNavItemVMsInPath() { return State().currentNavItemVMsInPath; }

NavItems WorkspaceStorage::AllNavItemVMs() {
  NavItems items;
  for (const auto& [path, entry] : State().folderVMs) items.push_back(entry.navItem);
  return items;
}

std::vector<FolderPath> WorkspaceStorage::AllFolders() {
  std::vector<FolderPath> folders;
  for (const auto& [path, entry] : State().folderVMs) folders.push_back(entry.folder);
  return folders;
}

// Changes the folder, its row and the rows in its path together and raises no event. False means
// nothing changed, because the folder is current already or is not in the tree.
bool WorkspaceStorage::SetCurrentFolder(const FolderPath& folder) {
  auto& state = State();
  if (folder == state.currentFolder) return false;
  auto entry = state.folderVMs.find(folder.Path());
  if (entry == state.folderVMs.end()) return false;
  state.currentFolder = entry->second.folder;
  state.currentNavItemVM = entry->second.navItem;
  state.currentNavItemVMsInPath = NavItemVMsInPathFor(entry->second.navItem);
  return true;
}

bool WorkspaceStorage::NavigateTo(const FolderPath& folder) {
  if (!SetCurrentFolder(folder)) return false;
  CurrentFolderChanged.Raise();
  return true;
}

// Climbs from the item to the root, then reverses: for "a/b" it collects "a/b", "a", root and
// answers root, "a", "a/b". An ancestor not in the tree makes at() throw.
NavItems WorkspaceStorage::NavItemVMsInPathFor(const std::shared_ptr<IFolderRow>& item) {
  NavItems items{item};
  while (const auto& parent = items.back()->Folder().ParentPath())
    items.push_back(State().folderVMs.at(*parent).navItem);
  std::reverse(items.begin(), items.end());
  return items;
}

// Adding a path that exists answers the folder there, which is what lets a rename or move merge
// into it. Raises no event; callers do so once their whole change is made.
FolderPath WorkspaceStorage::AddLeafFolder(const std::string& path) {
  auto& folders = State().folderVMs;
  if (auto existing = folders.find(path); existing != folders.end()) return existing->second.folder;
  FolderPath folder(path);
  auto& parent = folders.at(*folder.ParentPath());  // parents are added before their children
  // `parent` stays valid across the insertion, since a std::map does not move its entries.
  folders.emplace(path, detail::MakeFolderEntry(folder));
  parent.navItem->SetHasChildren(true);
  return folder;
}

// An unknown path and the root are ignored without a word, but a folder that still has something
// below it throws, so subtrees must be removed from the bottom up. Raises no event.
void WorkspaceStorage::RemoveLeafFolder(const std::string& path) {
  auto& folders = State().folderVMs;
  auto entry = folders.find(path);
  if (entry == folders.end() || entry->first.empty()) return;
  // A copy, because the parent is looked up after the entry has been erased.
  const FolderPath folder = entry->second.folder;
  if (auto next = std::next(entry); next != folders.end() && next->second.folder.StartsWith(folder))
    throw std::invalid_argument("can only remove leaf folder");
  folders.erase(entry);
  // In list order a folder's first child directly follows it.
  auto parent = folders.find(*folder.ParentPath());
  if (parent == folders.end()) return;
  auto afterParent = std::next(parent);
  // With "a", "a/b" and "a/c", removing "a/b" leaves "a/c" right after "a", so "a" still has
  // children; if "d" followed instead, the mark would be cleared.
  bool hasChildren = afterParent != folders.end() && afterParent->second.folder.DirectChildOf(parent->second.folder);
  parent->second.navItem->SetHasChildren(hasChildren);
}

// The new folder goes below the current one under a fresh GUID as its name, and the current folder
// stays as it is.
FolderPath WorkspaceStorage::CreateFolder() {
  const auto& current = State().currentFolder;
  std::string path = current.AddRelativePath(NewGuidString());
  if (auto existing = State().folderVMs.find(path); existing != State().folderVMs.end()) return existing->second.folder;
  auto folder = AddLeafFolder(path);
  FolderSetChanged.Raise();
  WorkspaceSetChanged.Raise();
  return folder;
}

// Nothing is renamed in place: the target folder is made beside the old one, designs and child
// folders move over, and the emptied folder is removed. The name is trimmed first, so "  Logos "
// becomes "Logos" and a name of blanks counts as empty.
bool WorkspaceStorage::RenameFolder(const FolderPath& folder, const std::string& newName) {
  auto first = newName.find_first_not_of(" \t\r\n");
  auto last = newName.find_last_not_of(" \t\r\n");
  std::string name = first == std::string::npos ? std::string() : newName.substr(first, last - first + 1);
  // A "/" would read as one more level.
  if (folder.IsRoot() || name.empty() || name.find('/') != std::string::npos || name == folder.Title()) return false;
  if (!State().folderVMs.contains(folder.Path())) return false;

  const FolderPath parent = folder.ParentPath()->empty() ? FolderPath::Root() : FolderPath(*folder.ParentPath());
  // Onto an existing sibling's name the two folders merge.
  FolderPath target = AddLeafFolder(parent.AddRelativePath(name));
  // Only the designs directly in the folder; those deeper down move along with their own folders
  // in MoveFolders.
  std::vector<MTProjectID> designs;
  for (const auto& [id, card] : State().allProjects)
    if (card->ParentFolder() == folder) designs.push_back(id);
  MoveProjects(designs, target);
  // Gathered before the move, because MoveFolders adds and erases entries of the very map this
  // loop walks.
  std::vector<FolderPath> children;
  for (const auto& [path, entry] : State().folderVMs)
    if (entry.folder.DirectChildOf(folder)) children.push_back(entry.folder);
  MoveFolders(children, target);
  // The folder must be a leaf by now, or this throws. If the dashboard showed "a/b" while "a"
  // becomes "x", MoveFolders has put it on "a", and losing "a" here is what the next check
  // notices.
  RemoveLeafFolder(folder.Path());
  // The dashboard showed the renamed folder or one inside it: it shows the renamed one now.
  if (!State().folderVMs.contains(State().currentFolder.Path())) SetCurrentFolder(target);
  FolderSetChanged.Raise();
  WorkspaceSetChanged.Raise();
  return true;
}

// Ids without a card are skipped. Raises no event, so the caller announces the change.
void WorkspaceStorage::MoveProjects(const std::vector<MTProjectID>& ids, const FolderPath& target) {
  for (const auto& id : ids)
    if (auto card = State().allProjects.find(id); card != State().allProjects.end()) card->second->SetParentFolder(target);
}

// Rebuilds the selected subtrees below the target, moves their designs over, then removes the old
// folders. True only when folders moved; the events are left to the caller.
bool WorkspaceStorage::MoveFolders(const std::vector<FolderPath>& selected, const FolderPath& target) {
  auto& state = State();
  if (selected.empty()) return false;
  // The root has no parent path, so a selection holding it is refused.
  const auto& parentPath = selected.front().ParentPath();
  if (!parentPath || std::any_of(selected.begin(), selected.end(), [&](const FolderPath& f) { return f.ParentPath() != parentPath; }))
    return false;
  auto sourceParent = state.folderVMs.find(*parentPath);
  if (sourceParent == state.folderVMs.end() || !state.folderVMs.contains(target.Path())) return false;
  const FolderPath source = sourceParent->second.folder;
  // Into its own place nothing moves; into its own subtree it cannot.
  if (target == source) return false;
  // Moving "a" into "a/b" is refused here, as "a/b" would vanish together with "a".
  if (std::any_of(selected.begin(), selected.end(), [&](const FolderPath& f) { return target.StartsWith(f); })) return false;

  // Listed before anything is added, since the loop below makes the map grow.
  auto moved = SubtreePaths(selected);
  // With source "p" and target "q", "p/a/b" is "a/b" relative to the source and becomes "q/a/b".
  auto newPathOf = [&](const FolderPath& folder) { return target.AddRelativePath(source.RelativePathOfChild(folder)); };
  // List order makes "q/a" before "q/a/b", so AddLeafFolder finds each parent. A folder already at
  // the new path is merged into.
  for (const auto& path : moved) AddLeafFolder(newPathOf(state.folderVMs.at(path).folder));
  // Done while old and new folders both exist, so that no card is left with a removed parent.
  for (const auto& [id, card] : state.allProjects)
    if (Contains(moved, card->ParentFolder().Path()))
      card->SetParentFolder(state.folderVMs.at(newPathOf(card->ParentFolder())).folder);
  // The dashboard does not follow the moved folder: showing "p/a/b" while "p/a" moves, it falls
  // back to "p".
  SetCurrentFolder(RemoveFolders(moved));  // without CurrentFolderChanged
  return true;
}

void WorkspaceStorage::MoveItemsToFolder(const std::vector<std::shared_ptr<ICard>>& items, const FolderPath& target) {
  std::vector<MTProjectID> designs;
  std::vector<FolderPath> folders;
  for (const auto& item : items) {
    if (auto folder = std::dynamic_pointer_cast<IFolderCard>(item))
      folders.push_back(folder->FolderOfCard());
    else if (auto design = std::dynamic_pointer_cast<IDesignCard>(item))
      designs.push_back(design->ProjectID());
  }
  // A folder cannot go into itself or below itself: then nothing moves.
  if (std::any_of(folders.begin(), folders.end(), [&](const FolderPath& f) { return target.StartsWith(f); })) return;
  MoveProjects(designs, target);
  // MoveFolders can still refuse, for instance when the target is the folders' parent already. The
  // designs have moved by then, and both events follow either way.
  if (!folders.empty()) MoveFolders(folders, target);
  FolderSetChanged.Raise();
  WorkspaceSetChanged.Raise();
}

// Takes the list by value, as the coroutine suspends while the designs are being deleted.
Task<void> WorkspaceStorage::DeleteFolders(std::vector<FolderPath> folders) {
  if (folders.empty()) co_return;
  auto doomed = SubtreePaths(folders);
  std::vector<MTProjectID> designs;
  for (const auto& [id, card] : State().allProjects)
    if (Contains(doomed, card->ParentFolder().Path())) designs.push_back(id);
  // The designs go before their folders, and the tree may change during this wait, hence the new
  // look at it afterwards.
  co_await DeleteWorkspaces(designs);
  // Folders removed meanwhile by someone else are skipped.
  std::erase_if(doomed, [](const std::string& path) { return !State().folderVMs.contains(path); });
  std::erase(doomed, std::string());  // the root stays
  // The root had to be dropped first: RemoveFolders would ask for its parent, and RemoveLeafFolder
  // ignores it anyway.
  auto newCurrent = RemoveFolders(doomed);
  if (SetCurrentFolder(newCurrent)) CurrentFolderChanged.Raise();
  WorkspaceSetChanged.Raise();
  FolderSetChanged.Raise();
}

}  // namespace Korvane::Workspace
