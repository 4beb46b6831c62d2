/*
 * Keeps the signed-in user's designs in step with a sync service over HTTP. Requests, storage
 * events and timers end in SchedulePass, and RunPasses runs one Pass at a time: deletions are
 * sent, the listing is fetched, conflict decisions are applied, then designs are downloaded and
 * uploaded. The engine's fields have no lock, so worker lambdas get copies and hand back an
 * Outcome that the coroutine applies. Stop raises _generation, and a pass compares its own number
 * after waiting on the service, so that an outdated pass ends without applying its answer.
 */
#include "ModelCore/MTSyncEngine.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "Core/Async.h"
#include "Core/Guid.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTSyncArchive.h"
#include "ModelCore/MTSyncEngineService.h"
#include "ModelCore/MTUserManagement.h"
#include "Platform/AppModel/Http/CurlHttpMessageHandler.h"
#include "Platform/AppModel/Http/HttpClient.h"

namespace ModelCore {

namespace fs = std::filesystem;
namespace Http = Korvane::Platform::AppModel::Http;
using Korvane::DateTimeOffset;
using Korvane::Task;
using json = nlohmann::json;

namespace {

// Both directions depend on this size: uploads are cut by it, and a downloaded part shorter than
// this is taken as the last one.
constexpr std::int64_t kPartSize = 8 * 1024 * 1024;
// A larger thumbnail is left out in either direction; the design itself still travels.
constexpr std::int64_t kMaxThumbnailBytes = 2 * 1024 * 1024;
// Fetch asks for pages of this length and takes a shorter page as the end of the listing.
constexpr std::size_t kListLimit = 1000;

// Ids are put into request paths without escaping, so characters such as a slash, a question mark
// or a percent sign must not get through.
bool IsPlainId(const std::string& id) {
  return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
           return std::isalnum(c) || c == '-' || c == '_';
         });
}

// Lower case only, because digests are compared as text with what HexDigest writes.
bool IsSha256(const std::string& text) {
  return text.size() == 64 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Used on clean-up paths, where a path that is already gone or cannot be removed must not stop the
// caller.
void RemoveQuietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

// One entry of the service's listing, checked field by field.
struct RemoteEntry {
  // The digest fields stay empty when the service sent none or a malformed one; UpdatedAt is in
  // seconds.
  std::string RemoteId, LocalId, Title, ContentSha256, LightThumbnail, DarkThumbnail;
  std::int64_t Version = 0, Cursor = 0, UpdatedAt = 0;
  bool Deleted = false;
};

// The ids, title, version, cursor and deleted flag are required, and without one of them the entry
// is refused. The date, content and thumbnails are optional and keep their defaults.
std::optional<RemoteEntry> EntryOf(const json& item) {
  if (!item.is_object()) return std::nullopt;
  RemoteEntry entry;
  auto text = [&](const char* key, std::string& out) {
    auto field = item.find(key);
    if (field == item.end() || !field->is_string()) return false;
    out = field->get<std::string>();
    return true;
  };
  // Negative numbers are refused, which leaves -1 free to mean "no version" in the comparisons
  // elsewhere.
  auto count = [&](const char* key, std::int64_t& out) {
    auto field = item.find(key);
    if (field == item.end() || !field->is_number_integer() || field->get<std::int64_t>() < 0) return false;
    out = field->get<std::int64_t>();
    return true;
  };
  auto deleted = item.find("deleted");
  if (!text("remoteId", entry.RemoteId) || !IsPlainId(entry.RemoteId) || !text("localId", entry.LocalId) ||
      !text("title", entry.Title) || !count("version", entry.Version) || !count("cursor", entry.Cursor) ||
      deleted == item.end() || !deleted->is_boolean())
    return std::nullopt;
  entry.Deleted = deleted->get<bool>();
  // The result is ignored on purpose: an entry without a date is still usable and keeps 0.
  count("updatedAt", entry.UpdatedAt);
  if (auto content = item.find("content"); content != item.end() && content->is_object()) {
    auto sha = content->find("sha256");
    if (sha != content->end() && sha->is_string() && IsSha256(sha->get<std::string>())) entry.ContentSha256 = *sha;
  }
  if (auto thumbnails = item.find("thumbnails"); thumbnails != item.end() && thumbnails->is_object()) {
    for (auto [key, out] : {std::pair{"light", &entry.LightThumbnail}, std::pair{"dark", &entry.DarkThumbnail}}) {
      auto sha = thumbnails->find(key);
      if (sha != thumbnails->end() && sha->is_string() && IsSha256(sha->get<std::string>())) *out = *sha;
    }
  }
  return entry;
}

}  // namespace

namespace SyncEngineDetail {

// When the context cannot be set up it becomes null, and Add and HexDigest then report failure, so
// the constructor needs no error path.
Sha256::Sha256() : _context(EVP_MD_CTX_new()) {
  if (_context && EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(_context), EVP_sha256(), nullptr) != 1) {
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(_context));
    _context = nullptr;
  }
}

Sha256::~Sha256() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(_context)); }

bool Sha256::Add(const char* data, std::size_t size) {
  return _context && EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(_context), data, size) == 1;
}

// Finishes the digest, so it is called once, after the last Add.
std::optional<std::string> Sha256::HexDigest() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!_context || EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(_context), digest, &length) != 1) return std::nullopt;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // The high four bits come first: the byte 0xAF gives 10 and 15, written as "af".
    hex += kDigits[digest[i] >> 4];
    hex += kDigits[digest[i] & 15];
  }
  return hex;
}

// The hex SHA-256 of a file and its size, read in pieces.
std::optional<std::pair<std::string, std::int64_t>> HashFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  Sha256 hash;
  std::string buffer(1 << 20, '\0');
  std::int64_t size = 0;
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // The last read usually comes up short and sets the stream's fail state, yet gcount still
    // tells how many bytes of the tail arrived.
    const auto got = in.gcount();
    if (got <= 0) break;
    size += got;
    if (!hash.Add(buffer.data(), static_cast<std::size_t>(got))) return std::nullopt;
  }
  // Reaching the end also ends the loop, so only bad() tells a read error from a complete file.
  if (in.bad()) return std::nullopt;
  auto hex = hash.HexDigest();
  if (!hex) return std::nullopt;
  return std::pair{*hex, size};
}

}  // namespace SyncEngineDetail

using SyncEngineDetail::HashFile;

