/*
 * Drives an MTEditorController through opening, importing, snapshotting and closing designs, and
 * compares what it reports with exact lists of text. Event handlers, close callbacks and the
 * design feed append to one shared log, which a test reads and empties with Take after letting the
 * worker and the UI dispatcher run dry. Because whole lists are compared, an extra, missing or
 * reordered report fails a test just as a wrong one does. The designs are generated as STEP files
 * in the test's home folder and imported from there, so body and face counts are known beforehand.
 */
#include <gtest/gtest.h>

#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ModelCore/KorvaAppInterface.h"
#include "ModelCore/MTDesignBodies.h"
#include "ModelCore/MTEditorController.h"
#include "TestSupport/CadFixtures.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using ModelCore::EditorType;
using ModelCore::LoadingState;
using ModelCore::ProjectChangeFlags;
using ModelCore::ProjectSnapshotError;

// The stand-in's editor controller with its replies, the UI dispatcher run by the test.
class EditorSideTest : public ModelCoreTest {
protected:
  void SetUp() override {
    ModelCoreTest::SetUp();
    controller = std::make_shared<ModelCore::MTEditorController>(_dispatcher);
    // Entries read "state", editor number, loading number. Drawings is 0, Model 1 and None 2, so
    // "state 0 2" is the drawings editor ready and "state 1 0" the model editor still loading.
    // Renumbering either enum changes the expected texts.
    _subscriptions.push_back(controller->ActiveEditorStateChanged.Subscribe([this](EditorType editor, LoadingState state) {
      Log("state " + std::to_string(static_cast<int>(editor)) + " " + std::to_string(static_cast<int>(state)));
    }));
    _subscriptions.push_back(controller->ProjectHasChanged.Subscribe(
        [this](ProjectChangeFlags flags) { Log("changed " + std::to_string(static_cast<unsigned>(flags))); }));
    // Of the lists compared here, only the one for a snapshot request contains "busy" and "idle";
    // those for loads and imports must not.
    _subscriptions.push_back(controller->IsKernelBusyChanged.Subscribe(
        [this](bool busy) { Log(busy ? "busy" : "idle"); }));
  }
  void TearDown() override {
    // The handlers capture this and write to the log, so the subscriptions go first, then the
    // controller, and the base fixture that supplies the dispatcher last.
    _subscriptions.clear();
    controller.reset();
    ModelCoreTest::TearDown();
  }

  void Log(std::string entry) { log.push_back(std::move(entry)); }
  // Until the worker and the UI thread are both quiet: a reply may post more work.
  void Settle() {
    // The loop ends only when a dispatcher pass ran nothing after the worker went idle. One pass
    // is not enough: a UI callback may hand the worker new work, whose reply is then still to
    // come.
    do controller->WaitIdleForTesting();
    while (_dispatcher->RunUntilIdle() > 0);
  }
  // Hands over the log and leaves it empty, so each expectation sees only what was logged since
  // the previous Take.
  std::vector<std::string> Take() {
    Settle();
    return std::exchange(log, {});
  }
  fs::path Folder(const std::string& id) const { return _home->Path() / "workspaces" / id / "project"; }
  // A design made from a STEP file of an assembly of solids.
  void OpenImportedDesign(const std::string& id) {
    const fs::path step = _home->Path() / (id + ".step");
    const auto doc = CadFixtures::MakeAssembly();
    CadFixtures::WriteStep(doc, step);
    CadFixtures::Close(doc);
    controller->CreateProjectByImportingFile(Folder(id), step, step.filename().string(), ModelCore::ProjectMode::Stable);
    // The loading entries are dropped here, so the calling test starts with an empty log.
    Take();
  }

  std::shared_ptr<ModelCore::MTEditorController> controller;
  std::vector<std::string> log;

private:
  std::vector<Korvane::Subscription> _subscriptions;
};

