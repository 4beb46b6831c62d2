#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Korvane::ImportExport {

// The files of a folder the user granted, from one walk, for finding an assembly's part files by
// name. Nothing taken from a reference is handed to the file system: names are compared here, so
// "..", roots or quotes in a reference can only fail to match, never reach outside the folder.
// Only regular files count; links are neither listed nor followed, and the walk is bounded.
class AssemblyPartFolderIndex {
public:
  static constexpr std::size_t kMaxEntries = 200000;
  static constexpr int kMaxDepth = 32;

  AssemblyPartFolderIndex() = default;
  // Walks the folder once; unreadable parts of it are left out.
  static AssemblyPartFolderIndex Build(const std::filesystem::path& folder);

  const std::filesystem::path& Folder() const { return _folder; }
  std::size_t Size() const { return _files.size(); }

  // The file at this path below the folder, its parts separated by '/' or '\', in any case.
  std::optional<std::filesystem::path> FindRelative(std::string_view relativePath) const;
  // The file at this path when the path lies in the folder: absolute, or relative to `base`
  // (an absolute folder); "." and ".." are resolved as text first.
  std::optional<std::filesystem::path> FindPath(std::string_view path, std::string_view base) const;
  // The shallowest file of this name, in any case (first by path when several are as deep).
  std::optional<std::filesystem::path> FindByName(std::string_view fileName) const;

  // The parts of a path split at '/' and '\' (a leading root kept as an empty first part).
  static std::vector<std::string> SplitPath(std::string_view path);
  // ASCII letters folded; other bytes compared as they are.
  static std::string Folded(std::string_view text);

private:
  std::filesystem::path _folder;
  std::vector<std::string> _folderParts;  // folded
  std::vector<std::filesystem::path> _files;
  std::unordered_map<std::string, std::size_t> _byRelativePath;  // folded, '/'-joined
  std::unordered_map<std::string, std::size_t> _byName;          // folded
};

}  // namespace Korvane::ImportExport
