// The engine's web export: a design's view link published on the sync service from the files the
// application exports, and the link's access and drawings changed there.
#include <algorithm>
#include <fstream>

#include "Core/Async.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTSyncEngine.h"
#include "ModelCore/MTSyncEngineService.h"

namespace ModelCore {

namespace fs = std::filesystem;
namespace Http = Korvane::Platform::AppModel::Http;
using Korvane::Task;
using json = nlohmann::json;

namespace {

// A file goes up in pieces of this size with the last one shorter: 20 MiB makes parts 0 and 1 of 8
// MiB and part 2 of 4 MiB.
constexpr std::int64_t kPartSize = 8 * 1024 * 1024;

// The service's link data, checked field by field; none when it is not that.
std::optional<MTWebExportData> DataOf(const std::optional<json>& body) {
  // No body means the reply was not a JSON object, since Reply::Json lets nothing else through;
  // the lookups below rely on that.
  if (!body) return std::nullopt;
  auto text = [&](const char* key) -> std::optional<std::string> {
    auto field = body->find(key);
    if (field == body->end() || !field->is_string()) return std::nullopt;
    return field->get<std::string>();
  };
  // Every one of these must be present as a string, and the state must be one of the two known
  // words. An unfamiliar state rejects the whole reply rather than being shown as a link open to
  // anyone.
  auto id = text("linkId"), url = text("url"), embed = text("embedCode"), state = text("sharedState");
  auto drawings = body->find("displayDrawings");
  auto published = body->find("publishedAt");
  if (!id || !url || !embed || !state || (*state != "link" && *state != "password") || drawings == body->end() ||
      !drawings->is_boolean())
    return std::nullopt;
  MTWebExportData data;
  data.SharedState = *state == "password" ? WebExportUISharedState::WithPassword : WebExportUISharedState::WithLink;
  data.ProjectViewLinkID = *id;
  data.URL = *url;
  data.EmbedCode = *embed;
  data.DisplayDrawings = drawings->get<bool>();
  // The publication time is optional: without it, or with one that is not an integer, the data is
  // still accepted and the date stays unset. The service counts in seconds and the factory takes
  // milliseconds, so 1700000000 becomes 1700000000000.
  if (published != body->end() && published->is_number_integer())
    data.LastPublishDate = Korvane::DateTimeOffset::FromUnixMilliseconds(published->get<std::int64_t>() * 1000);
  return data;
}

// One file as a blob of the user's: begun, sent in parts, completed. The blob's name, or the
// step that failed; the upload's id once it was begun.
struct BlobOutcome {
  // Filled only when the upload was completed. An empty digest beside an upload id marks an upload
  // still open, and DiscardLeftovers picks the address to delete by that difference.
  std::string Sha256;
  WebExportPayloadError Error = WebExportPayloadError::None;
  std::string UploadId;
};
// Blocks on file reads and requests, so WebExportOnce runs it on the thread pool. Each failure
// after the upload was begun still hands back its id, so that the caller can have it dropped
// later. The callback is called after each accepted part with that part's size, on the same
// thread.
BlobOutcome UploadBlob(const MTSyncEngine::Service& service, const fs::path& file,
                       const std::function<void(std::int64_t bytes)>& sent) {
  // The digest and size are taken first because the service is told both when the upload begins;
  // the size found here also fixes how many parts follow.
  auto hashed = SyncEngineDetail::HashFile(file);
  if (!hashed) return {{}, WebExportPayloadError::CreateUploadError, {}};
  auto begun = service.Send(Http::HttpMethod::Post, "/uploads",
                            json{{"size", hashed->second}, {"sha256", hashed->first}}.dump());
  auto body = begun.Status == 200 ? begun.Json() : std::nullopt;
  if (!body || !body->contains("uploadId") || !(*body)["uploadId"].is_string())
    return {{}, WebExportPayloadError::CreateUploadError, {}};
  const std::string uploadId = (*body)["uploadId"];
  std::ifstream in(file, std::ios::binary);
  std::string buffer;
  // An empty file sends no part and goes straight to completion. Otherwise the loop runs while a
  // part's start lies before the end: with 20 MiB, part 2 starts at 16 MiB and is sent, part 3
  // would start at 24 MiB and ends the loop.
  for (std::int64_t part = 0; part * kPartSize < hashed->second; ++part) {
    buffer.resize(static_cast<std::size_t>(std::min(kPartSize, hashed->second - part * kPartSize)));
    // The read must fill the whole buffer, so a file that cannot be opened, or has become shorter
    // since it was hashed, fails here instead of sending a short part.
    if (!in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())))
      return {{}, WebExportPayloadError::PartUploadError, uploadId};
    auto put = service.Send(Http::HttpMethod::Put, "/uploads/" + uploadId + "/parts/" + std::to_string(part), buffer,
                            "application/octet-stream");
    if (put.Status != 200) return {{}, WebExportPayloadError::PartUploadError, uploadId};
    sent(static_cast<std::int64_t>(buffer.size()));
  }
  // An empty string still counts as a body in Send, so this request carries a content type, unlike
  // one sent with no body at all.
  auto completed = service.Send(Http::HttpMethod::Post, "/uploads/" + uploadId + "/complete", std::string());
  if (completed.Status != 200) return {{}, WebExportPayloadError::FinalizeUploadError, uploadId};
  return {hashed->first, WebExportPayloadError::None, uploadId};
}

}  // namespace