TEST_F(EditorSideTest, EveryEditorRequestIsAnsweredReadyWithoutADesign) {
  for (auto editor : {EditorType::Model, EditorType::Drawings, EditorType::None, EditorType::Model}) {
    SCOPED_TRACE(static_cast<int>(editor));
    controller->SetActiveEditor(editor);
    // The reply has to come through the dispatcher, not from inside SetActiveEditor; the log may
    // fill only once Take runs it.
    EXPECT_TRUE(log.empty()) << "nothing before the call returns";
    EXPECT_EQ(Take(), std::vector<std::string>{"state " + std::to_string(static_cast<int>(editor)) + " 2"});
  }
}

// The model editor of an open design meshes its bodies once, in either tessellation mode.
TEST_F(EditorSideTest, TheModelEditorMeshesTheBodiesNotMeshedYet) {
  for (bool parallel : {true, false}) {
    SCOPED_TRACE(parallel ? "parallel" : "sequential");
    controller->GetModelEditor()->SetKernelPreference(ModelCore::Preference::MultiThreadedTessellation, parallel);
    // Both rounds share one controller and its running counter, so the second round must compare
    // with the count the first one left.
    const int before = controller->BodiesMeshedForTesting();
    const fs::path step = _home->Path() / (parallel ? "p.step" : "s.step");
    const auto doc = CadFixtures::MakeAssembly();
    CadFixtures::WriteStep(doc, step);
    CadFixtures::Close(doc);
    controller->CreateProjectByImportingFile(Folder(parallel ? "p" : "s"), step, "a.step", ModelCore::ProjectMode::Stable);
    // No editor is requested here. The second round begins with the drawings editor active from
    // the end of the first, so this also shows that a load switches back to the model editor.
    EXPECT_EQ(Take(), (std::vector<std::string>{"state 1 0", "state 1 2"})) << "a loaded design opens in the model editor";
    EXPECT_GT(controller->BodiesMeshedForTesting(), before);
    EXPECT_EQ(controller->BodiesLeftUnmeshedForTesting(), 0);

    const int meshed = controller->BodiesMeshedForTesting();
    controller->SetActiveEditor(EditorType::Model);  // the active editor again: answered, nothing meshed
    // With a design open the model editor reports loading and then ready even when there is
    // nothing to mesh; without a design it reports ready alone.
    EXPECT_EQ(Take(), (std::vector<std::string>{"state 1 0", "state 1 2"}));
    EXPECT_EQ(controller->BodiesMeshedForTesting(), meshed);
    controller->SetActiveEditor(EditorType::Drawings);
    EXPECT_EQ(Take(), std::vector<std::string>{"state 0 2"});
  }
}

TEST_F(EditorSideTest, HeldRepliesWaitUntilReleased) {
  controller->HoldRepliesForTesting(true);
  controller->SetActiveEditor(EditorType::None);
  controller->CloseProject([this] { Log("closed"); });
  // Take still drains the worker and the dispatcher, so an empty log means the replies are really
  // held and not merely unprocessed.
  EXPECT_TRUE(Take().empty());
  controller->HoldRepliesForTesting(false);
  // Release delivers the replies in the order of the requests.
  EXPECT_EQ(Take(), (std::vector<std::string>{"state 2 2", "closed"}));
}

TEST_F(EditorSideTest, ObservedChangesUntilTheDesignCloses) {
  OpenImportedDesign("a");
  auto modelEditor = std::dynamic_pointer_cast<ModelCore::MTModelEditor>(controller->GetModelEditor());
  modelEditor->SetSectionViewEnabled(true);
  EXPECT_EQ(Take(), std::vector<std::string>{}) << "not observed yet";

  controller->ObserveCurrentProjectChanged();
  modelEditor->SetSectionViewEnabled(false);
  modelEditor->ResetToDefaultView();
  // Two view changes give two separate entries with flag 1; they are not merged. The import below
  // reports flag 2 instead.
  EXPECT_EQ(Take(), (std::vector<std::string>{"changed 1", "changed 1"}));
  const fs::path step = _home->Path() / "more.step";
  const auto doc = CadFixtures::MakeSinglePart();
  CadFixtures::WriteStep(doc, step);
  CadFixtures::Close(doc);
  controller->ImportIntoCurrentProject(step, "more.step");
  EXPECT_EQ(Take(), (std::vector<std::string>{"changed 2", "state 1 0", "state 1 2"}))
      << "the import changed the bodies, and the model editor meshes the new one";

  controller->CloseProject(nullptr);
  Take();
  // The test's own pointer keeps the model editor usable after the close, so the call goes
  // through, but observation ended with the design.
  modelEditor->SetSectionViewEnabled(true);
  EXPECT_EQ(Take(), std::vector<std::string>{});
}

