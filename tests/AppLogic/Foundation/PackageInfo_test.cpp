/*
 * Checks how the running package's family name and signature kind decide store origin and
 * conflicts with other installed editions, and which feature flag states count as enabled. The
 * fixture redirects the two XDG data variables into a temporary folder, where a test "installs" a
 * package by writing a desktop entry, and RunAs sets the identity of the running one. Environment
 * and package identity are process-wide, so TearDown puts both back.
 */
#include "AppLogic/Foundation/PackageInfo.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "AppLogic/Foundation/FeatureFlags.h"
#include "Platform/AppModel/Package.h"
#include "Platform/AppModel/PlatformDiagnostics.h"
#include "TestSupport/TemporaryFolder.h"

namespace Korvane::Foundation {
namespace {

using Platform::AppModel::Package;
using Platform::AppModel::PackageId;
using Platform::AppModel::PackageSignatureKind;

class PackageInfoTest : public ::testing::Test {
protected:
  // With both the user and the system data folders redirected, packages really installed on the
  // machine cannot influence a result.
  void SetUp() override {
    _folder.emplace();
    _root = _folder->Path();
    SaveAndSet("XDG_DATA_HOME", (_root / "home").string());
    SaveAndSet("XDG_DATA_DIRS", (_root / "system").string());
    Platform::AppModel::PlatformDiagnostics::Reset();
  }
  void TearDown() override {
    Package::SetCurrent(std::nullopt);
    Platform::AppModel::PlatformDiagnostics::Reset();
    // Entries are applied oldest first and the list is not emptied, so SetUp must not run twice
    // without a TearDown between. Otherwise the later entry would hold a temporary path and win
    // over the original value.
    for (const auto& [name, value] : _saved) value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    _folder.reset();
  }

  void RunAs(const char* family, PackageSignatureKind kind = PackageSignatureKind::Developer) {
    Package::SetCurrent(Package(PackageId{{1, 2, 3, 4}, family}, kind, false));
  }
  // The family appears only in the file name; the content is the same for each package. The flag
  // chooses between the user's and the system's applications folder.
  void Install(const char* family, bool forAllUsers = false) {
    auto folder = _root / (forAllUsers ? "system" : "home") / "applications";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / (std::string(family) + ".desktop")) << "[Desktop Entry]\n";
  }

private:
  // The old value is copied before setenv, which may invalidate the pointer from getenv. An unset
  // variable is kept as nullopt, so that it is unset again later and not left as an empty string.
  void SaveAndSet(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    _saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name, value.c_str(), 1);
  }
  std::optional<Korvane::Testing::TemporaryFolder> _folder;
  std::filesystem::path _root;
  std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

TEST_F(PackageInfoTest, AnEditionConflictsOnlyWithTheSameChannelFromTheOtherSource) {
  struct Case {
    const char* name;
    const char* running;
    std::vector<const char*> installed;
    bool forAllUsers;
    bool conflict;
  };
  // A conflict needs the same channel from the other source: store release against sideloaded
  // release, or beta against beta. The local developer build conflicts with none of the four
  // editions.
  const Case cases[] = {
      {"store release beside sideloaded release", PackageInfo::kStoreReleasePackageID,
       {PackageInfo::kSideloadedReleasePackageID}, false, true},
      {"store release beside sideloaded beta only", PackageInfo::kStoreReleasePackageID,
       {PackageInfo::kSideloadedBetaPackageID, PackageInfo::kStoreBetaPackageID}, false, false},
      {"sideloaded release beside store release", PackageInfo::kSideloadedReleasePackageID,
       {PackageInfo::kStoreReleasePackageID}, false, true},
      {"sideloaded beta beside store beta for all users", PackageInfo::kSideloadedBetaPackageID,
       {PackageInfo::kStoreBetaPackageID}, true, true},
      {"store beta alone", PackageInfo::kStoreBetaPackageID, {PackageInfo::kStoreBetaPackageID}, false, false},
      {"local developer build beside everything", PackageInfo::kLocalDevBuildPackageID,
       {PackageInfo::kStoreReleasePackageID, PackageInfo::kSideloadedReleasePackageID,
        PackageInfo::kStoreBetaPackageID, PackageInfo::kSideloadedBetaPackageID},
       false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cycling the fixture by hand gives each case an empty folder. Without it the sideloaded
    // release of the first case would still be there in the second, which also runs as store
    // release but expects no conflict.
    TearDown();
    SetUp();
    RunAs(c.running);
    for (const char* family : c.installed) Install(family, c.forAllUsers);
    EXPECT_EQ(PackageInfo::DetectConflictingInstallations(), c.conflict);
  }
}

TEST_F(PackageInfoTest, AnUnknownFamilyIsAnError) {
  RunAs("Korvane.Rebuilt_0000000000000");
  Install(PackageInfo::kStoreReleasePackageID);
  // Caught by hand because the message is compared too; an exception of another type escapes and
  // fails the test.
  try {
    PackageInfo::DetectConflictingInstallations();
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Current package family name is unknown!");
  }
}

TEST_F(PackageInfoTest, StoreOriginFollowsTheSignatureKindAndTheBuildDefaultsToTheLocalDevFamily) {
  // No RunAs comes first, so this is the default package, whose version is taken from the build's
  // version macros.
  EXPECT_EQ(Package::Current().Id().FamilyName, PackageInfo::kLocalDevBuildPackageID);
  EXPECT_FALSE(PackageInfo::IsInstalledFromStore());
  EXPECT_FALSE(PackageInfo::IsInstalledWithAppInstaller());
  EXPECT_EQ(Package::Current().Id().Version.Major, KORVANE_VERSION_MAJOR);
  EXPECT_EQ(Package::Current().Id().Version.Minor, KORVANE_VERSION_MINOR);
  RunAs(PackageInfo::kStoreReleasePackageID, PackageSignatureKind::Store);
  EXPECT_TRUE(PackageInfo::IsInstalledFromStore());
}

TEST(FeatureFlagsTest, OnlyOnIsEnabled) {
  EXPECT_TRUE(FeatureFlags::IsEnabled(FeatureFlags::FlagState::On));
  EXPECT_FALSE(FeatureFlags::IsEnabled(FeatureFlags::FlagState::Off));
  EXPECT_FALSE(FeatureFlags::IsEnabled(FeatureFlags::FlagState::Dev));
  // A value outside the enumeration has to count as disabled, just like Off and Dev.
  EXPECT_FALSE(FeatureFlags::IsEnabled(static_cast<FeatureFlags::FlagState>(7)));
  EXPECT_FALSE(FeatureFlags::IsEnabled(FeatureFlags::localSyncEnv));
  EXPECT_TRUE(FeatureFlags::IsEnabled(FeatureFlags::hotkeysCTAInCommandSearch));
#if KORVANE_INTERNAL_BUILD
  EXPECT_EQ(FeatureFlags::designHistoryEarlyAccess, FeatureFlags::FlagState::Dev);
  EXPECT_FALSE(FeatureFlags::IsEnabled(FeatureFlags::designHistoryEarlyAccess));  // the admin menu can open
#else
  EXPECT_TRUE(FeatureFlags::IsEnabled(FeatureFlags::designHistoryEarlyAccess));  // the admin menu stays closed
#endif
  EXPECT_FALSE(FeatureFlags::IsEnabled(FeatureFlags::viewProjection));
}

}  // namespace
}  // namespace Korvane::Foundation