// Keeps the status before raising it, so handlers and a later RequestSharingStatus see the same
// one. The error defaults to none and matters with Failed.
void MTSyncEngine::ReportWebExport(const MTProjectID& id, WebExportUIPublishState state, std::optional<float> progress,
                                   WebExportPayloadError error) {
  auto& entry = _webExports[id.Value];
  const bool running = state != WebExportUIPublishState::Finalized && state != WebExportUIPublishState::Failed &&
                       state != WebExportUIPublishState::Canceled;
  // A design never published blocks while it exports, so the user sees its first link made.
  const bool neverPublished = !entry.Data || entry.Data->SharedState == WebExportUISharedState::NotShared;
  MTWebExportUIPublishStatus status{state, running && neverPublished && !_nonBlockingWebExport, progress, error};
  entry.Status = status;
  WebExportStatusChanged.Raise(id, status, std::nullopt);
}

// Stores the link data and raises it. Passing none marks the design as not published, so its next
// export blocks again unless exports are set not to block.
void MTSyncEngine::ReportWebExportData(const MTProjectID& id, std::optional<MTWebExportData> data) {
  _webExports[id.Value].Data = data;
  WebExportDataChanged.Raise(id, data);
}

// Only one publication of a design runs at a time. A request made meanwhile just sets a flag, so
// five requests during one run lead to a single further run, which picks up the latest state of
// the design.
void MTSyncEngine::InitiateWebExportForProject(const MTProjectID& id) {
  auto& entry = _webExports[id.Value];
  if (entry.Running) {
    entry.Again = true;
    return;
  }
  entry.Running = true;
  ReportWebExport(id, WebExportUIPublishState::Pending);
  RunWebExports(id);
}

// Repeats WebExportOnce for as long as new requests came in during the last run. Each pass looks
// the entry up again by its id instead of holding a reference across a suspension.
Korvane::FireAndForget MTSyncEngine::RunWebExports(MTProjectID id) {
  auto self = shared_from_this();
  for (;;) {
    // Cleared before the run starts, not after it: a request that arrives while the run is under
    // way must survive until the check at the end of the loop.
    _webExports[id.Value].Again = false;
    WebExportPayloadError error = WebExportPayloadError::UnknownExportError;
    try {
      // WebExportOnce reports its own progress and its success, but only returns its failures; the
      // Failed status is raised here, in one place, for returned errors and exceptions alike.
      error = co_await WebExportOnce(id);
    } catch (const std::exception&) {
      error = WebExportPayloadError::UnknownExportError;
    }
    if (error != WebExportPayloadError::None) ReportWebExport(id, WebExportUIPublishState::Failed, std::nullopt, error);
    if (!_webExports[id.Value].Again) break;
    ReportWebExport(id, WebExportUIPublishState::Pending);
  }
  // Reached on failure too, since exceptions are caught above. Were the flag left set, each later
  // request would only mark another run that never starts.
  _webExports[id.Value].Running = false;
}

