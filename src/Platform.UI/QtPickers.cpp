/*
 * Shows file, save and folder dialogs and returns the chosen path through a task, empty when the
 * user cancels. Each picker sets up its own QFileDialog and gives it to RunDialog, which opens it
 * without blocking and completes the task from the dialog's signals. The dialogs delete themselves
 * on closing, so no picker may touch one after its task has completed. The save picker also makes
 * sure that the name carries an extension of the chosen file type.
 */
#include "Platform.UI/QtPickers.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <memory>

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
    // Locations without a case of their own start in the home folder.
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
  // Both handlers below hold a copy of this source. After a normal close the dialog is also
  // destroyed, so a second result is offered, and the first one has to stand.
  TaskCompletionSource<std::optional<std::filesystem::path>> done;
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int result) mutable {
    // The selection is read inside the handler, while the dialog still exists.
    auto files = dialog->selectedFiles();
    if (result == QDialog::Accepted && !files.isEmpty())
      done.TrySetResult(std::filesystem::path(files.first().toStdString()));
    else
      done.TrySetResult(std::nullopt);
  });
  // A dialog destroyed without finishing (its window went first) still ends the pick.
  QObject::connect(dialog, &QObject::destroyed, [done]() mutable { done.TrySetResult(std::nullopt); });
  // Returns at once, unlike exec, which would run a nested event loop; the result arrives later
  // through the handlers.
  dialog->open();
  return done.Task();
}

}  // namespace

// Builds one pattern per extension that matches in any letter case, also where file names are
// case-sensitive: .mp3 becomes *.[mM][pP]3. An empty list matches every file.
QString QtFileOpenPicker::NameFilterForExtensions(const std::vector<std::string>& extensions) {
  QStringList patterns;
  for (const auto& extension : extensions) {
    // One wildcard entry makes the others pointless, so it replaces the whole list.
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
  // Qt separates the patterns of one filter by spaces, which is why a space inside an extension is
  // dropped above.
  return patterns.isEmpty() ? QStringLiteral("*") : patterns.join(u' ');
}

Task<std::optional<std::filesystem::path>> QtFileOpenPicker::PickSingleFileAsync() {
  auto* dialog = new QFileDialog(_parent, QString(), StartFolder(SuggestedStartLocation()));
  dialog->setObjectName(QStringLiteral("FileOpenPicker"));
  // Only a single file that already exists can be accepted.
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setViewMode(ViewMode() == AppModel::PickerViewMode::Thumbnail ? QFileDialog::Detail : QFileDialog::List);
  // The bracketed any-case patterns are for matching, not for reading: show the label only.
  dialog->setOption(QFileDialog::HideNameFilterDetails);
  dialog->setNameFilter(Tr("FilePicker.supportedFiles") + QStringLiteral(" (%1)").arg(NameFilterForExtensions(FileTypeFilter())));
  return RunDialog(dialog);
}

// Keeps a name that already ends in one of the extensions, in any letter case, and otherwise
// appends the first. With .png and .jpg, plan.JPG stays and plan becomes plan.png.
std::filesystem::path QtFileSavePicker::WithExtension(const std::filesystem::path& path,
                                                     const std::vector<std::string>& extensions) {
  // Without extensions there is nothing to enforce, so the name stays as typed.
  if (extensions.empty()) return path;
  const QString name = QString::fromStdString(path.filename().string());
  for (const auto& extension : extensions)
    if (name.endsWith(QString::fromStdString(extension), Qt::CaseInsensitive) &&
        name.size() > static_cast<qsizetype>(extension.size()))
      return path;
  // Appends and does not replace, so plan.v2 becomes plan.v2.png and no part of the typed name is
  // lost. A bare .png fails the length test above and becomes .png.png.
  return path.parent_path() / (path.filename().string() + extensions.front());
}

Task<std::optional<std::filesystem::path>> QtFileSavePicker::PickSaveFileAsync() {
  const QString start = StartFolder(SuggestedStartLocation());
  auto* dialog = new QFileDialog(_parent, QString(), start);
  dialog->setObjectName(QStringLiteral("FileSavePicker"));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  // One filter per file type, in the same order as the choices, so an index into one list is valid
  // for the other.
  QStringList filters;
  for (const auto& [label, extensions] : FileTypeChoices()) {
    QStringList patterns;
    for (const auto& extension : extensions) patterns << QStringLiteral("*") + QString::fromStdString(extension);
    filters << QStringLiteral("%1 (%2)").arg(QString::fromStdString(label), patterns.join(u' '));
  }
  if (!filters.isEmpty()) dialog->setNameFilters(filters);
  // A copy, because it is still needed after the dialog has closed.
  const auto choices = FileTypeChoices();
  // Gives the first extension of a choice without its leading dot, as .png yields png. An index
  // outside the list or a choice without extensions yields an empty suffix.
  auto suffixOf = [choices](int index) {
    if (index < 0 || index >= static_cast<int>(choices.size()) || choices[index].second.empty()) return QString();
    return QString::fromStdString(choices[index].second.front()).mid(1);
  };
  // Shared between the filter handler and this coroutine, so the last choice can still be read
  // once the dialog is gone. It starts at 0, the filter a new dialog shows first.
  auto chosen = std::make_shared<int>(0);
  // Qt adds this suffix only to a name that has none; WithExtension later covers names such as
  // plan.v2, whose ending Qt takes for a suffix.
  dialog->setDefaultSuffix(suffixOf(0));
  QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog, filters, suffixOf, chosen](const QString& filter) {
    *chosen = static_cast<int>(filters.indexOf(filter));
    dialog->setDefaultSuffix(suffixOf(*chosen));
  });
  dialog->selectFile(QString::fromStdString(SuggestedFileName()));
  // The dialog may already be deleted when this resumes, so the code below uses only the path and
  // the local copies.
  auto picked = co_await RunDialog(dialog);
  if (!picked) co_return std::nullopt;
  // The extensions of the filter chosen when the dialog closed.
  std::vector<std::string> extensions;
  // The index is -1 if the selected filter was not found in the list; the extensions then stay
  // empty and the path is returned unchanged.
  if (*chosen >= 0 && *chosen < static_cast<int>(choices.size())) extensions = choices[*chosen].second;
  co_return WithExtension(*picked, extensions);
}

Task<std::optional<std::filesystem::path>> QtFolderPicker::PickSingleFolderAsync() {
  auto* dialog = new QFileDialog(_parent, QString(), StartFolder(SuggestedStartLocation()));
  dialog->setObjectName(QStringLiteral("FolderPicker"));
  // Makes the dialog accept a folder as the answer; the option below also hides files from the
  // list.
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  return RunDialog(dialog);
}

}  // namespace Korvane::Platform::UI
