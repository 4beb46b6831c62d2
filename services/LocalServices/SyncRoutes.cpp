// The synced designs' routes of the service host: every one for the user of a sync-audience token.
#include <httplib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <nlohmann/json.hpp>

#include "Replies.h"
#include "ServiceHost.h"
#include "ServiceStore.h"
#include "SyncChecks.h"
#include "SyncStore.h"

namespace Korvane::LocalServices {

using httplib::Request;
using httplib::Response;

using namespace SyncChecks;

namespace {

// Bounds upload ids as well as the application's local ids.
constexpr std::size_t kMaxLocalIdLength = 64;

// The one JSON form of a design, shared by the list, by change replies and by conflict replies.
// Content is null when the design has none, while a missing thumbnail shows as an empty string.
// The deleted flag travels along, so a client reading the list can learn of deletions.
nlohmann::json ToJson(const SyncDesign& design) {
  nlohmann::json json{{"remoteId", design.RemoteId}, {"localId", design.LocalId}, {"version", design.Version},
                      {"title", design.Title},       {"deleted", design.Deleted}, {"cursor", design.Cursor},
                      {"updatedAt", design.UpdatedAt}};
  json["content"] = design.ContentSha256.empty()
                        ? nlohmann::json()
                        : nlohmann::json{{"sha256", design.ContentSha256}, {"size", design.ContentSize}};
  json["thumbnails"] = {{"light", design.LightThumbnail}, {"dark", design.DarkThumbnail}};
  return json;
}

// Four dotted numbers, compared number by number; none when the text is not such.
std::optional<std::array<std::int64_t, 4>> ParseAppVersion(std::string_view text) {
  std::array<std::int64_t, 4> parts{};
  for (std::size_t i = 0; i < 4; ++i) {
    // The first three pieces must end at a dot; the fourth takes all that is left. "1.2.3" fails
    // for want of a third dot, and "1.2.3.4.5" fails because its last piece, "4.5", is not read to
    // its end.
    auto dot = i < 3 ? text.find('.') : text.size();
    if (dot == std::string_view::npos) return std::nullopt;
    std::int64_t value = 0;
    auto piece = text.substr(0, dot);
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (piece.empty() || piece.size() > 9 || ec != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
    parts[i] = value;
    // The last piece has no dot after it, so the step is capped at the text's length; removing
    // more than that would be undefined.
    text.remove_prefix(std::min(text.size(), dot + 1));
  }
  return parts;
}

// Gives each refusal of the store its status and code in one place, so the upload routes answer
// alike. There is no default case: a new UploadRefusal value needs its own line here, or the
// response would be left unset.
void ReplyUploadRefusal(Response& response, UploadRefusal refusal) {
  switch (refusal) {
    case UploadRefusal::TooLarge:
      return ReplyJsonError(response, 413, "TOO_LARGE", "The archive is larger than a design may be");
    case UploadRefusal::QuotaExceeded:
      return ReplyJsonError(response, 413, "QUOTA_EXCEEDED", "The account has no room for this archive");
    case UploadRefusal::TooMany:
      return ReplyJsonError(response, 429, "TOO_MANY_UPLOADS", "Too many uploads are open");
    case UploadRefusal::NotFound:
      return ReplyJsonError(response, 404, "NOT_FOUND", "No such upload");
    case UploadRefusal::OutOfOrder:
      return ReplyJsonError(response, 409, "PART_OUT_OF_ORDER", "Not the next part, or not of its size");
    case UploadRefusal::Mismatch:
      return ReplyJsonError(response, 422, "UPLOAD_MISMATCH", "The bytes are not the size and hash announced");
    case UploadRefusal::StorageFailed:
      return ReplyJsonError(response, 507, "INSUFFICIENT_STORAGE", "The service could not keep the bytes");
  }
}

// The whole text must be one number that is not negative. "12" gives 12, while "", "12x", "+5", "
// 5", "-1" and a value beyond 64 bits give none, which the routes answer with a 400.
std::optional<std::int64_t> ParseCount(std::string_view text) {
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// Shared by SyncCommit and SyncDelete. A conflict carries the service's current design, or null
// when there is none to show, so the client can work from it without asking again.
void ReplyChange(Response& response, const std::variant<SyncDesign, SyncConflict>& result) {
  if (auto* design = std::get_if<SyncDesign>(&result)) return ReplyJson(response, ToJson(*design));
  const auto& conflict = std::get<SyncConflict>(result);
  if (conflict.Reason == SyncRefusal::NotFound) return ReplyJsonError(response, 404, "NOT_FOUND", "No such design");
  ReplyJson(response,
            {{"code", "VERSION_CONFLICT"},
             {"message", "The design changed since the version this change was based on"},
             {"current", conflict.Current ? ToJson(*conflict.Current) : nlohmann::json()}},
            409);
}

}  // namespace

// Each sync route calls this first. When it returns none, the error reply is already written and
// the route must return without touching the response. Withdrawal is checked before the version
// and the version before the token, so an outdated application hears 426 even if its token has
// expired too.
std::optional<std::int64_t> ServiceHost::SyncUser(const Request& request, Response& response) {
  if (_options.SyncWithdrawn) {
    ReplyJsonError(response, 410, "SYNC_WITHDRAWN", "Sync is no longer offered");
    return std::nullopt;
  }
  // With no minimum configured the parse gives none and the check is skipped. Once there is a
  // minimum, a request whose version header is missing or malformed counts as outdated.
  if (auto minimum = ParseAppVersion(_options.MinAppVersion)) {
    auto version = ParseAppVersion(request.get_header_value("X-Korva-App-Version"));
    if (!version || *version < *minimum) {
      ReplyJsonError(response, 426, "OUTDATED_APP", "This version of the application can no longer sync");
      return std::nullopt;
    }
  }
  auto token = RequestBearerToken(request);
  // Only an access token refreshed for the "sync" audience passes; the "app" token that
  // ExchangeCode hands out gets a 401 here.
  auto user = token ? _store->UserOfAccessToken(*token, "sync") : std::nullopt;
  if (!user) {
    ReplyJsonError(response, 401, "UNAUTHORIZED", "The sync token is not valid");
    return std::nullopt;
  }
  return user->Id;
}

// Lets a client fetch changes page by page: it sends the cursor of the last reply as the next
// since. Without parameters the list starts at 0 with the store's largest page.
void ServiceHost::SyncList(const Request& request, Response& response) {
  auto user = SyncUser(request, response);
  if (!user) return;
  std::optional<std::int64_t> since = std::int64_t{0};
  std::optional<std::int64_t> limit = static_cast<std::int64_t>(SyncStore::kMaxListLimit);
  // A parameter that is present but malformed empties the optional and ends in the 400 below; only
  // an absent one keeps its default.
  if (request.has_param("since")) since = ParseCount(request.get_param_value("since"));
  if (request.has_param("limit")) limit = ParseCount(request.get_param_value("limit"));
  if (!since || !limit || *limit == 0)
    return ReplyJsonError(response, 400, "BAD_REQUEST", "since and limit are counts, limit at least 1");
  auto designs = _sync->ChangesSince(*user, *since, static_cast<std::size_t>(*limit));
  nlohmann::json list = nlohmann::json::array();
  for (const auto& design : designs) list.push_back(ToJson(design));
  // The last design's cursor becomes the next starting point, which relies on the store answering
  // in cursor order. After since=40 and designs at 41 and 45 the reply says 45; an empty page
  // repeats the since it was given, so the client never moves backwards.
  ReplyJson(response, {{"designs", list}, {"cursor", designs.empty() ? *since : designs.back().Cursor}});
}

void ServiceHost::SyncCreate(const Request& request, Response& response) {
  auto user = SyncUser(request, response);
  if (!user) return;
  auto body = JsonObject(request, response);
  if (!body) return;
  auto localId = body->find("localId");
  // The type test has to come before get, which throws on a JSON value that is not a string. The
  // same order is kept in the other body checks.
  if (localId == body->end() || !localId->is_string() || !IsPlainId(localId->get<std::string>(), kMaxLocalIdLength))
    return ReplyJsonError(response, 400, "BAD_REQUEST", "localId is missing or not a plain id");
  ReplyJson(response, ToJson(_sync->Create(*user, localId->get<std::string>())));
}

// Makes a new revision out of blobs uploaded beforehand, so the body carries hashes and no file
// bytes. Everything is validated before the store is asked to commit, and baseVersion is the
// version the client's change started from.
void ServiceHost::SyncCommit(const Request& request, Response& response) {
  auto user = SyncUser(request, response);
  if (!user) return;
  auto body = JsonObject(request, response);
  if (!body) return;
  auto base = body->find("baseVersion");
  auto title = body->find("title");
  // is_number_integer also turns away 3.0, which JSON reads as a floating-point number.
  if (base == body->end() || !base->is_number_integer() || base->get<std::int64_t>() < 0)
    return ReplyJsonError(response, 400, "BAD_REQUEST", "baseVersion is missing or not a count");
  if (title == body->end() || !title->is_string() || !IsPlainTitle(title->get<std::string>()))
    return ReplyJsonError(response, 400, "BAD_REQUEST", "title is missing or not plain text of at most 255 characters");
  // The revision names blobs the user uploaded; a name given must be one.
  SyncRevision revision;
  // Returns whether the field is acceptable and fills `out` on the way. An absent, null or empty
  // name is accepted and leaves `out` empty, meaning none; any other must look like a SHA-256
  // name.
  auto blob = [&](const char* key, const nlohmann::json& in, std::string& out) {
    auto field = in.find(key);
    if (field == in.end() || field->is_null()) return true;
    if (!field->is_string()) return false;
    out = field->get<std::string>();
    return out.empty() || IsSha256(out);
  };
  auto thumbnails = body->find("thumbnails");
  // The object test stands before the light and dark lookups, which need an object to search in.
  // Absent or null thumbnails skip both and leave their names empty.
  if (!blob("content", *body, revision.ContentSha256) ||
      (thumbnails != body->end() && !thumbnails->is_null() &&
       (!thumbnails->is_object() || !blob("light", *thumbnails, revision.LightThumbnail) ||
        !blob("dark", *thumbnails, revision.DarkThumbnail))))
    return ReplyJsonError(response, 400, "BAD_REQUEST", "content and thumbnails are SHA-256 names of uploads");
  // Looks each name up among this user's own blobs, so a well-formed hash the user has not
  // uploaded gets a 422. Comparing the pointers tells the content from the thumbnails, which alone
  // have the 2 MiB limit here.
  for (const auto* name : {&revision.ContentSha256, &revision.LightThumbnail, &revision.DarkThumbnail}) {
    if (name->empty()) continue;
    auto size = _sync->BlobSize(*user, *name);
    if (!size) return ReplyJsonError(response, 422, "UPLOAD_MISMATCH", "A named upload is not there");
    if (name != &revision.ContentSha256 && *size > SyncStore::kMaxThumbnailSize)
      return ReplyJsonError(response, 413, "TOO_LARGE", "A thumbnail is larger than 2 MiB");
  }
  // The store weighs the base version against the design's current one; ReplyChange turns the
  // outcome into the design, a 404 or a 409.
  ReplyChange(response,
              _sync->Commit(*user, request.matches[1].str(), base->get<std::int64_t>(), title->get<std::string>(), revision));
}

// First of three steps: the client announces size and hash here, sends the parts through
// SyncPutPart, then calls SyncCompleteUpload. The announced values are what the finished bytes
// must match, and the reply's partSize tells the client how to cut the file.
void ServiceHost::SyncBeginUpload(const Request& request, Response& response) {
  auto user = SyncUser(request, response);
  if (!user) return;
  auto body = JsonObject(request, response);
  if (!body) return;
  auto size = body->find("size");
  auto sha256 = body->find("sha256");
  if (size == body->end() || !size->is_number_integer() || size->get<std::int64_t>() < 0 || sha256 == body->end() ||
      !sha256->is_string() || !IsSha256(sha256->get<std::string>()))
    return ReplyJsonError(response, 400, "BAD_REQUEST", "size is a count and sha256 64 lower-case hex digits");
  auto begun = _sync->BeginUpload(*user, size->get<std::int64_t>(), sha256->get<std::string>());
  if (auto* refusal = std::get_if<UploadRefusal>(&begun)) return ReplyUploadRefusal(response, *refusal);
  const auto& upload = std::get<SyncUpload>(begun);
  ReplyJson(response, {{"uploadId", upload.Id}, {"partSize", SyncStore::kPartSize}});
}

// Stores one part of an open upload. Parts must arrive in sequence: the store refuses one that is
// not next or not of the expected size, and the client sees a 409.
void ServiceHost::SyncPutPart(const Request& request, Response& response) {
  auto user = SyncUser(request, response);
  if (!user) return;
  auto part = ParseCount(request.matches[2].str());
  if (!IsPlainId(request.matches[1].str(), kMaxLocalIdLength) || !part)
    return ReplyJsonError(response, 400, "BAD_REQUEST", "The upload id or part number is not one");
  // Checked before the store is called, so an oversized body gets a 413 of its own rather than the
  // 409 for a part of the wrong size.
  if (static_cast<std::int64_t>(request.body.size()) > SyncStore::kPartSize)
    return ReplyJsonError(response, 413, "TOO_LARGE", "A part is at most 8 MiB");
  if (auto refusal = _sync->PutPart(*user, request.matches[1].str(), *part, request.body))
    return ReplyUploadRefusal(response, *refusal);
  ReplyJson(response, {{"part", *part}});
}

// Answers the hash under which the bytes are now kept. That is the name SyncCommit expects in
// content or thumbnails; until a commit uses it, no design refers to the blob through this upload.
void ServiceHost::SyncCompleteUpload(const Request& request, Response& response) {
  auto user = SyncUser(request, response);
  if (!user) return;
  if (!IsPlainId(request.matches[1].str(), kMaxLocalIdLength))
    return ReplyJsonError(response, 400, "BAD_REQUEST", "The upload id is not one");
  auto completed = _sync->CompleteUpload(*user, request.matches[1].str());
  if (auto* refusal = std::get_if<UploadRefusal>(&completed)) return ReplyUploadRefusal(response, *refusal);
  ReplyJson(response, {{"sha256", std::get<std::string>(completed)}});
}

// Serves a design's archive one part per request. The version must be given, while part defaults
// to 0. Since the version is compared on each request, a reader cannot mix parts of two revisions:
// if version 4 is committed after part 0 of version 3 was read, asking for part 1 of version 3
// gets a 409 with the current design.
void ServiceHost::SyncContent(const Request& request, Response& response) {
  auto user = SyncUser(request, response);
  if (!user) return;
  auto version = request.has_param("version") ? ParseCount(request.get_param_value("version")) : std::nullopt;
  auto part = request.has_param("part") ? ParseCount(request.get_param_value("part")) : std::optional<std::int64_t>(0);
  if (!version || !part) return ReplyJsonError(response, 400, "BAD_REQUEST", "version and part are counts");
  auto design = _sync->Get(*user, request.matches[1].str());
  if (!design || design->Deleted || design->ContentSha256.empty())
    return ReplyJsonError(response, 404, "NOT_FOUND", "No such design, or it has no content");
  // Only the current revision is kept whole: a reader of an older one starts again.
  if (design->Version != *version)
    return ReplyJson(response,
                     {{"code", "VERSION_CONFLICT"},
                      {"message", "The design changed since that version"},
                      {"current", ToJson(*design)}},
                     409);
  auto bytes = _sync->ReadBlobPart(*user, design->ContentSha256, *part);
  if (!bytes) return ReplyJsonError(response, 404, "NOT_FOUND", "No such part");
  response.set_content(std::move(*bytes), "application/octet-stream");
}

// Serves the thumbnail of the current revision, with no version to match. An unknown or deleted
// design, a kind other than light or dark, and a thumbnail that was never set all give the same
// 404.
void ServiceHost::SyncThumbnail(const Request& request, Response& response) {
  auto user = SyncUser(request, response);
  if (!user) return;
  auto design = _sync->Get(*user, request.matches[1].str());
  const std::string kind = request.matches[2].str();
  // The pointer refers into `design`, which must therefore stay alive until the blob has been
  // read.
  const std::string* name = !design || design->Deleted ? nullptr
                            : kind == "light"          ? &design->LightThumbnail
                            : kind == "dark"           ? &design->DarkThumbnail
                                                       : nullptr;
  // Part 0 is the whole image: SyncCommit admits no thumbnail over 2 MiB, and a part may hold 8
  // MiB.
  auto bytes = name && !name->empty() ? _sync->ReadBlobPart(*user, *name, 0) : std::nullopt;
  if (!bytes) return ReplyJsonError(response, 404, "NOT_FOUND", "No such thumbnail");
  response.set_content(std::move(*bytes), "image/png");
}

// What a publication that failed leaves: an upload still open, or a completed one's blob that no
// design's revision names.
void ServiceHost::SyncDiscardUpload(const Request& request, Response& response) {
  auto user = SyncUser(request, response);
  if (!user) return;
  if (!IsPlainId(request.matches[1].str(), kMaxLocalIdLength))
    return ReplyJsonError(response, 400, "BAD_REQUEST", "The upload id is not one");
  // The store's false becomes the same 404 that the other upload routes give for an unknown
  // upload. Success has no body, hence 204.
  if (!_sync->DiscardUpload(*user, request.matches[1].str()))
    return ReplyUploadRefusal(response, UploadRefusal::NotFound);
  response.status = 204;
}

void ServiceHost::SyncDiscardBlob(const Request& request, Response& response) {
  auto user = SyncUser(request, response);
  if (!user) return;
  if (!IsSha256(request.matches[1].str()))
    return ReplyJsonError(response, 400, "BAD_REQUEST", "A blob is named by 64 lower-case hex digits");
  // Blobs are named by their content, so equal bytes share a name and a blob left by a failed
  // commit may also belong to another design. The store then reports InUse and keeps it, and the
  // client gets a 409 instead of breaking that design.
  switch (_sync->DiscardBlob(*user, request.matches[1].str())) {
    case BlobDiscard::Removed: response.status = 204; return;
    case BlobDiscard::NotFound: return ReplyJsonError(response, 404, "NOT_FOUND", "No such blob");
    case BlobDiscard::InUse:
      return ReplyJsonError(response, 409, "BLOB_IN_USE", "A design's revision names this blob; it stays");
  }
}

// Takes baseVersion from the query, where SyncCommit reads it from the body. It is required, so a
// client cannot delete a design without saying which version it last saw; if the design has moved
// on, ReplyChange answers 409 with the current one.
void ServiceHost::SyncDelete(const Request& request, Response& response) {
  auto user = SyncUser(request, response);
  if (!user) return;
  auto base = request.has_param("baseVersion") ? ParseCount(request.get_param_value("baseVersion")) : std::nullopt;
  if (!base) return ReplyJsonError(response, 400, "BAD_REQUEST", "baseVersion is missing or not a count");
  ReplyChange(response, _sync->Delete(*user, request.matches[1].str(), *base));
}

}  // namespace Korvane::LocalServices
