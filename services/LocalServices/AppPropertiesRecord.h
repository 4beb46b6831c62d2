#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// The user's app properties as the service keeps them: the application's record with its own
// member names (snake case), every member present.
namespace Korvane::LocalServices::AppPropertiesRecord {

// The sent record checked and reduced to the known members (each present, null where unset).
// None, with `error` set, when the body is not an object or a member has the wrong kind.
std::optional<nlohmann::json> Normalize(const nlohmann::json& sent, std::string& error);

// Without override: a flag once true stays true; a sent value replaces the stored one only when it
// is not null; the sync opt-in is versioned: a change sent against the current version is taken
// and counts the version up, a stale one is ignored. With override the sent record replaces
// the stored one. Both records are normalized.
nlohmann::json Merge(const std::optional<nlohmann::json>& stored, const nlohmann::json& sent, bool overrideStored);

// A new user's record.
nlohmann::json Empty();

}  // namespace Korvane::LocalServices::AppPropertiesRecord
