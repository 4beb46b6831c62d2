/*
 * Checks the view model that lists an assembly's external references by link quality and lets the
 * user supply part files before the import. Records built by the helpers enter through
 * UpdateFromModel, which creates or refreshes rows, and a changed selection on a row is written
 * back to the shared reference object. Browsing or replacing copies a chosen file into the import
 * folder, links it to the reference and then calls a callback, with loading still on. Picker
 * results are scripted first, and the task is then awaited with a manual dispatcher. Directory
 * texts and file search are tested on single rows without the outer view model.
 */
#include "AppLogic/ImportExport/ImportAssemblyViewModel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/ManualDispatcher.h"
#include "Platform/AppModel/Launcher.h"
#include "TestSupport/Await.h"
#include "TestSupport/FakeLauncher.h"
#include "TestSupport/FakePickers.h"
#include "TestSupport/TemporaryFolder.h"
#include "TestSupport/TemporaryHome.h"

namespace Korvane::ImportExport {
namespace {

namespace fs = std::filesystem;
using ModelCore::MTAssemblyImport;
using ModelCore::MTXRef;
using ModelCore::MTXRefLink;
using ModelCore::XRefLinkQuality;
using XRefs = std::vector<std::shared_ptr<MTXRef>>;

// The defaults describe a reference that is selected but has no file yet. Path and identity
// together decide whether a later record refreshes an existing row or adds a new one.
std::shared_ptr<MTXRef> Ref(std::string path, int identity, XRefLinkQuality quality = XRefLinkQuality::Missing,
                            bool want = true, std::shared_ptr<MTXRefLink> link = nullptr) {
  auto reference = std::make_shared<MTXRef>();
  reference->OriginalPath = std::move(path);
  reference->Identity = identity;
  reference->WantImported = want;
  reference->LinkQuality = quality;
  reference->Link = std::move(link);
  return reference;
}

// Braces evaluate their items from left to right, so the "/copy/" string is built before userPath
// is moved from. A constructor call with parentheses would not guarantee that order. Linked("g")
// yields "/copy/g" and "g".
std::shared_ptr<MTXRefLink> Linked(std::string userPath, int error = 0, std::string text = {}) {
  return std::make_shared<MTXRefLink>(MTXRefLink{"/copy/" + userPath, std::move(userPath), error, std::move(text)});
}

// An xrefs value of nullopt means the record has no reference list at all, which is not the same
// as an empty list: CanImportAssembly accepts the first and refuses the second.
std::shared_ptr<MTAssemblyImport> Record(std::optional<XRefs> xrefs, std::string original = "C:\\Proj\\bracket.sldasm",
                                         std::string user = "/home/user/bracket.stp") {
  auto record = std::make_shared<MTAssemblyImport>();
  record->OriginalPath = std::move(original);
  record->UserPath = std::move(user);
  record->LocalPath = "/import/temp_import.stp";
  record->XRefs = std::move(xrefs);
  return record;
}

std::vector<std::string> Names(ImportAssemblyViewModel::RowCollection& rows) {
  std::vector<std::string> names;
  for (const auto& row : rows) names.push_back(row->FileName());
  return names;
}

// The parent folders are created first because ofstream does not create them; without that the
// write would fail silently and the file would be absent.
void Touch(const fs::path& path, const std::string& content = "part") {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

class ImportAssemblyViewModelTest : public ::testing::Test {
protected:
  // The temporary home and the current dispatcher are in place before the import folder is
  // created. TearDown goes the other way: the view model and the import folder are released before
  // the dispatcher is unset and the home removed.
  void SetUp() override {
    _home.emplace("korvane-assembly-vm");
    _dispatcher = std::make_shared<ManualDispatcher>();
    Dispatcher::SetCurrent(_dispatcher);
    _importFolder = Testing::Await(*_dispatcher, ImportFolder::CreateAsync());
  }
  void TearDown() override {
    _viewModel.reset();
    _importFolder.reset();
    Dispatcher::SetCurrent(nullptr);
    _home.reset();
  }

  // Each callback logs its name in calls, and so does Close, so one list shows both what ran and
  // in what order. The callbacks read _viewModel when they run and compare record pointers, so a
  // test should use one view model at a time: a second Make() replaces it.
  std::shared_ptr<ImportAssemblyViewModel> Make(bool deselectUnverified = false) {
    _viewModel = std::make_shared<ImportAssemblyViewModel>(
        _importFolder, _folderPicker, _filePicker,
        [this](std::shared_ptr<ImportAssemblyViewModel> vm, std::shared_ptr<MTAssemblyImport> record) {
          calls.push_back("folder");
          EXPECT_EQ(vm, _viewModel);
          EXPECT_EQ(record, _viewModel->Model());
        },
        [this](std::shared_ptr<ImportAssemblyViewModel>, std::shared_ptr<MTAssemblyImport> record) {
          calls.push_back("file");
          EXPECT_EQ(record, _viewModel->Model());
        },
        [this](std::shared_ptr<MTAssemblyImport> record) {
          calls.push_back("continue");
          EXPECT_EQ(record, _viewModel->Model());
        },
        [this] { calls.push_back("cancel"); }, deselectUnverified);
    _closed = _viewModel->Close.Subscribe([this] { calls.push_back("close"); });
    return _viewModel;
  }

  template <typename T>
  T Await(const Task<T>& task) {
    return Testing::Await(*_dispatcher, task);
  }

  std::vector<std::string> calls;
  std::shared_ptr<ManualDispatcher> _dispatcher;
  std::optional<Testing::TemporaryHome> _home;
  std::shared_ptr<ImportFolder> _importFolder;
  std::shared_ptr<Testing::ScriptedFolderPicker> _platformFolderPicker = std::make_shared<Testing::ScriptedFolderPicker>();
  std::shared_ptr<ImportFolderPicker> _folderPicker = std::make_shared<ImportFolderPicker>(_platformFolderPicker);
  std::shared_ptr<Testing::ScriptedFileOpenPicker> _platformFilePicker = std::make_shared<Testing::ScriptedFileOpenPicker>();
  std::shared_ptr<ImportFilePicker> _filePicker = std::make_shared<ImportFilePicker>(_platformFilePicker);
  std::shared_ptr<ImportAssemblyViewModel> _viewModel;
  Subscription _closed;
  Testing::TemporaryFolder _granted{"korvane-granted"};
};

TEST_F(ImportAssemblyViewModelTest, ARecordWithoutReferencesListsNothingAndImports) {
  auto vm = Make();
  vm->UpdateFromModel(Record(std::nullopt));
  for (auto quality : {XRefLinkQuality::Missing, XRefLinkQuality::Unreliable, XRefLinkQuality::Verified,
                       XRefLinkQuality::Mismatched})
    EXPECT_EQ(vm->GetXRefCollectionByLinkQuality(quality).Count(), 0u);
  // The name comes from the user path "/home/user/bracket.stp", not from the original
  // "bracket.sldasm".
  EXPECT_EQ(vm->RootAssemblyName(), "bracket.stp");
  EXPECT_TRUE(ImportAssemblyViewModel::CanImportAssembly(*Record(std::nullopt)));
  EXPECT_FALSE(ImportAssemblyViewModel::CanImportAssembly(*Record(XRefs{})));
}

// An assembly with a reference list is importable when at least one reference is selected and each
// selected one has a link with error 0 and a quality other than Missing. Deselected references do
// not count against it: a good one plus a deselected Missing one passes, and selecting the Missing
// one makes it fail even though it has a link.
TEST_F(ImportAssemblyViewModelTest, CanImportAssemblyTable) {
  auto good = [](int id, bool want = true) { return Ref("good.stp", id, XRefLinkQuality::Verified, want, Linked("g")); };
  struct Row {
    const char* name;
    XRefs xrefs;
    bool importable;
  } rows[] = {
      {"one importable selected", {good(0)}, true},
      {"nothing selected", {good(0, false), good(1, false)}, false},
      {"an unimportable one deselected", {good(0), Ref("m.stp", 1, XRefLinkQuality::Missing, false)}, true},
      {"a Missing one selected", {good(0), Ref("m.stp", 1, XRefLinkQuality::Missing, true, Linked("m"))}, false},
      {"a selected one without link", {good(0), Ref("u.stp", 1, XRefLinkQuality::Unreliable)}, false},
      {"a selected link with error", {good(0), Ref("e.stp", 1, XRefLinkQuality::Mismatched, true, Linked("e", 2))}, false},
      {"mismatched and unreliable with links", {Ref("a", 0, XRefLinkQuality::Mismatched, true, Linked("a")),
                                                Ref("b", 1, XRefLinkQuality::Unreliable, true, Linked("b"))}, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ImportAssemblyViewModel::CanImportAssembly(*Record(row.xrefs)), row.importable);
  }
  EXPECT_FALSE(ImportAssemblyViewModel::CanImportXref(*Ref("x", 0, XRefLinkQuality::Missing, true, Linked("x"))));
  EXPECT_TRUE(ImportAssemblyViewModel::CanImportXref(*Ref("x", 0, XRefLinkQuality::Unreliable, true, Linked("x"))));
}

TEST_F(ImportAssemblyViewModelTest, NewRowsGoFirstAndRefreshesKeepOrMoveThem) {
  auto vm = Make();
  vm->UpdateFromModel(Record(XRefs{Ref("A.stp", 0), Ref("B.stp", 1), Ref("C.stp", 2)}));
  // Each new row is inserted at the front of its group, so adding A, B and C in turn gives C, B,
  // A.
  EXPECT_EQ(Names(vm->MissingXRefs()), (std::vector<std::string>{"C.stp", "B.stp", "A.stp"}));
  // Holding the row itself lets the test prove below that a change of group moves the same object
  // rather than building another one.
  const auto rowB = vm->MissingXRefs()[1];

  // B becomes Verified and moves to the front of its new group; C is left out of the new record.
  vm->UpdateFromModel(
      Record(XRefs{Ref("A.stp", 0), Ref("B.stp", 1, XRefLinkQuality::Verified, true, Linked("/u/B.stp"))}));
  // C is absent from the second record, yet its row stays: a refresh does not remove rows that the
  // record no longer names.
  EXPECT_EQ(Names(vm->MissingXRefs()), (std::vector<std::string>{"C.stp", "A.stp"}));
  EXPECT_EQ(Names(vm->VerifiedXRefs()), (std::vector<std::string>{"B.stp"}));
  EXPECT_EQ(vm->VerifiedXRefs()[0], rowB);
  EXPECT_TRUE(rowB->HasReplacement());

  // Same identity, other path: another reference, a row of its own.
  vm->UpdateFromModel(Record(XRefs{Ref("a.stp", 0)}));
  // The paths are compared with case, so "a.stp" with identity 0 does not match the "A.stp" row
  // with identity 0. It goes in front as a new row, and the two older rows keep their order.
  EXPECT_EQ(Names(vm->MissingXRefs()), (std::vector<std::string>{"a.stp", "C.stp", "A.stp"}));
}

TEST_F(ImportAssemblyViewModelTest, UnknownQualityFails) {
  auto vm = Make();
  // A plain try block is used because the message is checked too; FAIL() catches the case where
  // nothing is thrown.
  try {
    vm->GetXRefCollectionByLinkQuality(static_cast<XRefLinkQuality>(7));
    FAIL();
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "Unknown XRefLinkQuality 7");
  }
}

TEST_F(ImportAssemblyViewModelTest, DeselectUnverifiedOnlyWhenARowIsCreated) {
  auto vm = Make(true);
  auto mismatched = Ref("M.stp", 0, XRefLinkQuality::Mismatched, true, Linked("/u/M.stp"));
  auto verified = Ref("V.stp", 1, XRefLinkQuality::Verified, true, Linked("/u/V.stp"));
  vm->UpdateFromModel(Record(XRefs{mismatched, verified}));
  auto row = vm->MismatchedXRefs()[0];
  // Creating the row deselects the Mismatched reference and writes that back to the native object.
  // The Verified one stays selected, which leaves an importable selection.
  EXPECT_FALSE(row->WantImported());
  EXPECT_FALSE(mismatched->WantImported);
  EXPECT_TRUE(vm->VerifiedXRefs()[0]->WantImported());
  EXPECT_TRUE(vm->CanBeImported());

  row->SetWantImported(true);
  EXPECT_TRUE(mismatched->WantImported);
  // The re-prepared record carries the choice; the refresh takes it.
  vm->UpdateFromModel(Record(XRefs{Ref("M.stp", 0, XRefLinkQuality::Mismatched, true, Linked("/u/M.stp")),
                                   Ref("V.stp", 1, XRefLinkQuality::Verified, true, Linked("/u/V.stp"))}));
  // The new record holds a fresh reference object with the selection set. Deselecting again at
  // this refresh would undo the user's choice each time a record is prepared.
  EXPECT_TRUE(row->WantImported());
}

// A link whose error is not 0 does not count as a replacement, although the link object exists.
// The row starts out deselected, the native reference follows, and with nothing else selected the
// assembly cannot be imported.
TEST_F(ImportAssemblyViewModelTest, ALinkWithAnErrorIsDeselectedAndShowsItsText) {
  auto vm = Make();
  auto broken = Ref("P.stp", 0, XRefLinkQuality::Missing, true, Linked("/u/P.stp", 2, "Cannot read the part"));
  vm->UpdateFromModel(Record(XRefs{broken}));
  const auto& row = vm->MissingXRefs()[0];
  EXPECT_FALSE(row->WantImported());
  EXPECT_FALSE(broken->WantImported);
  EXPECT_FALSE(row->HasReplacement());
  EXPECT_EQ(row->ErrorMessage(), "Cannot read the part");
  EXPECT_FALSE(vm->CanBeImported());
}

// The text is the original's folder and, once a file is linked, " > " with the folder of that
// file. If the two file names differ, even only in case, the full user path is shown instead so
// that the other name is visible: part.sldprt against D:\X\Part.sldprt ends in the whole path.
// Both slash styles are split, and a bare name has an empty folder.
TEST_F(ImportAssemblyViewModelTest, DirectoryTexts) {
  struct Row {
    const char* original;
    const char* user;
    const char* directory;
  } rows[] = {
      {"C:\\A\\B\\part.sldprt", nullptr, "C:\\A\\B"},
      {"C:\\A\\B\\part.sldprt", "D:\\X\\part.sldprt", "C:\\A\\B > D:\\X"},
      {"C:\\A\\B\\part.sldprt", "D:\\X\\other.sldprt", "C:\\A\\B > D:\\X\\other.sldprt"},
      {"C:\\A\\B\\part.sldprt", "D:\\X\\Part.sldprt", "C:\\A\\B > D:\\X\\Part.sldprt"},
      {"/authoring/sub/pin.stp", "/home/user/parts/pin.stp", "/authoring/sub > /home/user/parts"},
      {"pin.stp", nullptr, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.directory);
    // Null and empty collaborators are enough here, because updating a row and reading its text
    // uses none of them.
    ImportAssemblyXRefViewModel vm(nullptr, nullptr, {}, {}, {});
    vm.UpdateFromModel(Ref(row.original, 0, XRefLinkQuality::Verified, true, row.user ? Linked(row.user) : nullptr));
    EXPECT_EQ(vm.Directory(), row.directory);
  }
}

// The search first takes the path relative to the original root and looks for it under the user
// root, ignoring case. C:\Proj\SUB\P.sldprt becomes SUB\P.sldprt and finds Sub/p.sldprt, not the
// file of the same name in Other. If that gives nothing, or the original root is empty, the bare
// file name is looked up in the whole index, and the result keeps the spelling on disk, as with
// Q.SLDPRT.
TEST_F(ImportAssemblyViewModelTest, FindFileByTheUserRootThenByName) {
  Touch(_granted / "Sub" / "p.sldprt", "right");
  Touch(_granted / "Other" / "p.sldprt", "wrong");
  Touch(_granted / "deep" / "er" / "Q.SLDPRT");
  const auto index = AssemblyPartFolderIndex::Build(_granted.Path());
  const std::string userRoot = _granted.Path().string();
  struct Row {
    const char* original;
    const char* originalRoot;
    std::optional<fs::path> found;
  } rows[] = {
      {"C:\\Proj\\Sub\\p.sldprt", "C:\\Proj", _granted / "Sub" / "p.sldprt"},
      {"C:\\Proj\\SUB\\P.sldprt", "C:\\Proj", _granted / "Sub" / "p.sldprt"},
      {"Sub/p.sldprt", "C:\\Proj", _granted / "Sub" / "p.sldprt"},
      {"C:\\Proj\\Gone\\q.sldprt", "C:\\Proj", _granted / "deep" / "er" / "Q.SLDPRT"},
      {"C:\\Proj\\Sub\\q.sldprt", "", _granted / "deep" / "er" / "Q.SLDPRT"},
      {"C:\\Proj\\Sub\\none.sldprt", "C:\\Proj", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.original);
    ImportAssemblyXRefViewModel vm(nullptr, nullptr, {}, {}, {});
    vm.UpdateFromModel(Ref(row.original, 0));
    EXPECT_EQ(vm.FindFile(index, row.originalRoot, userRoot), row.found);
  }
}

// A reference path comes from the imported file, so it may name anything. Results must be regular
// files inside the granted folder: links that lead out and the pipe are not found. Quotes and "*"
// are plain characters, not patterns, so a"b.stp is found by its literal name while "*" finds
// nothing. A path with ".." may still match when it stays inside or when its file name is in the
// index.
TEST_F(ImportAssemblyViewModelTest, HostileReferencesNeverLeaveTheGrantedFolder) {
  Testing::TemporaryFolder outside("korvane-outside");
  Touch(outside / "secret.stp");
  Touch(outside / "linked.stp");
  Touch(outside / "dir" / "hidden.stp");
  Touch(_granted / "inside" / "part.stp");
  Touch(_granted / "a\"b.stp");
  fs::create_symlink(outside / "linked.stp", _granted / "linked.stp");
  fs::create_directory_symlink(outside / "dir", _granted / "dir");
  // This has to be an ASSERT: if the pipe were not created, the fifo.stp row would expect nullopt
  // and pass without testing anything.
  ASSERT_EQ(mkfifo((_granted / "fifo.stp").c_str(), 0600), 0);
  const auto index = AssemblyPartFolderIndex::Build(_granted.Path());
  const std::string userRoot = (_granted / "inside").string();
  // The relative path leads from the user root to a folder that exists, so the first row names a
  // real file and is refused for its place, not for its absence.
  const std::string rel = fs::relative(outside.Path(), _granted / "inside").string();
  struct Row {
    std::string original;
    std::optional<fs::path> found;
  } rows[] = {
      {rel + "/secret.stp", std::nullopt},
      {"..\\..\\..\\secret.stp", std::nullopt},
      {(outside / "secret.stp").string(), std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"linked.stp", std::nullopt},
      {"dir\\hidden.stp", std::nullopt},
      {"fifo.stp", std::nullopt},
      {"\"*.stp\"", std::nullopt},
      {"*", std::nullopt},
      {"..", std::nullopt},
      {"", std::nullopt},
      {"a\"b.stp", _granted / "a\"b.stp"},
      {"..\\inside\\part.stp", _granted / "inside" / "part.stp"},
      {"C:\\Proj\\..\\..\\part.stp", _granted / "inside" / "part.stp"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.original);
    ImportAssemblyXRefViewModel vm(nullptr, nullptr, {}, {}, {});
    vm.UpdateFromModel(Ref(row.original, 0));
    const auto found = vm.FindFile(index, "C:\\Proj", userRoot);
    EXPECT_EQ(found, row.found);
  }
}

TEST_F(ImportAssemblyViewModelTest, BrowseScansOnceCopiesAndReprepares) {
  Touch(_granted / "parts" / "Plate.stp", "plate");
  Touch(_granted / "Pin.stp", "pin");
  auto vm = Make();
  // The original is a description rather than a path, so it offers no useful root. Plate.stp lies
  // in a subfolder and is found by its name alone.
  vm->UpdateFromModel(Record(XRefs{Ref("Plate.stp", 0), Ref("Pin.stp", 1), Ref("Bolt.stp", 2)}, "Open CASCADE Shape Model"));

  auto cancelled = vm->BrowseAsync();
  _platformFolderPicker->Cancel();
  // A cancelled pick gives false and leaves no trace: no folder text, no loading state and no
  // callback.
  EXPECT_FALSE(Await(cancelled));
  EXPECT_FALSE(vm->IsLoading());
  EXPECT_EQ(vm->AssemblyPartFolder(), "");
  EXPECT_TRUE(calls.empty());

  auto browse = vm->BrowseAsync();
  _platformFolderPicker->Answer(_granted.Path());
  // Loading is already on before the dispatcher has run, so the state covers the whole scan and
  // copy.
  EXPECT_TRUE(vm->IsLoading());
  EXPECT_TRUE(Await(browse));
  EXPECT_EQ(vm->AssemblyPartFolder(), _granted.Path().string());
  // Two files are copied but the callback runs once, after the whole scan, so the record is
  // prepared again only one time.
  EXPECT_EQ(calls, (std::vector<std::string>{"folder"}));
  EXPECT_TRUE(vm->IsLoading()) << "cleared only by the re-prepared record";
  const auto& native = *vm->Model()->XRefs;
  ASSERT_TRUE(native[0]->Link && native[1]->Link);
  EXPECT_FALSE(native[2]->Link);
  EXPECT_EQ(native[0]->Link->UserPath, (_granted / "parts" / "Plate.stp").string());
  EXPECT_EQ(fs::path(native[0]->Link->LocalPath).parent_path(), *_importFolder->Folder());
  std::ifstream copy(native[0]->Link->LocalPath);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "plate");