// One publication from start to end: sync the design if needed, read the present link, ask the
// application for its files, upload them, then put the link. After each suspension the generation
// is compared with the one noted at the start, and the run gives up if the engine has moved on,
// before it reports anything further.
Task<WebExportPayloadError> MTSyncEngine::WebExportOnce(MTProjectID id) {
  const auto generation = _generation;
  if (_state != SyncEngineState::Alive || _token.empty() || !_storage) co_return WebExportPayloadError::PreconditionUploadError;
  // A design the service does not know yet is synced first.
  auto design = _storage->GetProject(id);
  if (design && !design->RemoteProjectID()) {
    SchedulePass();
    co_await PassesDone();
    if (!IsCurrent(generation)) co_return WebExportPayloadError::PreconditionUploadError;
    // Read again, because the pass just awaited is what may have given the design its remote id.
    design = _storage->GetProject(id);
  }
  if (!design || !design->RemoteProjectID() || !IsSyncedHere(*design)) co_return WebExportPayloadError::PreconditionUploadError;
  const std::string path = "/designs/" + design->RemoteProjectID()->Value + "/view-link";

  // What the link is now, so that a republish knows it is one.
  auto service = MakeService();
  auto prefetching = Korvane::RunOnThreadPool([service, path] { return service->Send(Http::HttpMethod::Get, path); });
  auto prefetched = co_await prefetching;
  if (!IsCurrent(generation)) co_return WebExportPayloadError::PrefetchUploadError;
  if (prefetched.Status == 200) {
    // A 200 whose body cannot be read leaves the data known so far in place. A 404 means there is
    // no link yet and is no failure, while any other status, including 0 for no answer, ends the
    // publication.
    if (auto data = DataOf(prefetched.Json())) _webExports[id.Value].Data = data;
  } else if (prefetched.Status == 404) {
    _webExports[id.Value].Data.reset();
  } else {
    co_return WebExportPayloadError::PrefetchUploadError;
  }

  ReportWebExport(id, WebExportUIPublishState::Exporting);
  WebExportPayloadError payloadError = WebExportPayloadError::None;
  auto requesting = RequestPayload(id, payloadError);
  auto payload = co_await requesting;
  if (!IsCurrent(generation)) co_return WebExportPayloadError::CreateUploadError;
  // An application that answers with no error but no payload either would otherwise come back as
  // None, which RunWebExports takes for success.
  if (!payload) co_return payloadError == WebExportPayloadError::None ? WebExportPayloadError::UnknownExportError : payloadError;

  ReportWebExport(id, WebExportUIPublishState::Uploading, 0.0f);
  // The model comes first and the drawings follow in order. The body built further down depends on
  // this: blobs[0] is the model and blobs[i + 1] is drawing i.
  std::vector<fs::path> files{payload->FilePath};
  for (const auto& drawing : payload->Drawings) files.emplace_back(drawing.FilePath);
  // All sizes are summed before anything is sent, so that progress covers the whole publication
  // and not each file. With 20 MiB in total, the first 8 MiB part reports 0.4.
  std::int64_t total = 0;
  for (const auto& file : files) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    if (error) co_return WebExportPayloadError::CreateUploadError;
    total += static_cast<std::int64_t>(size);
  }
  // The posted progress holds the engine weakly, so a message still waiting does not keep it
  // alive.
  auto weak = weak_from_this();
  auto uploading = Korvane::RunOnThreadPool([service, files, total, weak, id] {
    std::vector<BlobOutcome> blobs;
    std::int64_t done = 0;
    for (const auto& file : files) {
      blobs.push_back(UploadBlob(*service, file, [&](std::int64_t bytes) {
        done += bytes;
        const float progress = total > 0 ? static_cast<float>(done) / static_cast<float>(total) : 1.0f;
        // The callback runs on a pool thread, while the entry and its events belong to the UI
        // thread.
        MTAsyncQueue::RunOnUIThread([weak, id, progress] {
          auto self = weak.lock();
          if (!self) return;
          auto& entry = self->_webExports[id.Value];
          // A progress message may arrive after the run has gone on to another state or ended;
          // without this check it would set the status back to Uploading.
          if (entry.Running && entry.Status && entry.Status->State == WebExportUIPublishState::Uploading)
            self->ReportWebExport(id, WebExportUIPublishState::Uploading, progress);
        });
      }));
      // Stops at the first failure, so the list may be shorter than the files. The error check
      // after the upload returns before the list is indexed by drawing.
      if (blobs.back().Error != WebExportPayloadError::None) break;
    }
    return blobs;
  });
  auto blobs = co_await uploading;
  // Kept until the publication is known to have made its link: a failed one's are dropped on request.
  std::vector<std::pair<std::string, std::string>> uploaded;
  for (const auto& blob : blobs)
    if (!blob.UploadId.empty()) uploaded.emplace_back(blob.UploadId, blob.Sha256);
  // Recorded before the generation and error checks, both of which may return: done later, the ids
  // of a failed or abandoned upload would be lost and nothing could ask for their removal.
  auto& leftovers = _webExports[id.Value].Leftovers;
  const std::size_t leftoversBefore = leftovers.size();
  leftovers.insert(leftovers.end(), uploaded.begin(), uploaded.end());
  if (!IsCurrent(generation)) co_return WebExportPayloadError::PartUploadError;
  for (const auto& blob : blobs)
    if (blob.Error != WebExportPayloadError::None) co_return blob.Error;

  ReportWebExport(id, WebExportUIPublishState::Finalizing);
  json drawings = json::array();
  for (std::size_t i = 0; i < payload->Drawings.size(); ++i)
    drawings.push_back(
        {{"drawingId", payload->Drawings[i].DrawingID}, {"title", payload->Drawings[i].Title}, {"file", blobs[i + 1].Sha256}});
  const json body{{"schemaVersion", payload->SchemaVersion},
                  {"title", payload->Title},
                  {"model", blobs[0].Sha256},
                  {"drawings", drawings},
                  {"durations", {{"model", payload->ModelExportDuration}, {"drawings", payload->DrawingsExportDuration}}}};
  auto finalizing = Korvane::RunOnThreadPool(
      [service, path, text = body.dump()] { return service->Send(Http::HttpMethod::Put, path, text); });
  auto finalized = co_await finalizing;
  if (!IsCurrent(generation)) co_return WebExportPayloadError::FinalizeUploadError;
  // A 200 counts only with readable link data. When this step fails the uploads stay among the
  // leftovers, and a 404 is reported as a failed precondition because the design is not found
  // there.
  auto data = finalized.Status == 200 ? DataOf(finalized.Json()) : std::nullopt;
  if (!data) co_return finalized.Status == 404 ? WebExportPayloadError::PreconditionUploadError
                                               : WebExportPayloadError::FinalizeUploadError;
  // The link holds copies of its files now; this publication's uploads are no failure's leftovers.
  auto& kept = _webExports[id.Value].Leftovers;
  // Cuts off only what this run appended. With 2 leftovers from an earlier failure and 3 uploads
  // now, the list of 5 goes back to 2. The minimum makes sure that resizing never grows the list
  // with empty entries.
  kept.resize(std::min(kept.size(), leftoversBefore));
  ReportWebExport(id, WebExportUIPublishState::Finalized);
  ReportWebExportData(id, data);
  co_return WebExportPayloadError::None;
}

