/*
 * Holds the identity of the running package and looks up installed ones by their desktop entries.
 * The identity is built once from the build's settings, and an override, when set, is returned in
 * its place. Lookups read the environment and the file system anew on each call, so they keep no
 * state.
 */
#include "Platform/AppModel/Package.h"

#include <cstdlib>
#include <mutex>

namespace Korvane::Platform::AppModel {

namespace {

PackageSignatureKind SignatureKindOfBuild() {
  std::string_view kind = KORVANE_PACKAGE_SIGNATURE_KIND;
  if (kind == "None") return PackageSignatureKind::None;
  if (kind == "Enterprise") return PackageSignatureKind::Enterprise;
  if (kind == "Store") return PackageSignatureKind::Store;
  if (kind == "System") return PackageSignatureKind::System;
  // "Developer" and any unrecognised text both end here; the comparison is case-sensitive.
  return PackageSignatureKind::Developer;
}

Package BuildPackage() {
  // The "+ 0" keeps the expression valid when the tweak macro is defined as nothing, giving 0.
  PackageVersion version{KORVANE_VERSION_MAJOR, KORVANE_VERSION_MINOR, KORVANE_VERSION_PATCH, KORVANE_VERSION_TWEAK + 0};
  return Package(PackageId{version, KORVANE_PACKAGE_FAMILY_NAME}, SignatureKindOfBuild(), false);
}

// Guards g_override, which is read and replaced under it.
std::mutex g_mutex;
std::optional<Package> g_override;

// A family name is a file name here; anything that could leave the folder is no family name.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

Package::Package(PackageId id, PackageSignatureKind signatureKind, bool installedWithAppInstaller)
    : _id(std::move(id)), _signatureKind(signatureKind), _installedWithAppInstaller(installedWithAppInstaller) {}

std::string Package::DisplayName() { return KORVANE_PACKAGE_DISPLAY_NAME; }

Package Package::Current() {
  // Initialised once, on the first call, even with several threads arriving together. Callers get
  // a copy, so a later SetCurrent does not change a Package already handed out.
  static const Package build = BuildPackage();
  std::lock_guard lock(g_mutex);
  return g_override ? *g_override : build;
}

void Package::SetCurrent(std::optional<Package> package) {
  std::lock_guard lock(g_mutex);
  g_override = std::move(package);
}

std::vector<std::filesystem::path> PackageManager::ApplicationFolders() {
  std::vector<std::filesystem::path> folders;
  auto add = [&](const std::filesystem::path& data) {
    // The XDG rules have relative paths ignored; they would otherwise depend on the working
    // directory.
    if (data.is_absolute()) folders.push_back(data / "applications");
  };
  if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome)
    add(dataHome);
  else if (const char* home = std::getenv("HOME"); home && *home)
    add(std::filesystem::path(home) / ".local" / "share");
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  std::string_view dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
  // Takes one entry per round and skips empty ones: "/a::/b" adds "/a/applications" and
  // "/b/applications". Without a colon, substr takes all that is left and the loop ends.
  while (!dirs.empty()) {
    auto colon = dirs.find(':');
    auto dir = dirs.substr(0, colon);
    if (!dir.empty()) add(std::filesystem::path(dir));
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
  }
  return folders;
}

std::vector<std::string> PackageManager::FindPackagesForUser(std::string_view, std::string_view packageFamilyName) const {
  if (!IsPlainName(packageFamilyName)) return {};
  for (const auto& folder : ApplicationFolders()) {
    // The overload with an error code does not throw, so an unreadable folder counts as one
    // without the entry and the search goes on.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(folder / (std::string(packageFamilyName) + ".desktop"), ignored))
      return {std::string(packageFamilyName)};
  }
  return {};
}

}  // namespace Korvane::Platform::AppModel
