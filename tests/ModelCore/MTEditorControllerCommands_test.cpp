#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ModelCore/KorvaAppInterface.h"
#include "ModelCore/MTCommandStore.h"
#include "ModelCore/MTConstructionGeometry.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTProjectVersion.h"
#include "ModelCore/MTSelectionMeasurements.h"
#include "ModelCore/MTShapeOperations.h"
#include "ModelCore/MTToolsController.h"
#include "ModelCore/Sketch/MTSketchEditor.h"
#include "TestSupport/CadFixtures.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using namespace ModelCore;
using C = CommandType;

// The application's editor controller and the component's command store, over a design of two
// boxes ("Left" and "Right") opened from its file.
class EditorCommandsTest : public ModelCoreTest {
protected:
  void SetUp() override {
    ModelCoreTest::SetUp();
    MTAsyncQueue::InitUIDispatcher();
    Localization::LoadLocalizedStrings(LocalizationAdminOption::None);
    controller = std::dynamic_pointer_cast<MTEditorController>(MTKorvaAppEntryPoint::GetKorvaAppInterface()->GetEditorController());
    store = std::dynamic_pointer_cast<MTCommandStore>(MTKorvaAppConfig::GetInstance()->GetCommandStore());
    modelEditor = std::dynamic_pointer_cast<MTModelEditor>(controller->GetModelEditor());
    selection = modelEditor->GetSelection();
    _subscriptions.push_back(controller->ErrorOccurred.Subscribe([this](const std::string& text) { errors.push_back(text); }));
    controller->SetDesignFeed([this](const Handle(TDocStd_Document)& document) -> std::function<void()> {
      std::vector<MTBodyId> seen = document.IsNull() ? std::vector<MTBodyId>{} : DesignBodyIds(document);
      return [this, seen] { bodies = seen; };
    });
    Settle();
  }
  void TearDown() override {
    _subscriptions.clear();
    ASSERT_TRUE(MTKorvaAppEntryPoint::Shutdown(std::chrono::seconds(60)));
    controller.reset();
    ModelCoreTest::TearDown();
  }

  void Settle() {
    do controller->WaitIdleForTesting();
    while (_dispatcher->RunUntilIdle() > 0);
  }

  void OpenTwoBoxes() {
    const fs::path folder = _home->Path() / "workspaces" / "d" / "project";
    fs::create_directories(folder);
    const auto doc = CadFixtures::MakeTwoRoots();
    ASSERT_TRUE(MTDesignDocument::Write(folder / MTProjectVersion::kDocumentFileName, doc,
                                        MTProjectVersion::GetRawProjectVersionOfProjectLoadedInMode(ProjectMode::Stable)));
    CadFixtures::Close(doc);
    controller->OpenProject(folder, ProjectMode::Stable);
    Settle();
    ASSERT_EQ(bodies.size(), 2u);
  }

  void Perform(CommandType command) {
    store->PerformActionOfCommand(command);
    Settle();
  }

  // The enabled state of a command as the command search shows it: "on", or "off(reason)".
  std::string Offered(CommandType command) {
    std::string found = "not found";
    store->UpdateResultsForSearchTerm(store->GetNameOfCommandType(command));
    store->GetResults([&](std::vector<MTCommandSearchResult> results) {
      for (const auto& result : results)
        if (result.Type == command) found = result.IsEnabled ? "on" : "off(" + result.DisabledMessage + ")";
    });
    _dispatcher->RunUntilIdle();
    EXPECT_EQ(found == "on", store->CanPerform(command)) << "the search and CanPerform agree";
    return found;
  }

  std::shared_ptr<MTEditorController> controller;
  std::shared_ptr<MTCommandStore> store;
  std::shared_ptr<MTModelEditor> modelEditor;
  std::shared_ptr<MTSelection> selection;
  std::vector<MTBodyId> bodies;
  std::vector<std::string> errors;

private:
  std::vector<Korvane::Subscription> _subscriptions;
};

