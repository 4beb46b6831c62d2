/*
 * Exercises the file helpers on real files below a temporary home: scaling a bitmap to a size
 * limit, copying and moving files and folders, temporary files that delete themselves, and reading
 * application files by URI. Most tests expect the returned task to be finished already and unwrap
 * it with Completed. The last one installs a dispatcher and pumps it, because its move crosses
 * file systems and finishes there.
 */
#include "AppLogic/Foundation/StorageHelper.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "AppLogic/Foundation/FileStreamReader.h"
#include "AppLogic/Foundation/TemporaryFile.h"
#include "Core/ManualDispatcher.h"
#include "TestSupport/Await.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupport/TemporaryHome.h"

namespace Korvane::Foundation {
namespace {

namespace fs = std::filesystem;
using Platform::AppModel::BitmapFrame;
using Platform::AppModel::BitmapTransform;

class StorageHelperTest : public ::testing::Test {
protected:
  // Creates the parent folders and truncates an existing file, so a test can also use it to put a
  // deleted file back.
  fs::path Write(const fs::path& relative, const std::string& text) {
    auto path = home.Path() / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  // For tasks that are finished on return. A test whose work ends on a dispatcher has to pump it
  // instead, as the last test does.
  template <typename T>
  static T Completed(const Task<T>& task) {
    EXPECT_TRUE(task.IsCompleted());
    return task.Result();
  }

  Korvane::Testing::TemporaryHome home{"korvane-helpers"};
};

TEST_F(StorageHelperTest, TransformForDecoder) {
  struct Case {
    std::uint32_t width, height;
    int maxSide;
    std::optional<BitmapTransform> expected;
  };
  // The longer side shrinks to maxSide and the other by the same factor: 4000 x 1000 within 2048
  // has the factor 0.512 and gives 2048 x 512. An image that already fits, even exactly, gets no
  // transform and is never enlarged. In the last row the short side would come to 0.01 and is held
  // at 1.
  for (const auto& c : std::vector<Case>{{2048, 2048, 2048, std::nullopt},
                                         {100, 50, 1024, std::nullopt},
                                         {4000, 1000, 2048, BitmapTransform{2048, 512}},
                                         {1000, 4000, 1024, BitmapTransform{256, 1024}},
                                         {3000, 1000, 1024, BitmapTransform{1024, 341}},
                                         {2050, 5, 1024, BitmapTransform{1024, 2}},  // 2.497… rounds to 2
                                         {4096, 6, 1024, BitmapTransform{1024, 2}},  // a half goes to the even 2
                                         {4096, 10, 1024, BitmapTransform{1024, 2}},  // 2.5 goes to 2 as well
                                         {4096, 14, 1024, BitmapTransform{1024, 4}},  // 3.5 goes to 4
                                         {100000, 1, 1024, BitmapTransform{1024, 1}}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " within " + std::to_string(c.maxSide));
    auto transform = StorageHelper::GetTransformForDecoder(BitmapFrame{c.width, c.height}, c.maxSide);
    EXPECT_EQ(transform, c.expected);
    if (transform) {
      EXPECT_EQ(transform->InterpolationMode, Platform::AppModel::BitmapInterpolationMode::Cubic);
    }
  }
}

// Only the top level is matched by name. The folder "a" exists on both sides, so it is replaced as
// a whole and stale.txt disappears, while keep.txt has no namesake in the source and stays.
TEST_F(StorageHelperTest, FolderCopyReplacesNamesakesWhole) {
  Write("source/top.txt", "new top");
  Write("source/a/inner.txt", "new inner");
  Write("destination/top.txt", "old top");
  Write("destination/keep.txt", "kept");
  Write("destination/a/stale.txt", "stale");
  Completed(StorageHelper::CopyAndReplaceFolderContentAsync(home.Path() / "source", home.Path() / "destination"));
  EXPECT_EQ(Read(home.Path() / "destination/top.txt"), "new top");
  EXPECT_EQ(Read(home.Path() / "destination/keep.txt"), "kept");
  EXPECT_EQ(Read(home.Path() / "destination/a/inner.txt"), "new inner");
  EXPECT_FALSE(fs::exists(home.Path() / "destination/a/stale.txt"));
  // A missing source faults the task, unlike the file lookups and single-file copy below, which
  // report it in their result.
  EXPECT_TRUE(StorageHelper::CopyAndReplaceFolderContentAsync(home.Path() / "missing", home.Path() / "destination").IsFaulted());
}

TEST_F(StorageHelperTest, LookupsCopiesAndMoves) {
  auto file = Write("file.txt", "content");
  EXPECT_EQ(Completed(StorageHelper::FileFromPathAsync(file)), file);
  EXPECT_FALSE(Completed(StorageHelper::FileFromPathAsync(home.Path() / "missing")));
  EXPECT_FALSE(Completed(StorageHelper::FileFromPathAsync(home.Path())));  // a folder is no file
  // A relative path gives an empty result and is not resolved against the working directory.
  EXPECT_FALSE(Completed(StorageHelper::FileFromPathAsync("relative.txt")));
  EXPECT_EQ(Completed(StorageHelper::FolderFromPathAsync(home.Path())), home.Path());

  auto target = Write("target.txt", "old");
  // The target must survive a failed copy as a usable destination; the next line overwrites it.
  EXPECT_FALSE(Completed(StorageHelper::CopyFileWithPathAsync(home.Path() / "missing", target)));
  EXPECT_TRUE(Completed(StorageHelper::CopyFileWithPathAsync(file, target)));
  EXPECT_EQ(Read(target), "content");
  auto moved = home.Path() / "moved.txt";
  EXPECT_TRUE(Completed(StorageHelper::MoveFileWithPathAsync(file, moved)));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(Read(moved), "content");

  // Into the local folder: the very file stays; a folder in the way goes.
  auto local = Platform::AppModel::ApplicationData::Current()->LocalFolder();
  auto same = local / "moved.txt";
  // Without a name of its own the copy keeps the name of its source.
  EXPECT_EQ(Completed(StorageHelper::CopyToLocalFolderAsync(moved, std::nullopt)), same);
  EXPECT_EQ(Read(same), "content");
  // The folder in the way is not empty, so replacing it takes a recursive removal.
  fs::create_directories(local / "blocked" / "inside");
  EXPECT_EQ(Completed(StorageHelper::CopyToLocalFolderAsync(moved, std::string("blocked"))), local / "blocked");
  EXPECT_EQ(Read(local / "blocked"), "content");
  // A name that climbs out of the local folder faults the task.
  EXPECT_TRUE(StorageHelper::CopyToLocalFolderAsync(moved, std::string("../outside")).IsFaulted());
}

TEST_F(StorageHelperTest, TemporaryFileIsDeletedUnlessMovedIntoPlace) {
  // A missing file gives a null pointer, not an error, so callers have to test the result before
  // using it.
  EXPECT_EQ(Completed(TemporaryFile::FromString(home.Path() / "missing")), nullptr);
  EXPECT_EQ(TemporaryFile::FromFile(std::nullopt), nullptr);

  auto path = Write("temp.bin", "x");
  {
    auto temporary = Completed(TemporaryFile::FromString(path));
    ASSERT_TRUE(temporary);
    EXPECT_FALSE(temporary->Disposed());
    Completed(temporary->DisposeAsync());
    EXPECT_TRUE(temporary->Disposed());
    EXPECT_FALSE(fs::exists(path));
    Write("temp.bin", "made again");
    // The file was written again under the same name, so a second deletion would show. Once
    // disposed, the object no longer owns whatever lies at that path.
    temporary->Dispose();  // disposing twice deletes once: the new file stays
    EXPECT_TRUE(fs::exists(path));
  }
  {
    auto temporary = TemporaryFile::FromFile(path);
    auto destination = Write("final.bin", "old");
    // Copying leaves ownership alone: the temporary file is still there to be moved two lines
    // further on.
    Completed(temporary->CopyAndReplace(destination));
    EXPECT_FALSE(temporary->Disposed());
    // The move ends ownership, which is why the object reports itself disposed and its destructor
    // leaves the destination in place.
    Completed(temporary->MoveAndReplaceAndKeep(destination));
    EXPECT_TRUE(temporary->Disposed());
  }  // dropped: the moved file survives
  EXPECT_EQ(Read(home.Path() / "final.bin"), "made again");
  {
    auto stray = Write("stray.bin", "y");
    TemporaryFile owner(stray);
  }  // destroyed without Dispose: deleted all the same
  EXPECT_FALSE(fs::exists(home.Path() / "stray.bin"));
}

TEST_F(StorageHelperTest, FileStreamReaderReadsOnlyTheApplicationsFiles) {
  setenv("KORVANE_ASSETS", (home.Path() / "assets").c_str(), 1);
  Write("assets/Data.json", "\xEF\xBB\xBF{\"a\": 1}");
  // The explicit length is needed because the text contains zero bytes: two for the byte order
  // mark and two for each letter make 6. The reader has to turn this UTF-16 into plain "hi".
  Write("assets/Wide.txt", std::string("\xFF\xFE" "h\0i\0", 6));
  auto local = Platform::AppModel::ApplicationData::Current()->LocalFolder();
  std::ofstream(local / "note.txt") << "local text";

  auto read = [&](const std::string& uri) {
    auto reader = Completed(FileStreamReader::FromUriAsync(uri));
    std::stringstream text;
    text << reader->Reader().rdbuf();
    reader->Dispose();
    // The second call checks that disposing again does no harm.
    reader->Dispose();
    EXPECT_TRUE(reader->IsDisposed());
    return text.str();
  };
  EXPECT_EQ(read("ms-appx:///Assets/Data.json"), "{\"a\": 1}");  // the mark is not text
  EXPECT_EQ(read("ms-appx:///Assets/Wide.txt"), "hi");
  EXPECT_EQ(read("ms-appdata:///local/note.txt"), "local text");
  // Refused are paths with parent segments, a scheme other than the two for application files, and
  // a missing file. In the last entry the doubled slash leaves "/etc/passwd" as the remainder, and
  // joining an absolute path with std::filesystem discards the base folder.
  for (const char* refused : {"ms-appx:///Assets/../escape.txt", "ms-appdata:///local/../../etc/passwd",
                              "file:///etc/passwd", "ms-appx:///Assets/missing.json", "ms-appx:///Assets//etc/passwd"}) {
    SCOPED_TRACE(refused);
    EXPECT_TRUE(FileStreamReader::FromUriAsync(refused).IsFaulted());
  }
  unsetenv("KORVANE_ASSETS");
}

// A move to another file system copies: a copy stopped halfway (a full disk) leaves the
// destination byte for byte as it was, the source in place and no part of the copy beside it.
TEST_F(StorageHelperTest, MoveAcrossFileSystemsReplacesTheDestinationWholeOrNotAtAll) {
  // On the memory file system, whatever the temporary folder is.
  Korvane::Testing::TemporaryFolder other((fs::relative("/dev/shm", fs::temp_directory_path()) / "korvane-move").string());
  struct stat a {}, b {};
  // On a single file system a move can be a plain rename, and the copy under test would never
  // happen.
  if (::stat(other.Path().c_str(), &a) != 0 || ::stat(home.Path().c_str(), &b) != 0 || a.st_dev == b.st_dev)
    GTEST_SKIP() << "needs /dev/shm on a file system of its own";
  const std::string content(3 << 20, 'x');
  const fs::path source = other.Path() / "export.step";
  std::ofstream(source, std::ios::binary) << content;
  auto destination = Write("Documents/Bracket.step", "the user's old file");

  // The copy runs on the thread pool and the move completes on the UI dispatcher.
  auto dispatcher = std::make_shared<ManualDispatcher>();
  Dispatcher::SetCurrent(dispatcher);
  // The source has 3 MiB and the limit is 1 MiB, so the copy stops about a third of the way
  // through.
  StorageHelper::SetCopyLimitForTesting(1 << 20);
  auto stopped = StorageHelper::MoveFileWithPathAsync(source, destination);
  // Completion and failure are separate questions: the task must first end within the pumping, and
  // only then is it asked whether it faulted.
  EXPECT_TRUE(Testing::RunUntilComplete(*dispatcher, stopped));
  EXPECT_TRUE(stopped.IsFaulted());
  // The limit is a static setting; it has to be lifted before the second move, or that would be
  // cut short as well.
  StorageHelper::SetCopyLimitForTesting(std::nullopt);
  EXPECT_EQ(Read(destination), "the user's old file");
  EXPECT_TRUE(fs::exists(source));
  // Counts the entries of the destination folder: a single one means that no partial copy was left
  // beside the old file.
  EXPECT_EQ(std::distance(fs::directory_iterator(destination.parent_path()), fs::directory_iterator()), 1);

  auto moved = StorageHelper::MoveFileWithPathAsync(source, destination);
  EXPECT_TRUE(Testing::Await(*dispatcher, moved));
  Dispatcher::SetCurrent(nullptr);
  EXPECT_EQ(Read(destination), content);
  EXPECT_FALSE(fs::exists(source));
  EXPECT_EQ(std::distance(fs::directory_iterator(destination.parent_path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace Korvane::Foundation
