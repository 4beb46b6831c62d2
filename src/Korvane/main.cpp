#include <QApplication>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "AppLogic/App/NavigationHelper.h"
#include "AppLogic/App/StartupServices.h"
#include "Korvane/Shell/SyncControllerService.h"
#include "AppLogic/Onboarding/OnboardingFlowController.h"
#include "AppLogic/Workspace/WorkspaceStorageService.h"
#include "Core/Memory.h"
#if KORVANE_INTERNAL_BUILD
#include "Korvane/AdminMenu/AdminMenuDialog.h"
#endif
#include "Korvane/Dashboard/DashboardPage.h"
#include "Korvane/Editor/EditorPage.h"
#include "Korvane/Settings/SettingsContentDialog.h"
#include "Korvane/Shell/App.h"
#include "Korvane/Sync/SyncDownloadPage.h"
#include "Korvane/WelcomePage.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "Platform.UI/Frame.h"
#include "Platform.UI/SingleInstance.h"

namespace {

constexpr std::chrono::seconds kShutdownPatience{5};

int Run(int argc, char** argv) {
  // Qt 6.4's GStreamer media backend crashes where GStreamer's plugins are missing; ffmpeg works.
  setenv("QT_MEDIA_BACKEND", "ffmpeg", 0);
  // The render panel's OpenCASCADE speaks GLX: a Wayland session runs the application on X too,
  // unless a platform is asked for.
  setenv("QT_QPA_PLATFORM", "xcb", 0);
  // Without Qt's GL compositing of the widgets, leaving the GL page logs a failed context
  // switch; offscreen, where there is no GL, it would crash.
  if (std::string(std::getenv("QT_QPA_PLATFORM")) == "xcb") {
    setenv("QT_WIDGETS_RHI", "1", 0);
    setenv("QT_WIDGETS_RHI_BACKEND", "opengl", 0);
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName("Korvane");

  // One instance per user: a later launch hands its address or files to the running one.
  Korvane::Platform::UI::SingleInstance instance;
  if (!instance.TryBecomePrimary()) {
    // The arguments' own bytes: a path need not be valid UTF-8.
    auto handOver = instance.SendToPrimary(std::vector<std::string>(argv + 1, argv + argc));
    if (handOver == Korvane::Platform::UI::SingleInstance::HandOver::Delivered) return 0;
    std::fprintf(stderr, "korvane: %s\n", Korvane::Platform::UI::SingleInstance::Describe(handOver).c_str());
    return 1;
  }

  Korvane::Platform::UI::Frame::RegisterPageType(Korvane::App::kWelcomePage, [] { return new Korvane::WelcomePage(); });
  Korvane::Dashboard::DashboardPage::RegisterPageTypes();
  Korvane::Dashboard::DashboardPage::SetSettingsDialogFactory([] {
    return Korvane::Settings::SettingsContentDialog::Create(nullptr, Korvane::Settings::SettingsContentDialog::InvokedFrom::Dashboard);
  });
  Korvane::Editor::EditorPage::RegisterPageType();
  Korvane::Sync::SyncDownloadPage::RegisterPageType();

  Korvane::App::StartupServices::Current().WorkspaceStorage = std::make_shared<Korvane::Workspace::WorkspaceStorageService>();
  Korvane::App::StartupServices::Current().SyncController = std::make_shared<Korvane::Shell::SyncControllerService>();
  Korvane::App::StartupServices::Current().OnboardingFlow = std::make_shared<Korvane::Onboarding::OnboardingFlowController>();
#if KORVANE_INTERNAL_BUILD
  Korvane::App::StartupServices::Current().AdminMenu = std::make_shared<Korvane::AdminMenu::AdminMenuService>();
#endif
  Korvane::Shell::App app;
  app.SetReleaseInstance([&instance] { instance.Release(); });
  auto handOver = instance.ActivationReceived.Subscribe(
      [&app](const std::vector<std::string>& arguments) { app.OnActivationArgumentsReceived(arguments); });
#if KORVANE_INTERNAL_BUILD
  // Process tests of the relaunch: once the first page is shown, restart as a language change
  // does, then keep this process alive for the given milliseconds, as a crash-report flush may.
  Korvane::Subscription relaunchForTesting;
  if (const char* linger = std::getenv("KORVANE_RELAUNCH_FOR_TESTING")) {
    const unsigned long lingerMs = std::strtoul(linger, nullptr, 10);
    unsetenv("KORVANE_RELAUNCH_FOR_TESTING");
    relaunchForTesting = app.NavigatedToNextPage.Subscribe([&app, lingerMs] {
      if (app.Relaunch("-fastInit")) QThread::msleep(lingerMs);
    });
  }
  // Process tests of quitting during an import: once the dashboard shows, the file named is
  // imported into a new design, as the dashboard's import does with a picked file.
  QTimer importForTesting;
  if (const char* file = std::getenv("KORVANE_IMPORT_FOR_TESTING")) {
    const std::filesystem::path path = file;
    unsetenv("KORVANE_IMPORT_FOR_TESTING");
    QObject::connect(&importForTesting, &QTimer::timeout, [&app, &importForTesting, path] {
      auto* frame = app.RootFrame();
      if (!frame || frame->CurrentSourcePageType() != Korvane::App::kDashboardPage) return;
      importForTesting.stop();
      Korvane::App::NavigationHelper::OpenImportedDesign(*frame, path);
    });
    importForTesting.start(100);
  }
#endif

  std::vector<std::string> tokens;
  for (int i = 1; i < argc; ++i) tokens.emplace_back(argv[i]);
  app.StartFromCommandLine(tokens);
  const int exitCode = application.exec();
  // The component's worker and helpers end while everything they report to still lives. A job
  // that will not end (a huge design being meshed) does not hold the quit: the process ends
  // without the destructors that job could still reach; what is saved is on disk already.
  if (!ModelCore::MTKorvaAppEntryPoint::Shutdown(kShutdownPatience)) {
    std::fputs("korvane: a design job was still running at quit\n", stderr);
    std::fflush(nullptr);
    std::_Exit(exitCode);
  }
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  Korvane::ReturnLargeBlocksToTheSystem();
  // What escapes before the event loop runs (a local folder that cannot be made, say) ends the
  // process with a message, not an abort.
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "korvane: %s\n", error.what());
  } catch (...) {
    std::fputs("korvane: start-up failed\n", stderr);
  }
  return EXIT_FAILURE;
}