TEST_F(EditorSideTest, SnapshotsAreCopiesThatGoWithTheirRelease) {
  std::shared_ptr<ModelCore::IMTProjectSnapshot> snapshot;
  // Starts with a value that no step below expects, so a callback that never ran cannot pass for
  // an answer.
  ProjectSnapshotError error = ProjectSnapshotError::IllegalState;
  auto answer = [&](std::shared_ptr<ModelCore::IMTProjectSnapshot> s, ProjectSnapshotError e) {
    snapshot = std::move(s);
    error = e;
  };
  controller->CreateSnapshot(nullptr, false, false, answer);
  EXPECT_EQ(Take(), (std::vector<std::string>{"busy", "idle"}));
  EXPECT_EQ(error, ProjectSnapshotError::NotOpenInKernel);

  OpenImportedDesign("a");
  controller->CreateSnapshot(nullptr, false, false, answer);
  Take();
  ASSERT_EQ(error, ProjectSnapshotError::None);
  ASSERT_NE(snapshot, nullptr);
  // The path is copied because it is needed after the snapshot is gone. Dropping the last
  // reference must remove the folder before the assignment returns, as nothing settles in between.
  const fs::path copy = snapshot->Folder();
  EXPECT_TRUE(fs::exists(copy / "workspace"));
  snapshot = nullptr;
  EXPECT_FALSE(fs::exists(copy));

  // Cancelled while the answer is held: answered Cancelled, the copy gone.
  auto token = std::make_shared<ModelCore::MTCancellationToken>();
  controller->HoldRepliesForTesting(true);
  controller->CreateSnapshot(token, true, false, answer);
  // Lets the worker finish first, so the cancellation lands between the finished work and its held
  // answer.
  controller->WaitIdleForTesting();
  token->Cancel();
  controller->HoldRepliesForTesting(false);
  Take();
  EXPECT_EQ(error, ProjectSnapshotError::Cancelled);
  EXPECT_EQ(snapshot, nullptr);
  std::size_t left = 0;
  // Each match adds one, and the folder must hold none at all, so the first snapshot's copy has to
  // be gone as well.
  for (const auto& entry : fs::directory_iterator(Korvane::Platform::AppModel::ApplicationData::Current()->TemporaryFolder()))
    left += entry.path().filename().string().starts_with("snapshot-");
  EXPECT_EQ(left, 0u);
}