// Turns the application's callback into something to await. The timer, the check for handlers and
// the callback all try to set the same result, and the first one wins. The error is written
// through the reference, so the caller's variable must outlive the task; WebExportOnce awaits it
// at once.
Task<std::optional<MTWebExportPayload>> MTSyncEngine::RequestPayload(MTProjectID id, WebExportPayloadError& error) {
  using Answer = std::pair<std::optional<MTWebExportPayload>, WebExportPayloadError>;
  Korvane::TaskCompletionSource<Answer> answered;
  auto dispatcher = Korvane::Dispatcher::Current();
  std::optional<Korvane::TimerId> timer;
  // An answer that never comes fails the publication rather than holding it for ever.
  if (dispatcher)
    timer = dispatcher->PostDelayed(kPayloadTimeoutMs, [answered]() mutable {
      answered.TrySetResult(Answer{std::nullopt, WebExportPayloadError::CreateExportError});
    });
  // With nobody listening no answer could come, so the failure is given at once instead of after
  // the timeout.
  if (WebExportPayloadRequested.HandlerCount() == 0)
    answered.TrySetResult(Answer{std::nullopt, WebExportPayloadError::WorkspaceNotOpenExportError});
  else
    WebExportPayloadRequested.Raise(id, [answered](std::optional<MTWebExportPayload> payload, WebExportPayloadError e) mutable {
      // Only the first answer counts.
      answered.TrySetResult(Answer{e == WebExportPayloadError::None ? std::move(payload) : std::nullopt, e});
    });
  auto answer = co_await answered.Task();
  if (timer && dispatcher) dispatcher->Cancel(*timer);
  error = answer.second;
  // An answer without error is still refused when it names no model file or has a schema version
  // other than 2.
  if (answer.first && (answer.first->FilePath.empty() || answer.first->SchemaVersion != 2)) {
    error = WebExportPayloadError::CreateExportError;
    co_return std::nullopt;
  }
  co_return answer.first;
}