// What a transfer on a worker came back with.
struct MTSyncEngine::Outcome {
  // The value 1 is not an HTTP status. Download uses it when the service no longer offers the
  // asked version, Upload when a local file cannot be packed or read.
  int FailedStatus = -1;  // -1: none; else the status (0: no answer) that stopped it
  bool Mismatch = false;  // the bytes were not what the service announced, or did not unpack
  // Uploads: the committed entry or, on a conflict, the current one.
  bool Conflict = false;
  std::string RemoteId;
  std::int64_t Version = 0;
  std::string ContentSha256;
  std::int64_t UpdatedAt = 0;  // seconds; the current entry of a conflict
  std::string Title;           // the current entry's, of a conflict
  // Downloads: the thumbnails that came with the content, empty for none.
  std::string LightThumbnail, DarkThumbnail;
};

MTSyncEngine::MTSyncEngine(std::shared_ptr<IMTProjectStorage> storage, std::string syncApiUrl,
                           std::shared_ptr<Http::IHttpMessageHandler> handler)
    : _storage(std::move(storage)), _configuredUrl(std::move(syncApiUrl)), _url(_configuredUrl),
      _handler(std::move(handler)) {}

// Requests still running on a worker carry this source's token and are told to give up.
MTSyncEngine::~MTSyncEngine() { _cancel.Cancel(); }

void MTSyncEngine::ConfigureStorage() {}

void MTSyncEngine::ConfigureService(ServiceEnvironment env, const std::string& deviceID, const std::string& appVersion) {
  _deviceID = deviceID;
  _appVersion = appVersion;
  // An address given to the constructor wins over the one of the environment. Trailing slashes are
  // cut because request paths begin with one.
  _url = _configuredUrl.empty() ? MTUserManagement::Config(env).SyncApiUrl : _configuredUrl;
  while (!_url.empty() && _url.back() == '/') _url.pop_back();
}

// Copies the address and token as they are now, so a worker never reads the engine's fields. A
// token changed later takes effect with the next service made.
std::shared_ptr<MTSyncEngine::Service> MTSyncEngine::MakeService() const {
  auto handler = _handler ? _handler : std::make_shared<Http::CurlHttpMessageHandler>();
  auto client = std::make_shared<Http::HttpClient>(handler, std::chrono::milliseconds(kRequestTimeoutMs));
  client->AddDefaultHeader("X-Korva-App-Version", _appVersion);
  client->AddDefaultHeader("X-Korva-Device-Id", _deviceID);
  return std::make_shared<Service>(Service{client, _url, _token, _cancel.Token()});
}

void MTSyncEngine::SetState(SyncEngineState state) {
  if (_state == state) return;
  _state = state;
  SyncEngineStateChanged.Raise(state);
}

// Callers copy _activity, change the copy and pass it in. The copy has to be taken afresh after a
// wait, or it would undo changes made meanwhile.
void MTSyncEngine::SetActivity(const MTSyncActivity& activity) {
  if (activity == _activity) return;
  _activity = activity;
  SyncActivityChanged.Raise(_activity);
}

// The callback goes through the UI queue on each path, never from inside this call. An engine
// already starting or running answers true; one without an address or storage answers false.
void MTSyncEngine::Start(SyncStartCallback callback) {
  if (_state == SyncEngineState::Alive || _state == SyncEngineState::Initializing) {
    MTAsyncQueue::RunOnUIThread([callback] {
      if (callback) callback(true);
    });
    return;
  }
  // Without an address or a storage nothing is sent anywhere.
  if (_url.empty() || !_storage) {
    MTAsyncQueue::RunOnUIThread([callback] {
      if (callback) callback(false);
    });
    return;
  }
  // A cancelled source stays cancelled, so a start after Stop needs a new one.
  _cancel = Korvane::CancellationTokenSource();
  ++_generation;
  SetState(SyncEngineState::Initializing);
  MTAsyncQueue::RunOnUIThread([weak = weak_from_this(), callback, generation = _generation] {
    auto self = weak.lock();
    // A Stop that came between the call and this step has raised the generation, and this start
    // then reports failure.
    if (!self || self->_generation != generation) {
      if (callback) callback(false);
      return;
    }
    // The handlers hold the engine weakly, so the storage's events do not keep it alive.
    self->_storageSubscriptions.push_back(self->_storage->ProjectMetadataChanged.Subscribe(
        [weak](MTProjectID id) {
          if (auto engine = weak.lock()) engine->Publish(id);
        }));
    self->_storageSubscriptions.push_back(self->_storage->StorageChanged.Subscribe(
        [weak](ProjectStorageChangeKind kind, MTProjectID id) {
          auto engine = weak.lock();
          if (!engine) return;
          if (kind == ProjectStorageChangeKind::ProjectDeleted) {
            // The short wait gathers several deletions into one pass, which sends their
            // tombstones.
            engine->_published.erase(id.Value);
            engine->SchedulePass(kChangeDelayMs);
          } else {
            engine->Publish(id);
          }
        }));
    self->SetState(SyncEngineState::Alive);
    auto activity = self->_activity;
    // Start gives the present token a new chance even if the service refused it in an earlier run.
    activity.IsServiceTokenValid = !self->_token.empty();
    self->SetActivity(activity);
    if (callback) callback(true);
    // This has to follow the change to Alive, because SchedulePass ignores requests in other
    // states.
    self->SchedulePass();
  });
}

// Does not wait for a running pass: the raised generation makes it end at its next check, and
// cancelling shortens its requests. The Dead state and the callback follow through the UI queue.
void MTSyncEngine::Stop(SyncStopCallback callback) {
  const bool wasRunning = _state != SyncEngineState::Dead;
  if (wasRunning) SetState(SyncEngineState::ShuttingDown);
  _cancel.Cancel();
  ++_generation;
  if (_passTimer)
    if (auto dispatcher = Korvane::Dispatcher::Current()) dispatcher->Cancel(*_passTimer);
  // The handle is cleared too, since RunPasses reads a set _passTimer as a pass already planned.
  _passTimer.reset();
  _passWanted = false;
  _storageSubscriptions.clear();
  _transfers.clear();
  MTAsyncQueue::RunOnUIThread([weak = weak_from_this(), callback] {
    if (auto self = weak.lock()) {
      self->SetState(SyncEngineState::Dead);
      auto activity = self->_activity;
      activity.IsFetching = activity.IsSyncing = false;
      activity.SyncedProjectCount.reset();
      activity.TotalSyncingProjectCount.reset();
      self->SetActivity(activity);
    }
    if (callback) callback();
  });
}

