#include <QApplication>

#include <cstdlib>
#include <string>

#include "Korvane/Shell/App.h"
#include "Korvane/WelcomePage.h"
#include "Platform/UI/Frame.h"

int main(int argc, char** argv) {
  // Qt 6.4's GStreamer media backend crashes where GStreamer's plugins are missing; ffmpeg works.
  setenv("QT_MEDIA_BACKEND", "ffmpeg", 0);
  QApplication application(argc, argv);
  QApplication::setApplicationName("Korvane");

  Korvane::Platform::UI::Frame::RegisterPageType(Korvane::App::kWelcomePage, [] { return new Korvane::WelcomePage(); });

  Korvane::Shell::App app;
  std::string arguments;
  for (int i = 1; i < argc; ++i) arguments += (i > 1 ? " " : "") + std::string(argv[i]);
  Korvane::Task<void> launched = app.OnLaunched({Korvane::Shell::ApplicationExecutionState::NotRunning, false, arguments});
  int result = application.exec();
  return result;
}
