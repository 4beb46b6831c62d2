/*
 * Exercises the per-operation import folder against a real file system in a throwaway home: its
 * creation, the copies and empty files put in it, its disposal, and the sweep of older leftovers.
 * The fixture owns a manual dispatcher, and every asynchronous call is awaited on it, so the tests
 * stay sequential. Source files live in a separate temporary folder, which keeps the user's side
 * apart from the import side. Expected file names depend on what the same folder already holds, so
 * the order of copies within a test matters.
 */
#include "AppLogic/ImportExport/ImportFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "Core/ManualDispatcher.h"
#include "Platform/AppModel/ApplicationData.h"
#include "TestSupport/Await.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupport/TemporaryHome.h"

namespace Korvane::ImportExport {
namespace {

namespace fs = std::filesystem;
using Platform::AppModel::ApplicationData;

// Reads in binary so the comparison is byte for byte. A file that cannot be opened yields an empty
// string, not an error.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ImportFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    _home.emplace("korvane-import");
    _dispatcher = std::make_shared<ManualDispatcher>();
    Dispatcher::SetCurrent(_dispatcher);
  }
  // Undoes SetUp in reverse: the current dispatcher is cleared before the temporary home goes
  // away.
  void TearDown() override {
    Dispatcher::SetCurrent(nullptr);
    _home.reset();
  }

