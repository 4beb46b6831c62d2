/*
 * Drives the file and folder pickers without a user. A pick starts a dialog and returns a task at
 * once; the test finds the dialog among the top-level widgets, chooses or rejects in code, and
 * then awaits the task for the answer. The name filter is checked separately, as plain text.
 */
#include "Platform.UI/QtPickers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <fstream>

#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::Platform::UI {
namespace {

using Testing::QtTest;

// Pumps events until a visible file dialog with this object name turns up. The result is null if
// none does, so callers assert on it before use.
QFileDialog* OpenDialog(const char* name) {
  QFileDialog* found = nullptr;
  Testing::ProcessEventsUntil([&] {
    for (auto* widget : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->objectName() == name && dialog->isVisible())
        found = dialog;
    return found != nullptr;
  });
  return found;
}

TEST(QtPickersTest, NameFilterMatchesExtensionsInAnyCase) {
  struct Case {
    std::vector<std::string> extensions;
    const char* expected;
  };
  // Each letter becomes a pair such as [sS], while digits and the underscore stay as they are.
  // Blanks, wildcards and brackets are dropped from an extension, and an empty list matches
  // everything.
  const Case cases[] = {
      {{".stl"}, "*.[sS][tT][lL]"},
      {{".x_t", ".3mf"}, "*.[xX]_[tT] *.3[mM][fF]"},
      {{"*"}, "*"},
      {{}, "*"},
      {{".a b*?[]()"}, "*.[aA][bB]"},
  };
  for (const auto& c : cases) EXPECT_EQ(QtFileOpenPicker::NameFilterForExtensions(c.extensions).toStdString(), c.expected);
}

class QtPickersDialogTest : public QtTest {};

TEST_F(QtPickersDialogTest, FileDialogAnswersTheChosenFileOrNone) {
  auto file = home / "part.STL";
  std::ofstream(file) << "solid";
  QtFileOpenPicker picker;
  picker.FileTypeFilter() = {".stl"};
  picker.SetSuggestedStartLocation(AppModel::PickerLocationId::DocumentsLibrary);
  // A home without a documents folder: the dialog starts at home, its name field empty.
  const std::string realHome = getenv("HOME") ? getenv("HOME") : "";
  // HOME is changed only until the dialog is open and is put back before the first assertion that
  // could leave the test.
  setenv("HOME", home.c_str(), 1);

  auto pick = picker.PickSingleFileAsync();
  auto* dialog = OpenDialog("FileOpenPicker");
  setenv("HOME", realHome.c_str(), 1);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
  // Both sides are made canonical, because the temporary home may be reached through a link.
  EXPECT_EQ(std::filesystem::canonical(dialog->directory().absolutePath().toStdString()), std::filesystem::canonical(home));
  auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text().toStdString(), "");
  dialog->selectFile(QString::fromStdString(file.string()));
  // QFileDialog::accept is protected but QDialog::accept is public; the call is virtual, so the
  // cast changes only the access.
  static_cast<QDialog*>(dialog)->accept();  // the file dialog's own checks run
  EXPECT_EQ(Testing::Await(pick), file);

  auto cancelled = picker.PickSingleFileAsync();
  dialog = OpenDialog("FileOpenPicker");
  ASSERT_NE(dialog, nullptr);
  dialog->reject();
  EXPECT_EQ(Testing::Await(cancelled), std::nullopt);
}

TEST_F(QtPickersDialogTest, FolderDialogAnswersTheChosenFolder) {
  QtFolderPicker picker;
  auto pick = picker.PickSingleFolderAsync();
  auto* dialog = OpenDialog("FolderPicker");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
  dialog->setDirectory(QString::fromStdString(home.string()));
  dialog->selectFile(QString::fromStdString(home.string()));
  static_cast<QDialog*>(dialog)->accept();  // the file dialog's own checks run
  auto picked = Testing::Await(pick);
  ASSERT_TRUE(picked);
  EXPECT_EQ(std::filesystem::canonical(*picked), std::filesystem::canonical(home));
}

}  // namespace
}  // namespace Korvane::Platform::UI