void MTSyncEngine::UpdateSyncToken(const std::string& token) {
  // Repeating the same token does nothing, so a token refused with 401 is not tried again by this
  // call.
  if (token == _token) return;
  _token = token;
  auto activity = _activity;
  // Pass does not run while this flag is false, so a new token lifts the stop that a 401 left
  // behind.
  activity.IsServiceTokenValid = !token.empty();
  SetActivity(activity);
  if (!token.empty()) SchedulePass();
}

void MTSyncEngine::UpdateUserID(const std::string& userID) {
  if (userID == _userID) return;
  _userID = userID;
  // These records belong to the previous user's designs; a leftover decision or wish must not act
  // on the new user's.
  _published.clear();
  _errors.clear();
  _wanted.clear();
  _resolutions.clear();
  _keepLocal.clear();
  SchedulePass();
}

void MTSyncEngine::SetAutomaticSyncEnabled(bool isUploadEnabled, bool isDownloadEnabled) {
  _uploadEnabled = isUploadEnabled;
  _downloadEnabled = isDownloadEnabled;
}

void MTSyncEngine::SetReachable(bool isReachable) {
  if (isReachable == _reachable) return;
  _reachable = isReachable;
  if (isReachable) {
    // Failures while offline say nothing about the service, so the waiting time starts from its
    // shortest again.
    _retryMs = kFirstRetryMs;
    SchedulePass();
  }
}

void MTSyncEngine::SetPeriodicFetchEnabled(bool isEnabled) {
  _periodic = isEnabled;
  // Starts the chain of timed passes; RunPasses sets the next timer when a pass is done.
  if (isEnabled) SchedulePass(kFetchIntervalMs);
}

void MTSyncEngine::ScheduleProject(const MTProjectID& id) {
  // The mark makes the next pass download a waiting version even when automatic downloads are off.
  _wanted.insert(id.Value);
  SchedulePass();
}

void MTSyncEngine::RequestFetchForProject(const MTProjectID& id) {
  // A design whose newer version is waiting downloads in the pass.
  _wanted.insert(id.Value);
  SchedulePass();
}

void MTSyncEngine::RequestFetchForAll() { SchedulePass(); }

void MTSyncEngine::ResolveConflict(const MTProjectID& id, SyncConflictResolutionStrategy strategy,
                                   const std::string& newLocalTitle) {
  // The decision waits until the next pass has fetched the listing, so it is applied to the newest
  // known version. A second decision for the same design replaces the first.
  _resolutions[id.Value] = {strategy, newLocalTitle};
  SchedulePass();
}

void MTSyncEngine::SetProjectAccessChangePermissions(const MTProjectID& id, bool canSnapshot, bool canRelease) {
  _permissions[id.Value] = {canSnapshot, canRelease};
  // An open design whose upload was skipped for want of this permission can now be read through a
  // snapshot.
  if (canSnapshot) SchedulePass(kChangeDelayMs);
}

void MTSyncEngine::RequestProjectStatus(const MTProjectID& id) {
  MTAsyncQueue::RunOnUIThread([weak = weak_from_this(), id] {
    auto self = weak.lock();
    if (!self) return;
    auto published = self->_published.find(id.Value);
    // Unlike Publish, this raises the event even if nothing changed, since the caller waits for an
    // answer. The last progress is repeated only while the state is the same: an upload at 0.5 is
    // told as 0.5, but a finished one carries none.
    const auto state = self->StatusOf(id);
    const auto progress = published != self->_published.end() && published->second.State == state
                              ? published->second.Progress
                              : std::nullopt;
    self->_published[id.Value] = {state, progress, false};
    self->ProjectStatusChanged.Raise(id, state, progress, false);
  });
}

void MTSyncEngine::UpdateProjectChangeFlags(const MTProjectID& id, bool viewChanged, bool modelChanged) {
  (void)viewChanged;  // view state does not travel
  if (!modelChanged) return;
  Publish(id);
  if (_uploadEnabled) SchedulePass(kChangeDelayMs);
}

// ---- State per design ----

bool MTSyncEngine::IsSyncedHere(const IMTProjectMetadata& design) const {
  // The empty user ID is excluded first, so that with nobody signed in no design counts, whatever
  // its owner field holds.
  return !_userID.empty() && !design.IsTemporary() && design.OwnerID() == _userID;
}

// The order decides: a running transfer hides an error, an error hides the versions, and a "keep
// local" decision hides a newer remote version. Only then are versions compared.
SyncUIState MTSyncEngine::StateOf(const IMTProjectMetadata& design) const {
  const auto& key = design.ProjectID().Value;
  if (auto transfer = _transfers.find(key); transfer != _transfers.end()) return transfer->second;
  if (auto error = _errors.find(key); error != _errors.end()) return error->second;
  if (_keepLocal.contains(key)) return SyncUIState::LocalChange;
  if (design.IsContentMissing()) return SyncUIState::RemoteChange;
  if (!design.RemoteProjectID()) return SyncUIState::LocalChange;  // never uploaded
  // A missing base counts as -1, below any version. With base 3 and remote 5 the design is a
  // RemoteChange, or a Conflict if it was also edited here; with base 5 and remote 5 only the
  // local change matters.
  const bool remoteNewer = design.RemoteVersion() && *design.RemoteVersion() > design.BaseRemoteVersion().value_or(-1);
  if (remoteNewer) return design.HasLocalChange() ? SyncUIState::Conflict : SyncUIState::RemoteChange;
  return design.HasLocalChange() ? SyncUIState::LocalChange : SyncUIState::Synced;
}

SyncUIState MTSyncEngine::StatusOf(const MTProjectID& id) const {
  auto design = _storage ? _storage->GetProject(id) : nullptr;
  // An unknown design reports Synced, as there is nothing to transfer for it.
  return design ? StateOf(*design) : SyncUIState::Synced;
}

void MTSyncEngine::Publish(const MTProjectID& id, std::optional<float> progress, bool isBlocking) {
  auto design = _storage ? _storage->GetProject(id) : nullptr;
  if (!design || !IsSyncedHere(*design)) return;
  Published now{StateOf(*design), progress, isBlocking};
  auto& last = _published[id.Value];
  // Raises only on a change, so PublishAll can run after each pass without repeating known states.
  if (last.State == now.State && last.Progress == now.Progress && last.IsBlocking == now.IsBlocking) return;
  last = now;
  ProjectStatusChanged.Raise(id, now.State, now.Progress, now.IsBlocking);
}

void MTSyncEngine::PublishAll() {
  if (!_storage) return;
  for (const auto& design : _storage->GetAllProjects().value_or(MTProjectMetadataList{})) Publish(design->ProjectID());
}

// ---- Passes ----

