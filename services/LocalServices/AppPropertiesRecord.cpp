/*
 * Checks and merges the app-properties record, a flat JSON object whose members and their kinds
 * are set by one table. Normalize turns received JSON into a complete record or refuses it, and
 * Merge combines such a record with the stored one. Merge reads the members of the sent record
 * without looking whether they exist, so that record must have come through Normalize first.
 */
#include "AppPropertiesRecord.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

namespace Korvane::LocalServices::AppPropertiesRecord {

namespace {

// The kind decides the accepted JSON type, the default and the merge rule. A Flag is never null in
// a normalized record; the other kinds use null for "not set". OptIn and OptInVersion are merged
// as a pair.
enum class Kind { Flag, OptionalBool, OptionalInt32, OptionalText, OptIn, OptInVersion };

struct Member {
  std::string_view name;
  Kind kind;
};

// Counted in bytes of UTF-8, not characters: 32 two-byte letters already fill it.
constexpr std::size_t kMaxTextLength = 64;
constexpr std::string_view kOptIn = "sync_enabled_beta";
constexpr std::string_view kOptInVersion = "sync_enabled_beta_version";

// Empty, Normalize and Merge all loop over this table, so a new row is enough to add a member of
// an existing kind. Names that are not listed are dropped by Normalize, so renaming a row loses
// the value stored under the old name.
constexpr std::array kMembers = {
    Member{"onboarding_ios_pencil_completed", Kind::Flag},
    Member{"onboarding_ios_trackpad_completed", Kind::Flag},
    Member{"onboarding_ios_mouse_completed", Kind::Flag},
    Member{"onboarding_macos_trackpad_completed", Kind::Flag},
    Member{"onboarding_macos_mouse_completed", Kind::Flag},
    Member{"onboarding_win_pencil_completed", Kind::Flag},
    Member{"onboarding_win_trackpad_completed", Kind::Flag},
    Member{"onboarding_win_mouse_completed", Kind::Flag},
    Member{"onboarding_win_wacom_completed", Kind::Flag},
    Member{"gdpr_acceptance_level", Kind::OptionalInt32},
    Member{"segmentation_is_student_or_teacher", Kind::OptionalBool},
    Member{"segmentation_is_dfc_or_entrepreneur", Kind::OptionalBool},
    Member{"segmentation_work_completed", Kind::Flag},
    Member{"segmentation_work_web_completed", Kind::Flag},
    Member{"ios_get_started_prompt_seen", Kind::Flag},
    Member{"macos_get_started_prompt_seen", Kind::Flag},
    Member{"windows_get_started_prompt_seen", Kind::Flag},
    Member{kOptIn, Kind::OptIn},
    Member{kOptInVersion, Kind::OptInVersion},
    Member{"segmentation_v2_download_intent", Kind::OptionalText},
    Member{"segmentation_v2_use_at_work", Kind::OptionalText},
    Member{"segmentation_v2_company_design", Kind::OptionalText},
    Member{"segmentation_v2_finished_at", Kind::OptionalText},
    Member{"segmentation_v2_progressive_profiling_finished_at", Kind::OptionalText},
};

bool FitsKind(const nlohmann::json& value, Kind kind) {
  // Null fits each kind, and Get returns null for a missing member, so leaving a member out is the
  // same as sending null.
  if (value.is_null()) return true;
  switch (kind) {
    case Kind::Flag:
    case Kind::OptionalBool:
    case Kind::OptIn: return value.is_boolean();
    case Kind::OptionalInt32:
      return value.is_number_integer() && value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
             value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
    case Kind::OptInVersion: return value.is_number_integer() && value.get<std::int64_t>() >= 0;
    case Kind::OptionalText: return value.is_string() && value.get_ref<const std::string&>().size() <= kMaxTextLength;
  }
  return false;
}

// Uses find because operator[] on a const JSON object must not be given a missing key.
nlohmann::json Get(const nlohmann::json& record, std::string_view name) {
  auto found = record.find(name);
  return found == record.end() ? nlohmann::json(nullptr) : *found;
}

}  // namespace

nlohmann::json Empty() {
  nlohmann::json record = nlohmann::json::object();
  for (const auto& member : kMembers)
    record[std::string(member.name)] = member.kind == Kind::Flag ? nlohmann::json(false) : nlohmann::json(nullptr);
  return record;
}

// Stops at the first misfit in table order and names it in error; on success error is left
// untouched. For example, {"gdpr_acceptance_level": 2, "other": 1} gives a full record with level
// 2, flags false, the rest null and no "other".
std::optional<nlohmann::json> Normalize(const nlohmann::json& sent, std::string& error) {
  if (!sent.is_object()) {
    error = "The app properties are not a JSON object";
    return std::nullopt;
  }
  nlohmann::json record = Empty();
  for (const auto& member : kMembers) {
    auto value = Get(sent, member.name);
    if (!FitsKind(value, member.kind)) {
      error = "The member " + std::string(member.name) + " has the wrong type";
      return std::nullopt;
    }
    // A null flag is stored as false here, which is what lets Merge call get<bool> on flags
    // without checking.
    if (member.kind == Kind::Flag)
      record[std::string(member.name)] = value.is_boolean() && value.get<bool>();
    else
      record[std::string(member.name)] = value;
  }
  return record;
}

nlohmann::json Merge(const std::optional<nlohmann::json>& stored, const nlohmann::json& sent, bool overrideStored) {
  std::string ignored;
  // The stored record is normalized again, so one saved with fewer members gains the defaults. If
  // it no longer fits the table, it counts as empty and its error text is dropped.
  nlohmann::json current = stored ? Normalize(*stored, ignored).value_or(Empty()) : Empty();
  // An override replaces the whole record: nulls clear stored values, flags can go back to false,
  // and the opt-in version is not compared.
  if (overrideStored) return sent;

  nlohmann::json merged = current;
  for (const auto& member : kMembers) {
    const std::string name(member.name);
    const auto& value = sent[name];
    // Flags only ever turn on in a merge: stored true and sent false stays true. Other members
    // take the sent value unless it is null; the opt-in pair is left for the step below.
    if (member.kind == Kind::Flag)
      merged[name] = current[name].get<bool>() || value.get<bool>();
    else if (member.kind != Kind::OptIn && member.kind != Kind::OptInVersion && !value.is_null())
      merged[name] = value;
  }

  // The opt-in: only a pair sent in full counts; none stored reads as (false, 0).
  const auto& sentValue = sent[std::string(kOptIn)];
  const auto& sentVersion = sent[std::string(kOptInVersion)];
  if (sentValue.is_boolean() && sentVersion.is_number_integer()) {
    const bool storedValue = current[std::string(kOptIn)].is_boolean() && current[std::string(kOptIn)].get<bool>();
    const std::int64_t storedVersion =
        current[std::string(kOptInVersion)].is_number_integer() ? current[std::string(kOptInVersion)].get<std::int64_t>() : 0;
    const std::int64_t version = sentVersion.get<std::int64_t>();
    // A higher version wins; at equal versions, a different value wins and raises the version by
    // one. With (false, 3) stored, (true, 5) gives (true, 5) and (true, 3) gives (true, 4), so a
    // later (false, 3) is outdated.
    if (version > storedVersion || (version == storedVersion && sentValue.get<bool>() != storedValue)) {
      merged[std::string(kOptIn)] = sentValue;
      merged[std::string(kOptInVersion)] = version == storedVersion ? version + 1 : version;
    } else {
      // An older or identical pair leaves the stored one standing. With nothing stored, a sent
      // (false, 0) ends here and turns the two nulls into false and 0.
      merged[std::string(kOptIn)] = storedValue;
      merged[std::string(kOptInVersion)] = storedVersion;
    }
  }
  return merged;
}

}  // namespace Korvane::LocalServices::AppPropertiesRecord
