// Assemblies through the editor controller: the prepare on its worker, the import as a load.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "CadReading/XcafReaders.h"
#include "ModelCore/MTAssemblyImport.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCoreTestEnvironment.h"
#include "TestSupport/AssemblyFixtures.h"
#include "TestSupport/CadFixtures.h"

namespace fs = std::filesystem;
using namespace ModelCore;
namespace Fixtures = Korvane::Testing::AssemblyFixtures;

namespace {

class EditorControllerAssemblyTest : public ModelCoreTest {
protected:
  void SetUp() override {
    ModelCoreTest::SetUp();
    _controller = std::make_unique<MTEditorController>(_dispatcher);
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
    fs::copy_file(_authoring / "bracket.stp", _copies / "temp_import.stp");
  }
  void TearDown() override {
    _controller.reset();
    ModelCoreTest::TearDown();
  }

  void Settle() {
    _controller->WaitIdleForTesting();
    _dispatcher->RunUntilIdle();
  }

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
    Settle();
    return answer;
  }

  std::shared_ptr<MTAssemblyImport> Record() const {
    auto record = std::make_shared<MTAssemblyImport>();
    record->LocalPath = (_copies / "temp_import.stp").string();
    record->UserPath = (_authoring / "bracket.stp").string();
    return record;
  }

  void Link(MTAssemblyImport& record, int identity, const fs::path& file) {
    const fs::path copy = _copies / ("copy-" + file.filename().string());
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    record.XRefs->at(identity)->Link = std::make_shared<MTXRefLink>(MTXRefLink{copy.string(), file.string(), 0, ""});
  }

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

  auto first = Prepare(Record());
  EXPECT_EQ(first.calls, 1);
  ASSERT_TRUE(first.prepared);
  EXPECT_EQ(first.error, "");
  ASSERT_EQ(first.prepared->XRefs->size(), 2u);

  Link(*first.prepared, 0, _authoring / "Plate.stp");
  Link(*first.prepared, 1, _authoring / "Pin.stp");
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
  _controller->ImportAssemblyIntoCurrentWorkspace(prepared);
  Settle();
  EXPECT_EQ(Ends, (std::vector<ProgressIndicatorStatus>{ProgressIndicatorStatus::Failed}));
}

TEST_F(EditorControllerAssemblyTest, PrepareFailuresAnswerOnceWithAText) {
  const fs::path chain = _copies / "chain.stp";
  CadFixtures::WriteDeepChainStep(chain, 5, true);
  const fs::path deep = _copies / "nested.stp";
  CadFixtures::WriteNestedParenthesesStep(deep, 20000);
  for (const fs::path& file : {chain, deep, _copies / "missing.stp"}) {
    SCOPED_TRACE(file.string());
    auto record = Record();
    record->LocalPath = file.string();
    const auto answer = Prepare(record);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_FALSE(answer.prepared);
    EXPECT_EQ(answer.error, "AssemblyLoader.Error.notAnAssembly");
  }
  const auto none = Prepare(nullptr);
  EXPECT_EQ(none.calls, 1);
  EXPECT_FALSE(none.prepared);
}

}  // namespace
