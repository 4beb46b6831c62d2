// korvane-controls-gallery: every control of UI.Controls with sample values in one window, for
// people and for the screenshot test. Internal builds only.
//
//   korvane-controls-gallery [--theme light|dark] [--dialog NAME | --bubbles] [--page NAME] [--screenshot FILE] [--list-dialogs]
//
// --bubbles shows the editor's info bubbles instead: each on a sample record, and the real queue
// on the real clock.
// With --screenshot the window is grabbed from the display server into FILE, and FILE + ".rects"
// lists each control's rectangle in the picture, one a line: "name x y width height labelled";
// with --dialog only the named dialog's, open over the gallery. --list-dialogs prints the names.
// --page opens a page or flyout (SyncDownloadPage, JoinSyncFlyout, SyncMenu) on sample data in a window of its own.

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <memory>
#include <vector>

#include "ControlsGallery/ControlsGallery.h"
#include "ControlsGallery/GalleryBubbles.h"
#include "ControlsGallery/GalleryDialogs.h"
#include "ControlsGallery/GalleryPages.h"
#include "ControlsGallery/GalleryServices.h"
#include "ModelCore/Localization.h"
#include "Platform.UI/ApplicationStyle.h"

using Korvane::App::ApplicationTheme;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  QCommandLineOption theme("theme", "light or dark", "theme", "light");
  QCommandLineOption screenshot("screenshot", "grab the window into FILE and quit", "FILE");
  QCommandLineOption dialogOption("dialog", "open the dialog NAME over the gallery", "NAME");
  QCommandLineOption listDialogs("list-dialogs", "print the names of the dialogs and quit");
  QCommandLineOption bubbles("bubbles", "show the info bubbles instead of the controls");
  QCommandLineOption pageOption("page", "show the page NAME (SyncDownloadPage, JoinSyncFlyout, SyncMenu) in a window of its own", "NAME");
  parser.addOption(pageOption);
  parser.addOption(bubbles);
  parser.addOption(theme);
  parser.addOption(screenshot);
  parser.addOption(dialogOption);
  parser.addOption(listDialogs);
  parser.process(app);
  if (parser.isSet(listDialogs)) {
    for (const auto& dialog : Korvane::ControlsGallery::GalleryDialogs()) std::printf("%s\n", qPrintable(dialog.name));
    return 0;
  }
  QString themeName = parser.value(theme).toLower();
  if (themeName != "light" && themeName != "dark") {
    std::fprintf(stderr, "korvane-controls-gallery: --theme is light or dark\n");
    return 2;
  }
  ModelCore::Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::None);
  Korvane::Platform::UI::ApplicationStyle::SetRequestedTheme(themeName == "dark" ? ApplicationTheme::Dark
                                                                                  : ApplicationTheme::Light);
  Korvane::ControlsGallery::GalleryServices services;
  std::unique_ptr<Korvane::ControlsGallery::ControlsGallery> controls;
  std::unique_ptr<Korvane::ControlsGallery::GalleryBubbles> bubbleSheet;
  QWidget* shown = nullptr;
  std::vector<Korvane::ControlsGallery::ControlsGallery::Entry> entries;
  if (parser.isSet(bubbles)) {
    bubbleSheet = std::make_unique<Korvane::ControlsGallery::GalleryBubbles>();
    shown = bubbleSheet.get();
    entries = bubbleSheet->Entries();
  } else {
    controls = std::make_unique<Korvane::ControlsGallery::ControlsGallery>();
    shown = controls.get();
    entries = controls->Entries();
  }
  QWidget& gallery = *shown;
  gallery.show();
  QWidget* dialog = nullptr;
  if (parser.isSet(dialogOption) && controls) {
    dialog = controls->OpenDialog(parser.value(dialogOption));
    if (!dialog) {
      std::fprintf(stderr, "korvane-controls-gallery: no dialog %s (see --list-dialogs)\n", qPrintable(parser.value(dialogOption)));
      return 2;
    }
  }
  std::unique_ptr<QWidget> page;
  if (parser.isSet(pageOption) && !(page = Korvane::ControlsGallery::OpenGalleryPage(parser.value(pageOption)))) {
    std::fprintf(stderr, "korvane-controls-gallery: no page %s\n", qPrintable(parser.value(pageOption)));
    return 2;
  }
  if (!parser.isSet(screenshot)) return app.exec();

  QString file = parser.value(screenshot);
  int result = 1;
  // Grab once the window (and the dialog) has been mapped and painted; a loaded machine may take a
  // while, so poll, and give up after 30 s.
  QTimer poll;
  int ticks = 0, readyTicks = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    ++ticks;
    const bool mapped = gallery.windowHandle() && gallery.windowHandle()->isExposed() && (!dialog || dialog->isVisible());
    readyTicks = mapped ? readyTicks + 1 : 0;
    if (readyTicks < 4 && ticks < 150) return;  // a few ticks exposed, for the first paint to land
    poll.stop();
    // A window taller or wider than the screen shows its controls cut off.
    if (!gallery.screen()->geometry().contains(gallery.frameGeometry())) {
      std::fprintf(stderr, "korvane-controls-gallery: the window (%dx%d) does not fit the screen (%dx%d)\n",
                   gallery.frameGeometry().width(), gallery.frameGeometry().height(), gallery.screen()->geometry().width(),
                   gallery.screen()->geometry().height());
      app.exit(1);
      return;
    }
    QPixmap picture = gallery.screen()->grabWindow(gallery.winId());
    QFile rects(file + ".rects");
    if (!picture.isNull() && picture.save(file) && rects.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      QTextStream out(&rects);
      double scale = picture.width() / double(std::max(1, gallery.width()));
      if (dialog) entries = {{parser.value(dialogOption), dialog, true}};
      for (const auto& entry : entries) {
        QRect r = entry.widget->rect();
        r.moveTopLeft(gallery.mapFromGlobal(entry.widget->mapToGlobal(QPoint(0, 0))));
        out << entry.name << ' ' << int(r.x() * scale) << ' ' << int(r.y() * scale) << ' ' << int(r.width() * scale)
            << ' ' << int(r.height() * scale) << ' ' << (entry.labelled ? 1 : 0) << '\n';
      }
      result = 0;
    } else {
      std::fprintf(stderr, "korvane-controls-gallery: cannot grab the window into %s\n", qPrintable(file));
    }
    app.exit(result);
  });
  poll.start(200);
  app.exec();
  return result;
}