// Whoever draws the design sees it on the worker after each change, meshed once a load
// completes; the counts the statistics report follow the same changes.
TEST_F(EditorSideTest, TheDesignIsFedAndCountedAfterEveryChange) {
  // The feed counts while it has the document and returns a closure that does the logging. The
  // closure takes the counts by value, since the locals end with the call. A null document stands
  // for no design.
  controller->SetDesignFeed([this](const Handle(TDocStd_Document)& document) -> std::function<void()> {
    if (document.IsNull()) return [this] { Log("fed none"); };
    int bodies = 0;
    bool meshed = true;
    ModelCore::ForEachDesignBody(document, [&](const TDF_Label&, const TopoDS_Shape& body) {
      ++bodies;
      for (TopExp_Explorer face(body, TopAbs_FACE); face.More(); face.Next()) {
        TopLoc_Location location;
        // One face without a triangulation turns meshed false for good, and the entry then reads
        // "fed 4" instead of "fed 4 meshed".
        meshed = meshed && !BRep_Tool::Triangulation(TopoDS::Face(face.Current()), location).IsNull();
      }
    });
    return [this, bodies, meshed] { Log("fed " + std::to_string(bodies) + (meshed ? " meshed" : "")); };
  });
  EXPECT_EQ(Take(), std::vector<std::string>{"fed none"}) << "at once, with no design open";
  using Counts = ModelCore::MTDesignComplexity;
  EXPECT_EQ(controller->DesignComplexity(), (Counts{0, 0}));

  // Two bolts (three faces each) and a plate of two boxes.
  const fs::path assembly = _home->Path() / "a.step";
  const auto parts = CadFixtures::MakeAssembly();
  CadFixtures::WriteStep(parts, assembly);
  CadFixtures::Close(parts);
  controller->CreateProjectByImportingFile(Folder("a"), assembly, "a.step", ModelCore::ProjectMode::Stable);
  EXPECT_EQ(Take(), (std::vector<std::string>{"state 1 0", "fed 4 meshed", "state 1 2"}))
      << "fed once, after the model editor meshed the design";
  // Two bolts of three faces make 6 and two boxes of six make 12: 4 bodies, 18 faces. The single
  // part adds one body and six faces, giving 5 and 24 below.
  EXPECT_EQ(controller->DesignComplexity(), (Counts{4, 18}));
  const fs::path step = _home->Path() / "more.step";
  const auto doc = CadFixtures::MakeSinglePart();
  CadFixtures::WriteStep(doc, step);
  CadFixtures::Close(doc);
  controller->ImportIntoCurrentProject(step, "more.step");
  EXPECT_EQ(Take(), (std::vector<std::string>{"state 1 0", "fed 5 meshed", "state 1 2"}));
  EXPECT_EQ(controller->DesignComplexity(), (Counts{5, 24}));

  // Nothing changed: nothing fed.
  controller->SetActiveEditor(EditorType::Model);
  EXPECT_EQ(Take(), (std::vector<std::string>{"state 1 0", "state 1 2"}));

  // A failed import reads the design again from its file: fed again, counted the same.
  const fs::path garbage = _home->Path() / "garbage.step";
  { std::ofstream(garbage) << "ISO-10303-21;\nHEADER;\nnot a model"; }
  controller->ImportIntoCurrentProject(garbage, "garbage.step");
  const auto failed = Take();
  // Counts only the feed entries, since the failed import may log others too; exactly one must
  // report five bodies.
  EXPECT_EQ(std::count_if(failed.begin(), failed.end(), [](const std::string& e) { return e.starts_with("fed 5"); }), 1);
  EXPECT_EQ(controller->DesignComplexity(), (Counts{5, 24}));

  auto app = std::make_shared<ModelCore::KorvaAppInterface>();
  app->SetEditorController(controller);
  // Sent while the design is open and again after the close, so the two lines, 5 and 24 against 0
  // and 0, show that the counts are read at each send.
  app->SendWorkspaceComplexityStatistics(ModelCore::WorkspaceComplexityTrigger::OpenImport);

  controller->CloseProject(nullptr);
  EXPECT_EQ(Take(), std::vector<std::string>{"fed none"});
  EXPECT_EQ(controller->DesignComplexity(), (Counts{0, 0}));
  app->SendWorkspaceComplexityStatistics(ModelCore::WorkspaceComplexityTrigger::OpenManual);
  EXPECT_EQ(app->SentStatistics(), (std::vector<std::string>{"workspace_complexity trigger=1 body_count=5 face_count=24",
                                                             "workspace_complexity trigger=2 body_count=0 face_count=0"}));

  // Ended: a design opened later is counted, not fed.
  controller->SetDesignFeed(nullptr);
  controller->CreateProjectByImportingFile(Folder("b"), step, "more.step", ModelCore::ProjectMode::Stable);
  // No "fed" entry may appear, neither from ending the feed nor from this load, while the counts
  // still follow the new design.
  EXPECT_EQ(Take(), (std::vector<std::string>{"state 1 0", "state 1 2"}));
  EXPECT_EQ(controller->DesignComplexity(), (Counts{1, 6}));
}

}  // namespace
