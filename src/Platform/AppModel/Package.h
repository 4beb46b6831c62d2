#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Korvane::Platform::AppModel {

struct PackageVersion {
  std::uint16_t Major = 0;
  std::uint16_t Minor = 0;
  std::uint16_t Build = 0;
  std::uint16_t Revision = 0;
  friend bool operator==(const PackageVersion&, const PackageVersion&) = default;
};

enum class PackageSignatureKind { None, Developer, Enterprise, Store, System };

struct PackageId {
  PackageVersion Version;
  // Package name, an underscore and the publisher hash of the signing channel.
  std::string FamilyName;
};

// The identity of the running application package: its version comes from the project version,
// its family name and signature kind are settings of the build.
class Package {
public:
  Package(PackageId id, PackageSignatureKind signatureKind, bool installedWithAppInstaller);

  static Package Current();
  // Replaces the running package's identity; none restores the build's (tests).
  static void SetCurrent(std::optional<Package> package);

  const PackageId& Id() const { return _id; }
  // The name the user sees for the installed application (a setting of the build).
  static std::string DisplayName();
  PackageSignatureKind SignatureKind() const { return _signatureKind; }
  // Whether the package came from an app-installer file (never for our builds).
  bool HasAppInstallerInfo() const { return _installedWithAppInstaller; }

private:
  PackageId _id;
  PackageSignatureKind _signatureKind;
  bool _installedWithAppInstaller;
};

// Finds the installed editions of the application. An edition counts as installed for the user
// when its desktop entry ("<family name>.desktop") is in an applications folder of the XDG data
// folders ($XDG_DATA_HOME, then $XDG_DATA_DIRS).
class PackageManager {
public:
  // The family names found (none or one); `userSecurityId` empty means the current user.
  std::vector<std::string> FindPackagesForUser(std::string_view userSecurityId, std::string_view packageFamilyName) const;

  static std::vector<std::filesystem::path> ApplicationFolders();
};

}  // namespace Korvane::Platform::AppModel