void MTSyncEngine::SchedulePass(std::int64_t delayMs) {
  // One timer serves edits, retries and periodic fetches, and the latest delayed call replaces the
  // one before. A burst of edits thus gives one pass, counted from the last edit.
  if (_state != SyncEngineState::Alive) return;
  if (delayMs > 0) {
    auto dispatcher = Korvane::Dispatcher::Current();
    if (!dispatcher) return;
    if (_passTimer) dispatcher->Cancel(*_passTimer);
    _passTimer = dispatcher->PostDelayed(delayMs, [weak = weak_from_this()] {
      if (auto self = weak.lock()) {
        self->_passTimer.reset();
        self->SchedulePass();
      }
    });
    return;
  }
  // A request during a running pass only sets the flag, and the loop in RunPasses then runs once
  // more. Ten such requests still cost one extra pass.
  _passWanted = true;
  if (!_passRunning) RunPasses();
}

Korvane::FireAndForget MTSyncEngine::RunPasses() {
  // Keeps the engine alive while the coroutine is suspended.
  auto self = shared_from_this();
  _passRunning = true;
  while (_passWanted && _state == SyncEngineState::Alive) {
    // Cleared before the pass starts, so that a request made during it is not lost.
    _passWanted = false;
    const auto generation = _generation;
    bool ok = false;
    try {
      ok = co_await Pass(generation);
    } catch (const std::exception&) {
      // An exception counts as a failed pass; if it left the loop, _passRunning would stay true
      // and no later pass could start.
      ok = false;
    }
    // A pass of an engine stopped meanwhile ends here; one wanted since by a new start runs next.
    if (generation != _generation) continue;
    auto activity = _activity;
    activity.IsFetching = activity.IsSyncing = false;
    activity.SyncedProjectCount.reset();
    activity.TotalSyncingProjectCount.reset();
    if (ok) activity.LastSuccessfulSyncDate = DateTimeOffset::Now();
    SetActivity(activity);
    PublishAll();
    // A timer already set, such as a retry, is left alone, because SchedulePass would replace it
    // with the longer round.
    if (_periodic && !_passWanted && !_passTimer) SchedulePass(kFetchIntervalMs);
  }
  _passRunning = false;
  // The list is emptied before the waiters are woken, so one that waits again joins a new list.
  for (auto& waiter : std::exchange(_passWaiters, {})) waiter.TrySetResult();
}

Task<void> MTSyncEngine::PassesDone() {
  // Returns at once when idle; otherwise it waits until the loop has no further pass to run.
  if (!_passRunning && !_passWanted) co_return;
  Korvane::TaskCompletionSource<void> done;
  _passWaiters.push_back(done);
  co_await done.Task();
}

Task<bool> MTSyncEngine::Pass(std::uint64_t generation) {
  // An unreachable or forbidden service does not bar a pass, because only a pass that succeeds
  // clears those two flags.
  if (_token.empty() || _userID.empty() || !_reachable || _activity.IsServiceGone ||
      _activity.IsServiceRequiringAppUpdate || !_activity.IsServiceTokenValid)
    co_return false;
  _failedThisPass = false;
  auto activity = _activity;
  activity.IsFetching = true;
  SetActivity(activity);
  // Deletions go out before the listing is read; otherwise a design deleted here could be listed
  // as present and come back as a placeholder.
  if (!co_await SendTombstones(generation) || !IsCurrent(generation)) co_return false;
  if (!co_await Fetch(generation) || !IsCurrent(generation)) co_return false;
  activity = _activity;
  activity.IsFetching = false;
  SetActivity(activity);

  // Conflicts the user decided.
  auto resolutions = std::exchange(_resolutions, {});
  for (auto& [key, resolution] : resolutions) {
    MTProjectID id{key};
    _errors.erase(key);
    switch (resolution.Strategy) {
      case SyncConflictResolutionStrategy::KeepLocal:
        // StateOf now reports LocalChange despite the newer remote version, so the design joins
        // the uploads, and Upload builds on the remote version.
        _keepLocal.insert(key);
        break;
      case SyncConflictResolutionStrategy::KeepBoth:
        // The local design is kept as a new one, still to upload; this one takes the service's.
        {
          auto duplicating = Duplicate(id, resolution.NewLocalTitle);
          auto copy = co_await duplicating;
          // Without a copy the conflict stays as it is, since taking the service's version would
          // lose the local edits.
          if (!copy || !IsCurrent(generation)) break;
        }
        [[fallthrough]];
      case SyncConflictResolutionStrategy::KeepRemote:
        // The mark turns the conflict into a download in the list built below.
        _wanted.insert(key);
        break;
    }
    if (!IsCurrent(generation)) co_return false;
  }

  // Downloads asked for, then uploads of what changed here.
  std::vector<MTProjectID> downloads, uploads;
  for (const auto& design : _storage->GetAllProjects().value_or(MTProjectMetadataList{})) {
    if (!IsSyncedHere(*design)) continue;
    const auto& key = design->ProjectID().Value;
    // The last pass's error is dropped first: it would hide the real state in StateOf, and the
    // design would not be tried again.
    _errors.erase(key);
    const auto state = StateOf(*design);
    const bool asked = _wanted.erase(key) > 0;
    // A newer version alone needs a request or automatic downloads. A conflict needs a request in
    // any case, because the download replaces local edits.
    if ((state == SyncUIState::RemoteChange || (asked && state == SyncUIState::Conflict)) && (asked || _downloadEnabled))
      downloads.push_back(design->ProjectID());
    else if (state == SyncUIState::LocalChange)
      uploads.push_back(design->ProjectID());
  }
  activity = _activity;
  activity.IsSyncing = !downloads.empty() || !uploads.empty();
  activity.TotalSyncingProjectCount = static_cast<std::int32_t>(downloads.size() + uploads.size());
  activity.SyncedProjectCount = 0;
  SetActivity(activity);
  // Starts from the current _activity on each call, as a transfer may have changed it while it
  // ran.
  auto countOne = [&] {
    auto counted = _activity;
    counted.SyncedProjectCount = counted.SyncedProjectCount.value_or(0) + 1;
    SetActivity(counted);
  };
  for (const auto& id : downloads) {
    auto downloading = Download(generation, id);
    // False means the whole pass must end. Trouble with a single design returns true and is
    // counted, so the others still get their turn.
    if (!co_await downloading || !IsCurrent(generation)) co_return false;
    countOne();
  }
  for (const auto& id : uploads) {
    auto uploading = Upload(generation, id);
    if (!co_await uploading || !IsCurrent(generation)) co_return false;
    countOne();
  }
  if (!_failedThisPass) ServiceAnswered();
  co_return !_failedThisPass;
}

