// Assemblies through the editor controller: the prepare on its worker, the import as a load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "CadReading/XcafReaders.h"
#include "ModelCore/MTAssemblyImport.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTEditorController.h"
#include "TestSupport/AssemblyFixtures.h"
#include "TestSupport/CadFixtures.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

namespace fs = std::filesystem;
using namespace ModelCore;
namespace Fixtures = Korvane::Testing::AssemblyFixtures;

namespace {

// Drives the controller as the application would, with real files under the test's home folder. An
// answer travels from the controller's worker through the dispatcher to the callback, so nothing
// asked for can be checked before Settle has run. The authoring folder plays the user's own files,
// the import folder holds the copies that are read, and the project folder holds the design whose
// saved file the tests inspect.
class EditorControllerAssemblyTest : public ModelCoreTest {
protected:
  void SetUp() override {
    ModelCoreTest::SetUp();
    _controller = std::make_unique<MTEditorController>(_dispatcher);
    // Only the two final states are kept, so the length of Ends tells how often a load ended. The
    // tests expect one entry after creating a design and importing into it, so creating must not
    // add an entry of its own.
    _progress = _controller->ProjectLoadingProgressChanged.Subscribe([this](const ProgressIndicatorState& state) {
      if (state.status == ProgressIndicatorStatus::Completed || state.status == ProgressIndicatorStatus::Failed)
        Ends.push_back(state.status);
    });
    _authoring = _home->Path() / "authoring";
    _copies = _home->Path() / "import" / "op";
    _project = _home->Path() / "workspaces" / "design" / "project";
    fs::create_directories(_authoring);
    fs::create_directories(_copies);
    Fixtures::WriteBracket(_authoring);
    // Only the assembly is copied, and under another name. Its part files stay in the authoring
    // folder until Link brings them over.
    fs::copy_file(_authoring / "bracket.stp", _copies / "temp_import.stp");
  }
  void TearDown() override {
    // The controller was given the dispatcher of the base fixture, so it goes before the base is
    // torn down.
    _controller.reset();
    ModelCoreTest::TearDown();
  }

  // The order matters: the worker must finish first, because its results only then wait in the
  // dispatcher. It is a single pass, so work started by a dispatched callback needs another
  // Settle.
  void Settle() {
    _controller->WaitIdleForTesting();
    _dispatcher->RunUntilIdle();
  }

  // The count starts at 0, which tells a callback that never came from one that came with an empty
  // error, and shows one that came twice.
  struct Answer {
    int calls = 0;
    std::shared_ptr<MTAssemblyImport> prepared;
    std::string error;
  };
  Answer Prepare(std::shared_ptr<MTAssemblyImport> record) {
    Answer answer;
    _controller->PrepareAssembly(std::move(record), [&answer](std::shared_ptr<MTAssemblyImport> prepared, std::string error) {
      ++answer.calls;
      answer.prepared = std::move(prepared);
      answer.error = std::move(error);
    });
    // The callback writes into the local answer by reference, so it has to run before this method
    // returns.
    Settle();
    return answer;
  }

  // Each call gives a new record without links, so a test can change one without touching another.
  std::shared_ptr<MTAssemblyImport> Record() const {
    auto record = std::make_shared<MTAssemblyImport>();
    record->LocalPath = (_copies / "temp_import.stp").string();
    record->UserPath = (_authoring / "bracket.stp").string();
    return record;
  }

  // Needs a record that a prepare has already filled, since identity is looked up in its XRefs.
  // The reference is changed in place. Overwriting lets a test link the same part twice: Pin.stp
  // becomes copy-Pin.stp both times.
  void Link(MTAssemblyImport& record, int identity, const fs::path& file) {
    const fs::path copy = _copies / ("copy-" + file.filename().string());
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    record.XRefs->at(identity)->Link = std::make_shared<MTXRefLink>(MTXRefLink{copy.string(), file.string(), 0, ""});
  }