// Acts only on a publication that has failed and is not running again. The status is cleared
// without raising an event, and the leftovers are taken out of the entry first, so that a second
// call finds nothing to discard twice.
void MTSyncEngine::TryRemoveFailedShareForProject(const MTProjectID& id) {
  auto entry = _webExports.find(id.Value);
  if (entry == _webExports.end() || entry->second.Running || !entry->second.Status ||
      entry->second.Status->State != WebExportUIPublishState::Failed)
    return;
  entry->second.Status.reset();
  auto leftovers = std::exchange(entry->second.Leftovers, {});
  if (!leftovers.empty() && _state == SyncEngineState::Alive && !_token.empty()) DiscardLeftovers(std::move(leftovers));
}

// Deletes each leftover on the pool and ignores the replies. The counter is raised for as long as
// this runs; the catch makes sure it goes down again when the work throws.
Korvane::FireAndForget MTSyncEngine::DiscardLeftovers(std::vector<std::pair<std::string, std::string>> leftovers) {
  auto self = shared_from_this();
  ++_discarding;
  // A blob a design's revision names is refused by the service and stays; an open upload goes
  // with its parts. Best effort: what is not dropped now stays until the service's own limits.
  auto service = MakeService();
  auto discarding = Korvane::RunOnThreadPool([service, leftovers = std::move(leftovers)] {
    // An entry with no digest was never completed, so the upload is deleted by its id; a completed
    // one is deleted as a blob by its digest.
    for (const auto& [uploadId, sha256] : leftovers)
      service->Send(Http::HttpMethod::Delete, sha256.empty() ? "/uploads/" + uploadId : "/blobs/" + sha256);
    return true;
  });
  try {
    co_await discarding;
  } catch (const std::exception&) {
  }
  --_discarding;
}

// Answers through the two events, never by a return value. When the service cannot be asked, what
// is already known is raised; otherwise the link is fetched first.
void MTSyncEngine::RequestSharingStatus(const MTProjectID& id) {
  auto design = _storage ? _storage->GetProject(id) : nullptr;
  if (!design || !design->RemoteProjectID() || _state != SyncEngineState::Alive || _token.empty()) {
    MTAsyncQueue::RunOnUIThread([weak = weak_from_this(), id] {
      auto self = weak.lock();
      if (!self) return;
      self->WebExportDataChanged.Raise(id, self->_webExports[id.Value].Data);
      self->WebExportStatusChanged.Raise(id, self->_webExports[id.Value].Status, std::nullopt);
    });
    return;
  }
  auto service = MakeService();
  const std::string path = "/designs/" + design->RemoteProjectID()->Value + "/view-link";
  // The coroutine takes its values as parameters and captures nothing: parameters are copied into
  // its frame, while captures would die with this temporary lambda at the first suspension.
  [](std::weak_ptr<MTSyncEngine> weak, MTProjectID id, std::shared_ptr<Service> service,
     std::string path) -> Korvane::FireAndForget {
    auto fetching = Korvane::RunOnThreadPool([service, path] { return service->Send(Http::HttpMethod::Get, path); });
    auto reply = co_await fetching;
    auto self = weak.lock();
    if (!self) co_return;
    auto& entry = self->_webExports[id.Value];
    // Only a 200 with readable data or a 404 changes what is known. After any other reply the
    // events still go out, with the earlier data, so the asker always gets an answer while the
    // engine lives.
    if (reply.Status == 200) {
      if (auto data = DataOf(reply.Json())) entry.Data = data;
    } else if (reply.Status == 404) {
      entry.Data.reset();
    }
    self->WebExportDataChanged.Raise(id, entry.Data);
    self->WebExportStatusChanged.Raise(id, entry.Status, std::nullopt);
  }(weak_from_this(), id, service, path);
}