// Sorts out statuses that concern the whole service and returns true for them, which ends the
// pass. Others, such as 200, 404 or 409, return false and are left to the caller.
bool MTSyncEngine::ServiceFailed(int status) {
  auto activity = _activity;
  bool retry = false;
  if (status == 0 || status >= 500) {
    activity.IsServiceUnreachable = true;
    retry = true;
  } else if (status == 401) {
    // Further passes stop here until a different token arrives or the engine is started again.
    activity.IsServiceTokenValid = false;
    ServiceEventReceived.Raise(ServiceEvent::InvalidToken);
  } else if (status == 403) {
    activity.IsServiceForbidden = true;
    ServiceEventReceived.Raise(ServiceEvent::Forbidden);
  } else if (status == 426) {
    activity.IsServiceRequiringAppUpdate = true;
    ServiceEventReceived.Raise(ServiceEvent::OutdatedApp);
  } else if (status == 410) {
    activity.IsServiceGone = true;
  } else {
    return false;
  }
  _failedThisPass = true;
  if (retry) {
    // The present delay is used first and then doubled up to kMaxRetryMs, so waits grow as 1, 2, 4
    // times the first one until a pass succeeds.
    activity.NextRetryDate = DateTimeOffset::FromUnixMilliseconds(DateTimeOffset::Now().ToUnixMilliseconds() + _retryMs);
    SchedulePass(_retryMs);
    _retryMs = std::min(_retryMs * 2, kMaxRetryMs);
  }
  SetActivity(activity);
  return true;
}

void MTSyncEngine::ServiceAnswered() {
  _retryMs = kFirstRetryMs;
  auto activity = _activity;
  activity.IsServiceUnreachable = false;
  activity.IsServiceForbidden = false;
  activity.NextRetryDate.reset();
  SetActivity(activity);
}

Task<bool> MTSyncEngine::SendTombstones(std::uint64_t generation) {
  for (const auto& tombstone : _storage->GetSyncTombstones()) {
    // Another user's deletion stays stored until that user is signed in; one without an owner goes
    // out under the current user.
    if (tombstone.OwnerID && *tombstone.OwnerID != _userID) continue;
    // Such an id cannot be put into a path, and keeping it would bring it up in each pass.
    if (!IsPlainId(tombstone.RemoteID.Value)) {
      _storage->ForgetSyncTombstone(tombstone.RemoteID);
      continue;
    }
    auto service = MakeService();
    const std::string path =
        "/designs/" + tombstone.RemoteID.Value + "?baseVersion=" + std::to_string(tombstone.BaseVersion);
    // The work is made outside the co_await expression: GCC 12 destroys the temporaries of such
    // an expression twice when it suspends inside a loop.
    auto sent = Korvane::RunOnThreadPool([service, path] { return service->Send(Http::HttpMethod::Delete, path); });
    auto reply = co_await sent;
    if (!IsCurrent(generation)) co_return false;
    // The tombstone is still stored at this point, so the deletion is sent again in a later pass.
    if (ServiceFailed(reply.Status)) co_return false;
    // Deleted, gone already, or changed by another home since (its change stays there).
    _storage->ForgetSyncTombstone(tombstone.RemoteID);
  }
  co_return true;
}

Task<bool> MTSyncEngine::Fetch(std::uint64_t generation) {
  // Reads the changes since the user's stored cursor page by page and applies each page to the
  // storage before moving the cursor.
  const auto cursor = _storage->GetSyncCursor(_userID);
  if (!cursor) co_return false;
  std::int64_t since = *cursor;
  for (;;) {
    auto service = MakeService();
    const std::string path = "/designs?since=" + std::to_string(since) + "&limit=" + std::to_string(kListLimit);
    auto sent = Korvane::RunOnThreadPool([service, path] { return service->Send(Http::HttpMethod::Get, path); });
    auto reply = co_await sent;
    if (!IsCurrent(generation)) co_return false;
    if (reply.Status != 200) {
      // A status that ServiceFailed does not know, such as 404 for the listing, is treated like no
      // answer, so that a retry is planned.
      if (!ServiceFailed(reply.Status)) ServiceFailed(0);
      co_return false;
    }
    const auto body = reply.Json();
    // A body that is not the listing is a service failing, not a list of nothing.
    if (!body || !body->contains("designs") || !(*body)["designs"].is_array() || !body->contains("cursor") ||
        !(*body)["cursor"].is_number_integer() || (*body)["cursor"].get<std::int64_t>() < since) {
      ServiceFailed(0);
      co_return false;
    }
    const auto& designs = (*body)["designs"];

    // Built anew for each page, because applying the page before may have linked or deleted
    // designs.
    std::map<std::string, std::shared_ptr<const IMTProjectMetadata>> byRemote, byLocal;
    for (const auto& design : _storage->GetAllProjects().value_or(MTProjectMetadataList{})) {
      if (!IsSyncedHere(*design)) continue;
      if (auto remote = design->RemoteProjectID()) byRemote[remote->Value] = design;
      byLocal[design->ProjectID().Value] = design;
    }
    std::vector<MTRemoteProjectPlaceholder> placeholders;
    for (const auto& item : designs) {
      auto entry = EntryOf(item);
      if (!entry) continue;  // one bad entry does not stop the others
      // Kept for Download, which gives the design this title along with the new content.
      _remoteTitles[entry->RemoteId] = entry->Title;
      auto found = byRemote.find(entry->RemoteId);
      std::shared_ptr<const IMTProjectMetadata> local = found != byRemote.end() ? found->second : nullptr;
      // A design of this home whose upload answer was lost.
      if (!local)
        if (auto own = byLocal.find(entry->LocalId); own != byLocal.end() && !own->second->RemoteProjectID())
          local = own->second;
      if (!local) {
        // A deleted design unknown here needs no action, and one without content has nothing to
        // download yet.
        if (!entry->Deleted && !entry->ContentSha256.empty())
          placeholders.push_back({MTRemoteProjectID{entry->RemoteId}, entry->Title, _userID,
                                  DateTimeOffset::FromUnixMilliseconds(entry->UpdatedAt * 1000), entry->Version,
                                  entry->ContentSha256});
        continue;
      }
      const auto id = local->ProjectID();
      if (entry->Deleted) {
        if (local->HasLocalChange() || !local->BaseRemoteVersion()) {
          _storage->ForgetRemote(id);  // what was edited here is kept, as this home's own
        } else {
          ProjectReleaseRequested.Raise(id, ProjectReleaseReason::Delete);
          // Asked after the event: the design is deleted only if its holder let go while the event
          // was handled.
          if (_storage->CanAccessProject(id, false)) {
            _storage->DeleteProject(id);
            // The deletion came from the service, so no tombstone may send it back.
            _storage->ForgetSyncTombstone(MTRemoteProjectID{entry->RemoteId});
          }
        }
        continue;
      }
      // Restores the link after a lost answer; without it the next upload would create the design
      // a second time.
      if (!local->RemoteProjectID()) _storage->LinkRemote(id, MTRemoteProjectID{entry->RemoteId});
      if (entry->ContentSha256.empty()) continue;
      // Must exceed both known versions. After this home has uploaded version 6 the listing brings
      // back 6, which equals the base and is no news.
      if (entry->Version > local->RemoteVersion().value_or(-1) && entry->Version > local->BaseRemoteVersion().value_or(-1))
        _storage->SetRemoteVersion(id, entry->Version, entry->ContentSha256,
                                   DateTimeOffset::FromUnixMilliseconds(entry->UpdatedAt * 1000), entry->Title);
    }
    // Leaves before the cursor is stored, so the same page is read again in the next pass.
    if (!placeholders.empty() && !_storage->CreatePlaceholders(placeholders)) co_return false;
    const auto size = designs.size();
    since = (*body)["cursor"].get<std::int64_t>();
    // Stored per page: an interrupted fetch goes on from the last page applied.
    _storage->SetSyncCursor(_userID, since);
    // A full page may have a successor. If the listing held exactly 1000 entries, one more request
    // brings an empty page and ends the loop.
    if (size < kListLimit) break;
  }
  co_return true;
}

