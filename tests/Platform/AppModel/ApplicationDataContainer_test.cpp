/*
 * Exercises the settings containers against a real store in a temporary home: typed values,
 * removal, sharing between containers of one name, writers on several threads, and clearing. The
 * usual path is to write through a container, call Restart() so that the next use opens the
 * database again, and read back, which tells what was stored from what was merely cached. Tests
 * that hold containers let go of them before the restart, so what they read afterwards comes
 * through newly made ones.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <thread>

#include "tests/Platform/AppModel/AppModelTestFixture.h"

namespace Korvane::Platform::AppModel {
namespace {

using Testing::AppModelTest;
using namespace std::chrono_literals;

class ApplicationDataContainerTest : public AppModelTest {};

struct KindCase {
  const char* name;
  PropertyValue value;
};

// Which typed reads find a value: only the read of its own kind.
template <typename T>
bool ReadsAs(const std::optional<PropertyValue>& value) {
  // Counts as found when ValueAs yields a value; what that value is gets compared separately.
  return ValueAs<T>(value).has_value();
}

TEST_F(ApplicationDataContainerTest, EveryKindReadsBackAsItselfOnlyAlsoAfterRestart) {
  // The rows pair values that are easily confused: 1 as int32 and as int64, 2.0 as a double
  // without a fraction, false and empty text as values that are present yet look like nothing. The
  // names serve as keys too, so they must differ from one another.
  const std::vector<KindCase> cases = {
      {"boolean true", PropertyValue(true)},
      {"boolean false", PropertyValue(false)},
      {"int32 one", PropertyValue(std::int32_t{1})},
      {"int32 min", PropertyValue(std::numeric_limits<std::int32_t>::min())},
      {"int64 beyond int32", PropertyValue(std::int64_t{1} << 40)},
      {"int64 one", PropertyValue(std::int64_t{1})},
      {"double", PropertyValue(0.1)},
      {"double integral", PropertyValue(2.0)},
      {"text", PropertyValue(std::string("keepRemoved"))},
      {"text literal", PropertyValue("a literal is text, not a Boolean")},
      {"empty text", PropertyValue(std::string())},
      {"non-ASCII text", PropertyValue(std::string("Grüße 设计 ✓"))},
      {"date-time with offset",
       PropertyValue(DateTimeOffset::FromUnixMilliseconds(1715000000123, std::chrono::minutes(-150)))},
      {"date-time before 1970", PropertyValue(DateTimeOffset::FromUnixMilliseconds(-86'400'000, std::chrono::minutes(60)))},
      {"composite", PropertyValue(ApplicationDataCompositeValue{{"flag", true},
                                                                {"count", std::int32_t{7}},
                                                                {"version", std::int64_t{9}},
                                                                {"ratio", 0.5},
                                                                {"verifier", std::string("abc")},
                                                                {"when", DateTimeOffset::FromUnixMilliseconds(5)}})},
      {"empty composite", PropertyValue(ApplicationDataCompositeValue{})},
  };
  {
    // The inner scope releases this container before the reading passes begin.
    auto settings = Container("userPreferences");
    for (const auto& c : cases) settings->Insert(c.name, c.value);
  }
  // The first pass reads in the same run as the writes, the second after the database has been
  // opened again.
  for (bool restarted : {false, true}) {
    if (restarted) Restart();
    auto settings = Container("userPreferences");
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (restarted ? " after restart" : ""));
      auto read = settings->Lookup(c.name);
      // An ASSERT, because the lines below dereference the value.
      ASSERT_TRUE(read.has_value());
      EXPECT_EQ(TypeOf(*read), TypeOf(c.value));
      EXPECT_EQ(*read, c.value);
      // The offset is compared by itself, so a lost offset shows up whether or not == on
      // DateTimeOffset looks at it.
      if (auto* time = std::get_if<DateTimeOffset>(&*read)) {
        EXPECT_EQ(time->Offset, std::get<DateTimeOffset>(c.value).Offset);
      }
      // Each bool adds 0 or 1. If "int32 one" were also readable as a Boolean or an int64, the sum
      // would be 2 or 3 instead of 1.
      int kindsFound = ReadsAs<bool>(read) + ReadsAs<std::int32_t>(read) + ReadsAs<std::int64_t>(read) +
                       ReadsAs<double>(read) + ReadsAs<std::string>(read) + ReadsAs<DateTimeOffset>(read) +
                       ReadsAs<ApplicationDataCompositeValue>(read);
      EXPECT_EQ(kindsFound, 1);
    }
  }
}

TEST_F(ApplicationDataContainerTest, StoringNoneMakesTheKeyAbsentLikeANeverWrittenKey) {
  auto settings = Container("userPreferences");
  EXPECT_FALSE(settings->Lookup("never.written"));
  settings->Insert("tools.flag", PropertyValue(true));
  // Inserting nullopt is how a key is removed; it must not leave a stored "none" that HasKey would
  // still find.
  settings->Insert("tools.flag", std::nullopt);
  EXPECT_FALSE(settings->Lookup("tools.flag"));
  EXPECT_FALSE(settings->HasKey("tools.flag"));
  settings->Insert("appstate.numberOfAppStarts", PropertyValue(std::int32_t{3}));
  settings.reset();

  Restart();
  settings = Container("userPreferences");
  EXPECT_FALSE(settings->Lookup("tools.flag"));
  EXPECT_EQ(settings->Lookup("appstate.numberOfAppStarts"), PropertyValue(std::int32_t{3}));
  // One key of the two remains, so the removed one takes up no entry in the reopened store either.
  EXPECT_EQ(settings->Size(), 1u);
}

TEST_F(ApplicationDataContainerTest, ContainersOfOneNameShareValuesAndClearTouchesOnlyItsOwn) {
  auto first = Container("userPreferences");
  auto second = Container("userPreferences");
  auto user = Container("userPreferences~user-1");
  auto kernel = Container("kernelPreferences");
  auto root = ApplicationData::Current()->LocalSettings();

  // The same key goes into three differently named places with different values, so a leak between
  // them would change a value checked below.
  first->Insert("settings.theme", PropertyValue(std::string("dark")));
  EXPECT_EQ(second->Lookup("settings.theme"), PropertyValue(std::string("dark")));
  user->Insert("settings.theme", PropertyValue(std::string("light")));
  kernel->Insert("kernelPreference.ShowConstraintBadges", PropertyValue(true));
  root->Insert("settings.theme", PropertyValue(std::int32_t{1}));

  // Cleared through the second container and checked through the first: the two must not keep
  // separate copies of the values.
  second->Clear();
  EXPECT_FALSE(first->Lookup("settings.theme"));
  EXPECT_EQ(user->Lookup("settings.theme"), PropertyValue(std::string("light")));
  EXPECT_EQ(kernel->Lookup("kernelPreference.ShowConstraintBadges"), PropertyValue(true));
  EXPECT_EQ(root->Lookup("settings.theme"), PropertyValue(std::int32_t{1}));
  first.reset(), second.reset(), user.reset(), kernel.reset(), root.reset();

  Restart();
  EXPECT_FALSE(Container("userPreferences")->Lookup("settings.theme"));
  EXPECT_EQ(Container("userPreferences~user-1")->Lookup("settings.theme"), PropertyValue(std::string("light")));
}

TEST_F(ApplicationDataContainerTest, ConcurrentWritersFromSeveralThreadsLoseNothing) {
  // 6 threads with 60 keys of their own make 360 entries, and the one key "shared" brings the
  // expected size to 361.
  constexpr int kThreads = 6;
  constexpr int kWritesEach = 60;
  auto settings = Container("userPreferences");
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([settings, t] {
      for (int i = 0; i < kWritesEach; ++i) {
        // The thread number is part of the key, so no two threads write the same one; a missing
        // entry is therefore a lost write, not an overwritten one.
        settings->Insert("thread" + std::to_string(t) + "." + std::to_string(i), PropertyValue(std::int32_t{i}));
        settings->Insert("shared", PropertyValue(std::int64_t{t}));
        (void)settings->Lookup("shared");
      }
    });
  }
  for (auto& writer : writers) writer.join();
  // Read after the joins, when no writer is left. Any thread from 0 to 5 may have written last, so
  // the value is remembered here instead of predicted.
  auto lastShared = settings->Lookup("shared");
  settings.reset();

  Restart();
  settings = Container("userPreferences");
  EXPECT_EQ(settings->Size(), static_cast<std::size_t>(kThreads * kWritesEach + 1));
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kWritesEach; ++i)
      ASSERT_EQ(settings->Lookup("thread" + std::to_string(t) + "." + std::to_string(i)), PropertyValue(std::int32_t{i}));
  // The database and the cache agree on which writer came last.
  EXPECT_EQ(settings->Lookup("shared"), lastShared);
}

TEST_F(ApplicationDataContainerTest, ClearAsyncRemovesEveryContainerAndTheFoldersButKeepsTheStoreUsable) {
  auto data = ApplicationData::Current();
  auto settings = Container("userPreferences");
  auto user = Container("userPreferences~u");
  settings->Insert("tracking.id", PropertyValue(std::string("t")));
  user->Insert("sync.isEnabledVersion", PropertyValue(std::int64_t{2}));
  std::filesystem::create_directories(data->LocalFolder() / "storage" / "project");
  // The unnamed stream is closed at the end of the statement, so the file is complete on disk
  // before the clearing starts.
  std::ofstream(data->LocalFolder() / "storage" / "project" / "file") << "x";
  std::ofstream(data->TemporaryFolder() / "export.tmp") << "x";

  auto task = data->ClearAsync();
  // The test runs no dispatcher between the call and this check, so the clearing must be done when
  // ClearAsync returns.
  ASSERT_TRUE(task.IsCompleted());
  task.Result();

  // Both containers were obtained before the clearing and must show its effect without being
  // fetched again.
  EXPECT_FALSE(settings->Lookup("tracking.id"));
  EXPECT_FALSE(user->Lookup("sync.isEnabledVersion"));
  EXPECT_FALSE(std::filesystem::exists(data->LocalFolder() / "storage"));
  EXPECT_TRUE(std::filesystem::is_empty(data->TemporaryFolder()));
  // The settings database lives in the same folder as the removed "storage" tree, and it has to
  // survive as a file.
  EXPECT_TRUE(std::filesystem::exists(data->LocalFolder() / ApplicationData::kSettingsFileName));

  // Writing through the old container and finding the value after a restart proves that it still
  // reaches the store on disk.
  settings->Insert("tracking.id", PropertyValue(std::string("new")));
  settings.reset(), user.reset(), data.reset();
  Restart();
  EXPECT_EQ(Container("userPreferences")->Lookup("tracking.id"), PropertyValue(std::string("new")));
  EXPECT_FALSE(Container("userPreferences~u")->Lookup("sync.isEnabledVersion"));
}

}  // namespace
}  // namespace Korvane::Platform::AppModel
