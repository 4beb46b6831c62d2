/*
 * Runs the import file and folder pickers against scripted platform pickers, so a pick stays
 * pending until the test answers, cancels or fails it. Starting a pick makes its picker the
 * Current one of that type; the end of the pick completes the task, raises Closed and clears
 * Current. The waiting helpers build on that close, and the tests also look for event handlers
 * they might leave behind. The last test covers how the file filter is filled from known types or
 * from plain extensions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppLogic/ImportExport/FilePickerExtensions.h"
#include "AppLogic/ImportExport/ImportFilePicker.h"
#include "TestSupport/FakePickers.h"

namespace Korvane::ImportExport {
namespace {

using Platform::AppModel::PickerLocationId;
using Platform::AppModel::PickerViewMode;
using Strings = std::vector<std::string>;

// Member order matters: each picker wraps the scripted one declared above it, and the
// subscriptions come last so that they are destroyed first, while the pickers and closedCount
// still exist. Both Closed events feed the same counter.
struct FilePickerFixture : ::testing::Test {
  std::shared_ptr<Testing::ScriptedFileOpenPicker> platformFilePicker = std::make_shared<Testing::ScriptedFileOpenPicker>();
  std::shared_ptr<ImportFilePicker> filePicker = std::make_shared<ImportFilePicker>(platformFilePicker);
  std::shared_ptr<Testing::ScriptedFolderPicker> platformFolderPicker = std::make_shared<Testing::ScriptedFolderPicker>();
  std::shared_ptr<ImportFolderPicker> folderPicker = std::make_shared<ImportFolderPicker>(platformFolderPicker);
  int closedCount = 0;
  Subscription fileClosed = filePicker->Closed.Subscribe([this] { ++closedCount; });
  Subscription folderClosed = folderPicker->Closed.Subscribe([this] { ++closedCount; });
};

TEST_F(FilePickerFixture, EveryWayAPickEndsClosesAndClearsCurrent) {
  enum class End { Answer, Cancel, Fail };
  // The same picker serves all three rounds, so a round also shows that the previous ending left
  // it ready for another pick. The counter is reset each time, which makes the expected 1 a count
  // per pick.
  for (End end : {End::Answer, End::Cancel, End::Fail}) {
    SCOPED_TRACE(static_cast<int>(end));
    closedCount = 0;
    auto pick = filePicker->PickSingleFileAsync();
    EXPECT_EQ(ImportFilePicker::Current(), filePicker);
    EXPECT_EQ(ImportFolderPicker::Current(), nullptr);
    EXPECT_FALSE(pick.IsCompleted());
    if (end == End::Answer) platformFilePicker->Answer("/home/user/part.step");
    if (end == End::Cancel) platformFilePicker->Cancel();
    if (end == End::Fail) platformFilePicker->Fail();
    ASSERT_TRUE(pick.IsCompleted());
    EXPECT_EQ(closedCount, 1);
    EXPECT_EQ(ImportFilePicker::Current(), nullptr);
    if (end == End::Answer) {
      EXPECT_EQ(pick.Result(), std::filesystem::path("/home/user/part.step"));
    }
    if (end == End::Cancel) {
      EXPECT_EQ(pick.Result(), std::nullopt);
    }
    // A platform failure does not escape from Fail(); it is kept in the task and thrown when
    // Result() is read, after the picker has already closed.
    if (end == End::Fail) {
      EXPECT_THROW(pick.Result(), std::runtime_error);
    }
  }
}

TEST_F(FilePickerFixture, FolderPickerTakesAnyFolderAndClosesLikeTheFilePicker) {
  EXPECT_EQ(folderPicker->FileTypeFilter(), Strings{"*"});
  auto pick = folderPicker->PickSingleFolderAsync();
  EXPECT_EQ(ImportFolderPicker::Current(), folderPicker);
  platformFolderPicker->Fail();
  EXPECT_EQ(closedCount, 1);
  EXPECT_EQ(ImportFolderPicker::Current(), nullptr);
  EXPECT_THROW(pick.Result(), std::runtime_error);
}

TEST_F(FilePickerFixture, WaitingForPickersWaitsForEachOpenOneInTurn) {
  auto idle = FilePickerExtensions::WaitForPickersCloseAsync();
  EXPECT_TRUE(idle.IsCompleted());  // none open

  // Both picks must be pending before the wait starts, since with none open it completes at once,
  // as above.
  auto folderPick = folderPicker->PickSingleFolderAsync();
  auto filePick = filePicker->PickSingleFileAsync();
  auto wait = FilePickerExtensions::WaitForPickersCloseAsync();
  platformFilePicker->Cancel();  // the folder picker is awaited first
  EXPECT_FALSE(wait.IsCompleted());
  platformFolderPicker->Cancel();  // the file picker is no longer open when its turn comes
  EXPECT_TRUE(wait.IsCompleted());
  // The one handler left is the fixture's own folderClosed; a waiter that stayed subscribed would
  // make it 2.
  EXPECT_EQ(folderPicker->Closed.HandlerCount(), 1u);  // the waiter let go of the event
}

TEST_F(FilePickerFixture, WaitForCloseAsyncCompletesAtTheNextClose) {
  EXPECT_TRUE(FilePickerExtensions::WaitForCloseAsync(nullptr).IsCompleted());
  // Unlike WaitForPickersCloseAsync, this wait does not complete at once on an idle picker: it
  // starts before the pick and ends with the close that follows. Only the null picker above has
  // nothing to wait for.
  auto wait = FilePickerExtensions::WaitForCloseAsync(filePicker);
  EXPECT_FALSE(wait.IsCompleted());
  auto pick = filePicker->PickSingleFileAsync();
  platformFilePicker->Answer("/tmp/a.stl");
  EXPECT_TRUE(wait.IsCompleted());
  EXPECT_EQ(filePicker->Closed.HandlerCount(), 1u);
}

// The comparison is order-sensitive: extensions follow the order of the given types, and within a
// type their own fixed order. Image and pdf thus give the seven image extensions, then ".pdf".
TEST_F(FilePickerFixture, SetUpByTypesAndByExtensions) {
  struct Case {
    const char* name;
    std::vector<Foundation::KnownFileTypes> types;
    Strings expected;
  };
  const Case cases[] = {
      {"image and pdf", {Foundation::KnownFileTypes::image, Foundation::KnownFileTypes::pdf},
       {".png", ".jpg", ".jpeg", ".bmp", ".ico", ".gif", ".tiff", ".pdf"}},
      {"everything the importer takes",
       {Foundation::KnownFileTypes::dwg, Foundation::KnownFileTypes::dxb, Foundation::KnownFileTypes::dxf, Foundation::KnownFileTypes::iges, Foundation::KnownFileTypes::image,
        Foundation::KnownFileTypes::pdf, Foundation::KnownFileTypes::korva, Foundation::KnownFileTypes::sldprt, Foundation::KnownFileTypes::sldasm,
        Foundation::KnownFileTypes::step, Foundation::KnownFileTypes::stl, Foundation::KnownFileTypes::xb, Foundation::KnownFileTypes::xt},
       {".dwg", ".dxb", ".dxf", ".igs", ".iges", ".png", ".jpg", ".jpeg", ".bmp", ".ico", ".gif", ".tiff",
        ".pdf", ".korva", ".sldprt", ".sldasm", ".stp", ".step", ".stl", ".x_b", ".xmt_bin", ".x_t", ".xmt_txt"}},
      {"a type without extensions", {Foundation::KnownFileTypes::gltf}, {}},
  };
  for (const auto& c : cases) {
    // The stale entry shows that set-up replaces the filter instead of appending to it. For gltf
    // the result must be an empty list, not the leftover ".old".
    platformFilePicker->FileTypeFilter() = {".old"};
    FilePickerExtensions::SetUpImportFilePicker(*filePicker, c.types);
    EXPECT_EQ(platformFilePicker->FileTypeFilter(), c.expected) << c.name;
    EXPECT_EQ(filePicker->ViewMode(), PickerViewMode::Thumbnail) << c.name;
    EXPECT_EQ(filePicker->SuggestedStartLocation(), PickerLocationId::DocumentsLibrary) << c.name;
  }
  EXPECT_EQ(cases[1].expected.size(), 23u);

  FilePickerExtensions::SetUpImportFilePicker(*filePicker, Strings{".stl", ".korva"});
  EXPECT_EQ(filePicker->FileTypeFilter(), (Strings{".stl", ".korva"}));
}

}  // namespace
}  // namespace Korvane::ImportExport