Task<std::optional<MTProjectID>> MTSyncEngine::Duplicate(MTProjectID id, std::string title) {
  // Turns the storage's callback into something to wait for; the lambda shares the completion
  // source with this coroutine.
  Korvane::TaskCompletionSource<std::optional<MTProjectID>> copied;
  if (!_storage->DuplicateProject(id, title, [copied](std::optional<MTProjectID> copy) mutable { copied.TrySetResult(copy); }))
    co_return std::nullopt;
  auto copy = co_await copied.Task();
  // The copy is this home's own design, everything in it still to upload.
  if (copy) _storage->UpdateChangedProject(*copy);
  co_return copy;
}

// Asks the holder of an open design for a snapshot and waits for the first of three answers: the
// callback, the timeout, or null when nobody listens. TrySetResult lets later answers pass without
// effect.
Task<std::shared_ptr<IMTProjectSnapshot>> MTSyncEngine::Snapshot(const MTProjectID& id) {
  using Answer = std::shared_ptr<IMTProjectSnapshot>;
  Korvane::TaskCompletionSource<Answer> answered;
  // Shared with the handler, so that work on a snapshot that took too long can be given up.
  auto cancel = std::make_shared<MTCancellationToken>();
  auto dispatcher = Korvane::Dispatcher::Current();
  std::optional<Korvane::TimerId> timer;
  // An answer that never comes skips the design this pass.
  if (dispatcher)
    timer = dispatcher->PostDelayed(kSnapshotTimeoutMs, [answered, cancel]() mutable {
      cancel->Cancel();
      answered.TrySetResult(nullptr);
    });
  ProjectSnapshotRequested.Raise(id, cancel, false,
                                 [answered](std::shared_ptr<IMTProjectSnapshot> snapshot, ProjectSnapshotError error) mutable {
                                   answered.TrySetResult(error == ProjectSnapshotError::None ? std::move(snapshot) : nullptr);
                                 });
  // Nobody listening answers nothing.
  if (ProjectSnapshotRequested.HandlerCount() == 0) answered.TrySetResult(nullptr);
  auto snapshot = co_await answered.Task();
  // Without this the timer would still fire later and cancel the token of a snapshot already in
  // use.
  if (timer && dispatcher) dispatcher->Cancel(*timer);
  co_return snapshot;
}

