// The synced designs' routes of the service host: every one for the user of a sync-audience token.
#include <httplib.h>

#include <charconv>
#include <nlohmann/json.hpp>

#include "Replies.h"
#include "ServiceHost.h"
#include "ServiceStore.h"
#include "SyncStore.h"

namespace Korvane::LocalServices {

using httplib::Request;
using httplib::Response;

namespace {

constexpr std::size_t kMaxLocalIdLength = 64;
constexpr std::size_t kMaxTitleCodePoints = 255;

nlohmann::json ToJson(const SyncDesign& design) {
  return {{"remoteId", design.RemoteId}, {"localId", design.LocalId}, {"version", design.Version},
          {"title", design.Title},       {"deleted", design.Deleted}, {"cursor", design.Cursor},
          {"updatedAt", design.UpdatedAt}};
}

std::optional<std::int64_t> ParseCount(std::string_view text) {
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// Ids the application makes: letters, digits, '-' and '_'.
bool IsPlainId(std::string_view id, std::size_t maxLength) {
  return !id.empty() && id.size() <= maxLength && std::all_of(id.begin(), id.end(), [](unsigned char c) {
           return std::isalnum(c) || c == '-' || c == '_';
         });
}

// Plain text: no control characters, at most 255 code points (the JSON reader has checked UTF-8).
bool IsPlainTitle(std::string_view title) {
  std::size_t codePoints = 0;
  for (unsigned char c : title) {
    if (c < 0x20 || c == 0x7f) return false;
    if ((c & 0xc0) != 0x80) ++codePoints;
  }
  return codePoints <= kMaxTitleCodePoints;
}

std::optional<nlohmann::json> JsonObject(const Request& request, Response& response) {
  auto body = nlohmann::json::parse(request.body, nullptr, /*allow_exceptions=*/false);
  if (body.is_discarded() || !body.is_object()) {
    ReplyJsonError(response, 400, "INVALID_JSON", "The body is not a JSON object");
    return std::nullopt;
  }
  return body;
}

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

std::optional<std::int64_t> ServiceHost::SyncUser(const Request& request, Response& response) {
  auto token = RequestBearerToken(request);
  auto user = token ? _store->UserOfAccessToken(*token, "sync") : std::nullopt;
  if (!user) {
    ReplyJsonError(response, 401, "UNAUTHORIZED", "The sync token is not valid");
    return std::nullopt;
  }
  return user->Id;
}

void ServiceHost::SyncList(const Request& request, Response& response) {
  auto user = SyncUser(request, response);
  if (!user) return;
  std::optional<std::int64_t> since = std::int64_t{0};
  std::optional<std::int64_t> limit = static_cast<std::int64_t>(SyncStore::kMaxListLimit);
  if (request.has_param("since")) since = ParseCount(request.get_param_value("since"));
  if (request.has_param("limit")) limit = ParseCount(request.get_param_value("limit"));
  if (!since || !limit || *limit == 0)
    return ReplyJsonError(response, 400, "BAD_REQUEST", "since and limit are counts, limit at least 1");
  auto designs = _sync->ChangesSince(*user, *since, static_cast<std::size_t>(*limit));
  nlohmann::json list = nlohmann::json::array();
  for (const auto& design : designs) list.push_back(ToJson(design));
  ReplyJson(response, {{"designs", list}, {"cursor", designs.empty() ? *since : designs.back().Cursor}});
}

void ServiceHost::SyncCreate(const Request& request, Response& response) {
  auto user = SyncUser(request, response);
  if (!user) return;
  auto body = JsonObject(request, response);
  if (!body) return;
  auto localId = body->find("localId");
  if (localId == body->end() || !localId->is_string() || !IsPlainId(localId->get<std::string>(), kMaxLocalIdLength))
    return ReplyJsonError(response, 400, "BAD_REQUEST", "localId is missing or not a plain id");
  ReplyJson(response, ToJson(_sync->Create(*user, localId->get<std::string>())));
}

void ServiceHost::SyncCommit(const Request& request, Response& response) {
  auto user = SyncUser(request, response);
  if (!user) return;
  auto body = JsonObject(request, response);
  if (!body) return;
  auto base = body->find("baseVersion");
  auto title = body->find("title");
  if (base == body->end() || !base->is_number_integer() || base->get<std::int64_t>() < 0)
    return ReplyJsonError(response, 400, "BAD_REQUEST", "baseVersion is missing or not a count");
  if (title == body->end() || !title->is_string() || !IsPlainTitle(title->get<std::string>()))
    return ReplyJsonError(response, 400, "BAD_REQUEST", "title is missing or not plain text of at most 255 characters");
  ReplyChange(response, _sync->Commit(*user, request.matches[1].str(), base->get<std::int64_t>(), title->get<std::string>()));
}

void ServiceHost::SyncDelete(const Request& request, Response& response) {
  auto user = SyncUser(request, response);
  if (!user) return;
  auto base = request.has_param("baseVersion") ? ParseCount(request.get_param_value("baseVersion")) : std::nullopt;
  if (!base) return ReplyJsonError(response, 400, "BAD_REQUEST", "baseVersion is missing or not a count");
  ReplyChange(response, _sync->Delete(*user, request.matches[1].str(), *base));
}

}  // namespace Korvane::LocalServices