  // Counts in the file on disk, not in the open document, so it shows what was really saved. An
  // unreadable file gives -1, which keeps it apart from a readable design with no solids, 0. The
  // document read here is closed here, after the count.
  int SolidsOfTheDesign() {
    const auto read = MTDesignDocument::Read(_project / MTProjectVersion::kDocumentFileName, nullptr);
    if (read.status != DesignReadStatus::Done) return -1;
    const int solids = Fixtures::CountSolids(read.document);
    CadReading::CloseDocument(read.document);
    return solids;
  }

  std::unique_ptr<MTEditorController> _controller;
  Korvane::Subscription _progress;
  std::vector<ProgressIndicatorStatus> Ends;
  fs::path _authoring;
  fs::path _copies;
  fs::path _project;
};

TEST_F(EditorControllerAssemblyTest, PrepareOnTheWorkerThenImportTheChosenParts) {
  _controller->CreateProject(_project, ProjectMode::Stable);
  Settle();

  // The first pass has no links yet: it finds the two references that the links are then attached
  // to.
  auto first = Prepare(Record());
  EXPECT_EQ(first.calls, 1);
  ASSERT_TRUE(first.prepared);
  EXPECT_EQ(first.error, "");
  ASSERT_EQ(first.prepared->XRefs->size(), 2u);

  Link(*first.prepared, 0, _authoring / "Plate.stp");
  Link(*first.prepared, 1, _authoring / "Pin.stp");
  // The test keeps its own pointer to the first record, so the second answer can be compared with
  // it.
  auto second = Prepare(first.prepared);
  ASSERT_TRUE(second.prepared);
  EXPECT_NE(second.prepared, first.prepared) << "the worker read a copy";
  for (const auto& reference : *second.prepared->XRefs) EXPECT_EQ(reference->LinkQuality, XRefLinkQuality::Verified);

  _controller->ImportAssemblyIntoCurrentWorkspace(second.prepared);
  Settle();
  EXPECT_EQ(Ends, (std::vector<ProgressIndicatorStatus>{ProgressIndicatorStatus::Completed}));
  EXPECT_EQ(SolidsOfTheDesign(), 3);
}

TEST_F(EditorControllerAssemblyTest, AFailedImportFailsOnceAndAddsNothing) {
  _controller->CreateProject(_project, ProjectMode::Stable);
  Settle();
  auto prepared = Prepare(Record()).prepared;
  ASSERT_TRUE(prepared);
  // Nothing chosen has a file: no part can be placed.
  _controller->ImportAssemblyIntoCurrentWorkspace(prepared);
  Settle();
  EXPECT_EQ(Ends, (std::vector<ProgressIndicatorStatus>{ProgressIndicatorStatus::Failed}));
  EXPECT_EQ(SolidsOfTheDesign(), 0);

  // And with no design open.
  Ends.clear();
  _controller->CloseProject(nullptr);
  // Asked for right behind the close, with no Settle between, and it must still end exactly once.
  _controller->ImportAssemblyIntoCurrentWorkspace(prepared);
  Settle();
  EXPECT_EQ(Ends, (std::vector<ProgressIndicatorStatus>{ProgressIndicatorStatus::Failed}));
}

TEST_F(EditorControllerAssemblyTest, PrepareFailuresAnswerOnceWithAText) {
  const fs::path chain = _copies / "chain.stp";
  CadFixtures::WriteDeepChainStep(chain, 5, true);
  const fs::path deep = _copies / "nested.stp";
  CadFixtures::WriteNestedParenthesesStep(deep, 20000);
  // Three different causes, a deep chain, deep nesting and a file that does not exist, must all
  // give the same error string.
  for (const fs::path& file : {chain, deep, _copies / "missing.stp"}) {
    SCOPED_TRACE(file.string());
    auto record = Record();
    record->LocalPath = file.string();
    const auto answer = Prepare(record);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_FALSE(answer.prepared);
    EXPECT_EQ(answer.error, "AssemblyLoader.Error.notAnAssembly");
  }
  // A null record must still be answered, or a caller would wait for ever. Its text is not
  // checked.
  const auto none = Prepare(nullptr);
  EXPECT_EQ(none.calls, 1);
  EXPECT_FALSE(none.prepared);
}

// OpenCASCADE crashes on each of these: in the transfer of a shape whose definition lost its
// label, and in the reading of a document reference that names no document. The assembly
// reader's process dies of it, the application does not, and the open design stays as it was.
TEST_F(EditorControllerAssemblyTest, FilesThatCrashTheReaderFailOnceAndTheOpenDesignStays) {
  // The path is joined by the compiler, so the macro has to be a string literal.
  const fs::path unlabelled = KORVANE_TESTS_SOURCE_DIR "/CadConverterProcess/fixtures/unlabelled-shape.stp";
  // The data ends at #6, which lists #99 as its document, and no line defines #99.
  const fs::path noDocument = WriteFile("import/op/no-document.stp",
                                        "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
                                        "FILE_NAME('a','',(''),(''),'','','');\nFILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\n"
                                        "ENDSEC;\nDATA;\n#1=APPLICATION_CONTEXT('mechanical design');\n"
                                        "#2=PRODUCT_CONTEXT('',#1,'mechanical');\n"
                                        "#3=PRODUCT_DEFINITION_CONTEXT('part definition',#1,'design');\n"
                                        "#4=PRODUCT('Part','Part','',(#2));\n#5=PRODUCT_DEFINITION_FORMATION('','',#4);\n"
                                        "#6=PRODUCT_DEFINITION_WITH_ASSOCIATED_DOCUMENTS('design','',#5,#3,(#99));\n"
                                        "ENDSEC;\nEND-ISO-10303-21;\n");
  _controller->CreateProject(_project, ProjectMode::Stable);
  Settle();
  auto bracket = Prepare(Record()).prepared;
  ASSERT_TRUE(bracket);
  Link(*bracket, 0, _authoring / "Plate.stp");
  Link(*bracket, 1, _authoring / "Pin.stp");
  // The inner Prepare settles before it returns, so the import gets a finished record.
  _controller->ImportAssemblyIntoCurrentWorkspace(Prepare(bracket).prepared);
  Settle();
  ASSERT_EQ(Ends, (std::vector<ProgressIndicatorStatus>{ProgressIndicatorStatus::Completed}));
  const fs::path document = _project / MTProjectVersion::kDocumentFileName;
  const auto bytes = [&] {
    std::ifstream stream(document, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
  };
  // Taken after a good import, so there are three solids to lose. Comparing bytes also catches a
  // rewrite that would leave the solid count the same.
  const std::string saved = bytes();

  // The reference that names no document crashes the prepare.
  auto record = Record();
  record->LocalPath = noDocument.string();
  const auto refused = Prepare(record);
  EXPECT_EQ(refused.calls, 1);
  EXPECT_FALSE(refused.prepared);
  EXPECT_EQ(refused.error, "AssemblyLoader.Error.notAnAssembly");

  // As the assembly itself, and as the part file of a reference: the import crashes.
  record->LocalPath = unlabelled.string();
  // Not asserted, because either outcome is allowed here; the loop below skips a null record.
  auto unlabelledAssembly = Prepare(record);
  auto withBadPart = Prepare(Record()).prepared;
  ASSERT_TRUE(withBadPart);
  Link(*withBadPart, 0, unlabelled);
  // The second part is good, so the failing import also shows that a sound part is not added on
  // its own.
  Link(*withBadPart, 1, _authoring / "Pin.stp");
  withBadPart = Prepare(withBadPart).prepared;
  ASSERT_TRUE(withBadPart);
  for (const auto& asked : {unlabelledAssembly.prepared, withBadPart}) {
    if (!asked) continue;  // a prepare that refused it is as good
    // Cleared for each record, so that one failure cannot hide a missing or doubled one in the
    // next.
    Ends.clear();
    _controller->ImportAssemblyIntoCurrentWorkspace(asked);
    Settle();
    EXPECT_EQ(Ends, (std::vector<ProgressIndicatorStatus>{ProgressIndicatorStatus::Failed})) << asked->LocalPath;
    EXPECT_EQ(bytes(), saved) << asked->LocalPath;
  }
  EXPECT_EQ(SolidsOfTheDesign(), 3);
}

}  // namespace