  // Spells the folder name out, so a change to the name on disk shows up here as a failure.
  fs::path ImportRoot() const { return ApplicationData::Current()->TemporaryFolder() / "import"; }
  std::shared_ptr<ImportFolder> Create() { return Testing::Await(*_dispatcher, ImportFolder::CreateAsync()); }
  // The flag says whether a copy was made and the path says where. A refused copy is expected as
  // false with no path.
  std::pair<bool, std::optional<fs::path>> Copy(ImportFolder& folder, const fs::path& file) {
    return Testing::Await(*_dispatcher, folder.TryCopyAsync(file));
  }
  // Writing the same name again replaces the earlier content, since the stream truncates the file.
  fs::path Source(const std::string& name, const std::string& content = "solid") {
    auto path = _sources.Path() / name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  std::shared_ptr<ManualDispatcher> _dispatcher;
  Testing::TemporaryFolder _sources;

private:
  std::optional<Testing::TemporaryHome> _home;
};

TEST_F(ImportFolderTest, EachOperationHasItsOwnFolderGoneWhenItEnds) {
  auto first = Create();
  auto second = Create();
  ASSERT_TRUE(first->Folder() && second->Folder());
  EXPECT_NE(*first->Folder(), *second->Folder());
  EXPECT_EQ(first->Folder()->parent_path(), ImportRoot());
  // The mask leaves just the nine permission bits, which must be 0700: nothing for group or
  // others.
  EXPECT_EQ(fs::status(*first->Folder()).permissions() & fs::perms::all, fs::perms::owner_all);

  // The path is copied out first because it is still needed after the folder has been disposed.
  auto kept = *first->Folder();
  auto copy = Copy(*first, Source("part.step"));
  ASSERT_TRUE(copy.first);
  Testing::Await(*_dispatcher, first->DisposeAsync());
  EXPECT_TRUE(first->Disposed());
  EXPECT_FALSE(fs::exists(kept));
  Testing::Await(*_dispatcher, first->DisposeAsync());  // a second time: nothing
  // The source is an ordinary file that would normally be accepted, so the refusal comes from the
  // disposal alone.
  EXPECT_EQ(Copy(*first, Source("late.step")), (std::pair<bool, std::optional<fs::path>>{false, std::nullopt}));

  auto dropped = *second->Folder();
  second.reset();  // never disposed: goes with the object
  EXPECT_FALSE(fs::exists(dropped));
  EXPECT_TRUE(fs::exists(ImportRoot()));
}

TEST_F(ImportFolderTest, CopyKeepsContentAndOnlyAPlainExtension) {
  auto folder = Create();
  struct Case {
    const char* source;
    const char* copyName;
  };
  // All cases share one folder, so numbers build up per resulting name. "noextension" takes the
  // bare name, and each later source with a rejected extension gets the next number, from (2) to
  // (5). Reordering the rows changes the expected names. STEP and step count as different names.
  const Case cases[] = {
      {"part.STEP", "temp_import.STEP"},
      {"part.x_t", "temp_import.x_t"},
      {"part.step", "temp_import.step"},
      {"again.step", "temp_import (2).step"},  // the name is taken: a unique one
      {"noextension", "temp_import"},
      {"odd.st p", "temp_import (2)"},
      {"long.abcdefghijklmnopq", "temp_import (3)"},  // 17 characters after the dot
      {"max.abcdefghijklmnop", "temp_import.abcdefghijklmnop"},
      {"shell.$(x)", "temp_import (4)"},
      {"unicode.st\xC3\xA9p", "temp_import (5)"},
  };
  for (const auto& c : cases) {
    // The content carries the source's name, so a copy taken from the wrong file would not match.
    auto source = Source(c.source, std::string("content of ") + c.source);
    auto [copied, copy] = Copy(*folder, source);
    ASSERT_TRUE(copied) << c.source;
    ASSERT_TRUE(copy) << c.source;
    EXPECT_EQ(copy->parent_path(), *folder->Folder()) << c.source;
    EXPECT_EQ(copy->filename().string(), c.copyName) << c.source;
    EXPECT_EQ(ReadAll(*copy), std::string("content of ") + c.source) << c.source;
    EXPECT_EQ(ReadAll(source), std::string("content of ") + c.source) << "the user's file is never changed";
  }
}

TEST_F(ImportFolderTest, OnlyRegularFilesAreCopied) {
  auto folder = Create();
  auto target = Source("target.step");
  fs::create_symlink(target, _sources.Path() / "link.step");
  fs::create_directory(_sources.Path() / "folder.step");
  // Opening a FIFO for reading normally blocks until a writer appears, so copying it without
  // looking at its type first could hang the test.
  ASSERT_EQ(::mkfifo((_sources.Path() / "pipe.step").c_str(), 0600), 0);
  for (const char* name : {"link.step", "folder.step", "pipe.step", "missing.step"}) {
    EXPECT_EQ(Copy(*folder, _sources.Path() / name), (std::pair<bool, std::optional<fs::path>>{false, std::nullopt}))
        << name;
  }
  EXPECT_TRUE(fs::is_empty(*folder->Folder()));  // no half-made copy left behind
  auto unreadable = Source("locked.step");
  fs::permissions(unreadable, fs::perms::none);
  // Permission bits do not stop a privileged user, so the check runs only where the file really is
  // unreadable.
  if (::access(unreadable.c_str(), R_OK) != 0) {  // root reads anything
    EXPECT_FALSE(Copy(*folder, unreadable).first);
  }
}

TEST_F(ImportFolderTest, CreatedFilesGetUniqueNames) {
  auto folder = Create();
  auto first = Testing::Await(*_dispatcher, folder->CreateFileAsync(".png"));
  auto second = Testing::Await(*_dispatcher, folder->CreateFileAsync(".png"));
  // An extension with path separators is dropped, leaving the bare name inside the folder. It is
  // free because both earlier files carry ".png".
  auto bare = Testing::Await(*_dispatcher, folder->CreateFileAsync("/../x"));
  EXPECT_EQ(first.filename(), "temp_import.png");
  EXPECT_EQ(second.filename(), "temp_import (2).png");
  EXPECT_EQ(bare.filename(), "temp_import");
  EXPECT_EQ(fs::file_size(first), 0u);
}

TEST_F(ImportFolderTest, LeftoversOfAnEarlierRunGoAtFirstUseOnly) {
  auto crashed = ImportRoot() / "0b6f3c9e-leftover";
  fs::create_directories(crashed);
  std::ofstream(crashed / "temp_import.step") << "old";
  auto folder = Create();
  EXPECT_FALSE(fs::exists(crashed));
  EXPECT_TRUE(fs::exists(*folder->Folder()));

  auto other = ImportRoot() / "another-operation";  // a later operation's folder of this run
  fs::create_directories(other);
  // Only the first creation sweeps. A second sweep would delete folders of operations that are
  // still running.
  auto next = Create();
  EXPECT_TRUE(fs::exists(other));
  EXPECT_TRUE(fs::exists(*folder->Folder()));
}

}  // namespace
}  // namespace Korvane::ImportExport
