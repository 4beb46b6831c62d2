/*
 * Answers questions about how the running package was installed, and whether its counterpart from
 * the other distribution channel is installed as well.
 */
#include "AppLogic/App/PackageInfo.h"

#include <string>

#include "Platform/AppModel/Package.h"
#include "Platform/AppModel/PlatformDiagnostics.h"

namespace Korvane::App {

using Platform::AppModel::Package;
using Platform::AppModel::PackageManager;
using Platform::AppModel::PackageSignatureKind;
using Platform::AppModel::PlatformDiagnostics;

bool PackageInfo::IsInstalledFromStore() { return Package::Current().SignatureKind() == PackageSignatureKind::Store; }

bool PackageInfo::IsInstalledWithAppInstaller() { return Package::Current().HasAppInstallerInfo(); }

// Release is paired only with release and beta only with beta, so a beta next to a release is no
// conflict. A local development build has no counterpart, and an unknown family name leaves a
// breadcrumb and counts as no conflict.
bool PackageInfo::DetectConflictingInstallations() {
  const std::string family = Package::Current().Id().FamilyName;
  const char* conflicting = nullptr;
  if (family == kLocalDevBuildPackageID) return false;
  if (family == kSideloadedReleasePackageID) conflicting = kStoreReleasePackageID;
  else if (family == kStoreReleasePackageID) conflicting = kSideloadedReleasePackageID;
  else if (family == kSideloadedBetaPackageID) conflicting = kStoreBetaPackageID;
  else if (family == kStoreBetaPackageID) conflicting = kSideloadedBetaPackageID;
  else {
    PlatformDiagnostics::AddBreadcrumb("app", "Current package family name is unknown! (" + family +
                                                  "); no conflicting installation assumed.");
    return false;
  }
  // Reached only with conflicting set, since the cases without a counterpart have returned above.
  return !PackageManager().FindPackagesForUser("", conflicting).empty();
}

}  // namespace Korvane::App
