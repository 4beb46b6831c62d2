#include "Platform.UI/QtPickers.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include "Platform.UI/Texts.h"

namespace Korvane::Platform::UI {

namespace {

QString KnownFolder(AppModel::PickerLocationId location) {
  switch (location) {
    case AppModel::PickerLocationId::DocumentsLibrary:
      return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case AppModel::PickerLocationId::Desktop: return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case AppModel::PickerLocationId::Downloads:
      return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    case AppModel::PickerLocationId::PicturesLibrary:
      return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    default: return QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
  }
}

// A known folder nobody made would stand in the dialog's name field as a file name: home instead.
QString StartFolder(AppModel::PickerLocationId location) {
  const QString folder = KnownFolder(location);
  return QFileInfo(folder).isDir() ? folder : QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
}

// Opens `dialog` window-modal and answers the chosen path when it closes; none when cancelled.
Task<std::optional<std::filesystem::path>> RunDialog(QFileDialog* dialog) {
  TaskCompletionSource<std::optional<std::filesystem::path>> done;
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int result) mutable {
    auto files = dialog->selectedFiles();
    if (result == QDialog::Accepted && !files.isEmpty())
      done.TrySetResult(std::filesystem::path(files.first().toStdString()));
    else
      done.TrySetResult(std::nullopt);
  });
  // A dialog destroyed without finishing (its window went first) still ends the pick.
  QObject::connect(dialog, &QObject::destroyed, [done]() mutable { done.TrySetResult(std::nullopt); });
  dialog->open();
  return done.Task();
}

}  // namespace

QString QtFileOpenPicker::NameFilterForExtensions(const std::vector<std::string>& extensions) {
  QStringList patterns;
  for (const auto& extension : extensions) {
    if (extension == "*") return QStringLiteral("*");
    QString pattern = QStringLiteral("*");
    for (QChar c : QString::fromStdString(extension)) {
      // Bracket both cases of a letter; other characters of a pattern are taken literally.
      if (c.isLetter() && c.toLower() != c.toUpper())
        pattern += QStringLiteral("[%1%2]").arg(c.toLower(), c.toUpper());
      else if (c == u'*' || c == u'?' || c == u'[' || c == u']' || c == u' ' || c == u'(' || c == u')')
        continue;  // never part of an extension; would change the pattern
      else
        pattern += c;
    }
    patterns << pattern;
  }
  return patterns.isEmpty() ? QStringLiteral("*") : patterns.join(u' ');
}

Task<std::optional<std::filesystem::path>> QtFileOpenPicker::PickSingleFileAsync() {
  auto* dialog = new QFileDialog(_parent, QString(), StartFolder(SuggestedStartLocation()));
  dialog->setObjectName(QStringLiteral("FileOpenPicker"));
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setViewMode(ViewMode() == AppModel::PickerViewMode::Thumbnail ? QFileDialog::Detail : QFileDialog::List);
  // The bracketed any-case patterns are for matching, not for reading: show the label only.
  dialog->setOption(QFileDialog::HideNameFilterDetails);
  dialog->setNameFilter(Tr("FilePicker.supportedFiles") + QStringLiteral(" (%1)").arg(NameFilterForExtensions(FileTypeFilter())));
  return RunDialog(dialog);
}

Task<std::optional<std::filesystem::path>> QtFolderPicker::PickSingleFolderAsync() {
  auto* dialog = new QFileDialog(_parent, QString(), StartFolder(SuggestedStartLocation()));
  dialog->setObjectName(QStringLiteral("FolderPicker"));
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  return RunDialog(dialog);
}

}  // namespace Korvane::Platform::UI
