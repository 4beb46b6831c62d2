/*
 * Checks that one process per folder becomes the primary and that later launches hand it their
 * arguments over a local socket. The hand-over tests start this same test program again as a real
 * second process, steer it through environment variables and read the outcome from its exit
 * status. Other tests plant leftovers, foreign folders or a foreign listener where the instance
 * wants its own files, and check what it takes over, what it leaves alone and whether it still
 * starts. The cases that need a second user run only as root.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

#include "TestSupport/ScopedEnvironment.h"
#include "Platform.UI/SingleInstance.h"
#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::Platform::UI {
namespace {

constexpr const char* kChildFolderVariable = "KORVANE_SINGLE_INSTANCE_TEST_FOLDER";
constexpr const char* kChildArgumentsVariable = "KORVANE_SINGLE_INSTANCE_TEST_ARGUMENTS";
// Must differ from the HandOver values that the tests expect, or a child that took the primary
// role would pass for a successful hand-over.
constexpr int kChildBecamePrimary = 9;

// The arguments a second launch hands over, by name.
std::vector<std::string> LaunchArguments(const std::string& name) {
  // Both processes call this with the same name, the child to send the list and the parent to
  // compare it. Only the name travels through the environment, so the raw bytes below need not
  // survive there.
  if (name == "address") return {"korvane://auth/app/42?code=a&code_challenge=b"};
  // Paths are bytes: Latin-1 names on a disk are not UTF-8.
  if (name == "not utf-8") return {"/home/u/caf\xe9.step", std::string("a\x80\xff", 3), ""};
  // Each path has 221 bytes plus one to four digits, about 899,000 bytes for all 4000. That is
  // more than a socket usually takes in one write, so the message has to arrive in pieces.
  if (name == "thousands of files") {
    std::vector<std::string> files;
    for (int i = 0; i < 4000; ++i) files.push_back("/home/u/designs/" + std::string(200, 'd') + std::to_string(i) + ".step");
    return files;
  }
  // The argument alone is as long as the limit for a message, which leaves no room for anything
  // around it.
  if (name == "over the limit") return {std::string(static_cast<std::size_t>(SingleInstance::MaxMessageBytes()), 'x')};
  return {};
}

// Runs only inside the second process that the hand-over tests start: it plays a later launch
// and ends with the hand-over's outcome as its status.
TEST(SingleInstanceChild, SecondLaunch) {
  const char* folder = std::getenv(kChildFolderVariable);
  if (!folder) GTEST_SKIP() << "runs as the second process only";
  SingleInstance instance(QString::fromUtf8(folder));
  // _Exit ends the process here, so the test framework cannot replace the status with its own.
  if (instance.TryBecomePrimary()) std::_Exit(kChildBecamePrimary);
  std::_Exit(static_cast<int>(instance.SendToPrimary(LaunchArguments(std::getenv(kChildArgumentsVariable)))));
}

// Runs a second launch to its end and returns the outcome it reported. Events are pumped
// meanwhile, because the primary lives in this process and a blocking wait would stop its event
// loop.
SingleInstance::HandOver LaunchSecond(const SingleInstance& primary, const std::string& arguments,
                                      const std::vector<std::vector<std::string>>& received) {
  QProcess second;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kChildFolderVariable, primary.Folder());
  environment.insert(kChildArgumentsVariable, QString::fromStdString(arguments));
  second.setProcessEnvironment(environment);
  second.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SingleInstanceChild.SecondLaunch"});
  // Counted before pumping, since the activation may arrive while the child is still running.
  const auto before = received.size();
  EXPECT_TRUE(Testing::ProcessEventsUntil([&] { return second.state() == QProcess::NotRunning; }, 30000));
  // A delivered hand-over is raised before the answer goes out; give the event loop its turn.
  Testing::ProcessEventsUntil([&] { return received.size() > before; }, second.exitCode() == 0 ? 5000 : 0);
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  // The status is only meaningful after a normal exit, which the line above checks.
  return static_cast<SingleInstance::HandOver>(second.exitCode());
}

TEST(SingleInstanceTest, HandsItsArgumentsToTheRunningInstanceByteForByte) {
  QTemporaryDir dir;
  SingleInstance primary(dir.path() + "/run");
  ASSERT_TRUE(primary.TryBecomePrimary());
  ASSERT_TRUE(primary.IsCoordinated());
  struct stat info {};
  // The folder did not exist before, so these are the permissions the primary gave it: the owner's
  // alone.
  ASSERT_EQ(::stat(QFile::encodeName(primary.Folder()).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  std::vector<std::vector<std::string>> received;
  auto subscription = primary.ActivationReceived.Subscribe([&](std::vector<std::string> args) { received.push_back(args); });

  for (const char* name : {"address", "not utf-8", "thousands of files"}) {
    SCOPED_TRACE(name);
    // Emptied for each launch, so the single entry expected below belongs to this one.
    received.clear();
    EXPECT_EQ(LaunchSecond(primary, name, received), SingleInstance::HandOver::Delivered);
    ASSERT_EQ(received.size(), 1u);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing thousands of paths or bytes that
    // are not text.
    EXPECT_TRUE(received[0] == LaunchArguments(name));
  }
}

TEST(SingleInstanceTest, AHandOverOverTheLimitIsRefusedAndTheInstanceKeepsServing) {
  QTemporaryDir dir;
  SingleInstance primary(dir.path() + "/run");
  ASSERT_TRUE(primary.TryBecomePrimary());
  std::vector<std::vector<std::string>> received;
  auto subscription = primary.ActivationReceived.Subscribe([&](std::vector<std::string> args) { received.push_back(args); });

  EXPECT_EQ(LaunchSecond(primary, "over the limit", received), SingleInstance::HandOver::Refused);
  EXPECT_TRUE(received.empty());
  EXPECT_NE(SingleInstance::Describe(SingleInstance::HandOver::Refused).find("refused"), std::string::npos);
  EXPECT_EQ(LaunchSecond(primary, "address", received), SingleInstance::HandOver::Delivered);
  // The one entry comes from the second launch; the refused message raised nothing, not even a
  // shortened list.
  EXPECT_EQ(received.size(), 1u);
}

// ASSERT_TRUE needs a void function. A failure here returns from this helper only, and the calling
// test goes on with the failure recorded.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

TEST(SingleInstanceTest, WhatACrashOrAnIntruderLeftBehindDoesNotLockTheUserOut) {
  struct Case {
    const char* name;
    void (*leave)(const QString& folder, const QString& outside);
  };
  // Each entry puts something unusable where the lock or the socket belongs. Process 999999999
  // lies above the highest id Linux gives out, so the owner of that lock cannot be running.
  const Case cases[] = {
      {"empty lock file", [](const QString& f, const QString&) { WriteFile(f + "/instance.lock", ""); }},
      {"garbled lock file", [](const QString& f, const QString&) { WriteFile(f + "/instance.lock", "\xff\xfe-12\n\n\x01"); }},
      {"lock of a process that is gone",
       [](const QString& f, const QString&) { WriteFile(f + "/instance.lock", "999999999\nkorvane\nhost\n"); }},
      {"folder at the lock path", [](const QString& f, const QString&) { QDir().mkpath(f + "/instance.lock/inner"); }},
      {"file at the socket path", [](const QString& f, const QString&) { WriteFile(f + "/instance.sock", "x"); }},
      {"folder at the socket path",
       [](const QString& f, const QString&) {
         QDir().mkpath(f + "/instance.sock");
         // The folder is not empty, so a plain rmdir could not clear it.
         WriteFile(f + "/instance.sock/file", "x");
       }},
      {"link at the socket path",
       [](const QString& f, const QString& outside) { QFile::link(outside, f + "/instance.sock"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString folder = dir.path() + "/run";
    const QString outside = dir.path() + "/outside";
    QDir().mkpath(folder);
    // The link case points at this file: clearing the socket path has to remove the link and not
    // what it leads to.
    WriteFile(outside, "keep me");
    c.leave(folder, outside);

    SingleInstance first(folder);
    ASSERT_TRUE(first.TryBecomePrimary());
    EXPECT_TRUE(first.IsCoordinated());
    // The lock is live now: another instance, whatever the file says, is not the primary.
    SingleInstance second(folder);
    EXPECT_FALSE(second.TryBecomePrimary());
    EXPECT_TRUE(QFileInfo(outside).exists());
    // Released, the next one takes over at once.
    first.Release();
    // Both objects live in one process, so this also shows that Release gives up the lock without
    // waiting for the destructor.
    EXPECT_TRUE(second.TryBecomePrimary());
  }

  // Without a running instance the hand-over fails rather than waiting for ever.
  QTemporaryDir empty;
  SingleInstance nobody(empty.path());
  EXPECT_EQ(nobody.SendToPrimary({"x"}, 500), SingleInstance::HandOver::NoAnswer);
}

using ::Korvane::Testing::ScopedEnvironment;

// Stands for a user other than root. chown and setuid take the bare number, whether or not an
// account has it.
constexpr uid_t kNobody = 65534;

TEST(SingleInstanceTest, TheTemporaryFolderFallbackIsUsedOnlyWhenItIsPrivateAndOurs) {
  struct Case {
    const char* name;
    // Handing a folder to another user takes root; without it the case is passed over and the
    // others still run.
    bool needsRoot;
    void (*prepare)(const QString& fallback, const QString& elsewhere);
    // Whether the instance is expected to accept the fallback folder and coordinate through it.
    bool used;
  };
  // The umask can narrow the mode given to mkdir but not the one given to chmod, so the open
  // folder gets its 0777 in a second step.
  const Case cases[] = {
      {"made afresh", false, [](const QString&, const QString&) {}, true},
      {"ours and private", false, [](const QString& f, const QString&) { ::mkdir(QFile::encodeName(f), 0700); }, true},
      {"ours but open to all",
       false,
       [](const QString& f, const QString&) {
         ::mkdir(QFile::encodeName(f), 0700);
         ::chmod(QFile::encodeName(f), 0777);
       },
       false},
      {"a link to a private folder", false, [](const QString& f, const QString& e) { QFile::link(e, f); }, false},
      {"made first by another user",
       true,
       [](const QString& f, const QString&) {
         ::mkdir(QFile::encodeName(f), 0700);
         ASSERT_EQ(::chown(QFile::encodeName(f), kNobody, kNobody), 0);
       },
       false},
  };
  // The user's name is needed below to build the name of the folder that Qt would make.
  const passwd* user = ::getpwuid(::geteuid());
  ASSERT_NE(user, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && ::geteuid() != 0) continue;
    QTemporaryDir temporary;
    ScopedEnvironment environment;
    environment.Set("TMPDIR", QFile::encodeName(temporary.path()).constData());
    environment.Set("XDG_RUNTIME_DIR", nullptr);
    // Qt's own fallback is taken: the runtime folder cannot be had.
    QFile blocker(temporary.path() + "/runtime-" + QString::fromLocal8Bit(user->pw_name));
    // A plain file under that name keeps Qt from creating its folder there.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString fallback = temporary.path() + "/korvane-" + QString::number(::geteuid());
    const QString elsewhere = temporary.path() + "/elsewhere";
    ::mkdir(QFile::encodeName(elsewhere), 0700);
    c.prepare(fallback, elsewhere);
    // lstat looks at a link itself and not at its target. In the fresh case nothing exists yet and
    // this stays zeroed, but it is read only for refused folders, which do exist.
    struct stat before {};
    ::lstat(QFile::encodeName(fallback), &before);

    SingleInstance instance;
    // Holds in the refused cases too: without a usable folder the instance still starts, only
    // uncoordinated and with an empty Folder().
    ASSERT_TRUE(instance.TryBecomePrimary());
    EXPECT_EQ(instance.IsCoordinated(), c.used);
    if (c.used) {
      EXPECT_EQ(instance.Folder(), fallback + "/korvane");
      struct stat info {};
      ASSERT_EQ(::lstat(QFile::encodeName(fallback), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0700u);
    } else {
      EXPECT_TRUE(instance.Folder().isEmpty());
      struct stat after {};
      ::lstat(QFile::encodeName(fallback), &after);
      // st_mode holds the file type as well as the permissions, so a link swapped for a folder
      // would show up here too.
      EXPECT_EQ(after.st_mode, before.st_mode) << "a folder that is not ours to trust is left as it was";
      // Nothing may have been created through the link either.
      EXPECT_FALSE(QFileInfo::exists(elsewhere + "/korvane"));
    }
  }
}

// Listens on `path` as another user and reports how many bytes a client sent it.
class ForeignListener {
public:
  // Two pipes join parent and child: ready carries one byte once the socket listens, _report the
  // byte count at the end. The constructor blocks on ready, so a launch cannot come before the
  // socket exists. If the child exits early, its end of the pipe closes, the read returns 0 and
  // Listening() stays false.
  explicit ForeignListener(const QString& path) {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(_report) != 0) return;
    const QByteArray socketPath = QFile::encodeName(path);
    _child = ::fork();
    if (_child == 0) {
      ::close(ready[0]);
      ::close(_report[0]);
      // The group goes first: after setuid the process no longer has the right to change it.
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
      int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      // The address starts zeroed and its last byte is left out of the copy, so the path stays
      // terminated.
      std::strncpy(address.sun_path, socketPath.constData(), sizeof address.sun_path - 1);
      if (::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(server, 1) != 0 ||
          ::chmod(socketPath.constData(), 0777) != 0)
        ::_exit(3);
      char one = 1;
      (void)!::write(ready[1], &one, 1);
      pollfd waiting{server, POLLIN, 0};
      int received = 0;
      // Without a client in ten seconds the child gives up and reports 0 bytes.
      if (::poll(&waiting, 1, 10000) == 1) {
        int client = ::accept(server, nullptr, nullptr);
        char buffer[4096];
        pollfd reading{client, POLLIN, 0};
        // Reading ends when the client closes, on an error, or after one second of silence.
        while (::poll(&reading, 1, 1000) == 1) {
          ssize_t n = ::read(client, buffer, sizeof buffer);
          if (n <= 0) break;
          received += static_cast<int>(n);
        }
      }
      (void)!::write(_report[1], &received, sizeof received);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(_report[1]);
    char one = 0;
    _listening = ::read(ready[0], &one, 1) == 1;
    ::close(ready[0]);
  }
  ~ForeignListener() {
    // Collects the child so that it does not stay behind as a zombie. The test on _child matters:
    // waitpid with -1 would wait for any child of the test process.
    if (_child > 0) ::waitpid(_child, nullptr, 0);
  }
  bool Listening() const { return _listening; }
  // Blocks until the child reports. -1 means that it ended without a report, which differs from 0
  // bytes received. It can be called once only, as it closes the pipe.
  int BytesReceived() {
    int received = -1;
    if (::read(_report[0], &received, sizeof received) != sizeof received) received = -1;
    ::close(_report[0]);
    return received;
  }

private:
  pid_t _child = -1;
  int _report[2] = {-1, -1};
  bool _listening = false;
};

// Two data homes of one user are two instances: a launch for one never reaches the other.
TEST(SingleInstanceTest, EachDataHomeHasAnInstanceOfItsOwn) {
  QTemporaryDir runtime, homes;
  ScopedEnvironment environment;
  environment.Set("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()).constData());
  ::chmod(QFile::encodeName(runtime.path()), 0700);
  // The folder is settled when an instance is constructed, so a temporary one is enough to read it
  // for a given home.
  auto folderFor = [&](const char* home) {
    environment.Set("KORVANE_HOME", home);
    return SingleInstance().Folder();
  };
  const QString a = homes.path() + "/a", b = homes.path() + "/b";
  const QString none = folderFor(nullptr);
  const QString ofA = folderFor(QFile::encodeName(a).constData());
  const QString ofB = folderFor(QFile::encodeName(b).constData());
  EXPECT_EQ(none, runtime.path() + "/korvane");
  EXPECT_NE(ofA, none);
  EXPECT_NE(ofA, ofB);
  EXPECT_TRUE(ofA.startsWith(runtime.path() + "/korvane-"));
  // The same home named another way is the same instance.
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(homes.path()));
  // From inside homes, the relative name "a" means the same path as the absolute one used for ofA.
  EXPECT_EQ(folderFor("a"), ofA);
  QDir::setCurrent(before);

  SingleInstance first(ofA);
  ASSERT_TRUE(first.TryBecomePrimary());
  SingleInstance second(ofB);
  // Succeeds while first still holds its role, because the two locks lie in different folders.
  EXPECT_TRUE(second.TryBecomePrimary());
}

TEST(SingleInstanceTest, TheLaunchSendsNothingToASocketOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to play another user";
  QTemporaryDir dir;
  const QString folder = dir.path() + "/shared";
  // The other user has to pass through the outer folder (0755) and create a socket in the inner
  // one (0777).
  QDir().mkpath(folder);
  ::chmod(QFile::encodeName(dir.path()), 0755);
  ::chmod(QFile::encodeName(folder), 0777);
  SingleInstance launch(folder);
  ForeignListener intruder(launch.SocketPath());
  ASSERT_TRUE(intruder.Listening());

  // The owner of the socket has to be checked before anything is written; the arguments may carry
  // a sign-in code.
  EXPECT_EQ(launch.SendToPrimary({"korvane://auth/app/42?code=secret"}), SingleInstance::HandOver::NotOurInstance);
  EXPECT_EQ(intruder.BytesReceived(), 0);
}

}  // namespace
}  // namespace Korvane::Platform::UI
