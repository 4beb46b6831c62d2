/*
 * Checks where the application keeps its local and temporary folders, which permissions they get
 * and how a failure to create them is reported. The paths come from environment variables, so a
 * case sets the variables first and then, where it needs a live ApplicationData, calls Restart()
 * so that Current() starts from the new values. The permission case that root would pass runs in a
 * child process as an ordinary user and reports back as text, where empty means success.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <optional>

#include "TestSupport/ScopedEnvironment.h"
#include "tests/Platform/AppModel/AppModelTestFixture.h"

namespace Korvane::Platform::AppModel {
namespace {

using ::Korvane::Testing::ScopedEnvironment;

// One row of variables and the two folders they must lead to. nullptr stands for a variable that
// is not set, "" for one that is set but empty.
struct FolderCase {
  const char* name;
  const char* korvaneHome;
  const char* xdgDataHome;
  const char* xdgCacheHome;
  const char* expectedLocal;
  const char* expectedTemporary;
};

TEST(ApplicationDataFolders, FollowTheOverrideThenXdgThenHome) {
  const FolderCase cases[] = {
      {"override", "/data/k", "/xdg/data", "/xdg/cache", "/data/k", "/data/k/temp"},
      {"xdg", nullptr, "/xdg/data", "/xdg/cache", "/xdg/data/korvane", "/xdg/cache/korvane"},
      {"empty override is no override", "", "/xdg/data", "/xdg/cache", "/xdg/data/korvane", "/xdg/cache/korvane"},
      {"home", nullptr, nullptr, nullptr, "/home/u/.local/share/korvane", "/home/u/.cache/korvane"},
      {"relative xdg is ignored", nullptr, "rel/data", "rel/cache", "/home/u/.local/share/korvane",
       "/home/u/.cache/korvane"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnvironment environment;
    environment.Set("HOME", "/home/u");
    environment.Set("KORVANE_HOME", c.korvaneHome);
    environment.Set("XDG_DATA_HOME", c.xdgDataHome);
    environment.Set("XDG_CACHE_HOME", c.xdgCacheHome);
    EXPECT_EQ(ApplicationData::DefaultLocalFolderPath(), std::filesystem::path(c.expectedLocal));
    EXPECT_EQ(ApplicationData::DefaultTemporaryFolderPath(), std::filesystem::path(c.expectedTemporary));
  }
}

using Testing::AppModelTest;
using Testing::RunAsOrdinaryUser;

// Uses lstat, so a link would be judged by itself and not by its target. The mask 07777 keeps the
// sticky bit that 01777 needs; a failed call gives 0, which matches none of the expected modes.
mode_t ModeOf(const std::filesystem::path& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

class ApplicationDataTest : public AppModelTest {};

TEST_F(ApplicationDataTest, FoldersAreTheUsersAlone) {
  struct Case {
    const char* name;
    mode_t existingMode;  // 0: the folder does not exist yet
    mode_t expected;
  };
  const Case cases[] = {
      {"made afresh, with its parents", 0, 0700},
      {"left open by an earlier version", 0755, 0700},
      {"a shared folder is not ours to close", 01777, 01777},
  };
  ScopedEnvironment environment;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto local = home / c.name / "nested" / "local";
    if (c.existingMode) {
      std::filesystem::create_directories(local);
      // create_directories is subject to the umask, so the exact mode is set afterwards.
      chmod(local.c_str(), c.existingMode);
    }
    environment.Set("KORVANE_HOME", local.c_str());
    Restart();
    auto data = ApplicationData::Current();
    EXPECT_EQ(data->LocalFolder(), local);
    EXPECT_EQ(ModeOf(local), c.expected);
    // The temporary folder lies below the local one here and stays private even when that one is
    // shared.
    EXPECT_EQ(ModeOf(data->TemporaryFolder()), 0700u);
    // In the other rows the test itself made the parents, so their mode says nothing about
    // ApplicationData.
    if (!c.existingMode) {
      EXPECT_EQ(ModeOf(home / c.name / "nested"), 0700u);
    }
  }
}

TEST_F(ApplicationDataTest, AFolderThatCannotBeCreatedIsAClearError) {
  { std::ofstream(home / "a file") << "x"; }
  struct Case {
    const char* name;
    std::filesystem::path local;
  };
  const Case cases[] = {
      {"a file in its place", home / "a file"},
      {"a file on the way", home / "a file" / "korvane"},
  };
  ScopedEnvironment environment;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    environment.Set("KORVANE_HOME", c.local.c_str());
    Restart();
    try {
      ApplicationData::Current()->LocalFolder();
      ADD_FAILURE() << "no error";
    } catch (const LocalFolderException& e) {
      // The message has to name the folder, so that a user can tell which path is at fault.
      EXPECT_NE(std::string(e.what()).find(c.local.string()), std::string::npos) << e.what();
    }
    // Asking again after the failure must fail in the same way, not carry on with a folder that
    // does not exist.
    EXPECT_THROW(ApplicationData::Current()->LocalSettings(), LocalFolderException);
  }

  // A folder we may not write in (a read-only mount behaves the same).
  std::filesystem::create_directories(home / "read-only");
  const auto below = home / "read-only" / "korvane";
  auto answer = RunAsOrdinaryUser(home, [&]() -> std::string {
    // Done in the child, after the handover, when this user owns the folder. 0500 lets the owner
    // list and enter it but create nothing inside.
    chmod((home / "read-only").c_str(), 0500);
    setenv("KORVANE_HOME", below.c_str(), 1);
    ApplicationData::SetCurrent(nullptr);
    try {
      ApplicationData::Current()->LocalFolder();
    } catch (const LocalFolderException& e) {
      return std::string(e.what()).find(below.string()) == std::string::npos ? std::string("unclear: ") + e.what() : "";
    }
    return "no error";
  });
  EXPECT_EQ(answer, "");
}

}  // namespace
}  // namespace Korvane::Platform::AppModel
