/*
 * Builds and parses the one-line JSON header that carries a design's raw version, and decides
 * whether a mode can open that version. Both file lookups go through ReadHeader, which passes the
 * first line to ParseHeaderLine, and a failure at either step comes back as an empty optional. The
 * compatibility check works on the number alone, so a caller reads the version first and then asks
 * about it. No state is kept between calls.
 */
#include "ModelCore/MTProjectVersion.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace ModelCore {

namespace {

// A header line is short; a file that does not open with one is not read further.
constexpr std::size_t kMaxHeaderLength = 4096;

std::optional<std::int64_t> ReadHeader(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return std::nullopt;
  std::string line;
  char c;
  while (line.size() < kMaxHeaderLength && stream.get(c) && c != '\n') line.push_back(c);
  // An empty file, or a first line cut off at the limit, is passed on as it stands; the parser
  // turns incomplete JSON into no version.
  return MTProjectVersion::ParseHeaderLine(line);
}

}  // namespace

std::string MTProjectVersion::HeaderLine(std::int64_t rawVersion) {
  // Without an indent argument dump() puts everything on one line, so the appended newline is the
  // first one a reader meets.
  return nlohmann::json{{"format", "korvane-design"}, {"version", rawVersion}}.dump() + "\n";
}

std::optional<std::int64_t> MTProjectVersion::ParseHeaderLine(std::string_view line) {
  // With exceptions off, malformed text yields a discarded value, which is not an object and so
  // leaves at the next check.
  auto header = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (!header.is_object()) return std::nullopt;
  auto version = header.find("version");
  if (version == header.end() || !version->is_number_integer()) return std::nullopt;
  // Converting an unsigned value above INT64_MAX would wrap to a negative version, so it counts as
  // no version.
  if (version->is_number_unsigned() && version->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
    return std::nullopt;
  return version->get<std::int64_t>();
}

std::optional<std::int64_t> MTProjectVersion::GetRawProjectVersionForProjectFolder(
    const std::filesystem::path& projectFolder) {
  return ReadHeader(projectFolder / kDocumentFileName);
}

std::optional<std::int64_t> MTProjectVersion::GetRawProjectVersionForLegacyWorkspaceFile(
    const std::filesystem::path& file) {
  return ReadHeader(file);
}

std::int64_t MTProjectVersion::GetRawProjectVersionOfProjectLoadedInMode(ProjectMode mode) {
  using T = MTProjectVersionTable;
  // The beta result is schema 6 with bit 32 set: 4294967296 + 6 = 4294967302.
  return mode == ProjectMode::Beta ? T::kBetaCurrentSchema | T::kBetaFlag : T::kStableCurrentSchema;
}

ProjectCompatibility MTProjectVersion::GetCompatibilityWithRawProjectVersion(std::int64_t rawVersion,
                                                                             ProjectMode mode) {
  using T = MTProjectVersionTable;
  // Must precede the bit test: -1 has all its bits set and would otherwise pass for a beta save.
  if (rawVersion < 0) return ProjectCompatibility::OlderThanSupported;
  bool beta = (rawVersion & T::kBetaFlag) != 0;
  std::int64_t schema = rawVersion & ~T::kBetaFlag;
  bool isStable = mode == ProjectMode::Stable;
  // Checked before the range, so stable answers UnsupportedBeta for 4294967300 (flag plus schema
  // 4) although schema 4 alone would be compatible.
  if (isStable && beta) return ProjectCompatibility::UnsupportedBeta;
  std::int64_t minimum = isStable ? T::kStableMinimumSchema : T::kBetaMinimumSchema;
  std::int64_t current = isStable ? T::kStableCurrentSchema : T::kBetaCurrentSchema;
  if (schema < minimum) return ProjectCompatibility::OlderThanSupported;
  // Bits above the flag stay in the schema, so such a number lands here as newer. A plain 6 is
  // newer for stable but compatible for beta.
  if (schema > current) return ProjectCompatibility::NewerThanSupported;
  return ProjectCompatibility::Compatible;
}

}  // namespace ModelCore