  // A later scan skips rows that already have a file.
  const std::string firstCopy = native[0]->Link->LocalPath;
  Await(vm->ScanAssemblyPartFolderAsync(_granted.Path()));
  EXPECT_EQ(native[0]->Link->LocalPath, firstCopy);
}

TEST_F(ImportAssemblyViewModelTest, AFailedCopyLeavesTheRowWithoutAFile) {
  auto vm = Make();
  auto reference = Ref("P.stp", 0);
  vm->UpdateFromModel(Record(XRefs{reference}));
  auto row = vm->MissingXRefs()[0];
  // The source was never created, so the copy fails. Awaiting must not throw: the failure ends up
  // as the row's error message, and the native reference gets no link to a file that does not
  // exist.
  Await(row->UpdateXRefLinkAsync(_granted / "gone.stp"));
  EXPECT_EQ(row->ErrorMessage(), "Import.Failure.Generic.description");
  EXPECT_FALSE(row->HasReplacement());
  EXPECT_FALSE(reference->Link);
}

TEST_F(ImportAssemblyViewModelTest, ReplaceFilePicksByTheReferencesTypeAndReprepares) {
  Touch(_granted / "mine.stp", "mine");
  auto vm = Make();
  vm->UpdateFromModel(Record(XRefs{Ref("C:\\Proj\\Pin.STP", 0)}));
  auto row = vm->MissingXRefs()[0];

  auto none = row->ReplaceFileAsync();
  // The filter is set before the picker answers and takes the extension from the reference's
  // original path with its case kept: Pin.STP gives ".STP".
  EXPECT_EQ(_platformFilePicker->FileTypeFilter(), (std::vector<std::string>{".STP"}));
  _platformFilePicker->Cancel();
  Await(none);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(vm->IsLoading());

  auto replace = row->ReplaceFileAsync();
  _platformFilePicker->Answer(_granted / "mine.stp");
  Await(replace);
  EXPECT_EQ(calls, (std::vector<std::string>{"file"}));
  EXPECT_TRUE(vm->IsLoading());
  EXPECT_TRUE(row->HasReplacement());
  EXPECT_TRUE(row->WantImported());
  // The picked mine.stp has a different name from Pin.STP, so the text ends in the full path and
  // not just the folder.
  EXPECT_EQ(row->Directory(), "C:\\Proj > " + (_granted / "mine.stp").string());

  // A hostile extension never reaches the picker's filter.
  vm->UpdateFromModel(Record(XRefs{Ref("x.st*p", 1)}));
  // The new reference is inserted at the front, so index 0 is the x.st*p row and not the earlier
  // Pin row.
  auto odd = vm->MissingXRefs()[0]->ReplaceFileAsync();
  EXPECT_EQ(_platformFilePicker->FileTypeFilter(), (std::vector<std::string>{"*"}));
  _platformFilePicker->Cancel();
  Await(odd);
}

// The callback must run before Close is raised, so that the owner has its answer by the time the
// view goes away. Clearing the log between the two calls keeps their sequences apart.
TEST_F(ImportAssemblyViewModelTest, ContinueAndCancelRunTheirCallbackThenClose) {
  auto vm = Make();
  vm->UpdateFromModel(Record(XRefs{Ref("P.stp", 0)}));
  vm->ContinueWithSelected();
  EXPECT_EQ(calls, (std::vector<std::string>{"continue", "close"}));
  calls.clear();
  vm->Cancel();
  EXPECT_EQ(calls, (std::vector<std::string>{"cancel", "close"}));
}

TEST_F(ImportAssemblyViewModelTest, SelectionWritesTheNativeReferenceAndRecomputesCanBeImported) {
  auto vm = Make();
  auto plate = Ref("Plate.stp", 0, XRefLinkQuality::Verified, true, Linked("/u/Plate.stp"));
  auto missing = Ref("Pin.stp", 1, XRefLinkQuality::Missing, false);
  vm->UpdateFromModel(Record(XRefs{plate, missing}));
  EXPECT_TRUE(vm->CanBeImported());
  int notified = 0;
  // The comparison adds 1 for CanBeImported and 0 for other properties. The value goes from true
  // to false when the Missing row is selected, back to true when it is deselected, and to false
  // when the Verified row is deselected, which makes the three notifications expected below.
  auto counted = vm->PropertyChanged.Subscribe([&](const std::string& name) { notified += name == "CanBeImported"; });
  vm->MissingXRefs()[0]->SetWantImported(true);
  EXPECT_TRUE(missing->WantImported);
  EXPECT_FALSE(vm->CanBeImported());
  vm->MissingXRefs()[0]->SetWantImported(false);
  vm->VerifiedXRefs()[0]->SetWantImported(false);
  EXPECT_FALSE(plate->WantImported);
  EXPECT_FALSE(vm->CanBeImported());
  EXPECT_EQ(notified, 3);
}

TEST_F(ImportAssemblyViewModelTest, LearnMoreOpensTheArticle) {
  auto launcher = std::make_shared<Platform::AppModel::Fakes::FakeLauncher>();
  Platform::AppModel::Launcher::SetCurrent(launcher);
  // The fixture's _viewModel keeps the object alive after this temporary pointer is gone, while
  // the dispatcher still runs the launch.
  Make()->LearnMore();
  _dispatcher->RunUntilIdle();
  // The fake is removed before the ASSERT, which returns from the test on failure and would
  // otherwise leave it installed for later tests.
  Platform::AppModel::Launcher::SetCurrent(nullptr);
  ASSERT_EQ(launcher->launched.size(), 1u);
  EXPECT_NE(launcher->launched[0].find("/hc/en-us/articles/7874501326108"), std::string::npos);
}

}  // namespace
}  // namespace Korvane::ImportExport
