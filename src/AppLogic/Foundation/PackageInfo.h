#pragma once

namespace Korvane::Foundation {

// Facts about the installed package and the other editions of the application.
class PackageInfo {
public:
  static constexpr const char* kLocalDevBuildPackageID = "Korvane.KorvaneBeta_r7wq2n8cxh4ta";
  static constexpr const char* kSideloadedReleasePackageID = "Korvane.Korvane_m3tz9b6yfe1kq";
  static constexpr const char* kStoreReleasePackageID = "Korvane.Korvane_h8vn4x2pcd7ws";
  static constexpr const char* kSideloadedBetaPackageID = "Korvane.KorvaneBeta_m3tz9b6yfe1kq";
  static constexpr const char* kStoreBetaPackageID = "Korvane.KorvaneBeta_h8vn4x2pcd7ws";

  static bool IsInstalledFromStore();
  static bool IsInstalledWithAppInstaller();
  // Whether the edition that must not run beside this one (the same channel from the other
  // source: store with sideloaded, release with release, beta with beta) is installed too.
  // A family name of none of the editions (a rebuilt or re-signed package) conflicts with
  // nothing; it leaves a breadcrumb.
  static bool DetectConflictingInstallations();
};

}  // namespace Korvane::Foundation
