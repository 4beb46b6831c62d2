// The application executable itself, started as a user or the desktop starts it.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <string>

#include "TestSupport/TemporaryFolder.h"


namespace Korvane::Testing {
namespace {

class ProcessTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder.emplace("korvane-process");
    root = folder->Path();
    std::filesystem::create_directories(root / "run");
    std::filesystem::permissions(root / "run", std::filesystem::perms::owner_all);
    environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KORVANE_HOME", QString::fromStdString((root / "home").string()));
    environment.insert("XDG_DATA_HOME", QString::fromStdString((root / "xdg").string()));
    environment.insert("XDG_CACHE_HOME", QString::fromStdString((root / "cache").string()));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString((root / "run").string()));
    // Without the welcome video: these tests are about processes, not playback.
    std::filesystem::create_directories(root / "assets");
    for (const auto& entry : std::filesystem::directory_iterator(KORVANE_SOURCE_ASSETS_DIR))
      if (entry.path().filename() != "Videos")
        std::filesystem::copy(entry.path(), root / "assets" / entry.path().filename(), std::filesystem::copy_options::recursive);
    environment.insert("KORVANE_ASSETS", QString::fromStdString((root / "assets").string()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.remove("KORVANE_RELAUNCH_FOR_TESTING");
  }

  void TearDown() override {
    if (auto pid = RunningInstance()) {
      ::kill(*pid, SIGTERM);
      WaitUntil([&] { return !IsAlive(*pid); });
    }
    folder.reset();
  }

  // The process that holds the instance lock, while it lives.
  std::optional<qint64> RunningInstance() const {
    std::ifstream lock(root / "run" / "korvane" / "instance.lock");
    qint64 pid = 0;
    if (!(lock >> pid) || pid <= 0 || !IsAlive(pid)) return std::nullopt;
    return pid;
  }

  static bool IsAlive(qint64 pid) {
    // A zombie has given up everything it held: count it as gone.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
  }

  static std::string EnvironmentOf(qint64 pid, const std::string& name) {
    std::ifstream environ("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    for (std::string entry; std::getline(environ, entry, '\0');)
      if (entry.rfind(name + "=", 0) == 0) return entry.substr(name.size() + 1);
    return {};
  }

  // Polls with a generous limit: these are separate processes, not timers of ours.
  static bool WaitUntil(const std::function<bool()>& done, int limitMs = 60000) {
    for (int waited = 0; waited < limitMs; waited += 50) {
      if (done()) return true;
      QThread::msleep(50);
    }
    return done();
  }

  std::unique_ptr<QProcess> Start(const QStringList& arguments, const QProcessEnvironment& env) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    process->start(KORVANE_BINARY, arguments);
    return process;
  }

  std::optional<Korvane::Testing::TemporaryFolder> folder;
  std::filesystem::path root;
  QProcessEnvironment environment;
};

TEST_F(ProcessTest, ALocalFolderThatCannotBeMadeEndsTheStartWithAMessage) {
  std::ofstream(root / "home") << "a file where the local folder should be";
  auto process = Start({}, environment);
  ASSERT_TRUE(process->waitForFinished(120000));
  EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process->exitCode(), 1);
  EXPECT_TRUE(process->readAllStandardError().contains("korvane: ")) << "message on stderr";
  EXPECT_FALSE(RunningInstance());
}

TEST_F(ProcessTest, TheLanguageRelaunchLeavesOneRunningInstanceOnTheSameFolder) {
  auto relaunching = environment;
  // The old process lingers as long as a crash-report flush may keep it.
  relaunching.insert("KORVANE_RELAUNCH_FOR_TESTING", "3000");
  auto first = Start({}, relaunching);
  ASSERT_TRUE(first->waitForStarted(60000));
  const qint64 firstPid = first->processId();
  ASSERT_TRUE(first->waitForFinished(120000)) << first->readAllStandardError().toStdString();
  EXPECT_EQ(first->exitCode(), 0) << first->readAllStandardError().toStdString();

  // The new process holds the instance, on the local folder of the old one.
  ASSERT_TRUE(WaitUntil([&] { return RunningInstance() && *RunningInstance() != firstPid; }));
  const qint64 relaunched = *RunningInstance();
  EXPECT_EQ(EnvironmentOf(relaunched, "KORVANE_HOME"), (root / "home").string());
  EXPECT_TRUE(std::filesystem::exists(root / "run" / "korvane" / "instance.sock"));

  // A later launch finds it answering and hands over; the relaunched process goes on.
  auto later = Start({}, environment);
  ASSERT_TRUE(later->waitForFinished(120000));
  EXPECT_EQ(later->exitCode(), 0) << later->readAllStandardError().toStdString();
  EXPECT_TRUE(IsAlive(relaunched));
  EXPECT_EQ(RunningInstance(), relaunched);
}

}  // namespace
}  // namespace Korvane::Testing
