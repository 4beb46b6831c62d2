#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Korvane::Workspace {

// One folder of the user's design folder tree: its names from the top level down, joined with
// "/". The root is the empty path. Immutable.
class FolderPath {
public:
  // Fails with std::out_of_range ("path must exist") for an empty path: only Root() is empty.
  explicit FolderPath(std::string path);

  static const FolderPath& Root();

  const std::string& Path() const { return _path; }
  // Split at every "/", empty components kept; empty for the root.
  const std::vector<std::string>& PathParts() const { return _pathParts; }
  // All components but the last; "" for a top-level folder; none for the root.
  const std::optional<std::string>& ParentPath() const { return _parentPath; }
  bool IsRoot() const { return _path.empty(); }
  // The last component; "" for the root.
  std::string Title() const;

  bool DirectChildOf(const FolderPath& other) const;
  // This folder is `other` or lies anywhere below it, on whole components.
  bool StartsWith(const FolderPath& other) const;
  // `child`'s path as seen from here; `child` lies strictly below this folder.
  std::string RelativePathOfChild(const FolderPath& child) const;
  std::string AddRelativePath(const std::string& relativePath) const;

  // Ordinal order of the paths; the root first.
  int CompareTo(const FolderPath& other) const;
  bool Equals(const FolderPath& other) const { return _path == other._path; }
  friend bool operator==(const FolderPath& a, const FolderPath& b) { return a.Equals(b); }
  friend bool operator<(const FolderPath& a, const FolderPath& b) { return a.CompareTo(b) < 0; }

  // Orders paths component by component (each ordinal), so that every folder is directly
  // followed by its subtree: "A", "A/B", "A B" rather than "A", "A B", "A/B".
  static bool ComponentwiseLess(std::string_view a, std::string_view b);
  struct ComponentwiseOrder {
    bool operator()(std::string_view a, std::string_view b) const { return ComponentwiseLess(a, b); }
  };

private:
  FolderPath() = default;

  std::string _path;
  std::vector<std::string> _pathParts;
  std::optional<std::string> _parentPath;
};

}  // namespace Korvane::Workspace
