#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AppLogic/App/ActivationUri.h"
#include "Korvane/Shell/App.h"
#include "Korvane/WelcomePage.h"
#include "Platform/UI/Frame.h"
#include "Platform/UI/SingleInstance.h"

int main(int argc, char** argv) {
  // Qt 6.4's GStreamer media backend crashes where GStreamer's plugins are missing; ffmpeg works.
  setenv("QT_MEDIA_BACKEND", "ffmpeg", 0);
  QApplication application(argc, argv);
  QApplication::setApplicationName("Korvane");

  // One instance per user: a later launch hands its address or files to the running one.
  Korvane::Platform::UI::SingleInstance instance;
  if (!instance.TryBecomePrimary()) {
    if (instance.SendToPrimary(application.arguments().mid(1))) return 0;
    std::fputs("korvane: another instance is running but does not answer\n", stderr);
    return 1;
  }

  Korvane::Platform::UI::Frame::RegisterPageType(Korvane::App::kWelcomePage, [] { return new Korvane::WelcomePage(); });

  Korvane::Shell::App app;
  auto handOver = instance.ActivationReceived.Subscribe(
      [&app](const std::vector<std::string>& arguments) { app.OnActivationArgumentsReceived(arguments); });

  std::string arguments;
  std::vector<std::string> tokens;
  bool hasLaunchOptions = false;
  for (int i = 1; i < argc; ++i) {
    arguments += (i > 1 ? " " : "") + std::string(argv[i]);
    tokens.emplace_back(argv[i]);
    hasLaunchOptions = hasLaunchOptions || argv[i][0] == '-';
  }
  using Korvane::Shell::ApplicationExecutionState;
  using Korvane::Platform::AppModel::ActivationKind;
  // Launch options take their values as plain words, so only a launch without options is an activation.
  auto activation = hasLaunchOptions ? Korvane::App::ActivationArguments{} : Korvane::App::ClassifyActivationArguments(tokens);
  Korvane::Task<void> launched;
  if (activation.uri)
    app.OnActivated({ActivationKind::Protocol, ApplicationExecutionState::NotRunning, *activation.uri, {}});
  else if (!activation.files.empty())
    app.OnFileActivated({ActivationKind::File, ApplicationExecutionState::NotRunning, {}, activation.files});
  else
    launched = app.OnLaunched({ApplicationExecutionState::NotRunning, false, arguments});
  int result = application.exec();
  return result;
}
