#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "AppModelTestFixture.h"
#include "Platform/AppModel/SettingsStore.h"

namespace Korvane::Platform::AppModel {
namespace {

using Testing::AppModelTest;
using Testing::RecordingDiagnosticsReporter;

class SettingsStoreRecoveryTest : public AppModelTest {
protected:
  std::filesystem::path DatabasePath() { return home / ApplicationData::kSettingsFileName; }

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
  const int killAfter = 20 + static_cast<int>(random() % 130);
  auto path = DatabasePath();

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    SettingsStore store(path);
    auto& values = store.Container("userPreferences");
    for (std::int32_t i = 1; i < 1'000'000; ++i) {
      store.Insert(values, "value." + std::to_string(i), PropertyValue(i));
      store.Insert(values, "last", PropertyValue(i));
      if (write(pipeFds[1], &i, sizeof i) != sizeof i) break;
    }
    _exit(0);
  }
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
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_GE(acknowledged, killAfter);

  auto reporter = std::make_shared<RecordingDiagnosticsReporter>();
  PlatformDiagnostics::SetReporter(reporter);
  auto settings = Container("userPreferences");
  EXPECT_TRUE(reporter->errors.empty());
  EXPECT_TRUE(DamagedCopies().empty());
  auto last = ValueAs<std::int32_t>(settings->Lookup("last"));
  ASSERT_TRUE(last);
  EXPECT_GE(*last, acknowledged);
  for (std::int32_t i = 1; i <= acknowledged; ++i)
    ASSERT_EQ(settings->Lookup("value." + std::to_string(i)), PropertyValue(i)) << "write " << i;
}

struct DamageCase {
  const char* name;
  void (*damage)(const std::filesystem::path& database);
};

void WriteGarbage(const std::filesystem::path& database) {
  std::ofstream out(database, std::ios::binary | std::ios::trunc);
  for (int i = 0; i < 200; ++i) out << "this is not a settings database ";
}

void OverwriteInnerPages(const std::filesystem::path& database) {
  {
    SettingsStore store(database);
    auto& values = store.Container("userPreferences");
    for (int i = 0; i < 300; ++i) store.Insert(values, "key." + std::to_string(i), PropertyValue(std::string(200, 'v')));
  }
  std::fstream file(database, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(4096 + 100);
  std::string garbage(3 * 4096, '\xA5');
  file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

TEST_F(SettingsStoreRecoveryTest, ADamagedDatabaseIsKeptAsideAndAFreshOneIsUsed) {
  const DamageCase cases[] = {{"not a database", WriteGarbage}, {"damaged pages", OverwriteInnerPages}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    PlatformDiagnostics::Reset();
    for (const auto& copy : DamagedCopies()) std::filesystem::remove(copy);
    std::filesystem::remove(DatabasePath());
    c.damage(DatabasePath());
    const std::string damagedBytes = ReadFile(DatabasePath());

    auto settings = Container("userPreferences");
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
    EXPECT_EQ(reporter->errors.size(), 1u);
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
  EXPECT_TRUE(std::filesystem::is_directory(DatabasePath()));
  EXPECT_TRUE(DamagedCopies().empty());
}

}  // namespace
}  // namespace Korvane::Platform::AppModel