// Fetches one version into a staging folder, checks it and only then swaps it in. False ends the
// pass; true lets it go on, even if this design was skipped or failed.
Task<bool> MTSyncEngine::Download(std::uint64_t generation, MTProjectID id) {
  auto design = _storage->GetProject(id);
  // The digest is required in advance, because it is the only thing the received bytes are checked
  // against.
  if (!design || !design->RemoteProjectID() || !design->RemoteVersion() || !IsSha256(design->RemoteRevision()))
    co_return true;
  const auto remoteId = design->RemoteProjectID()->Value;
  const auto version = *design->RemoteVersion();
  const auto sha = design->RemoteRevision();
  // Content is never swapped under a writer: the editor is asked to let go first.
  if (!_storage->CanAccessProject(id, false)) {
    ProjectReleaseRequested.Raise(id, ProjectReleaseReason::Download);
    // If the editor keeps the design, nothing is changed and it stays a RemoteChange.
    if (!_storage->CanAccessProject(id, false)) co_return true;
  }
  auto staged = _storage->CreateStagingFolder();
  if (!staged) co_return true;
  // Set before Publish, which reads the state from this map.
  _transfers[id.Value] = SyncUIState::Downloading;
  Publish(id, 0.0f, true);
  auto service = MakeService();
  // Lies beside the staging folder, not in it, since that folder becomes the design's content.
  auto archive = staged->parent_path() / (staged->filename().string() + ".zip");
  auto downloaded = Korvane::RunOnThreadPool([service, remoteId, version, sha, archive, target = *staged] {
    Outcome outcome;
    std::ofstream out(archive, std::ios::binary | std::ios::trunc);
    SyncEngineDetail::Sha256 hash;
    std::int64_t total = 0;
    // The part count is not known beforehand. Content of 20 MiB comes as 8, 8 and 4, and the short
    // part ends it; 16 MiB comes as 8 and 8, and then a 404 for part 2 ends it.
    for (std::int64_t part = 0;; ++part) {
      auto reply = service->Send(Http::HttpMethod::Get, "/designs/" + remoteId + "/content?version=" +
                                                            std::to_string(version) + "&part=" + std::to_string(part));
      if (reply.Status == 404 && part > 0) break;  // the content ended on a part's end
      if (reply.Status != 200) {
        // The version was replaced or removed at the service, which is told apart from a failure
        // by the value 1.
        outcome.FailedStatus = reply.Status == 409 || reply.Status == 404 ? 1 : reply.Status;
        return outcome;
      }
      total += static_cast<std::int64_t>(reply.Body.size());
      // The size limits are tested before anything is written, and each part is hashed as it is
      // written, so nothing has to be read again.
      if (static_cast<std::int64_t>(reply.Body.size()) > kPartSize || total > MTSyncArchive::kMaxBytes ||
          !out.write(reply.Body.data(), static_cast<std::streamsize>(reply.Body.size())) ||
          !hash.Add(reply.Body.data(), reply.Body.size())) {
        outcome.Mismatch = true;
        return outcome;
      }
      if (static_cast<std::int64_t>(reply.Body.size()) < kPartSize) break;
    }
    // Closing writes out what is still buffered; a full disk then shows in the stream's state,
    // tested below before the archive is opened.
    out.close();
    const auto hashed = hash.HexDigest();
    // A truncated or altered archive, or one that does not unpack, changes nothing here.
    if (!out || hashed != sha || !MTSyncArchive::Unpack(archive, target)) {
      outcome.Mismatch = true;
      return outcome;
    }
    // The thumbnails, each a small image or nothing; the cards show them as they can.
    for (auto [kind, path] : {std::pair{"light", &outcome.LightThumbnail}, std::pair{"dark", &outcome.DarkThumbnail}}) {
      auto reply = service->Send(Http::HttpMethod::Get, "/designs/" + remoteId + "/thumbnails/" + kind);
      if (reply.Status != 200 || reply.Body.empty() || static_cast<std::int64_t>(reply.Body.size()) > kMaxThumbnailBytes)
        continue;
      // A staging folder "abc" has the archive "abc.zip" and gets "abc-light.png" next to it.
      auto file = archive.parent_path() / (archive.stem().string() + "-" + kind + ".png");
      std::ofstream image(file, std::ios::binary | std::ios::trunc);
      if (image.write(reply.Body.data(), static_cast<std::streamsize>(reply.Body.size()))) *path = file.string();
    }
    return outcome;
  });
  auto outcome = co_await downloaded;
  // The archive and the transfer mark go before the outcome is looked at, so no way out leaves
  // them behind.
  RemoveQuietly(archive);
  _transfers.erase(id.Value);
  if (!IsCurrent(generation)) {
    RemoveQuietly(*staged);
    co_return false;
  }
  if (outcome.FailedStatus > 1 || outcome.FailedStatus == 0) {
    RemoveQuietly(*staged);
    // When the whole service failed, the design gets no error of its own; PublishAll tells its
    // state once the pass has ended.
    if (ServiceFailed(outcome.FailedStatus)) co_return false;
    _errors[id.Value] = SyncUIState::DownloadError;
    Publish(id);
    co_return true;
  }
  if (outcome.FailedStatus == 1) {  // the service moved on: the next listing brings the newer version
    RemoveQuietly(*staged);
    Publish(id);
    co_return true;
  }
  // Read again, as the design may have changed during the transfer; its title serves when no
  // listing has named one.
  auto current = _storage->GetProject(id);
  const std::string title =
      _remoteTitles.contains(remoteId) ? _remoteTitles[remoteId] : (current ? current->Title() : std::string());
  // After a mismatch ReplaceContent is not reached. On success the staging folder is not removed
  // here, as it was handed to the storage.
  if (outcome.Mismatch || !_storage->ReplaceContent(id, *staged, title, version, sha)) {
    RemoveQuietly(*staged);
    _errors[id.Value] = SyncUIState::DownloadError;
  } else if (!outcome.LightThumbnail.empty() || !outcome.DarkThumbnail.empty()) {
    _storage->SetThumbnails(id, outcome.LightThumbnail, outcome.DarkThumbnail);
  }
  for (const auto* file : {&outcome.LightThumbnail, &outcome.DarkThumbnail})
    if (!file->empty()) RemoveQuietly(*file);
  // A "keep local" decision has no meaning once the service's version has been taken.
  _keepLocal.erase(id.Value);
  Publish(id);
  co_return true;
}

