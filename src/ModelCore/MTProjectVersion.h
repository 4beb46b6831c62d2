#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ModelCore/ProjectCompatibility.h"

namespace ModelCore {

// The mode designs are opened in: stable, or beta (design history on).
enum class ProjectMode : std::int32_t {
  Stable = 0,
  Beta = 1,
};

// A design's raw version: its schema number, with kBetaFlag set when it was last saved by a beta.
// Each mode opens the schemas from its minimum to its current one; stable never opens a beta save.
struct MTProjectVersionTable {
  static constexpr std::int64_t kBetaFlag = std::int64_t{1} << 32;
  static constexpr std::int64_t kStableMinimumSchema = 3;
  static constexpr std::int64_t kStableCurrentSchema = 5;
  static constexpr std::int64_t kBetaMinimumSchema = 3;
  static constexpr std::int64_t kBetaCurrentSchema = 6;
};

class MTProjectVersion {
public:
  // The document of a design's "project" folder, and the single-file form of older designs.
  static constexpr const char* kDocumentFileName = "workspace";

  // Both read only the JSON header line that opens a design file; none when it is missing or
  // holds no version. Safe on any thread.
  static std::optional<std::int64_t> GetRawProjectVersionForProjectFolder(const std::filesystem::path& projectFolder);
  static std::optional<std::int64_t> GetRawProjectVersionForLegacyWorkspaceFile(const std::filesystem::path& file);

  static std::int64_t GetRawProjectVersionOfProjectLoadedInMode(ProjectMode mode);
  static ProjectCompatibility GetCompatibilityWithRawProjectVersion(std::int64_t rawVersion, ProjectMode mode);

  // The header line (with its newline) that a design file written with `rawVersion` opens with.
  static std::string HeaderLine(std::int64_t rawVersion);
  // The version a header line holds.
  static std::optional<std::int64_t> ParseHeaderLine(std::string_view line);
};

}  // namespace ModelCore
