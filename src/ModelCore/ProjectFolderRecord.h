#pragma once

#include <filesystem>
#include <optional>

#include "ModelCore/ProjectIndexDatabase.h"

namespace ModelCore {

// The small record each design folder keeps of its own row (title, owner, dates, version,
// thumbnails), from which an index that had to be made afresh takes them back. It is
// "metadata.json" in the form designs of the legacy layout kept, so the legacy migration reads it
// too. The index stays the truth: the record is written after the row, and not synced.
class ProjectFolderRecord {
public:
  static constexpr const char* kFileName = "metadata.json";

  // Replaces the record in `folder` with `record` (whole or not at all); false when it could not.
  static bool Write(const std::filesystem::path& folder, const ProjectRecord& record);
  // The record of the design folder `folder`, its id the folder's name; none when it has none or
  // it does not read. Thumbnail names that are not plain file names are left out.
  static std::optional<ProjectRecord> Read(const std::filesystem::path& folder);
};

}  // namespace ModelCore
