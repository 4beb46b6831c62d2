/*
 * Checks when the settings store commits to its database: not for a value it already holds, and
 * only at the end of a batch for inserts made on the batch's own thread. The tests write through
 * the store and watch the same file through DiskView, a second, read-only connection that answers
 * whether something was committed and what a row contains. Each call of Committed moves the point
 * it compares with, so the order of these calls decides which write an expectation is about.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>
#include <thread>

#include "Platform/AppModel/SettingsStore.h"
#include "tests/Platform/AppModel/AppModelTestFixture.h"

namespace Korvane::Platform::AppModel {
namespace {

using Testing::AppModelTest;

// What another process sees of the store's file: its rows, and whether anything was committed
// since the last look.
class DiskView {
public:
  explicit DiskView(const std::filesystem::path& path) {
    sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READONLY, nullptr);
    // Takes the starting point, so commits made before the view was opened are not counted.
    _version = DataVersion();
  }
  ~DiskView() { sqlite3_close_v2(_db); }

  // Answers the stored type number, a colon and the value as an SQL literal, or nullopt when there
  // is no such row. The text 3 reads as 4:'3', the 32-bit number 2 as 1:2 and true as 0:1.
  std::optional<std::string> Row(const std::string& container, const std::string& key) {
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(_db, "SELECT type || ':' || quote(value) FROM settings WHERE container = ?1 AND key = ?2", -1,
                       &select, nullptr);
    sqlite3_bind_text(select, 1, container.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(select, 2, key.c_str(), -1, SQLITE_TRANSIENT);
    std::optional<std::string> row;
    if (sqlite3_step(select) == SQLITE_ROW) row = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    sqlite3_finalize(select);
    return row;
  }
  // Whether another connection committed since the last call.
  bool Committed() {
    const auto now = DataVersion();
    const bool changed = now != _version;
    _version = now;
    return changed;
  }

private:
  // SQLite changes this number for a connection when another one has committed, so two readings on
  // the same connection must be compared. The value itself has no meaning; -1 stands for a failed
  // query.
  std::int64_t DataVersion() {
    sqlite3_stmt* pragma = nullptr;
    sqlite3_prepare_v2(_db, "PRAGMA data_version", -1, &pragma, nullptr);
    std::int64_t version = sqlite3_step(pragma) == SQLITE_ROW ? sqlite3_column_int64(pragma, 0) : -1;
    sqlite3_finalize(pragma);
    return version;
  }

  sqlite3* _db = nullptr;
  std::int64_t _version = 0;
};

class SettingsStoreWritesTest : public AppModelTest {
protected:
  std::filesystem::path Path() { return home / "settings.db"; }
};

// A value written as the database already holds it commits nothing; anything the file would
// hold differently (another type, a time's offset, the sign of zero) is written.
TEST_F(SettingsStoreWritesTest, OnlyAChangedValueIsWritten) {
  const DateTimeOffset noon = *DateTimeOffset::Parse("2024-05-01T12:00:00+02:00");
  const DateTimeOffset sameInstantElsewhere = *DateTimeOffset::Parse("2024-05-01T10:00:00+00:00");
  struct Case {
    const char* name;
    PropertyValue first;
    PropertyValue second;
    bool written;
  };
  const Case cases[] = {
      {"same text", std::string("a"), std::string("a"), false},
      {"other text", std::string("a"), std::string("b"), true},
      {"same number", std::int32_t{1}, std::int32_t{1}, false},
      {"same number, wider type", std::int32_t{1}, std::int64_t{1}, true},
      {"zero and minus zero", 0.0, -0.0, true},
      {"same time", noon, noon, false},
      {"same instant, other offset", noon, sameInstantElsewhere, true},
      {"same composite", ApplicationDataCompositeValue{{"x", true}}, ApplicationDataCompositeValue{{"x", true}}, false},
      {"other composite", ApplicationDataCompositeValue{{"x", true}}, ApplicationDataCompositeValue{{"x", false}}, true},
  };
  SettingsStore store(Path());
  auto& container = store.Container("c");
  // Opened after the store, since a read-only connection cannot create the file.
  DiskView disk(Path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case name serves as the key, so this insert always makes a new row and must commit. The
    // check after it also moves the starting point, leaving only the second insert to be judged.
    store.Insert(container, c.name, c.first);
    ASSERT_TRUE(disk.Committed());
    store.Insert(container, c.name, c.second);
    EXPECT_EQ(disk.Committed(), c.written);
    ASSERT_TRUE(store.Lookup(container, c.name).has_value());
    // Checks the type as well as the presence: after int32 1 and then int64 1 the store must
    // answer with the wider type.
    EXPECT_EQ(store.Lookup(container, c.name)->index(), c.second.index());
  }
}

TEST_F(SettingsStoreWritesTest, ABatchWritesItsInsertsWhenItEnds) {
  auto store = std::make_shared<SettingsStore>(Path());
  auto& container = store->Container("c");
  // Puts the row on disk before the batch, so that the removal inside it has something to delete
  // there.
  store->Insert(container, "removed later", std::string("x"));
  DiskView disk(Path());
  disk.Committed();
  {
    SettingsStore::Batch batch(store);
    store->Insert(container, "a", std::string("1"));
    {
      // The end of an inner batch must not write anything: b is still missing on disk further
      // down, while the outer batch is open.
      SettingsStore::Batch inner(store);
      store->Insert(container, "b", std::int32_t{2});
    }
    store->Insert(container, "a", std::string("3"));
    // This held-back value must be dropped by the removal that follows. Otherwise the end of the
    // batch would bring the row back with y.
    store->Insert(container, "removed later", std::string("y"));
    EXPECT_TRUE(store->Remove(container, "removed later"));  // a removal is written at once
    // Uses up the commit made by the removal, so the next answer is about the other thread alone.
    disk.Committed();
    // Another thread's write is not held back.
    std::thread([&] { store->Insert(store->Container("other"), "k", true); }).join();
    EXPECT_TRUE(disk.Committed());
    EXPECT_EQ(disk.Row("other", "k"), "0:1");
    // Held back, but read at once.
    EXPECT_EQ(store->Lookup(container, "a"), PropertyValue(std::string("3")));
    EXPECT_EQ(disk.Row("c", "a"), std::nullopt);
    EXPECT_EQ(disk.Row("c", "b"), std::nullopt);
    EXPECT_FALSE(disk.Committed());
  }
  EXPECT_TRUE(disk.Committed());
  // Of the two values held back for this key, 1 and then 3, the last one is written.
  EXPECT_EQ(disk.Row("c", "a"), "4:'3'");
  EXPECT_EQ(disk.Row("c", "b"), "1:2");
  EXPECT_EQ(disk.Row("c", "removed later"), std::nullopt);

  // What the batch wrote is there for the next run.
  store.reset();
  SettingsStore reopened(Path());
  EXPECT_EQ(reopened.Lookup(reopened.Container("c"), "b"), PropertyValue(std::int32_t{2}));
  EXPECT_FALSE(reopened.HasKey(reopened.Container("c"), "removed later"));
}

TEST_F(SettingsStoreWritesTest, ABatchOnAnotherThreadHoldsNothingBackHere) {
  auto store = std::make_shared<SettingsStore>(Path());
  DiskView disk(Path());
  disk.Committed();
  // Stays open until the test ends, so the commit seen below cannot come from this batch ending.
  SettingsStore::Batch batch(store);
  // The join makes sure that the insert is done and the other thread's batch has ended before the
  // disk is looked at.
  std::thread([&] {
    SettingsStore::Batch other(store);  // does nothing while this thread holds one
    store->Insert(store->Container("c"), "k", std::string("v"));
  }).join();
  EXPECT_TRUE(disk.Committed());
  EXPECT_EQ(disk.Row("c", "k"), "4:'v'");
}

}  // namespace
}  // namespace Korvane::Platform::AppModel
