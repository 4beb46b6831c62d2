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
#include <sstream>
#include <string>
#include <vector>

#include "Platform.UI/SingleInstance.h"
#include "TestSupport/CadFixtures.h"
#include "TestSupport/TemporaryFolder.h"

#if KORVANE_TESTS_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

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

  // Where the processes of this local folder keep their instance.
  std::filesystem::path InstanceFolder() const {
    return Platform::UI::SingleInstance::FolderIn(QString::fromStdString((root / "run").string()),
                                                  QString::fromStdString((root / "home").string()))
        .toStdString();
  }
  // The process that holds the instance lock, while it lives.
  std::optional<qint64> RunningInstance() const {
    std::ifstream lock(InstanceFolder() / "instance.lock");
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
  // The processes `pid` started that run `program`, while they live.
  static std::vector<qint64> ChildrenRunning(qint64 pid, const std::string& program) {
    std::vector<qint64> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream stat(entry.path() / "stat");
      std::string line;
      if (!std::getline(stat, line)) continue;
      const auto close = line.rfind(')');
      if (close == std::string::npos) continue;
      char state = 0;
      qint64 parent = 0;
      std::istringstream rest(line.substr(close + 1));
      rest >> state >> parent;
      std::error_code error;
      const auto exe = std::filesystem::read_symlink(entry.path() / "exe", error);
      if (parent == pid && state != 'Z' && !error && exe.filename() == program) found.push_back(std::stoll(name));
    }
    return found;
  }

  std::filesystem::path root;
  QProcessEnvironment environment;
};

#if KORVANE_TESTS_HAVE_X11
// Asks each mapped top-level window of process `pid` to close, as a window manager does when its
// close button is pressed: a WM_DELETE_WINDOW message. Answers how many were asked.
int CloseWindowsOf(qint64 pid) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 0;
  const Atom wmPid = XInternAtom(display, "_NET_WM_PID", True);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  Window root = DefaultRootWindow(display), parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  int asked = 0;
  if (wmPid != None && XQueryTree(display, root, &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
      Atom type = None;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display, children[i], wmPid, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                             &data) != Success || !data)
        continue;
      const bool ours = items == 1 && *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid);
      XFree(data);
      if (!ours) continue;
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = children[i];
      event.xclient.message_type = protocols;
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(deleteWindow);
      event.xclient.data.l[1] = CurrentTime;
      XSendEvent(display, children[i], False, NoEventMask, &event);
      ++asked;
    }
    if (children) XFree(children);
  }
  XCloseDisplay(display);  // sends what is queued
  return asked;
}
#endif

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
  EXPECT_TRUE(std::filesystem::exists(InstanceFolder() / "instance.sock"));

  // A later launch finds it answering and hands over; the relaunched process goes on.
  auto later = Start({}, environment);
  ASSERT_TRUE(later->waitForFinished(120000));
  EXPECT_EQ(later->exitCode(), 0) << later->readAllStandardError().toStdString();
  EXPECT_TRUE(IsAlive(relaunched));
  EXPECT_EQ(RunningInstance(), relaunched);
}

// The window closed while a STEP file is being converted (the converter made slow): the
// application ends as a quit does, with exit status 0, and leaves no converter running.
TEST_F(ProcessTest, ClosingTheWindowDuringAnImportEndsTheApplicationCleanly) {
#if KORVANE_TESTS_HAVE_X11
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
  auto env = environment;
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("KORVANE_A3D_LOAD_DELAY_MS", "600000");
  // The exit status is the quit's own, not a leak report's.
  env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
  const auto step = root / "large.step";
  const auto assembly = CadFixtures::MakeLargeAssembly(20, 20);
  CadFixtures::WriteStep(assembly, step);
  CadFixtures::Close(assembly);
  env.insert("KORVANE_IMPORT_FOR_TESTING", QString::fromStdString(step.string()));
  // Signed in as a user past onboarding: a new local user would start on the welcome page.
  auto process = Start({"-isUITesting", "-localLoginUser", "u1"}, env);
  ASSERT_TRUE(process->waitForStarted(60000));
  const qint64 pid = process->processId();

  // The import is under way once its converter runs with the run's folder made.
  auto converting = [&] {
    if (ChildrenRunning(pid, "CadConverterProcess").empty()) return false;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root / "home", error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
      if (it->path().filename().string().rfind("helper-" + std::to_string(pid) + "-", 0) == 0) return true;
    return false;
  };
  ASSERT_TRUE(WaitUntil(converting, 240000)) << process->readAllStandardError().toStdString();
  const auto helpers = ChildrenRunning(pid, "CadConverterProcess");
  ASSERT_TRUE(WaitUntil([&] { return CloseWindowsOf(pid) > 0; }));

  ASSERT_TRUE(process->waitForFinished(120000)) << "the application did not end";
  const std::string errors = process->readAllStandardError().toStdString();
  EXPECT_EQ(process->exitStatus(), QProcess::NormalExit) << errors;
  EXPECT_EQ(process->exitCode(), 0) << errors;
  EXPECT_EQ(errors.find("AddressSanitizer"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
  for (qint64 helper : helpers) EXPECT_TRUE(WaitUntil([&] { return !IsAlive(helper); })) << "converter " << helper << " runs on";
#else
  GTEST_SKIP() << "built without Xlib";
#endif
}

}  // namespace
}  // namespace Korvane::Testing