// Packs the design, sends the archive in parts and then commits a revision that names it by
// digest. As in Download, false ends the pass and true lets it go on.
Task<bool> MTSyncEngine::Upload(std::uint64_t generation, MTProjectID id) {
  auto design = _storage->GetProject(id);
  if (!design) co_return true;
  // Taken before the content is read and handed to MarkUploaded at the end, so an edit made during
  // the transfer can be told from what was sent.
  const auto changeSeq = design->LocalChangeSeq();
  const auto title = design->Title();
  const auto thumbnails = design->Thumbnails();
  std::optional<std::string> remoteId;
  if (auto remote = design->RemoteProjectID()) remoteId = remote->Value;
  const bool overRemote = _keepLocal.contains(id.Value);
  // The base names the version this upload replaces. With base 3 and remote 5, "keep local" sends
  // 5 to replace it knowingly; otherwise 3 is sent, and the service can answer with a conflict.
  const std::int64_t base = overRemote ? design->RemoteVersion().value_or(0) : design->BaseRemoteVersion().value_or(0);

  // A closed design is read under a read-only token; the open one through its snapshot.
  std::shared_ptr<IMTProjectAccessToken> token;
  std::shared_ptr<IMTProjectSnapshot> snapshot;
  fs::path folder;
  if (_storage->CanAccessProject(id, false)) {
    token = _storage->BeginAccessingProject(id, true);
    folder = _storage->ProjectFolder(id);
  } else {
    auto permissions = _permissions.find(id.Value);
    // An open design is skipped without an error and stays a LocalChange, to be tried in a later
    // pass.
    if (!_uploadEnabled || permissions == _permissions.end() || !permissions->second.CanSnapshot) co_return true;
    snapshot = co_await Snapshot(id);
    if (!IsCurrent(generation)) co_return false;
    if (!snapshot) co_return true;
    folder = snapshot->Folder();
  }
  if (!token && !snapshot) co_return true;
  auto staged = _storage->CreateStagingFolder();
  if (!staged) co_return true;
  _transfers[id.Value] = SyncUIState::Uploading;
  Publish(id, 0.0f, true);

  auto service = MakeService();
  auto weak = weak_from_this();
  auto archive = *staged / "content.zip";
  // The worker gets values only; the weak pointer serves the progress reports, which run on the UI
  // thread.
  auto uploaded = Korvane::RunOnThreadPool([service, folder, archive, remoteId, base, title, thumbnails, id, weak] {
    Outcome outcome;
    auto fail = [&](int status) {
      outcome.FailedStatus = status;
      return outcome;
    };
    auto hashed = MTSyncArchive::Pack(folder, archive) ? HashFile(archive) : std::nullopt;
    if (!hashed) return fail(1);
    std::string rid = remoteId.value_or("");
    std::int64_t baseVersion = base;
    if (rid.empty()) {
      // The local id goes along so that Fetch can find the design in the listing if this answer is
      // lost.
      auto created = service->Send(Http::HttpMethod::Post, "/designs", json{{"localId", id.Value}}.dump());
      auto body = created.Status == 200 ? created.Json() : std::nullopt;
      if (!body || !body->contains("remoteId") || !(*body)["remoteId"].is_string() ||
          !IsPlainId((*body)["remoteId"].get<std::string>()) || !(*body)["version"].is_number_integer())
        return fail(created.Status == 200 ? 0 : created.Status);
      rid = (*body)["remoteId"];
      baseVersion = (*body)["version"];
    }
    // One blob in parts; progress is parts done over parts.
    auto uploadBlob = [&](const fs::path& file, const std::string& sha, std::int64_t size, bool reportProgress) -> int {
      // Returns -1 when the blob is complete, 1 when the local file cannot be read, and otherwise
      // the status that stopped it, with 0 for an unusable answer.
      auto begun = service->Send(Http::HttpMethod::Post, "/uploads", json{{"size", size}, {"sha256", sha}}.dump());
      auto body = begun.Status == 200 ? begun.Json() : std::nullopt;
      if (!body || !body->contains("uploadId") || !(*body)["uploadId"].is_string() ||
          !IsPlainId((*body)["uploadId"].get<std::string>()))
        return begun.Status == 200 ? 0 : begun.Status;
      const std::string uploadId = (*body)["uploadId"];
      std::ifstream in(file, std::ios::binary);
      // Rounds up: 20 MiB gives 3 parts, the last of 4 MiB, and progress goes 1/3, 2/3, 1. The
      // lower limit of 1 keeps the divisor above zero.
      const std::int64_t parts = std::max<std::int64_t>(1, (size + kPartSize - 1) / kPartSize);
      for (std::int64_t part = 0; part * kPartSize < size; ++part) {
        // Each part is read into a string of its own, which the request then owns: one part in memory.
        std::string buffer(static_cast<std::size_t>(std::min(kPartSize, size - part * kPartSize)), '\0');
        // The size was measured while hashing, so a short read means that the file has changed or
        // failed since.
        if (!in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()))) return 1;
        auto put = service->Send(Http::HttpMethod::Put, "/uploads/" + uploadId + "/parts/" + std::to_string(part),
                                 std::move(buffer), "application/octet-stream");
        if (put.Status != 200) return put.Status;
        if (reportProgress)
          MTAsyncQueue::RunOnUIThread([weak, id, progress = static_cast<float>(part + 1) / static_cast<float>(parts)] {
            auto self = weak.lock();
            // A report can arrive after the transfer has ended; without its mark it is dropped, so
            // no old progress is shown.
            if (self && self->_transfers.contains(id.Value)) self->Publish(id, progress, true);
          });
      }
      auto completed = service->Send(Http::HttpMethod::Post, "/uploads/" + uploadId + "/complete", std::string());
      return completed.Status == 200 ? -1 : completed.Status;
    };
    if (int status = uploadBlob(archive, hashed->first, hashed->second, true); status != -1) return fail(status);
    json revision{{"baseVersion", baseVersion}, {"title", title}, {"content", hashed->first}, {"editingPlatform", "Windows"}};
    for (auto [kind, path] : {std::pair{"light", thumbnails.LightPath}, std::pair{"dark", thumbnails.DarkPath}}) {
      // Thumbnails are extras: one that is missing, too large or not sent is left out of the
      // revision, and the upload goes on.
      auto hashedThumbnail = path.empty() ? std::nullopt : HashFile(path);
      if (!hashedThumbnail || hashedThumbnail->second > kMaxThumbnailBytes) continue;
      if (uploadBlob(path, hashedThumbnail->first, hashedThumbnail->second, false) == -1)
        revision["thumbnails"][kind] = hashedThumbnail->first;
    }
    // Comes last because the revision names its blobs by digest, and they have to be complete by
    // then.
    auto committed = service->Send(Http::HttpMethod::Put, "/designs/" + rid, revision.dump());
    auto body = committed.Json();
    outcome.RemoteId = rid;
    if (committed.Status == 200 && body && (*body)["version"].is_number_integer()) {
      outcome.Version = (*body)["version"];
      outcome.ContentSha256 = hashed->first;
      return outcome;
    }
    // Needs a readable current entry; a 409 without one falls through to the end and counts as no
    // answer.
    if (committed.Status == 409 && body && body->contains("current")) {
      if (auto current = EntryOf((*body)["current"])) {
        outcome.Conflict = true;
        outcome.Version = current->Version;
        outcome.ContentSha256 = current->ContentSha256;
        outcome.UpdatedAt = current->UpdatedAt;
        outcome.Title = current->Title;
        return outcome;
      }
    }
    return fail(committed.Status == 200 || committed.Status == 409 ? 0 : committed.Status);
  });
  auto outcome = co_await uploaded;
  RemoveQuietly(*staged);
  // The token and snapshot are released before the generation is checked, so a stopped pass does
  // not keep the design held.
  token.reset();
  snapshot.reset();
  _transfers.erase(id.Value);
  if (!IsCurrent(generation)) co_return false;
  if (outcome.FailedStatus >= 0) {
    // The value 1 is a local failure and says nothing about the service, so it marks only this
    // design.
    if (outcome.FailedStatus != 1 && ServiceFailed(outcome.FailedStatus)) co_return false;
    _errors[id.Value] = SyncUIState::UploadError;
    Publish(id);
    co_return true;
  }
  if (outcome.Conflict) {
    // The service moved on since this design's base: both versions stay, the user decides.
    if (!remoteId) _storage->LinkRemote(id, MTRemoteProjectID{outcome.RemoteId});
    // The remote version now exceeds the base while the local change remains, which is what
    // StateOf reports as Conflict.
    _storage->SetRemoteVersion(id, outcome.Version, outcome.ContentSha256,
                               DateTimeOffset::FromUnixMilliseconds(outcome.UpdatedAt * 1000), outcome.Title);
    // The decision was made against an older remote version, so the user is asked again about the
    // new one.
    _keepLocal.erase(id.Value);
  } else {
    _storage->MarkUploaded(id, MTRemoteProjectID{outcome.RemoteId}, outcome.Version, outcome.ContentSha256, changeSeq);
    _keepLocal.erase(id.Value);
  }
  Publish(id);
  co_return true;
}

}  // namespace ModelCore