// Each command the editor controller performs, one after the other over the same design: whether
// it could be performed before, what it did, and what can be performed after.
TEST_F(EditorCommandsTest, UndoRedoDeleteAndDeselectAllActOnTheOpenDesign) {
  OpenTwoBoxes();
  const std::string left = bodies[0], right = bodies[1];
  const MTSelectedPart leftBody{left, MTBodyPartKind::Body, 0}, rightBody{right, MTBodyPartKind::Body, 0};
  const MTSelectedPart leftTop{left, MTBodyPartKind::Face, 1}, rightEdge{right, MTBodyPartKind::Edge, 1};
  struct Row {
    const char* name;
    std::vector<MTSelectedPart> selected;  // selected first
    CommandType command;
    bool canPerform;
    std::size_t bodies;
    std::vector<MTSelectedPart> selectedAfter;
    bool canUndo, canRedo;
  };
  const std::vector<Row> rows = {
      {"DeleteWithoutSelection", {}, C::CommandType_Delete, false, 2, {}, false, false},
      {"UndoWithNothingDone", {}, C::CommandType_Undo, false, 2, {}, false, false},
      {"DeselectAll", {leftBody, rightEdge}, C::CommandType_DeselectAll, true, 2, {}, false, false},
      {"DeselectAllWithoutSelection", {}, C::CommandType_DeselectAll, false, 2, {}, false, false},
      // Only bodies and faces go: an edge stays selected, and nothing is done.
      {"DeleteAnEdge", {rightEdge}, C::CommandType_Delete, true, 2, {rightEdge}, false, false},
      // The body's face goes with the body; the other body's edge stays.
      {"DeleteABody", {leftBody, leftTop, rightEdge}, C::CommandType_Delete, true, 1, {rightEdge}, true, false},
      {"Undo", {}, C::CommandType_Undo, true, 2, {}, false, true},
      {"Redo", {}, C::CommandType_Redo, true, 1, {}, true, false},
      {"RedoWithNothingUndone", {}, C::CommandType_Redo, false, 1, {}, true, false},
      {"DeleteTheOther", {rightBody}, C::CommandType_Delete, true, 0, {}, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    selection->Select(row.selected);
    EXPECT_EQ(store->CanPerform(row.command), row.canPerform);
    Perform(row.command);
    EXPECT_EQ(bodies.size(), row.bodies);
    EXPECT_EQ(selection->Parts(), row.selectedAfter);
    EXPECT_EQ(store->CanPerform(C::CommandType_Undo), row.canUndo);
    EXPECT_EQ(store->CanPerform(C::CommandType_Redo), row.canRedo);
    EXPECT_EQ(store->PerformedCommands().back().Performed, row.canPerform);
  }
  EXPECT_TRUE(errors.empty());
}

// Undo and redo are refused while a tool other than the default one runs: they would change the
// design under its picks. Once it ends they are offered again.
TEST_F(EditorCommandsTest, UndoAndRedoWaitWhileAToolRuns) {
  OpenTwoBoxes();
  const std::shared_ptr<IMTToolsController> tools = controller->ToolsController();
  auto begin = [&] { tools->BeginTool({MTToolKind::Translate}, std::nullopt); Settle(); };
  auto dismiss = [&] { tools->DismissToolBasedOnModality(ToolModality::Modal); Settle(); };
  struct Row {
    const char* name;
    std::function<void()> change;
    std::size_t bodies;
    bool canUndo, canRedo;
  };
  const std::vector<Row> rows = {
      {"Deleted", [&] { selection->Select({{bodies[0], MTBodyPartKind::Body, 0}}); Perform(C::CommandType_Delete); }, 1, true, false},
      {"ToolBegun", begin, 1, false, false},
      {"UndoRefused", [&] { Perform(C::CommandType_Undo); }, 1, false, false},
      {"ToolDismissed", dismiss, 1, true, false},
      {"Undone", [&] { Perform(C::CommandType_Undo); }, 2, false, true},
      {"ToolBegunAgain", begin, 2, false, false},
      {"RedoRefused", [&] { Perform(C::CommandType_Redo); }, 2, false, false},
      {"ToolDismissedAgain", dismiss, 2, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.change();
    EXPECT_EQ(bodies.size(), row.bodies);
    EXPECT_EQ(store->CanPerform(C::CommandType_Undo), row.canUndo);
    EXPECT_EQ(store->CanPerform(C::CommandType_Redo), row.canRedo);
  }
}

// The field of view and two-finger rotation are kept for the next launch: once saved, and when the
// design closes. Closing the design leaves nothing of it selected.
TEST_F(EditorCommandsTest, TheViewIsKeptForTheNextLaunchAndAClosedDesignLeavesNothingSelected) {
  auto nextLaunch = [] {
    const auto next = std::make_shared<MTEditorController>();
    return std::dynamic_pointer_cast<MTModelEditor>(next->GetModelEditor())->ViewState();
  };
  EXPECT_EQ(nextLaunch()->FieldOfView(), MTViewState::kDefaultFieldOfView);

  const std::shared_ptr<MTViewState> view = modelEditor->ViewState();
  view->SetFieldOfView(70);
  view->SetTwoFingerRotation(true);
  modelEditor->SaveUIState();
  EXPECT_EQ(nextLaunch()->FieldOfView(), 70);
  EXPECT_TRUE(nextLaunch()->IsTwoFingerRotationAllowed());

  OpenTwoBoxes();
  selection->Select({{bodies[0], MTBodyPartKind::Body, 0}});
  view->SetFieldOfView(30);
  view->SetTwoFingerRotation(false);
  bool closed = false;
  controller->CloseProject([&] { closed = true; });
  Settle();
  ASSERT_TRUE(closed);
  EXPECT_TRUE(selection->IsEmpty());
  EXPECT_FALSE(store->CanPerform(C::CommandType_DeselectAll));
  EXPECT_EQ(nextLaunch()->FieldOfView(), 30);
  EXPECT_FALSE(nextLaunch()->IsTwoFingerRotationAllowed());
}

// The enabled rules read the design's state as it is when the application hears of a change: the
// component's events come after the conditions changed, so a handler that asks again is answered
// rightly. Disabled commands say why.
TEST_F(EditorCommandsTest, EnabledRulesFollowTheDesignAndSayWhyNot) {
  std::vector<std::string> heard;
  std::vector<Korvane::Subscription> s;
  s.push_back(modelEditor->UndoRedoStateChanged.Subscribe([&](bool canUndo, bool) {
    heard.push_back(std::string("undo ") + (canUndo ? "yes" : "no") + " " + (store->CanPerform(C::CommandType_Undo) ? "on" : "off"));
  }));
  s.push_back(modelEditor->HasSelectionChanged.Subscribe([&](bool has, bool, bool) {
    heard.push_back(std::string("selection ") + (has ? "yes" : "no") + " " + (store->CanPerform(C::CommandType_Delete) ? "on" : "off"));
  }));
  s.push_back(controller->WorkspaceLoaded.Subscribe(
      [&] { heard.push_back(std::string("loaded ") + (store->CanPerform(C::CommandType_DefaultView) ? "on" : "off")); }));

  const std::string noDesign = "off(Open a design first)", nothingToUndo = "off(There is nothing to undo)";
  struct Row {
    const char* name;
    std::function<void()> change;
    std::vector<std::pair<CommandType, std::string>> offered;
    std::vector<std::string> heard;
  };
  const std::vector<Row> rows = {
      {"NoDesign", [] {},
       {{C::CommandType_DefaultView, noDesign}, {C::CommandType_Undo, nothingToUndo},
        {C::CommandType_Delete, "off(Select something first)"}, {C::CommandType_ImportFile, "on"}},
       {}},
      {"Opened", [&] { OpenTwoBoxes(); },
       {{C::CommandType_DefaultView, "on"}, {C::CommandType_ToolExtrude, "on"}, {C::CommandType_Undo, nothingToUndo},
        {C::CommandType_Redo, "off(There is nothing to redo)"}},
       {"undo no off", "loaded on"}},
      {"Selected", [&] { selection->Select({{bodies[0], MTBodyPartKind::Body, 0}}); },
       {{C::CommandType_Delete, "on"}, {C::CommandType_DeselectAll, "on"}}, {"selection yes on"}},
      {"Changed", [&] { Perform(C::CommandType_Delete); },
       {{C::CommandType_Undo, "on"}, {C::CommandType_Delete, "off(Select something first)"}},
       {"undo yes on", "selection no off"}},
      {"Drawings", [&] { controller->SetActiveEditor(EditorType::Drawings); Settle(); },
       {{C::CommandType_DrawingsAddNote, "on"}, {C::CommandType_StopSketching, "off(Only while sketching)"}}, {}},
      {"Model", [&] { controller->SetActiveEditor(EditorType::Model); Settle(); },
       {{C::CommandType_DrawingsAddNote, "off(Only in drawings)"}}, {}},
      {"Closed", [&] { controller->CloseProject(nullptr); Settle(); },
       {{C::CommandType_DefaultView, noDesign}, {C::CommandType_Undo, nothingToUndo}}, {"undo no off"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    heard.clear();
    row.change();
    EXPECT_EQ(heard, row.heard);
    for (const auto& [command, offered] : row.offered) EXPECT_EQ(Offered(command), offered) << static_cast<int>(command);
  }
}

// The spaces in the stand-in: a new drawing is kept with the design; opening one says the
// drawings space is not there yet (or that the drawing is not the design's); visualization
// begins its tool once the model editor is reported active.
TEST_F(EditorCommandsTest, TheSpacesOfTheStandIn) {
  OpenTwoBoxes();
  controller->CreateNewDrawing();
  Settle();
  std::vector<std::shared_ptr<MTDrawingItem>> drawings;
  modelEditor->GetDrawingItemsHandler()->GetDrawingItems([&](std::vector<std::shared_ptr<MTDrawingItem>> items) { drawings = items; });
  Settle();
  ASSERT_EQ(drawings.size(), 1u);
  std::vector<std::string> failures;
  for (const MTDrawingID& id : {drawings[0]->GetDrawingID(), MTDrawingID{99, "not-ours"}})
    controller->CreateAndOpenPaperspaceFromDrawing(id, [&](const std::string& message) { failures.push_back(message); });
  Settle();
  EXPECT_EQ(failures, (std::vector<std::string>{Localization::LocalizedString("Drawings.Open.notAvailable"),
                                                Localization::LocalizedString("Drawings.Open.notInDesign")}));

  std::vector<std::string> heard;
  const auto reported = controller->ActiveEditorStateChanged.Subscribe([&](EditorType editor, LoadingState state) {
    if (state == LoadingState::Ready) heard.push_back(editor == EditorType::Model ? "model" : "other");
  });
  const auto tools = std::dynamic_pointer_cast<MTToolsController>(controller->ToolsController());
  const auto begun = tools->ToolsChanged.Subscribe([&] { heard.push_back("tool"); });
  controller->GoToVisualization();
  Settle();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), "model") << "the tool begins after the model editor is reported";
  EXPECT_NE(std::find(heard.begin(), heard.end(), "tool"), heard.end());
  EXPECT_TRUE(std::dynamic_pointer_cast<IMTVisualizationToolController>(tools->MainTool()));
}

// A face picked before the sketch button is pressed is the plane sketched on, and the sketch
// names it; a face picked while a plane is awaited is taken the same way.
TEST_F(EditorCommandsTest, AFacePickedBeforeSketchingIsThePlane) {
  OpenTwoBoxes();
  const auto& sketches = controller->SketchEditor();
  std::vector<std::string> names;
  const auto named = sketches->ActiveSketchPlaneNameChanged.Subscribe([&](const std::string& name) { names.push_back(name); });
  selection->Select({{bodies[0], MTBodyPartKind::Face, 1}});
  sketches->OnSketchButtonPressed();
  Settle();
  EXPECT_EQ(sketches->State(), SketchState::On);
  EXPECT_TRUE(selection->Parts().empty());
  EXPECT_EQ(names, (std::vector<std::string>{"Sketch 1"}));

  Perform(C::CommandType_ExitSketching);
  Settle();
  sketches->OnSketchButtonPressed();
  EXPECT_EQ(sketches->State(), SketchState::WaitingForPlane) << "nothing picked";
  selection->Select({{bodies[1], MTBodyPartKind::Face, 2}});
  Settle();
  EXPECT_EQ(sketches->State(), SketchState::On);
  EXPECT_EQ(names, (std::vector<std::string>{"Sketch 1", "", "Sketch 2"}));
}

// Stopping puts the pen down and sketching goes on on the same plane; exiting ends the sketching.
TEST_F(EditorCommandsTest, StoppingPutsThePenDownAndExitingEndsTheSketch) {
  OpenTwoBoxes();
  const auto& sketches = controller->SketchEditor();
  Perform(C::CommandType_SketchPenCircle);
  sketches->SketchOnPlane(gp_Ax3());
  Settle();
  ASSERT_EQ(sketches->State(), SketchState::On);
  ASSERT_EQ(sketches->Pen(), SketchPen::CirclePen);
  const auto tools = std::dynamic_pointer_cast<MTToolsController>(controller->ToolsController());
  const auto tool = std::dynamic_pointer_cast<IMTDefaultToolController>(tools->MainTool());
  ASSERT_TRUE(tool);
  std::vector<std::optional<SketchPen>> pens;
  const auto seen = tool->DefaultToolStateChanged.Subscribe([&](const MTDefaultToolState& s) { pens.push_back(s.Pen); });

  Perform(C::CommandType_StopSketching);
  EXPECT_EQ(sketches->State(), SketchState::On);
  EXPECT_EQ(sketches->ActiveSketch(), std::optional<std::int32_t>(0));
  EXPECT_EQ(sketches->Pen(), std::nullopt);
  EXPECT_EQ(pens, (std::vector<std::optional<SketchPen>>{std::nullopt}));
  Perform(C::CommandType_ExitSketching);
  EXPECT_EQ(sketches->State(), SketchState::Off);
}

// The symmetry command begins its tool on the selected parts of the sketch, which waits for the
// axis; outside sketching the command is disabled.
TEST_F(EditorCommandsTest, TheSymmetryCommandBeginsItsToolWhileSketching) {
  OpenTwoBoxes();
  const auto tools = std::dynamic_pointer_cast<MTToolsController>(controller->ToolsController());
  Perform(C::CommandType_ConstraintSymmetry);
  EXPECT_FALSE(store->PerformedCommands().back().Performed);
  const auto& sketches = controller->SketchEditor();
  sketches->SketchOnPlane(gp_Ax3());
  Settle();
  sketches->Edit([](MTSketch& sketch) {
    sketch.AddLine({-5, 1}, {-2, 3});
    sketch.AddLine({2, 3}, {5, 1});
    return true;
  });
  Settle();
  selection->Select({{MTDesignSketches::IdOf(0), MTBodyPartKind::Edge, 1}, {MTDesignSketches::IdOf(0), MTBodyPartKind::Edge, 2}});
  Settle();
  Perform(C::CommandType_ConstraintSymmetry);
  ASSERT_TRUE(tools->MainTool());
  EXPECT_EQ(tools->MainTool()->Request().Kind, MTToolKind::Symmetry);
  EXPECT_EQ(tools->MainTool()->PicksOf(0).size(), 2u);
  EXPECT_FALSE(tools->MainTool()->Confirmed()) << "the axis is still to come";
}

// While a sketch is drawn its constraints show as glyphs: the selection's, or all of them while the
// switch says so. A glyph picked is deleted alone, or with the curves picked beside it, in one step;
// auto constraints follow their switch.
TEST_F(EditorCommandsTest, ConstraintGlyphsFollowTheirSwitchAndAPickedOneIsDeletedAlone) {
  OpenTwoBoxes();
  const auto& sketches = controller->SketchEditor();
  sketches->SketchOnPlane(gp_Ax3());
  Settle();
  sketches->Edit([](MTSketch& sketch) { return sketch.AddRectangle({0, 0}, {30, 20}).has_value(); });
  Settle();
  ASSERT_EQ(sketches->Sketch()->Constraints().size(), 8u);
  const std::string id = MTDesignSketches::IdOf(0);
  const auto shown = [&] {
    std::set<std::int32_t> constraints;
    for (const MTConstraintGlyph& glyph : sketches->ShownConstraintGlyphs(selection->Parts(), Unit::Millimeter))
      constraints.insert(glyph.Constraint);
    return constraints;
  };
  const auto counts = [&] {
    return std::pair{sketches->Sketch()->Entities().size(), sketches->Sketch()->Constraints().size()};
  };

  EXPECT_TRUE(shown().empty()) << "only the selection's, and nothing is selected";
  selection->Select({{id, MTBodyPartKind::Edge, 1}});  // the bottom line: its horizontal and both corners
  EXPECT_EQ(shown(), (std::set<std::int32_t>{0, 3, 4}));
  for (int twice = 0; twice < 2; ++twice) {
    Perform(C::CommandType_ShowAllConstraints);
    EXPECT_TRUE(modelEditor->IsKernelPreferenceEnabled(Preference::ShowAllConstraints));
    EXPECT_EQ(shown().size(), 8u);
  }
  Perform(C::CommandType_ShowSelectionBasedConstraints);
  EXPECT_FALSE(modelEditor->IsKernelPreferenceEnabled(Preference::ShowAllConstraints));

  // The bottom line's horizontal, picked by its glyph.
  selection->Select({{id, MTBodyPartKind::Constraint, 4}});
  EXPECT_EQ(shown(), (std::set<std::int32_t>{4}));
  EXPECT_EQ(SelectionBasedToolsFor(selection->Parts()).DeleteBehavior, DeleteSelectionBehavior::DeleteConstraints);
  EXPECT_EQ(SelectionSummary(selection->Parts()), "1 constraint");
  Perform(C::CommandType_Delete);
  EXPECT_EQ(counts(), (std::pair<std::size_t, std::size_t>{4, 7}));
  EXPECT_TRUE(selection->IsEmpty()) << "the constraints are numbered anew: the pick is gone";
  Perform(C::CommandType_Undo);
  EXPECT_EQ(counts(), (std::pair<std::size_t, std::size_t>{4, 8}));
  // The right line (its joins and its vertical go with it) and the top's horizontal.
  selection->Select({{id, MTBodyPartKind::Edge, 2}, {id, MTBodyPartKind::Constraint, 6}});
  Perform(C::CommandType_Delete);
  EXPECT_EQ(counts(), (std::pair<std::size_t, std::size_t>{3, 4}));
  Perform(C::CommandType_Undo);
  EXPECT_EQ(counts(), (std::pair<std::size_t, std::size_t>{4, 8}));

  // A line drawn nearly level is squared only while auto constraints are on.
  sketches->SetPen(SketchPen::CurveLinePen);
  // The switch shows the preference (on by default), not a state of its own.
  EXPECT_TRUE(store->IsToggleOn("AutoConstraints"));
  Perform(C::CommandType_ToggleAutoConstraints);
  EXPECT_FALSE(modelEditor->IsKernelPreferenceEnabled(Preference::AutoConstraints));
  EXPECT_FALSE(store->IsToggleOn("AutoConstraints"));
  for (const double y : {40.0, 40.1}) {
    sketches->Click(gp_Pnt(y == 40.0 ? 40 : 50, y, 0));
    Settle();
  }
  EXPECT_EQ(counts(), (std::pair<std::size_t, std::size_t>{5, 8}));
  sketches->CancelDrawing();
  Perform(C::CommandType_ToggleAutoConstraints);
  for (const double y : {60.0, 60.1}) {
    sketches->Click(gp_Pnt(y == 60.0 ? 40 : 50, y, 0));
    Settle();
  }
  EXPECT_EQ(counts(), (std::pair<std::size_t, std::size_t>{6, 9}));
}

// A construction plane or axis picked by its face or edge goes whole with Delete, in one step; the
// bodies stay.
TEST_F(EditorCommandsTest, DeleteTakesAPickedConstructionItemAwayWhole) {
  const fs::path folder = _home->Path() / "workspaces" / "d" / "project";
  fs::create_directories(folder);
  const auto doc = CadFixtures::MakeTwoRoots();
  MTConstructionItem axis;
  axis.kind = MTConstructionKind::Axis;
  MTDesignConstruction::Add(doc, MTConstructionItem{});
  MTDesignConstruction::Add(doc, axis);
  ASSERT_TRUE(MTDesignDocument::Write(folder / MTProjectVersion::kDocumentFileName, doc,
                                      MTProjectVersion::GetRawProjectVersionOfProjectLoadedInMode(ProjectMode::Stable)));
  CadFixtures::Close(doc);
  std::vector<MTConstructionKind> kinds;
  controller->SetDesignFeed([&](const Handle(TDocStd_Document)& document) -> std::function<void()> {
    std::vector<MTConstructionKind> found;
    for (std::int32_t i = 0; !document.IsNull() && i < MTDesignConstruction::Count(document); ++i)
      if (const auto item = MTDesignConstruction::Read(document, i)) found.push_back(item->kind);
    std::vector<MTBodyId> seen = document.IsNull() ? std::vector<MTBodyId>{} : DesignBodyIds(document);
    return [&, found, seen] {
      kinds = found;
      bodies = seen;
    };
  });
  controller->OpenProject(folder, ProjectMode::Stable);
  Settle();
  ASSERT_EQ(kinds, (std::vector{MTConstructionKind::Plane, MTConstructionKind::Axis}));

  selection->Select({{MTDesignConstruction::IdOf(0), MTBodyPartKind::Face, 1}});
  Perform(C::CommandType_Delete);
  EXPECT_EQ(kinds, (std::vector{MTConstructionKind::Axis}));
  EXPECT_TRUE(selection->IsEmpty());
  EXPECT_EQ(bodies.size(), 2u);
  Perform(C::CommandType_Undo);
  EXPECT_EQ(kinds, (std::vector{MTConstructionKind::Plane, MTConstructionKind::Axis}));
}

// The hidden-edges and zebra toggles set the view state, which raises its events (the render panel
// follows them) and the model editor's; a change of the view state made elsewhere is the toggle's
// state, so the next flip turns it the other way.
TEST_F(EditorCommandsTest, ViewTogglesSetTheViewState) {
  const std::shared_ptr<MTViewState> view = modelEditor->ViewState();
  std::vector<std::string> raised;
  std::vector<Korvane::Subscription> s;
  s.push_back(view->HiddenEdgesVisibilityChanged.Subscribe([&](bool on) { raised.push_back(on ? "hidden on" : "hidden off"); }));
  s.push_back(view->CurvatureVisualizationChanged.Subscribe([&](bool on, bool horizontal) {
    raised.push_back(std::string(on ? "zebra on" : "zebra off") + (horizontal ? " horizontal" : ""));
  }));
  s.push_back(modelEditor->HiddenEdgesVisibilityChanged.Subscribe([&](bool on) { raised.push_back(on ? "editor hidden on" : "editor hidden off"); }));
  s.push_back(modelEditor->CurvatureVisualizationChanged.Subscribe([&](bool on, bool) { raised.push_back(on ? "editor zebra on" : "editor zebra off"); }));

  struct Row {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> raised;
    bool hiddenEdges, zebra;  // the toggles' states after
  };
  const std::vector<Row> rows = {
      {"HiddenEdges", [&] { Perform(C::CommandType_ToggleShowHiddenEdges); }, {"hidden on", "editor hidden on"}, true, false},
      {"HiddenEdgesBack", [&] { Perform(C::CommandType_ToggleShowHiddenEdges); }, {"hidden off", "editor hidden off"}, false, false},
      {"Zebra", [&] { Perform(C::CommandType_ToggleShowZebra); }, {"editor zebra on", "zebra on"}, false, true},
      {"ZebraDirection", [&] { modelEditor->SetZebraSettings(true, true); Settle(); }, {"editor zebra on", "zebra on horizontal"}, false, true},
      {"ZebraOffElsewhere", [&] { modelEditor->SetZebraSettings(false, true); Settle(); }, {"editor zebra off", "zebra off horizontal"}, false, false},
      // Off already: the flip turns it on, in the direction it had.
      {"ZebraAgain", [&] { Perform(C::CommandType_ToggleShowZebra); }, {"editor zebra on", "zebra on horizontal"}, false, true},
      {"HiddenEdgesElsewhere", [&] { view->SetHiddenEdgesVisibility(true); }, {"editor hidden on", "hidden on"}, true, true},
      {"HiddenEdgesFlippedOff", [&] { Perform(C::CommandType_ToggleShowHiddenEdges); }, {"editor hidden off", "hidden off"}, false, true},
      // Two flips before the dispatcher runs come to the state they were in.
      {"TwiceAtOnce", [&] { store->PerformActionOfCommand(C::CommandType_ToggleShowHiddenEdges);
                            Perform(C::CommandType_ToggleShowHiddenEdges); },
       {"editor hidden off", "editor hidden on", "hidden off", "hidden on"}, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    raised.clear();
    row.act();
    std::vector<std::string> expected = row.raised;  // in any order
    std::sort(raised.begin(), raised.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(raised, expected);
    EXPECT_EQ(view->HiddenEdgesVisibility(), row.hiddenEdges);
    EXPECT_EQ(view->IsCurvatureVisualizationEnabled(), row.zebra);
    EXPECT_EQ(store->IsToggleOn("ShowHiddenEdges"), row.hiddenEdges);
    EXPECT_EQ(store->IsToggleOn("ShowZebra"), row.zebra);
  }
}

// Isolate shows only the bodies the selection touches and says which items are isolated; exit
// isolation and a body leaving the design end it. The measurements command moves between the info
// bar and the panel. The queries answer after the call, through the UI dispatcher.
TEST_F(EditorCommandsTest, IsolationAndMeasurementsFollowTheirCommands) {
  OpenTwoBoxes();
  std::vector<std::string> raised;
  std::vector<Korvane::Subscription> s;
  s.push_back(modelEditor->IsolationChanged.Subscribe([&](const std::vector<MTFolderItemIndex>& items,
                                                          const std::vector<std::uint64_t>& folders) {
    std::string text = "isolated";
    for (const auto& item : items) text += " " + std::to_string(item.ParentFolderID) + ":" + std::to_string(item.IndexInParent);
    raised.push_back(text + " in " + std::to_string(folders.size()));
  }));
  s.push_back(modelEditor->MeasurementPanelStateChanged.Subscribe(
      [&](MeasurementState state) { raised.push_back("measurements " + std::to_string(static_cast<int>(state))); }));
  auto answers = [&] {
    std::string text;
    modelEditor->GetIsIsolating([&](bool isolating) { text += isolating ? "isolating" : "not isolating"; });
    modelEditor->GetHasSelection([&](bool has) { text += has ? ", selection" : ", no selection"; });
    modelEditor->GetMeasurementState([&](MeasurementState state) { text += ", " + std::to_string(static_cast<int>(state)); });
    EXPECT_EQ(text, "") << "answered later";
    Settle();
    return text;
  };
  struct Row {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> raised;
    const char* answers;
  };
  const std::vector<Row> rows = {
      {"Opened", [] {}, {}, "not isolating, no selection, 1"},
      {"IsolateNothingPicked", [&] { Perform(C::CommandType_IsolateSelection); }, {}, "not isolating, no selection, 1"},
      {"IsolateAFaceOfRight", [&] { selection->Select({{bodies[1], MTBodyPartKind::Face, 1}}); Perform(C::CommandType_IsolateSelection); },
       {"isolated 0:1 in 1"}, "isolating, selection, 1"},
      {"MeasurementsPanel", [&] { Perform(C::CommandType_ToggleMeasurements); }, {"measurements 2"}, "isolating, selection, 2"},
      {"MeasurementsInfoBar", [&] { Perform(C::CommandType_ToggleMeasurements); }, {"measurements 1"}, "isolating, selection, 1"},
      {"ExitIsolation", [&] { Perform(C::CommandType_ExitIsolation); }, {"isolated in 0"}, "not isolating, selection, 1"},
      {"IsolateBoth", [&] { selection->Select({{bodies[0], MTBodyPartKind::Body, 0}, {bodies[1], MTBodyPartKind::Edge, 2}});
                            Perform(C::CommandType_IsolateSelection); },
       {"isolated 0:0 0:1 in 1"}, "isolating, selection, 1"},
      {"LeftDeleted", [&] { selection->Select({{bodies[0], MTBodyPartKind::Body, 0}}); Perform(C::CommandType_Delete); },
       {"isolated 0:0 in 1"}, "isolating, no selection, 1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    raised.clear();
    row.act();
    EXPECT_EQ(raised, row.raised);
    EXPECT_EQ(answers(), row.answers);
  }
  modelEditor->SetMeasurementState(MeasurementState::Disabled);
  raised.clear();
  Perform(C::CommandType_ToggleMeasurements);
  EXPECT_TRUE(raised.empty()) << "no panel while measurements are off";
}

}  // namespace
