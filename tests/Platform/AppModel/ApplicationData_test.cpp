#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "AppModelTestFixture.h"

namespace Korvane::Platform::AppModel {
namespace {

// Sets environment variables for one test and restores them afterwards.
class ScopedEnvironment {
public:
  void Set(const char* name, const char* value) {
    if (!_saved.count(name)) {
      const char* old = std::getenv(name);
      _saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : _saved) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

private:
  std::map<std::string, std::optional<std::string>> _saved;
};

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

}  // namespace
}  // namespace Korvane::Platform::AppModel
