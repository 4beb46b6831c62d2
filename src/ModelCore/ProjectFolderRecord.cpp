/*
 * Stores one design's record as a JSON object in its folder and reads it back. Read checks the
 * file's size and kind, parses it, then fills a fresh record field by field. An absent or null
 * text, date or version is accepted, but one of the wrong type makes the whole record unreadable.
 * The id is not in the JSON: it is the folder's name.
 */
#include "ModelCore/ProjectFolderRecord.h"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "ModelCore/MTProjectStorage.h"
#include "ModelCore/MTWholeFile.h"

namespace ModelCore {

namespace fs = std::filesystem;

namespace {

// Far above any real record: a larger file is not one.
constexpr std::uintmax_t kMaxRecordBytes = 64 * 1024;

// True with `field` untouched when the key is absent or null; false only for another type. A
// "Name" of 5 therefore rejects the record, a null one does not.
bool ReadOptionalString(const nlohmann::json& object, const char* key, std::optional<std::string>& field) {
  auto value = object.find(key);
  if (value == object.end() || value->is_null()) return true;
  if (!value->is_string()) return false;
  field = value->get<std::string>();
  return true;
}

}  // namespace

bool ProjectFolderRecord::Write(const fs::path& folder, const ProjectRecord& record) {
  nlohmann::json object = {
      {"Name", record.title},
      {"DateModified", record.touched.ToIsoString()},
      {"IsTemporary", record.temporary},
      {"LightThumbnail", record.lightThumbnail},
      {"DarkThumbnail", record.darkThumbnail},
  };
  object["OwnerID"] = record.owner ? nlohmann::json(*record.owner) : nlohmann::json(nullptr);
  object["ProjectVersion"] = record.version ? nlohmann::json(*record.version) : nlohmann::json(nullptr);
  // Bytes that are not valid UTF-8 become the replacement character; the library's strict default
  // would throw on them.
  const std::string text = object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return WriteWholeFile(folder / kFileName, text);
}

std::optional<ProjectRecord> ProjectFolderRecord::Read(const fs::path& folder) {
  const fs::path file = folder / kFileName;
  std::error_code error;
  const auto size = fs::file_size(file, error);
  // symlink_status does not follow links, so a link under this name is refused even when it leads
  // to a regular file.
  if (error || size > kMaxRecordBytes || !fs::is_regular_file(fs::symlink_status(file, error))) return std::nullopt;
  std::ifstream stream(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  // A syntax error gives a discarded value, which is not an object and fails the next test.
  auto object = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!object.is_object()) return std::nullopt;

  ProjectRecord record;
  record.id.Value = folder.filename().string();
  std::optional<std::string> title, date, light, dark;
  if (!ReadOptionalString(object, "Name", title) || !ReadOptionalString(object, "OwnerID", record.owner) ||
      !ReadOptionalString(object, "DateModified", date) || !ReadOptionalString(object, "LightThumbnail", light) ||
      !ReadOptionalString(object, "DarkThumbnail", dark))
    return std::nullopt;
  record.title = title.value_or("");
  if (date) {
    auto parsed = Korvane::DateTimeOffset::Parse(*date);
    if (!parsed) return std::nullopt;
    record.touched = *parsed;
  } else {
    record.touched = Korvane::DateTimeOffset::Now();
  }
  if (auto version = object.find("ProjectVersion"); version != object.end() && !version->is_null()) {
    if (!version->is_number_integer()) return std::nullopt;
    // Integers above the signed range parse as unsigned: 9223372036854775808 is refused here
    // instead of turning negative in the cast.
    if (version->is_number_unsigned() && version->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
      return std::nullopt;
    record.version = version->get<std::int64_t>();
  }
  if (auto temporary = object.find("IsTemporary"); temporary != object.end() && temporary->is_boolean())
    record.temporary = temporary->get<bool>();
  // A name that fails the test costs only the thumbnail, not the record.
  if (light && MTProjectStorage::IsPlainFileName(*light)) record.lightThumbnail = *light;
  if (dark && MTProjectStorage::IsPlainFileName(*dark)) record.darkThumbnail = *dark;
  return record;
}

}  // namespace ModelCore
