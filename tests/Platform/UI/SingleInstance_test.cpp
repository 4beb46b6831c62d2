#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>

#include "Platform/UI/QtTestEnvironment.h"
#include "Platform/UI/SingleInstance.h"

namespace Korvane::Platform::UI {
namespace {

constexpr const char* kChildFolderVariable = "KORVANE_SINGLE_INSTANCE_TEST_FOLDER";

// Runs only inside the second process that HandsItsAddressToTheRunningInstance starts: it plays
// a later launch and ends with the status a launch would.
TEST(SingleInstanceChild, SecondLaunch) {
  const char* folder = std::getenv(kChildFolderVariable);
  if (!folder) GTEST_SKIP() << "runs as the second process only";
  SingleInstance instance(QString::fromUtf8(folder));
  if (instance.TryBecomePrimary()) std::_Exit(3);
  std::_Exit(instance.SendToPrimary({"korvane://auth/app/42?code=a&code_challenge=b"}) ? 0 : 4);
}

TEST(SingleInstanceTest, HandsItsAddressToTheRunningInstance) {
  QTemporaryDir dir;
  SingleInstance primary(dir.path() + "/run");
  ASSERT_TRUE(primary.TryBecomePrimary());
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(primary.Folder()).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  std::vector<std::vector<std::string>> received;
  auto subscription = primary.ActivationReceived.Subscribe([&](std::vector<std::string> args) { received.push_back(args); });

  QProcess second;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kChildFolderVariable, primary.Folder());
  second.setProcessEnvironment(environment);
  second.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SingleInstanceChild.SecondLaunch"});
  ASSERT_TRUE(Tests::ProcessEventsUntil([&] { return second.state() == QProcess::NotRunning && !received.empty(); }, 20000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], std::vector<std::string>{"korvane://auth/app/42?code=a&code_challenge=b"});
}

TEST(SingleInstanceTest, OnlyOneInstanceAndAStaleSocketIsReplaced) {
  QTemporaryDir dir;
  QString folder = dir.path() + "/run";
  QDir().mkpath(folder);
  // A socket file left behind by a crashed instance (its lock died with it).
  {
    QFile leftover(folder + "/instance.sock");
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
  }

  SingleInstance first(folder);
  ASSERT_TRUE(first.TryBecomePrimary());
  SingleInstance second(folder);
  EXPECT_FALSE(second.TryBecomePrimary());
  EXPECT_TRUE(QFileInfo(first.SocketPath()).exists());

  // Without a running instance the hand-over fails rather than waiting for ever.
  QTemporaryDir empty;
  SingleInstance nobody(empty.path());
  EXPECT_FALSE(nobody.SendToPrimary({"x"}, 500));
}

}  // namespace
}  // namespace Korvane::Platform::UI
