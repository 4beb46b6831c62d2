/*
 * Answers where the running package came from and whether its counterpart is installed, from the
 * platform's package data. DetectConflictingInstallations picks the counterpart by the family name
 * of the current package and then searches for it.
 */
#include "AppLogic/Foundation/PackageInfo.h"

#include <stdexcept>
#include <string>

#include "Platform/AppModel/Package.h"

namespace Korvane::Foundation {

using Platform::AppModel::Package;
using Platform::AppModel::PackageManager;
using Platform::AppModel::PackageSignatureKind;

bool PackageInfo::IsInstalledFromStore() { return Package::Current().SignatureKind() == PackageSignatureKind::Store; }

bool PackageInfo::IsInstalledWithAppInstaller() { return Package::Current().HasAppInstallerInfo(); }

bool PackageInfo::DetectConflictingInstallations() {
  const std::string family = Package::Current().Id().FamilyName;
  const char* conflicting = nullptr;
  // A local development build has no counterpart, so no search is made.
  if (family == kLocalDevBuildPackageID) return false;
  if (family == kSideloadedReleasePackageID) conflicting = kStoreReleasePackageID;
  else if (family == kStoreReleasePackageID) conflicting = kSideloadedReleasePackageID;
  else if (family == kSideloadedBetaPackageID) conflicting = kStoreBetaPackageID;
  else if (family == kStoreBetaPackageID) conflicting = kSideloadedBetaPackageID;
  else
    throw std::runtime_error("Current package family name is unknown!");
  // One package found under that family name is enough.
  return !PackageManager().FindPackagesForUser("", conflicting).empty();
}

}  // namespace Korvane::Foundation
