// Operations on whole designs: create, duplicate, rename, delete, thumbnails, sizes, reset.

#include <filesystem>
#include <map>
#include <system_error>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Workspace/LegacyWorkspaceHandling.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "AppLogic/Workspace/WorkspaceStorageState.h"
#include "Core/Async.h"
#include "ModelCore/Localization.h"
#include "Platform/AppModel/ApplicationData.h"

namespace Korvane::Workspace {

namespace fs = std::filesystem;
using Analytics::AnalyticsHelper;
using detail::State;
using ModelCore::MTProjectID;
using ModelCore::MTProjectStorage;

namespace {
fs::path LocalFolder() { return Platform::AppModel::ApplicationData::Current()->LocalFolder(); }
}  // namespace

// A permanent design belongs to the signed-in user. A temporary one is made without owner even
// when somebody is signed in, so asking for both a mandatory owner and a temporary design answers
// none, as does a storage that is not there.
std::optional<MTProjectID> WorkspaceStorage::CreateProject(bool isOwnerMandatory, bool isTemporary) {
  auto storage = MTProjectStorage::Instance();
  if (!storage) return std::nullopt;
  if (auto userID = detail::CurrentUserID(); userID && !isTemporary) return storage->CreateProject(*userID);
  if (isOwnerMandatory) return std::nullopt;
  // Without owner: the next sign-in makes it the user's; a temporary one is never listed.
  return storage->CreateUnlinkedProject(isTemporary);
}

// Makes the design, stamps its time in UTC and creates its folder. The caller gets either a design
// for which all of this worked or none.
Task<std::optional<MTProjectID>> WorkspaceStorage::CreateWorkspace(bool isOwnerMandatory,
                                                                   std::optional<Analytics::DesignCreated::Reason> reason) {
  auto id = CreateProject(isOwnerMandatory, false);
  if (!id) co_return std::nullopt;
  bool failed = false;
  try {
    if (auto storage = MTProjectStorage::Instance())
      storage->SetLastModifiedAt(*id, DateTimeOffset::Now().ToUniversalTime());
    co_await LegacyWorkspaceHandling::CreateProjectFolder(*id);
    if (reason) AnalyticsHelper::TrackDesignCreated(*id, *reason);
  } catch (...) {
    // Whatever is thrown above ends here, a failing analytics call included, and the design is
    // then deleted.
    failed = true;
  }
  if (failed) {
    // The caller gets no design, so none may stay behind half made.
    if (auto storage = MTProjectStorage::Instance()) storage->DeleteProject(*id);
    co_return std::nullopt;
  }
  co_return id;
}

// Copies one design after the other. Sources that are unknown or fail to copy are skipped, so the
// answer can be shorter than `ids` and positions need not match.
Task<std::vector<MTProjectID>> WorkspaceStorage::DuplicateWorkspaces(std::vector<MTProjectID> ids) {
  std::vector<MTProjectID> copies;
  auto storage = MTProjectStorage::Instance();
  if (!storage) co_return copies;
  const std::string postfix = ModelCore::Localization::LocalizedString("Dashboard.Designs.duplicatePostfix");
  // The copies stay open through their tokens until all are made.
  std::vector<std::shared_ptr<ModelCore::IMTProjectAccessToken>> tokens;
  for (const auto& id : ids) {
    auto metadata = storage->GetProject(id);
    if (!metadata) continue;
    // Turns the storage's callback into a task this coroutine can wait for.
    TaskCompletionSource<std::optional<MTProjectID>> copied;
    // A false answer skips the design instead of waiting for a callback.
    if (!storage->DuplicateProject(id, metadata->Title() + " " + postfix,
                                   [copied](std::optional<MTProjectID> copy) mutable { copied.TrySetResult(copy); }))
      continue;
    auto copyTask = copied.Task();
    auto copy = co_await copyTask;
    if (!copy) continue;
    copies.push_back(*copy);
    // A copy without a token is still part of the answer; it is just not held open.
    if (auto token = storage->BeginAccessingProject(*copy, false)) tokens.push_back(std::move(token));
    AnalyticsHelper::UpdateWorkspaceID(*copy);
    AnalyticsHelper::TrackDesignDuplicated(*copy, id);
  }
  for (const auto& token : tokens) token->Invalidate();
  // Clears the id that was set to each copy in turn while its event was tracked.
  AnalyticsHelper::UpdateWorkspaceID(std::nullopt);
  co_return copies;
}

// A missing title is stored as an empty one, and the event is tracked only when the storage
// accepted the name.
void WorkspaceStorage::RenameWorkspace(const MTProjectID& id, const std::optional<std::string>& title) {
  auto storage = MTProjectStorage::Instance();
  if (storage && storage->RenameProject(id, title.value_or(std::string()))) AnalyticsHelper::TrackDesignsNameChanged(id);
}

// The open design is closed before the storage deletes it. The ids are taken by value because they
// are needed again after that wait.
Task<void> WorkspaceStorage::DeleteWorkspaces(std::vector<MTProjectID> ids) {
  if (ids.empty()) co_return;
  auto current = WorkspaceKernelInterop::CurrentProjectID();
  if (current && std::find(ids.begin(), ids.end(), *current) != ids.end())
    co_await WorkspaceKernelInterop::CloseCurrentWorkspace();
  // Fetched after the wait, so that an instance replaced meanwhile is not used.
  if (auto storage = MTProjectStorage::Instance())
    for (const auto& id : ids) storage->DeleteProject(id);
  AnalyticsHelper::TrackDesignsDeleted(ids);
}

Task<void> WorkspaceStorage::DeleteAllWorkspacesAndProjects() {
  co_await WorkspaceKernelInterop::CloseCurrentWorkspace();
  if (auto storage = MTProjectStorage::Instance())
    if (auto ids = storage->GetAllProjectIDs())
      for (const auto& id : *ids) storage->DeleteProject(id);
  // The index is emptied even when the storage is gone or lists nothing. ProjectSetChanged has to
  // follow at once, or the ordered list would keep the deleted cards; listeners are told last and
  // so find both in step.
  State().allProjects.clear();
  detail::ProjectSetChanged();
  WorkspaceSetChanged.Raise();
}

void WorkspaceStorage::MarkWorkspaceAsChanged(const MTProjectID& id) {
  if (auto storage = MTProjectStorage::Instance()) storage->UpdateChangedProject(id);
}

// Null when there is no storage. The holder ends the access with Invalidate, as
// DuplicateWorkspaces does.
std::shared_ptr<ModelCore::IMTProjectAccessToken> WorkspaceStorage::LockProject(const MTProjectID& id) {
  auto storage = MTProjectStorage::Instance();
  return storage ? storage->BeginAccessingProject(id, false) : nullptr;
}

std::optional<std::string> WorkspaceStorage::ThumbnailToUri(const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::string local = LocalFolder().string();
  std::string relative;
  // The plain case, by text alone: below "/data/local", "/data/local/t/a.png" gives "t/a.png". The
  // check for "/" keeps "/data/local2/a.png" from matching, and the size check keeps the rest from
  // being empty.
  if (path.size() > local.size() + 1 && path.starts_with(local) && path[local.size()] == '/') {
    relative = path.substr(local.size() + 1);
  } else {
    // Works on the text only, without touching the disk: "/data/x/../local/a.png" becomes "a.png",
    // while "/data/local2/a.png" becomes "../local2/a.png" and is refused.
    relative = fs::path(path).lexically_normal().lexically_relative(local).generic_string();
    // Only files of the local folder have an address there.
    if (relative.empty() || relative.starts_with("..")) return std::nullopt;
  }
  return "ms-appdata:///local/" + relative;
}

std::optional<std::string> WorkspaceStorage::GetWorkspaceThumbnailURI(const MTProjectID& id, bool isDark) {
  auto storage = MTProjectStorage::Instance();
  auto metadata = storage ? storage->GetProject(id) : nullptr;
  if (!metadata) return std::nullopt;
  auto light = ThumbnailToUri(metadata->Thumbnails().LightPath);
  auto dark = ThumbnailToUri(metadata->Thumbnails().DarkPath);
  // The other theme's picture stands in when the wanted one is missing; none only when both are.
  return isDark ? (dark ? dark : light) : (light ? light : dark);
}

// Measures the designs on the thread pool and reports the sizes by owner. A call made while a run
// is under way does nothing.
FireAndForget WorkspaceStorage::TrackDesignSizes() {
  auto& state = State();
  auto userID = detail::CurrentUserID();
  if (state.isTrackingDesignSizes || !state.isInitialized || !userID) co_return;
  auto storage = MTProjectStorage::Instance();
  auto all = storage ? storage->GetAllProjects() : std::nullopt;
  if (!all) co_return;
  // Set after the last early return and before the first wait, so no return leaves it set and a
  // second call on the UI thread sees it.
  state.isTrackingDesignSizes = true;

  using Sized = std::pair<std::optional<std::int64_t>, std::shared_ptr<const ModelCore::IMTProjectMetadata>>;
  std::vector<Task<Sized>> surveys;
  // All surveys are started before the first is awaited, so they can run side by side.
  for (const auto& metadata : *all) {
    if (metadata->IsTemporary()) continue;
    surveys.push_back(RunOnThreadPool([metadata]() -> Sized {
      return {LegacyWorkspaceHandling::WorkspaceSize(metadata->ProjectID()), metadata};
    }));
  }
  std::vector<std::int64_t> mine, others;
  std::int64_t missing = 0;
  for (auto& survey : surveys) {
    auto [size, metadata] = co_await survey;
    // A design without a size counts as missing; one with a size but no owner enters neither list.
    if (!size) {
      ++missing;
    } else if (metadata->OwnerID()) {
      (*metadata->OwnerID() == *userID ? mine : others).push_back(*size);
    }
  }
  // The user can change during the waits; then nothing is reported, as `mine` was sorted by the
  // earlier user.
  if (detail::CurrentUserID() == userID) {
    // Only the signed-in user is named; what other accounts keep on this device goes without owner.
    AnalyticsHelper::TrackDesignStorageStats(std::move(mine), std::nullopt, std::nullopt, *userID);
    if (!others.empty()) AnalyticsHelper::TrackDesignStorageStats(std::move(others), std::nullopt, std::nullopt, std::nullopt);
    if (missing > 0) AnalyticsHelper::TrackDesignStorageStats({}, missing, std::nullopt, std::nullopt);
  }
  State().isTrackingDesignSizes = false;
}

// Only leaves a marker folder, which ResetStorageIfNeeded looks for. Asking twice does no harm,
// and a failure to create it goes unreported.
Task<void> WorkspaceStorage::RequestStorageResetOnNextAppLaunch() {
  std::error_code ignored;
  fs::create_directories(LocalFolder() / kStorageResetMarkerFolderName, ignored);
  co_return;
}

Task<void> WorkspaceStorage::ResetStorageIfNeeded() {
  auto local = LocalFolder();
  std::error_code error;
  if (!fs::is_directory(local / kStorageResetMarkerFolderName, error)) co_return;
  // The design folders stay: the next start adopts them again.
  fs::remove_all(local / kStorageSupportFolderName, error);
  // The marker stays when the removal failed, so the next call tries again. A storage folder that
  // does not exist is no error to remove_all, and the marker then goes as usual.
  if (error) co_return;
  fs::remove_all(local / kStorageResetMarkerFolderName, error);
}

}  // namespace Korvane::Workspace
