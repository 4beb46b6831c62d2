/*
 * Scans a folder once and then answers file lookups from memory, by relative path, by full path or
 * by bare name. Build stores the paths found and two maps from folded keys to positions in that
 * list. The lookups split and fold their input with the same helpers as Build, because keys match
 * only if both sides are treated alike. A lookup without a hit returns nullopt.
 */
#include "AppLogic/ImportExport/AssemblyPartFolderIndex.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <tuple>

namespace Korvane::ImportExport {
namespace {

namespace fs = std::filesystem;

// Starting at from lets FindPath cut off the folder's own parts. The '/' matches the
// generic_string() form of the stored keys.
std::string Joined(const std::vector<std::string>& parts, std::size_t from) {
  std::string joined;
  for (std::size_t i = from; i < parts.size(); ++i) {
    if (i > from) joined += '/';
    joined += parts[i];
  }
  return joined;
}

bool IsAbsolute(std::string_view path) {
  if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return true;
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

// "." dropped, ".." takes the part before it (never the root); "C:" stays a plain part.
std::vector<std::string> Resolved(const std::vector<std::string>& parts) {
  std::vector<std::string> resolved;
  for (const auto& part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      // A leading empty part marks the root and stays. With nothing before it, ".." is dropped, so
      // "../a.step" becomes "a.step".
      if (resolved.size() > 1 || (resolved.size() == 1 && !resolved.front().empty())) resolved.pop_back();
      continue;
    }
    if (part.empty() && !resolved.empty()) continue;
    resolved.push_back(part);
  }
  return resolved;
}

}  // namespace

std::vector<std::string> AssemblyPartFolderIndex::SplitPath(std::string_view path) {
  std::vector<std::string> parts;
  std::string current;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    if (c == '/' || c == '\\') {
      // A separator at the very start leaves an empty first part as root marker, other empty parts
      // vanish: "/a//b/" gives "", "a", "b".
      if (!current.empty() || (i == 0)) parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

// Folds ASCII letters only and leaves other bytes alone, so the result does not depend on the
// locale.
std::string AssemblyPartFolderIndex::Folded(std::string_view text) {
  std::string folded(text);
  for (auto& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

AssemblyPartFolderIndex AssemblyPartFolderIndex::Build(const fs::path& folder) {
  AssemblyPartFolderIndex index;
  index._folder = folder;
  for (const auto& part : SplitPath(folder.lexically_normal().string())) index._folderParts.push_back(Folded(part));
  while (index._folderParts.size() > 1 && index._folderParts.back().empty()) index._folderParts.pop_back();

  struct Found {
    int depth;
    std::string relative;  // folded
    std::string name;      // folded
    fs::path path;
  };
  std::vector<Found> found;
  std::error_code error;
  // The error_code overload avoids an exception: a folder that cannot be opened gives an index
  // without files.
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
  std::size_t visited = 0;
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (++visited > kMaxEntries) break;
    std::error_code statusError;
    // Does not follow links, so a link counts as neither directory nor regular file and is skipped
    // below.
    const fs::file_status status = it->symlink_status(statusError);
    if (statusError) continue;
    if (fs::is_directory(status)) {
      // Direct children have depth 0, so a limit of 1 would index only files directly in the
      // folder.
      if (it.depth() + 1 >= kMaxDepth) it.disable_recursion_pending();
      continue;
    }
    if (!fs::is_regular_file(status)) continue;  // links, pipes, devices
    const fs::path relative = it->path().lexically_relative(folder);
    found.push_back({it.depth(), Folded(relative.generic_string()), Folded(it->path().filename().string()), it->path()});
  }
  // Directory order is unspecified. Sorting puts shallower files first and breaks ties by relative
  // path, which makes the insertion order below repeatable.
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return std::tie(a.depth, a.relative) < std::tie(b.depth, b.relative); });
  index._files.reserve(found.size());
  for (auto& file : found) {
    const std::size_t at = index._files.size();
    index._files.push_back(std::move(file.path));
    index._byRelativePath.emplace(std::move(file.relative), at);
    index._byName.emplace(std::move(file.name), at);
  }
  return index;
}

std::optional<fs::path> AssemblyPartFolderIndex::FindRelative(std::string_view relativePath) const {
  const auto parts = Resolved(SplitPath(relativePath));
  // An empty first part means a rooted path, which is not relative to the folder.
  if (parts.empty() || parts.front().empty()) return std::nullopt;
  const auto hit = _byRelativePath.find(Folded(Joined(parts, 0)));
  if (hit == _byRelativePath.end()) return std::nullopt;
  return _files[hit->second];
}

// With folder "/work/asm", base "/work/asm/sub" and path "../B.step", the parts resolve to
// "/work/asm/B.step" and the key is "b.step". The whole base counts as a folder.
std::optional<fs::path> AssemblyPartFolderIndex::FindPath(std::string_view path, std::string_view base) const {
  std::vector<std::string> parts;
  if (!IsAbsolute(path)) {
    if (base.empty() || !IsAbsolute(base)) return std::nullopt;
    parts = SplitPath(base);
  }
  for (auto& part : SplitPath(path)) parts.push_back(std::move(part));
  parts = Resolved(parts);
  // An equal count could at best be the folder itself; the check also keeps the loop below within
  // parts.
  if (parts.size() <= _folderParts.size()) return std::nullopt;
  for (std::size_t i = 0; i < _folderParts.size(); ++i)
    if (Folded(parts[i]) != _folderParts[i]) return std::nullopt;
  const auto hit = _byRelativePath.find(Folded(Joined(parts, _folderParts.size())));
  if (hit == _byRelativePath.end()) return std::nullopt;
  return _files[hit->second];
}

// Ignores directories in the input, so "x/y/Part.step" searches for "part.step".
std::optional<fs::path> AssemblyPartFolderIndex::FindByName(std::string_view fileName) const {
  const auto parts = SplitPath(fileName);
  if (parts.empty() || parts.back().empty() || parts.back() == "." || parts.back() == "..") return std::nullopt;
  const auto hit = _byName.find(Folded(parts.back()));
  if (hit == _byName.end()) return std::nullopt;
  return _files[hit->second];
}

}  // namespace Korvane::ImportExport
