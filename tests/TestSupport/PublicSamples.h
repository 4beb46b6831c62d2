#pragma once
// Public sample files from Debian packages (scripts/install-deps installs them): occt-misc's STEP,
// IGES, STL and picture files, gmsh-doc's gzipped STEP files. Found through the package's file
// list, so a package that is missing or holds none gives an empty list and the test fails.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace Korvane::Testing {

// The package's files whose names end in one of `suffixes` (any case), in the list's order.
inline std::vector<std::filesystem::path> PackageFiles(const std::string& package,
                                                       const std::vector<std::string>& suffixes) {
  std::vector<std::filesystem::path> files;
  const std::string command = "dpkg -L " + package + " 2>/dev/null";
  FILE* list = ::popen(command.c_str(), "r");
  if (!list) return files;
  char line[4096];
  while (std::fgets(line, sizeof line, list)) {
    std::string path(line);
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    std::string lower = path;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& suffix : suffixes) {
      if (lower.size() > suffix.size() && lower.ends_with(suffix) && std::filesystem::is_regular_file(path)) {
        files.emplace_back(path);
        break;
      }
    }
  }
  ::pclose(list);
  return files;
}

// `gzipped` unpacked into `folder` under its name without ".gz"; empty when gzip fails.
inline std::filesystem::path Gunzip(const std::filesystem::path& gzipped, const std::filesystem::path& folder) {
  const std::filesystem::path target = folder / gzipped.stem();
  const std::string command = "gzip -dc '" + gzipped.string() + "' > '" + target.string() + "'";
  if (std::system(command.c_str()) != 0) return {};
  return target;
}

}  // namespace Korvane::Testing
