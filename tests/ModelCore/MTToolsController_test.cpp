/*
 * Runs the tools controller inside a live MTEditorController and plays the application around it.
 * A recorder logs the delegate calls as strings, and the fixture supplies the operation that
 * receives commits and answers them as each test chooses. Tests act on the controller, read the
 * log for what was reported during the call, then drain the queues with Settle and read what came
 * later. The log, the commits and the chosen answer are shared state, so they are emptied or set
 * again between steps.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTToolsController.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

using namespace ModelCore;

namespace {

// The application's side, written out: each begin, end and change report in order.
class Recorder : public IToolsHandlerDelegate, public ISBIHandlerDelegate, public IUIToolsControllerDelegate {
public:
  std::vector<std::string> Calls;
  // Offers and Active grow together, one entry each per update, and Take leaves them alone, so
  // back() is the latest state.
  std::vector<SelectionBasedTools> Offers;
  std::vector<ActiveTools> Active;

  void DidBeginDefaultTool(std::shared_ptr<IMTDefaultToolController>, SketchState) override {
    Calls.push_back("begin Default");
  }
  void DidBeginExtrudeTool(std::shared_ptr<IMTExtrudeToolController>, ToolModality modality) override {
    Calls.push_back("begin Extrude" + Slot(modality));
  }
  void DidBeginFilletChamferTool(std::shared_ptr<IMTFilletChamferToolController>, ToolModality modality,
                                 FilletChamferToolSubtype) override {
    Calls.push_back("begin FilletChamfer" + Slot(modality));
  }
  void DidBeginReplaceFaceTool(std::shared_ptr<IMTReplaceFaceToolController>) override {
    Calls.push_back("begin ReplaceFace");
  }
  void DidBeginDrawingImportTool(std::shared_ptr<IMTDrawingImportToolController>) override {}
  void DidBeginImageTool(std::shared_ptr<IMTImageToolController>) override {}
  void DidBeginSTLImportTool(std::shared_ptr<IMTSTLImportToolController>) override {}
  void DidEndMainTool() override { Calls.push_back("end main"); }
  void DidEndSideTool() override { Calls.push_back("end side"); }
  // std::to_string turns the bool into a digit, so a true report is logged as "side changes 1".
  void NotifyUIOfToolChangesMade(bool changed) override { Calls.push_back("side changes " + std::to_string(changed)); }

  void UpdateSelectionBasedAndActiveTools(const SelectionBasedTools& tools, const ActiveTools& active) override {
    Offers.push_back(tools);
    Active.push_back(active);
  }
  void DidHitReturn() override { Calls.push_back("return"); }
  void DidHitEscape() override { Calls.push_back("escape"); }

  // Empties the log as it returns it, so each expectation covers only the reports since the
  // previous Take.
  std::vector<std::string> Take() { return std::exchange(Calls, {}); }

private:
  // The leading space belongs to the result: "begin Extrude" plus " main" gives "begin Extrude
  // main". Any modality other than Modal counts as side.
  static std::string Slot(ToolModality modality) { return modality == ToolModality::Modal ? " main" : " side"; }
};

const MTSelectedPart kFace{"1", MTBodyPartKind::Face, 3};
const MTSelectedPart kEdge{"1", MTBodyPartKind::Edge, 7};

class ToolsControllerTest : public ModelCoreTest {
public:
  // The recorder is attached before the project is created; otherwise the "begin Default" that
  // opening a design reports would be missed.
  void SetUp() override {
    ModelCoreTest::SetUp();
    _controller = std::make_unique<MTEditorController>(_dispatcher);
    Tools()->SetToolsHandlerDelegate(_recorder);
    // The commit is logged before the outcome is looked at, so failed and held operations count
    // too. Result is read on each call, which lets a test change it between commits.
    Tools()->SetOperation([this](MTToolCommit commit, std::function<void(bool)> stored) {
      Commits.push_back(commit);
      if (Result == Held) Pending = std::move(stored);
      else stored(Result == Stores);
    });
    _controller->CreateProject(_home->Path() / "workspaces" / "tools" / "project", ProjectMode::Stable);
    Settle();
  }
  // The controller goes first: it was built on the fixture's dispatcher, and its operation
  // captures this fixture.
  void TearDown() override {
    _controller.reset();
    ModelCoreTest::TearDown();
  }

  // The order matters: the controller finishes its work first, then the dispatcher runs whatever
  // that work posted to it.
  void Settle() {
    _controller->WaitIdleForTesting();
    _dispatcher->RunUntilIdle();
  }
  std::shared_ptr<MTToolsController> Tools() {
    return std::dynamic_pointer_cast<MTToolsController>(_controller->ToolsController());
  }

  // Stores and Fails answer true and false inside the operation call; Held answers nothing until
  // the test calls Pending.
  enum Outcome { Stores, Fails, Held };
  Outcome Result = Stores;
  std::vector<MTToolCommit> Commits;
  // Set only by a Held commit. Calling it while empty would throw std::bad_function_call.
  std::function<void(bool)> Pending;
  std::shared_ptr<Recorder> _recorder = std::make_shared<Recorder>();
  std::unique_ptr<MTEditorController> _controller;
};

TEST_F(ToolsControllerTest, ADesignOpensUnderTheDefaultToolAndABeginArrivesAfterTheCall) {
  EXPECT_EQ(_recorder->Take(), std::vector<std::string>{"begin Default"});
  Tools()->BeginTool({MTToolKind::Extrude}, std::nullopt);
  EXPECT_TRUE(_recorder->Calls.empty()) << "announced through the UI dispatcher";
  Settle();
  EXPECT_EQ(_recorder->Take(), std::vector<std::string>{"begin Extrude main"});
  // The optional tells "no answer yet" from an answer of None. The callback writes to it by
  // reference, so it has to outlive the Settle below.
  std::optional<SelectableItemTypeFlags> types;
  std::dynamic_pointer_cast<IMTToolController>(Tools()->MainTool())->GetSelectableItemTypes(
      [&](SelectableItemTypeFlags answer) { types = answer; });
  EXPECT_FALSE(types.has_value());
  Settle();
  EXPECT_EQ(types, SelectableItemTypeFlags::None) << "the tree is locked while extruding";
}

// Each row begins a tool, selects, acts and compares the reports in two stages. Nothing settles
// during the act, so `inside` holds what was reported synchronously and `after` what needed the
// dispatcher. In the first row the operation answers true within Finish, giving "end main" at
// once, "begin Default" after Settle, and one commit.
TEST_F(ToolsControllerTest, AMainToolEndsOnceItsResultIsStoredAndTheDefaultToolBeginsAfter) {
  struct Case {
    const char* name;
    MTToolKind kind;
    std::vector<MTSelectedPart> selection;
    Outcome outcome;
    std::function<void(ToolsControllerTest&)> act;
    std::vector<std::string> inside;  // reported inside the act
    std::vector<std::string> after;   // reported after it, through the dispatcher
    // Counts calls to the operation, whatever it answered.
    std::size_t commits;
  };
  auto finish = [](ToolsControllerTest& t) { t.Tools()->FinishToolBasedOnModality(ToolModality::Modal); };
  const std::vector<Case> cases = {
      {"stored: ends inside Finish", MTToolKind::Extrude, {kFace}, Stores, finish, {"end main"}, {"begin Default"}, 1},
      {"Finish before the face is picked: nothing", MTToolKind::Extrude, {}, Stores, finish, {}, {}, 0},
      {"the operation fails: the tool stays, ready again", MTToolKind::Extrude, {kFace}, Fails, finish, {}, {}, 1},
      {"computing: Finish returns with the tool running", MTToolKind::Extrude, {kFace}, Held, finish, {}, {}, 1},
      {"computing, then stored: ends then", MTToolKind::Extrude, {kFace}, Held,
       [](ToolsControllerTest& t) {
         t.Tools()->FinishToolBasedOnModality(ToolModality::Modal);
         t.Pending(true);
       },
       {"end main"}, {"begin Default"}, 1},
      {"dismissed while computing: ends at once, the late result is dropped", MTToolKind::Extrude, {kFace}, Held,
       [](ToolsControllerTest& t) {
         t.Tools()->FinishToolBasedOnModality(ToolModality::Modal);
         t.Tools()->DismissToolBasedOnModality(ToolModality::Modal);
         // A second "end main" here would break the comparison with `inside`, which expects
         // exactly one. The commit still counts, as the operation had already been called.
         t.Pending(true);
       },
       {"end main"}, {"begin Default"}, 1},
      {"Escape without a UI delegate is Cancel", MTToolKind::Extrude, {kFace}, Stores,
       [](ToolsControllerTest& t) { t.Tools()->EscapePressed(); }, {"end main"}, {"begin Default"}, 0},
      {"close: ends, and no default tool follows", MTToolKind::Extrude, {kFace}, Stores,
       [](ToolsControllerTest& t) { t.Tools()->CloseTools(); }, {"end main"}, {}, 0},
      {"the fail-next knob: the stored result is refused once, the tool stays", MTToolKind::Extrude, {kFace}, Stores,
       [](ToolsControllerTest& t) {
         // The refusal comes before the operation is reached, hence zero commits even though the
         // outcome is Stores.
         t.Tools()->FailNextConfirmForTesting();
         t.Tools()->FinishToolBasedOnModality(ToolModality::Modal);
       },
       {}, {}, 0},
      {"the hold knob: a stored result waits until let go", MTToolKind::Extrude, {kFace}, Stores,
       [](ToolsControllerTest& t) {
         t.Tools()->HoldResultsForTesting(true);
         t.Tools()->FinishToolBasedOnModality(ToolModality::Modal);
         EXPECT_EQ(t._recorder->Calls, std::vector<std::string>{}) << "held";
         EXPECT_TRUE(t.Tools()->MainTool()->Confirmed());
         // Letting go delivers the held result within this call, so "end main" still belongs to
         // `inside`.
         t.Tools()->HoldResultsForTesting(false);
       },
       {"end main"}, {"begin Default"}, 1},
      {"a kind that keeps states only ends without an operation", MTToolKind::ReplaceFace, {kFace}, Stores,
       [](ToolsControllerTest& t) {
         t.Tools()->MainTool()->Advance();
         // The selection is passed whole, with the first face again beside the second, not just
         // the newly picked one.
         t.Tools()->SelectionChanged({kFace, MTSelectedPart{"2", MTBodyPartKind::Face, 1}});
         t.Tools()->FinishToolBasedOnModality(ToolModality::Modal);
       },
       {"end main"}, {"begin Default"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result = c.outcome;
    Commits.clear();
    Pending = nullptr;
    // Cases share one controller, so the previous case's selection is cleared before the new tool
    // begins.
    Tools()->SelectionChanged({});
    Tools()->BeginTool({c.kind}, std::nullopt);
    Tools()->SelectionChanged(c.selection);
    Settle();
    // Drops the report of the tool's own begin, leaving only what the act causes.
    _recorder->Take();
    c.act(*this);
    EXPECT_EQ(_recorder->Take(), c.inside);
    Settle();
    EXPECT_EQ(_recorder->Take(), c.after);
    EXPECT_EQ(Commits.size(), c.commits);
    const bool ended = !c.inside.empty();
    // Only closing ends a tool with nothing following, so a default tool is begun by hand for the
    // next case.
    if (ended && c.after.empty()) {
      EXPECT_EQ(Tools()->MainTool(), nullptr);
      Tools()->BeginDefaultTool(std::nullopt);
      Settle();
      _recorder->Take();
    } else if (!ended) {
      EXPECT_EQ(Tools()->MainTool()->Request().Kind, c.kind) << "the tool runs on";
      if (c.outcome == Fails) {
        EXPECT_FALSE(Tools()->MainTool()->Confirmed());
        // After a failure the picks still stand: the tool could be finished again without
        // selecting anew.
        EXPECT_TRUE(Tools()->MainTool()->CanConfirm());
      }
      // The tool that stayed is dismissed so that the next case starts from the default tool. A
      // held answer is simply discarded with Pending.
      Tools()->DismissToolBasedOnModality(ToolModality::Modal);
      Settle();
      _recorder->Take();
    }
  }
}

TEST_F(ToolsControllerTest, ASelectedEdgeRunsTheFilletBesideTheDefaultToolAndReturnConfirmsIt) {
  _recorder->Take();
  Tools()->SetSBIHandlerDelegate(_recorder);
  // The application's menus answer Return for the main tool; one beside the default tool is the
  // component's to confirm.
  Tools()->SetUIToolsControllerDelegate(_recorder);
  // The edge is selected before the tool begins. The request names no modality, yet the tool comes
  // up as "side", and its commit later carries NonModal.
  Tools()->SelectionChanged({kEdge});
  Settle();
  ASSERT_FALSE(_recorder->Offers.empty());
  EXPECT_EQ(_recorder->Offers.back().PrimarySideTools, SelectionBasedToolType::FilletChamfer);

  Tools()->BeginTool({MTToolKind::FilletChamfer}, std::nullopt);
  Settle();
  EXPECT_EQ(_recorder->Take(), std::vector<std::string>{"begin FilletChamfer side"});
  EXPECT_EQ(_recorder->Active.back().ActiveSideTool, SelectionBasedToolType::FilletChamfer);
  EXPECT_EQ(Tools()->PickKinds(), (std::vector<MTBodyPartKind>{MTBodyPartKind::Edge, MTBodyPartKind::Face, MTBodyPartKind::Body}));

  EXPECT_FALSE(Tools()->UpdateSelectedAnnotation(0)) << "a radius of 0 is refused";
  _controller->GetModelEditor()->UpdateSelectedAnnotation(3);  // the numpad's, as the overlay sets it
  // One entry for two updates: the refused 0 reported no change, and the 3 reported its own
  // without a Settle.
  EXPECT_EQ(_recorder->Take(), std::vector<std::string>{"side changes 1"});

  // The UI delegate is set, yet no "return" is logged: the side tool takes the key and ends within
  // the call.
  Tools()->ReturnPressed();
  EXPECT_EQ(_recorder->Take(), std::vector<std::string>{"end side"}) << "the default tool stays";
  ASSERT_EQ(Commits.size(), 1u);
  EXPECT_EQ(Commits[0].Request.Kind, MTToolKind::FilletChamfer);
  EXPECT_EQ(Commits[0].Request.Modality, ToolModality::NonModal);
  // The edge selected before the tool began has become its first pick, and the 3 set through the
  // model editor is the value committed.
  EXPECT_EQ(Commits[0].Picks[0], std::vector<MTSelectedPart>{kEdge});
  EXPECT_EQ(Commits[0].Values[1], 3);
  EXPECT_EQ(Tools()->MainTool()->Request().Kind, MTToolKind::Default);

  // For a main tool, Return and Escape are the application's.
  Tools()->BeginTool({MTToolKind::Extrude}, std::nullopt);
  Settle();
  _recorder->Take();
  // The same keys now reach the delegate and the extrude reports no end, whereas without a
  // delegate Escape cancels the main tool.
  Tools()->ReturnPressed();
  Tools()->EscapePressed();
  EXPECT_EQ(_recorder->Take(), (std::vector<std::string>{"return", "escape"}));
}

// Until the design keeps its items the groups tool changes nothing, but every call that takes a
// completion still answers it once: the model tree holds its updates until then.
TEST_F(ToolsControllerTest, TheGroupsToolRefusesItemsNotInTheDesignAndStillAnswersItsCompletions) {
  auto groups = Tools()->MakeGroupsTool();
  ASSERT_NE(groups, nullptr);
  std::vector<std::string> answers;
  groups->ToggleVisibilityOnItem(nullptr, [&](bool exitSketching) { answers.push_back(exitSketching ? "exit" : "visibility"); });
  // With only a null item to put in it, no folder is made and the completion receives 0.
  groups->CreateFolderFromItems({nullptr}, 0, 0, true, {}, [&](std::uint64_t folder) { answers.push_back("folder " + std::to_string(folder)); });
  groups->MoveItems({nullptr}, 0, [&] { answers.push_back("moved"); });
  groups->MoveItemsBeforeIndex({nullptr}, 0, 0, [&] { answers.push_back("moved before"); });
  EXPECT_TRUE(answers.empty()) << "answered after the calls return";
  Settle();
  // Comparing the whole vector checks the order of the calls as well, and a completion answered
  // twice would add an entry.
  EXPECT_EQ(answers, (std::vector<std::string>{"visibility", "folder 0", "moved", "moved before"}));
}

}  // namespace