// The body stays empty because UpdateViewLink sends this kind as a DELETE; the other kinds go as a
// PATCH with their JSON.
void MTSyncEngine::UnpublishViewLinkForProject(const MTProjectID& id) {
  UpdateViewLink(id, ViewLinkUIUpdateKind::NotShared, {});
}

void MTSyncEngine::SetViewLinkSharedStateToAnyoneWithLink(const MTProjectID& id) {
  UpdateViewLink(id, ViewLinkUIUpdateKind::WithLink, json{{"sharedState", "link"}}.dump());
}

void MTSyncEngine::SetViewLinkSharedStateToWithPassword(const MTProjectID& id, const std::string& password) {
  UpdateViewLink(id, ViewLinkUIUpdateKind::WithPassword, json{{"sharedState", "password"}, {"password", password}}.dump());
}

void MTSyncEngine::SetViewLinkDrawingsDisplay(const MTProjectID& id, bool shouldDisplayDrawings) {
  UpdateViewLink(id, ViewLinkUIUpdateKind::DisplayDrawings, json{{"displayDrawings", shouldDisplayDrawings}}.dump());
}

// Shared by all four link changes. The states raised are Pending, then InProgress once the request
// can be sent, then one of Finished, Failed or Canceled. They are not stored in the entry, and the
// first argument is left empty to tell them from a publication's status.
Korvane::FireAndForget MTSyncEngine::UpdateViewLink(MTProjectID id, ViewLinkUIUpdateKind kind, std::string body) {
  auto self = shared_from_this();
  const auto generation = _generation;
  // Takes the id by reference, which holds because it is the coroutine's own copy and lives in its
  // frame until the end.
  auto report = [this, &id, kind](ViewLinkUIUpdateState state) {
    WebExportStatusChanged.Raise(id, std::nullopt, MTProjectViewLinkUIViewLinkUpdateStatus{state, kind});
  };
  report(ViewLinkUIUpdateState::Pending);
  auto design = _storage ? _storage->GetProject(id) : nullptr;
  if (_state != SyncEngineState::Alive || _token.empty() || !design || !design->RemoteProjectID()) {
    report(ViewLinkUIUpdateState::Failed);
    co_return;
  }
  report(ViewLinkUIUpdateState::InProgress);
  auto service = MakeService();
  const std::string path = "/designs/" + design->RemoteProjectID()->Value + "/view-link";
  const bool unpublish = kind == ViewLinkUIUpdateKind::NotShared;
  auto sending = Korvane::RunOnThreadPool([service, path, unpublish, body = std::move(body)] {
    return unpublish ? service->Send(Http::HttpMethod::Delete, path)
                     : service->Send(Http::HttpMethod::Patch, path, body);
  });
  auto reply = co_await sending;
  // Canceled says only that the outcome is no longer followed here; the service may already have
  // carried out the change.
  if (!IsCurrent(generation)) {
    report(ViewLinkUIUpdateState::Canceled);
    co_return;
  }
  if (unpublish && (reply.Status == 204 || reply.Status == 200)) {
    report(ViewLinkUIUpdateState::Finished);
    ReportWebExportData(id, std::nullopt);
    co_return;
  }
  // A change must be answered with the link's new data. A 200 without it counts as failed, and the
  // data known so far is left as it was.
  auto data = !unpublish && reply.Status == 200 ? DataOf(reply.Json()) : std::nullopt;
  if (!data) {
    report(ViewLinkUIUpdateState::Failed);
    co_return;
  }
  report(ViewLinkUIUpdateState::Finished);
  ReportWebExportData(id, data);
}

}  // namespace ModelCore
