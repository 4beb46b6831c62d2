/*
 * Puts the settings store through killed processes, damaged files, a full disk, read-only folders
 * and loose file modes, with real files and child processes. The tests prepare a database below
 * the fixture's home folder, open it through the store, then check the values it answers, the
 * reports it makes on the terminal or to the diagnostics reporter, and the copies set aside next
 * to the database. Where a test must show what reached the disk, it lets go of its container,
 * calls Restart and reads again. Code run through RunAsOrdinaryUser answers with a string, and an
 * empty one means success.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "Platform/AppModel/SettingsStore.h"
#include "tests/Platform/AppModel/AppModelTestFixture.h"

namespace Korvane::Platform::AppModel {
namespace {

using Testing::AppModelTest;
using Testing::RecordingDiagnosticsReporter;
using Testing::RunAsOrdinaryUser;

// Answers 0 when the file is missing, so a comparison with 0600 fails for a missing file as well
// as for a wrong mode. A symbolic link is judged itself, not its target.
mode_t ModeOf(const std::filesystem::path& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

class SettingsStoreRecoveryTest : public AppModelTest {
protected:
  std::filesystem::path DatabasePath() { return home / ApplicationData::kSettingsFileName; }

  // The -wal and -shm files of a copy are left out, so one database set aside counts as one copy
  // however many companions moved with it.
  std::vector<std::filesystem::path> DamagedCopies() {
    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(home)) {
      auto name = entry.path().filename().string();
      if (name.starts_with(std::string(ApplicationData::kSettingsFileName) + ".damaged-") && !name.ends_with("-wal") &&
          !name.ends_with("-shm"))
        copies.push_back(entry.path());
    }
    return copies;
  }

  static std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

// A child process writes numbered values, acknowledging each write that returned, and is killed
// without warning in the middle of its work.
TEST_F(SettingsStoreRecoveryTest, AKilledWriterLosesNoWriteThatHadReturned) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  std::random_device random;
  // Gives 20 to 149 acknowledged writes, so the kill lands at a different point from run to run.
  const int killAfter = 20 + static_cast<int>(random() % 130);
  auto path = DatabasePath();

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    // The store is opened after the fork because an SQLite connection must not be carried into a
    // child process.
    SettingsStore store(path);
    auto& values = store.Container("userPreferences");
    for (std::int32_t i = 1; i < 1'000'000; ++i) {
      store.Insert(values, "value." + std::to_string(i), PropertyValue(i));
      store.Insert(values, "last", PropertyValue(i));
      // The number is sent only after both inserts returned, so receiving 57 proves that value.57
      // and last = 57 were accepted. Four bytes go through a pipe in one piece, so the reader
      // never sees half a number.
      if (write(pipeFds[1], &i, sizeof i) != sizeof i) break;
    }
    // Leaves without running the rest of the test program, which the child inherited as a copy
    // from its parent.
    _exit(0);
  }
  // While the parent held a write end of its own, the second read loop would never reach the end
  // of the pipe and would wait forever.
  close(pipeFds[1]);
  std::int32_t acknowledged = 0;
  std::int32_t number = 0;
  while (acknowledged < killAfter && read(pipeFds[0], &number, sizeof number) == sizeof number) acknowledged = number;
  kill(child, SIGKILL);
  // Writes acknowledged after the decision to kill count too.
  while (read(pipeFds[0], &number, sizeof number) == sizeof number) acknowledged = number;
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // Tells a child that was killed from one that left its loop and exited by itself.
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_GE(acknowledged, killAfter);

  auto reporter = std::make_shared<RecordingDiagnosticsReporter>();
  PlatformDiagnostics::SetReporter(reporter);
  auto settings = Container("userPreferences");
  EXPECT_TRUE(reporter->errors.empty());
  EXPECT_TRUE(DamagedCopies().empty());
  auto last = ValueAs<std::int32_t>(settings->Lookup("last"));
  ASSERT_TRUE(last);
  // The stored number may be ahead: a child killed after storing 58 but before sending it leaves
  // acknowledged at 57 and last at 58. A smaller number would mean a lost write.
  EXPECT_GE(*last, acknowledged);
  for (std::int32_t i = 1; i <= acknowledged; ++i)
    ASSERT_EQ(settings->Lookup("value." + std::to_string(i)), PropertyValue(i)) << "write " << i;
}

// Each function gets a path where no database exists and must leave a damaged one there, with no
// store still open on it.
struct DamageCase {
  const char* name;
  void (*damage)(const std::filesystem::path& database);
};

// Writes 200 times 32 bytes, 6400 in all. The file does not start with the SQLite header text, so
// it is not recognised as a database at all.
void WriteGarbage(const std::filesystem::path& database) {
  std::ofstream out(database, std::ios::binary | std::ios::trunc);
  for (int i = 0; i < 200; ++i) out << "this is not a settings database ";
}

// The inner block closes the store before the file is changed from outside. The 300 values of 200
// characters make 60,000 bytes, enough for the file to reach well beyond the overwritten stretch.
void OverwriteInnerPages(const std::filesystem::path& database) {
  {
    SettingsStore store(database);
    auto& values = store.Container("userPreferences");
    for (int i = 0; i < 300; ++i) store.Insert(values, "key." + std::to_string(i), PropertyValue(std::string(200, 'v')));
  }
  std::fstream file(database, std::ios::binary | std::ios::in | std::ios::out);
  // Bytes 4196 to 16483 are overwritten. The 100-byte file header before them stays valid, so the
  // file still looks like a database and the damage shows only when the pages behind it are read.
  file.seekp(4096 + 100);
  std::string garbage(3 * 4096, '\xA5');
  file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

void CutShort(const std::filesystem::path& database) {
  {
    SettingsStore store(database);
    auto& values = store.Container("userPreferences");
    for (int i = 0; i < 300; ++i) store.Insert(values, "key." + std::to_string(i), PropertyValue(std::string(200, 'v')));
  }
  // The header and the first pages survive, but pages they refer to are gone.
  std::filesystem::resize_file(database, std::filesystem::file_size(database) / 2);
}

TEST_F(SettingsStoreRecoveryTest, ADamagedDatabaseIsKeptAsideAndAFreshOneIsUsed) {
  const DamageCase cases[] = {
      {"not a database", WriteGarbage}, {"damaged pages", OverwriteInnerPages}, {"cut short", CutShort}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    PlatformDiagnostics::Reset();
    // Copies from the case before would upset the count of exactly one below.
    for (const auto& copy : DamagedCopies()) std::filesystem::remove(copy);
    std::filesystem::remove(DatabasePath());
    c.damage(DatabasePath());
    // Must be read before the store opens the file, since opening moves it aside. The copy is
    // later compared with these bytes to show that nothing in it was altered.
    const std::string damagedBytes = ReadFile(DatabasePath());

    ::testing::internal::CaptureStderr();
    auto settings = Container("userPreferences");
    const std::string terminal = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(terminal.find("damaged"), std::string::npos) << "a reset is never silent";
    // Two of the three damage functions stored key.1, so its absence shows that the fresh database
    // is in use.
    EXPECT_FALSE(settings->Lookup("key.1"));
    settings->Insert("tracking.id", PropertyValue(std::string("fresh")));

    auto copies = DamagedCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFile(copies[0]), damagedBytes);
    // The report waits for the crash reporter, which starts later than the settings store.
    auto reporter = std::make_shared<RecordingDiagnosticsReporter>();
    PlatformDiagnostics::SetReporter(reporter);
    ASSERT_EQ(reporter->errors.size(), 1u);
    EXPECT_NE(reporter->errors[0].find("damaged"), std::string::npos);

    settings.reset();
    Restart();
    EXPECT_EQ(Container("userPreferences")->Lookup("tracking.id"), PropertyValue(std::string("fresh")));
    // Still the one report from before: opening the fresh database again raised no second one.
    EXPECT_EQ(reporter->errors.size(), 1u);
  }
}

// Values written and cleared again leave their pages on the free list, which reading the settings
// never touches; then the list's first page is overwritten. Answers false when there is no list.
bool DamageTheFreeList(const std::filesystem::path& database) {
  {
    SettingsStore store(database);
    auto& values = store.Container("userPreferences");
    for (int i = 0; i < 300; ++i) store.Insert(values, "key." + std::to_string(i), PropertyValue(std::string(200, 'v')));
    store.Clear(values);
    // This row lives outside the free list, so it stays readable once the list is damaged.
    store.Insert(values, "kept", PropertyValue(std::string("before")));
  }
  std::fstream file(database, std::ios::binary | std::ios::in | std::ios::out);
  unsigned char header[100] = {};
  file.read(reinterpret_cast<char*>(header), sizeof header);
  // The SQLite header keeps its numbers with the high byte first: the page size in bytes 16 and
  // 17, the first page of the free list in bytes 32 to 35. Bytes 0x10 and 0x00 give 16 << 8 | 0 =
  // 4096.
  const std::uint32_t pageSize = header[16] << 8 | header[17];
  const std::uint32_t trunk = std::uint32_t{header[32]} << 24 | header[33] << 16 | header[34] << 8 | header[35];
  // A list page of 0 means that there is no free list, and page 1 holds the header itself. A file
  // that could not be opened or read leaves zeros in the buffer and ends here too.
  if (pageSize < 512 || trunk < 2) return false;
  const std::string garbage(pageSize, '\xFF');
  // Pages count from 1, so page 5 of 4096 bytes starts at offset 16384.
  file.seekp(static_cast<std::streamoff>(trunk - 1) * pageSize);
  file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  return file.good();
}

// A process that writes one value and is killed: its -wal file stays, as after a crash.
void WriteAndDieHard(const std::filesystem::path& database, const std::string& key, const std::string& value) {
  pid_t child = fork();
  if (child == 0) {
    SettingsStore store(database);
    store.Insert(store.Container("userPreferences"), key, PropertyValue(value));
    // Raised while the store is still in scope: its destructor would close the database and undo
    // the unclean exit.
    raise(SIGKILL);
    _exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
}

// The full check runs when the last run did not close the database; after a clean exit the
// reading of every row stands in for it, and damage elsewhere shows at the write that meets it.
TEST_F(SettingsStoreRecoveryTest, DamageOnlyTheFullCheckSeesIsFoundAfterAnUncleanExitAndAtTheWriteAfterACleanOne) {
  {
    SCOPED_TRACE("after an unclean exit");
    ASSERT_TRUE(DamageTheFreeList(DatabasePath()));
    WriteAndDieHard(DatabasePath(), "kept", "after");
    auto walFile = DatabasePath();
    walFile += "-wal";
    // Without this file the open below would not count as following an unclean exit.
    ASSERT_TRUE(std::filesystem::exists(walFile));
    ::testing::internal::CaptureStderr();
    auto settings = Container("userPreferences");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("damaged"), std::string::npos);
    // Neither the old value nor the one from the killed process is carried over: a database found
    // damaged on opening is replaced by an empty one.
    EXPECT_FALSE(settings->Lookup("kept"));
    EXPECT_EQ(DamagedCopies().size(), 1u);
  }
  Restart();
  // Takes away the database, its companions and the damaged copy, so the second half starts from
  // an empty folder.
  for (const auto& entry : std::filesystem::directory_iterator(home)) std::filesystem::remove_all(entry.path());
  {
    SCOPED_TRACE("after a clean exit");
    ASSERT_TRUE(DamageTheFreeList(DatabasePath()));
    ::testing::internal::CaptureStderr();
    auto settings = Container("userPreferences");
    // Silence here shows that reading the rows did not meet the damage, which is still in the
    // file.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(settings->Lookup("kept"), PropertyValue(std::string("before")));
    EXPECT_TRUE(DamagedCopies().empty());
    // These need pages from the damaged list.
    ::testing::internal::CaptureStderr();
    // These 60,000 bytes of values do not fit in the pages in use, so SQLite has to turn to the
    // free list.
    for (int i = 0; i < 300; ++i) settings->Insert("new." + std::to_string(i), PropertyValue(std::string(200, 'n')));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("damaged"), std::string::npos);
    EXPECT_EQ(DamagedCopies().size(), 1u);
    settings.reset();
    Restart();
    auto again = Container("userPreferences");
    // Unlike damage found on opening, damage met while running loses nothing: the row read earlier
    // and all 300 new values, including the one whose write failed, are found in the database of
    // the next run.
    EXPECT_EQ(again->Lookup("kept"), PropertyValue(std::string("before")));
    for (int i = 0; i < 300; ++i)
      ASSERT_EQ(again->Lookup("new." + std::to_string(i)), PropertyValue(std::string(200, 'n'))) << i;
  }
}

TEST_F(SettingsStoreRecoveryTest, AnUnusableDatabaseLocationFallsBackToSettingsForThisRunAndMovesNothing) {
  std::filesystem::create_directories(DatabasePath());  // a folder where the file belongs
  auto reporter = std::make_shared<RecordingDiagnosticsReporter>();
  PlatformDiagnostics::SetReporter(reporter);

  auto settings = Container("userPreferences");
  settings->Insert("appstate.numberOfAppStarts", PropertyValue(std::int32_t{1}));
  EXPECT_EQ(settings->Lookup("appstate.numberOfAppStarts"), PropertyValue(std::int32_t{1}));
  EXPECT_EQ(reporter->errors.size(), 1u);
  // A location that cannot be opened is not treated as damage, so the folder keeps its name and no
  // copy appears.
  EXPECT_TRUE(std::filesystem::is_directory(DatabasePath()));
  EXPECT_TRUE(DamagedCopies().empty());
}

TEST_F(SettingsStoreRecoveryTest, TheDatabaseAndItsCompanionFilesAreTheUsersAlone) {
  // With this mask a file created in the usual way gets 0666 & ~022 = 0644, so a mode of 0600 can
  // only come from the store. The mask belongs to the whole process and is put back at the end.
  const mode_t umaskBefore = umask(022);
  {
    auto settings = Container("userPreferences");
    settings->Insert("user.email", PropertyValue(std::string("someone@example.com")));
    for (const char* suffix : {"", "-wal", "-shm"}) {
      auto file = DatabasePath();
      file += suffix;
      EXPECT_EQ(ModeOf(file), 0600u) << file;
    }
  }
  // Closed, the log files stay for the next open, emptied and still the user's alone.
  Restart();
  for (const char* suffix : {"-wal", "-shm"}) {
    auto file = DatabasePath();
    file += suffix;
    EXPECT_EQ(ModeOf(file), 0600u) << file;
  }
  auto log = DatabasePath();
  log += "-wal";
  // An empty log means that its content has been moved into the main file.
  EXPECT_EQ(std::filesystem::file_size(log), 0u);
  // A database an earlier version left readable by all.
  chmod(DatabasePath().c_str(), 0644);
  EXPECT_EQ(Container("userPreferences")->Lookup("user.email"), PropertyValue(std::string("someone@example.com")));
  EXPECT_EQ(ModeOf(DatabasePath()), 0600u);
  umask(umaskBefore);
}

// The disk fills up while the application runs: the file-size limit makes every write past it fail
// as a full disk does.
TEST_F(SettingsStoreRecoveryTest, AWriteTheDiskRefusesIsReportedAndTheValueLastsForThisRun) {
  auto path = DatabasePath();
  auto answer = RunAsOrdinaryUser(home, [&]() -> std::string {
    auto reporter = std::make_shared<RecordingDiagnosticsReporter>();
    PlatformDiagnostics::SetReporter(reporter);
    SettingsStore store(path);
    auto& values = store.Container("userPreferences");
    store.Insert(values, "before", PropertyValue(std::string("on disk")));
    // Passing the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error that the store can handle.
    signal(SIGXFSZ, SIG_IGN);
    // The limit is 65,536 bytes for a single file. The 100 values of 4096 bytes come to 409,600,
    // so it is reached partway through the loop.
    rlimit limit{64 * 1024, 64 * 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return "no file-size limit";
    const std::string big(4096, 'v');
    for (int i = 0; i < 100; ++i) store.Insert(values, "value." + std::to_string(i), PropertyValue(big));
    store.Remove(values, "before");
    for (int i = 0; i < 100; ++i)
      if (store.Lookup(values, "value." + std::to_string(i)) != PropertyValue(big)) return "a value was lost";
    if (store.HasKey(values, "before")) return "a removal was lost";
    if (store.IsPersistent()) return "still claims to write to disk";
    // Many writes follow the first refused one, yet only one report may be made.
    if (reporter->errors.size() != 1) return "reported " + std::to_string(reporter->errors.size()) + " times";
    if (reporter->errors[0].find("this run") == std::string::npos) return "unclear report: " + reporter->errors[0];
    return "";
  });
  EXPECT_EQ(answer, "");

  // What was written before the disk filled up is still there, and nothing was taken for damage.
  SettingsStore again(path);
  EXPECT_TRUE(again.IsPersistent());
  // The removal came after the store had stopped writing to disk, so it held for that run only and
  // the row is back.
  EXPECT_EQ(again.Lookup(again.Container("userPreferences"), "before"), PropertyValue(std::string("on disk")));
  EXPECT_TRUE(DamagedCopies().empty());
}

TEST_F(SettingsStoreRecoveryTest, AReadOnlyFolderIsReadAndChangesLastForThisRun) {
  struct Case {
    const char* name;
    bool uncleanExit;  // the -wal and -shm files of a process that did not close the database
  };
  const Case cases[] = {{"after a clean exit", false}, {"with the leftovers of an unclean exit", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto folder = home / c.name;
    const auto path = folder / ApplicationData::kSettingsFileName;
    std::filesystem::create_directories(folder);
    {
      SettingsStore store(path);
      store.Insert(store.Container("userPreferences"), "user.id", PropertyValue(std::string("42")));
    }
    sqlite3* holder = nullptr;
    if (c.uncleanExit) {
      // A second connection writes the last value and stays open: its -wal holds that write.
      ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
      // Keeps SQLite from moving the update out of the -wal file into the main file by itself.
      sqlite3_exec(holder, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
      ASSERT_EQ(sqlite3_exec(holder, "UPDATE settings SET value = '43' WHERE key = 'user.id'", nullptr, nullptr, nullptr),
                SQLITE_OK);
      // The files are copied while the connection is open, because closing the last connection
      // would empty the log into the main file and delete it. The copy then takes the place of the
      // folder.
      const auto copy = home / (std::string(c.name) + " copy");
      std::filesystem::create_directories(copy);
      for (const char* suffix : {"", "-wal", "-shm"}) {
        auto from = path;
        from += suffix;
        auto to = copy / ApplicationData::kSettingsFileName;
        to += suffix;
        std::filesystem::copy_file(from, to);
      }
      sqlite3_close(holder);
      std::filesystem::remove_all(folder);
      std::filesystem::rename(copy, folder);
    }
    // In the unclean case 43 exists only in the -wal file, so an answer of 42 would mean that the
    // log was not read.
    const std::string expected = c.uncleanExit ? "43" : "42";
    auto answer = RunAsOrdinaryUser(home, [&]() -> std::string {
      // Mode 0400 forbids writing the files and 0500 forbids creating new ones beside them. The
      // root user is not bound by these modes, hence the ordinary user.
      for (const auto& entry : std::filesystem::directory_iterator(folder)) chmod(entry.path().c_str(), 0400);
      chmod(folder.c_str(), 0500);
      ::testing::internal::CaptureStderr();
      SettingsStore store(path);
      const std::string terminal = ::testing::internal::GetCapturedStderr();
      auto& values = store.Container("userPreferences");
      if (store.Lookup(values, "user.id") != PropertyValue(expected)) return "the stored user was not read";
      if (!store.IsReadOnly() || store.IsPersistent()) return "not open read-only";
      if (terminal.find("cannot be written") == std::string::npos) return "does not say so: " + terminal;
      store.Insert(values, "user.id", PropertyValue(std::string("44")));
      if (store.Lookup(values, "user.id") != PropertyValue(std::string("44"))) return "a change was lost";
      return "";
    });
    EXPECT_EQ(answer, "");
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    SettingsStore after(path);
    // The 44 stored during the read-only run must not have reached the file.
    EXPECT_EQ(after.Lookup(after.Container("userPreferences"), "user.id"), PropertyValue(expected));
  }
}

}  // namespace
}  // namespace Korvane::Platform::AppModel
