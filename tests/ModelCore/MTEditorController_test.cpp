#include "ModelCore/MTEditorController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CadReading/XcafReaders.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCoreTestEnvironment.h"
#include "TestSupport/CadFixtures.h"

namespace fs = std::filesystem;
using ModelCore::CompatibilityError;
using ModelCore::MTProjectVersion;
using ModelCore::ProgressIndicatorState;
using ModelCore::ProgressIndicatorStatus;
using ModelCore::ProjectMode;

namespace {

bool IsEnd(const ProgressIndicatorState& state) {
  return state.status == ProgressIndicatorStatus::Completed || state.status == ProgressIndicatorStatus::Failed;
}

[[maybe_unused]] std::string ReadBytes(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

}  // namespace

// A controller over the real stand-in, the UI dispatcher run by the test.
class EditorControllerTest : public ModelCoreTest {
protected:
  void SetUp() override {
    ModelCoreTest::SetUp();
    _controller = std::make_unique<ModelCore::MTEditorController>(_dispatcher);
    _progress = _controller->ProjectLoadingProgressChanged.Subscribe(
        [this](const ProgressIndicatorState& state) { States.push_back(state); });
    _created = _controller->NewWorkspaceCreated.Subscribe([this] { ++CreatedCount; });
    _loaded = _controller->WorkspaceLoaded.Subscribe([this] { ++LoadedCount; });
  }

  void TearDown() override {
    _controller.reset();
    ModelCoreTest::TearDown();
  }

  // Runs the UI dispatcher until the worker has done everything asked so far and its replies ran.
  void Settle() {
    _controller->WaitIdleForTesting();
    _dispatcher->RunUntilIdle();
  }

  std::vector<ProgressIndicatorState> Ends() const {
    std::vector<ProgressIndicatorState> ends;
    for (const auto& state : States)
      if (IsEnd(state)) ends.push_back(state);
    return ends;
  }

  // The one outcome of the last operation, cleared for the next.
  ProgressIndicatorState TakeOutcome() {
    Settle();
    const auto ends = Ends();
    EXPECT_EQ(ends.size(), 1u) << "exactly one outcome";
    States.clear();
    return ends.empty() ? ProgressIndicatorState{} : ends.back();
  }

  fs::path ProjectFolder(const std::string& id) const { return _home->Path() / "workspaces" / id / "project"; }

  // Solids and free-shape names of a design file, read back independently of the controller.
  struct Contents {
    int solids = -1;
    std::string structure;
  };
  Contents ReadBack(const fs::path& documentFile) {
    const auto read = ModelCore::MTDesignDocument::Read(documentFile, nullptr);
    if (read.status != ModelCore::DesignReadStatus::Done) return {};
    Contents contents{CadFixtures::CountSolids(read.document), CadFixtures::Structure(read.document)};
    CadReading::CloseDocument(read.document);
    return contents;
  }

  fs::path WriteStepFixture(const std::string& name) {
    const fs::path file = _home->Path() / name;
    const auto doc = CadFixtures::MakeAssembly();
    CadFixtures::WriteStep(doc, file);
    CadFixtures::Close(doc);
    return file;
  }

  std::unique_ptr<ModelCore::MTEditorController> _controller;
  std::vector<ProgressIndicatorState> States;
  int CreatedCount = 0;
  int LoadedCount = 0;

private:
  Korvane::Subscription _progress, _created, _loaded;
};

TEST_F(EditorControllerTest, CreateWritesAnEmptyDesignAndRaisesNewWorkspaceCreatedOnly) {
  _controller->CreateProject(ProjectFolder("a"), ProjectMode::Stable);
  EXPECT_EQ(CreatedCount, 0) << "nothing before the call returns";
  Settle();
  EXPECT_EQ(CreatedCount, 1);
  EXPECT_TRUE(Ends().empty()) << "no Completed or Failed for a new design";
  const fs::path document = ProjectFolder("a") / "workspace";
  EXPECT_EQ(MTProjectVersion::GetRawProjectVersionForProjectFolder(ProjectFolder("a")),
            MTProjectVersion::GetRawProjectVersionOfProjectLoadedInMode(ProjectMode::Stable));
  EXPECT_EQ(ReadBack(document).solids, 0);
  bool empty = false;
  _controller->IsWorkspaceEmpty([&](bool answer) { empty = answer; });
  Settle();
  EXPECT_TRUE(empty);
}

TEST_F(EditorControllerTest, StepIntoANewDesignThenReopened) {
  const fs::path step = WriteStepFixture("assembly.stp");
  _controller->CreateProjectByImportingFile(ProjectFolder("b"), step, "assembly.stp", ProjectMode::Stable);
  const auto outcome = TakeOutcome();
  EXPECT_EQ(outcome.status, ProgressIndicatorStatus::Completed);
  const auto contents = ReadBack(ProjectFolder("b") / "workspace");
  EXPECT_EQ(contents.solids, 4);
  EXPECT_EQ(contents.structure.rfind("Assembly{Bolt-1->Bolt[1]", 0), 0u) << contents.structure;

  _controller->OpenProject(ProjectFolder("b"), ProjectMode::Stable);
  EXPECT_EQ(TakeOutcome().status, ProgressIndicatorStatus::Completed);
}
