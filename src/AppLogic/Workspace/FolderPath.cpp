/*
 * Splits a folder path once, at construction, and answers questions of parentage, containment and
 * order from the stored pieces. Containment and order compare bytes, so case matters.
 */
#include "AppLogic/Workspace/FolderPath.h"

#include <stdexcept>

namespace Korvane::Workspace {

// "A/B/C" gives the parts A, B, C and the parent "A/B". A single "A" gets an empty parent rather
// than none, which is what makes it a direct child of the root.
FolderPath::FolderPath(std::string path) : _path(std::move(path)) {
  if (_path.empty()) throw std::out_of_range("path must exist");
  std::size_t start = 0;
  for (std::size_t slash; (slash = _path.find('/', start)) != std::string::npos; start = slash + 1)
    _pathParts.push_back(_path.substr(start, slash - start));
  _pathParts.push_back(_path.substr(start));
  auto lastSlash = _path.rfind('/');
  _parentPath = lastSlash == std::string::npos ? std::string() : _path.substr(0, lastSlash);
}

const FolderPath& FolderPath::Root() {
  static const FolderPath root;
  return root;
}

std::string FolderPath::Title() const { return _pathParts.empty() ? std::string() : _pathParts.back(); }

bool FolderPath::DirectChildOf(const FolderPath& other) const { return _parentPath && *_parentPath == other._path; }

bool FolderPath::StartsWith(const FolderPath& other) const {
  if (other.IsRoot() || _path == other._path) return true;
  // The slash check keeps "AB" from counting as below "A".
  return _path.size() > other._path.size() && _path.starts_with(other._path) && _path[other._path.size()] == '/';
}

std::string FolderPath::RelativePathOfChild(const FolderPath& child) const {
  if (IsRoot()) return child._path;
  // The extra 1 skips the slash. Only lengths are compared, so the caller must know that `child`
  // lies below.
  return child._path.size() > _path.size() ? child._path.substr(_path.size() + 1) : std::string();
}

std::string FolderPath::AddRelativePath(const std::string& relativePath) const {
  return IsRoot() ? relativePath : _path + "/" + relativePath;
}

int FolderPath::CompareTo(const FolderPath& other) const {
  if (this == &other) return 0;
  int order = _path.compare(other._path);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// Plain byte order would put "A B" before "A/B", because a space sorts below a slash.
bool FolderPath::ComponentwiseLess(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;
    if (a[i] == '/') return true;  // a's component ended first: a's is the shorter, smaller one
    if (b[i] == '/') return false;
    return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
  }
  // One path is a prefix of the other here; equal paths give false, as a strict order for sorted
  // containers must.
  return a.size() < b.size();
}

}  // namespace Korvane::Workspace
