/*
 * Covers the four-part application version and the handler that compares the running version with
 * those stored in the settings. The handler does its work in the constructor: it reads the stored
 * first and last versions, decides whether the user is new or updated, and writes the versions
 * back. Tests therefore stamp the settings before they construct a handler.
 */
#include <gtest/gtest.h>

#include "AppLogic/Preferences/AppVersionHandler.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/SettingsValues.h"

using namespace Korvane::Preferences;

namespace {

TEST(AppVersionTest, Parsing) {
  struct Row {
    const char* text;
    std::optional<AppVersion> version;
  };
  // Empty parts between dots are skipped, so "5..3.1.0" still yields four numbers, but three or
  // five parts are refused. 4294967296 is one more than 32 unsigned bits can hold and is refused
  // rather than wrapped to 0.
  const Row rows[] = {
      {"5.3.1.0", AppVersion(5, 3, 1, 0)}, {"5..3.1.0", AppVersion(5, 3, 1, 0)}, {"5.3.1", std::nullopt},
      {"5.3.1.0.1", std::nullopt},         {"5.a.1.0", std::nullopt},           {"-5.3.1.0", std::nullopt},
      {"4294967296.0.0.0", std::nullopt},  {"", std::nullopt},                  {"   ", std::nullopt},
  };
  for (const auto& row : rows) EXPECT_EQ(AppVersion::FromString(row.text), row.version) << row.text;
  EXPECT_EQ(AppVersion(5, 3, 1, 0).ToString(), "5.3.1.0");
}

TEST(AppVersionTest, Comparison) {
  EXPECT_LT(AppVersion(5, 3, 1, 2), AppVersion(5, 3, 1, 10));
  EXPECT_GT(AppVersion(5, 3, 2, 0), AppVersion(5, 3, 1, 99));
  EXPECT_NE(AppVersion(5, 3, 1, 0), AppVersion(5, 3, 1, 1));
  EXPECT_EQ(AppVersion(5, 3, 1, 0).ShortVersion(), AppVersion(5, 3, 1, 1).ShortVersion());
}

class AppVersionHandlerTest : public ::testing::Test {
protected:
  // A null argument leaves its key untouched, which lets a test have a first version without a
  // last one.
  void Stamp(const char* first, const char* last) {
    if (first) _settings->SetItem(AppVersionHandler::kFirstOpenedVersionKey, PropertyValue(std::string(first)));
    if (last) _settings->SetItem(AppVersionHandler::kLastOpenedVersionKey, PropertyValue(std::string(last)));
  }
  std::shared_ptr<MockLocalApplicationSettings> _settings = std::make_shared<MockLocalApplicationSettings>();
};

TEST_F(AppVersionHandlerTest, FreshInstall) {
  AppVersionHandler handler(_settings, AppVersion(5, 3, 1, 0));
  EXPECT_TRUE(handler.IsNewUser());
  EXPECT_FALSE(handler.IsUpdatedUser());
  EXPECT_EQ(GetValue<std::string>(*_settings, AppVersionHandler::kFirstOpenedVersionKey), "5.3.1.0");
  EXPECT_EQ(GetValue<std::string>(*_settings, AppVersionHandler::kLastOpenedVersionKey), "5.3.1.0");
  EXPECT_FALSE(handler.HasEverBeenUpdated());
}

TEST_F(AppVersionHandlerTest, LaunchBookkeeping) {
  struct Row {
    const char* name;
    const char* last;
    AppVersion current;
    bool updated;
  };
  const Row rows[] = {
      {"revision only", "5.3.1.0", AppVersion(5, 3, 1, 7), false},
      {"new build", "5.3.1.0", AppVersion(5, 4, 0, 0), true},
      {"downgrade", "5.4.0.0", AppVersion(5, 3, 1, 0), false},
      {"last missing", nullptr, AppVersion(5, 3, 1, 0), true},
      {"last unreadable", "garbage", AppVersion(5, 3, 1, 0), true},
  };
  for (const auto& row : rows) {
    // Each row needs new settings, because the handler stores the current version as the last one
    // and the "last missing" row would otherwise find it.
    _settings = std::make_shared<MockLocalApplicationSettings>();
    Stamp("5.0.0.0", row.last);
    AppVersionHandler handler(_settings, row.current);
    EXPECT_FALSE(handler.IsNewUser()) << row.name;
    EXPECT_EQ(handler.IsUpdatedUser(), row.updated) << row.name;
    EXPECT_EQ(handler.HasEverBeenUpdated(), row.updated) << row.name;
    EXPECT_EQ(handler.LastOpenedVersion(), row.current) << row.name;
    EXPECT_EQ(handler.FirstOpenedVersion(), AppVersion(5, 0, 0, 0)) << row.name;
  }
}

TEST_F(AppVersionHandlerTest, FirstOpenedBefore) {
  Stamp("5.3.9.9", "5.3.9.9");
  AppVersionHandler early(_settings, AppVersion(5, 4, 0, 0));
  EXPECT_TRUE(early.IsFirstOpenedVersionBefore(AppVersion(5, 4, 0, 0)));
  Stamp("5.4.0.3", nullptr);
  AppVersionHandler same(_settings, AppVersion(5, 4, 0, 0));
  EXPECT_FALSE(same.IsFirstOpenedVersionBefore(AppVersion(5, 4, 0, 0)));
  same.SetFirstOpenedVersion(std::nullopt);
  EXPECT_EQ(GetValue<std::string>(*_settings, AppVersionHandler::kFirstOpenedVersionKey), "");
  EXPECT_FALSE(same.IsFirstOpenedVersionBefore(AppVersion(9, 0, 0, 0)));
}

}  // namespace
