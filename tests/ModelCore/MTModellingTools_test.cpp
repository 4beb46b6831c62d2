/*
 * Runs modelling tools from a request to a confirmed commit and compares what they raise on the
 * way as lines of text. Starting a tool gives a run and an announcement: the announcement hands
 * the tool to a recorder that subscribes to its state, and scripted steps then act on the run. A
 * confirmed result goes to a recording host, so a case has two outputs to check, the ordered lines
 * and the commit with its picks and values per phase. The announcement has to come before the
 * first step, because the expected lines include the state before any pick. The other tests cover
 * mode choice, default values, remembered modes and the tools offered for a selection.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTModellingTools.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

using namespace ModelCore;

namespace {

// Runs every announcement at once and keeps what was confirmed.
class RecordingHost : public IMTToolHost {
public:
  // Raising inside the call means every line is recorded before Announce returns, so a test can
  // compare the lines without waiting for a queue.
  void Announce(std::function<void()> raise) override { raise(); }
  // The commit is taken at the moment of confirming and appended, so a tool that confirms twice
  // leaves two entries and fails the size check of 1.
  void Confirm(MTToolRun& tool) override { Commits.push_back(tool.Commit()); }
  std::vector<MTToolCommit> Commits;
};

// The delegate's side of a begin: the call with its arguments, and each state the tool raises
// after it, written out field by field.
class BeginRecorder : public IToolsHandlerDelegate {
public:
  // Begin calls and states share one list so that their order is checked too. A state line starts
  // with two spaces, a begin line with none.
  std::vector<std::string> Calls;

  void DidBeginExtrudeTool(std::shared_ptr<IMTExtrudeToolController> tool, ToolModality modality) override {
    Calls.push_back("Extrude " + Modality(modality));
    Follow(tool, [](const MTExtrudeToolState& s) { return "phase " + std::to_string(int(s.phase)); });
  }
  void DidBeginFilletChamferTool(std::shared_ptr<IMTFilletChamferToolController> tool, ToolModality modality,
                                 FilletChamferToolSubtype subtype) override {
    Calls.push_back("FilletChamfer " + Modality(modality) + " subtype " + std::to_string(int(subtype)));
    Follow(tool, [](const MTFilletChamferToolState& s) {
      // std::to_string turns the bool into an int, so readiness reads as 0 or 1, as in "phase 0
      // ready 1".
      return "phase " + std::to_string(int(s.phase)) + " ready " + std::to_string(s.isReadyForNextPhase);
    });
  }
  void DidBeginRevolveTool(std::shared_ptr<IMTRevolveToolController> tool, ToolModality modality) override {
    Calls.push_back("Revolve " + Modality(modality));
    Follow(tool, [](const MTRevolveToolState& s) {
      return "axis " + std::to_string(s.hasAxis) + " faces " + std::to_string(s.hasFaces);
    });
  }
  void DidBeginBooleanUnionTool(std::shared_ptr<IMTBooleanUnionToolController> tool) override {
    Calls.push_back("Union");
    Follow(tool, [](const MTBooleanUnionToolState& s) {
      return "phase " + std::to_string(int(s.phase)) + " ready " + std::to_string(s.isReadyForNextPhase);
    });
  }
  void DidBeginMirrorTool(std::shared_ptr<IMTMirrorToolController> tool) override {
    Calls.push_back("Mirror");
    Follow(tool, [](const MTMirrorToolState& s) { return "didFinish " + std::to_string(s.didFinish); });
  }
  void DidBeginConstructionGeometryTool(std::shared_ptr<IMTConstructionGeometryToolController> tool,
                                        ToolModality modality, ConstructionGeometryToolType type) override {
    Calls.push_back("ConstructionGeometry " + Modality(modality) + " type " + std::to_string(int(type)));
    Follow(tool, [](const MTConstructionGeometryToolState& s) {
      return "type " + std::to_string(int(s.toolType)) + " phase " + std::to_string(int(s.toolPhase)) + " ready " +
             std::to_string(s.isReady) + " last " + std::to_string(s.isLastStep) + " adjust " +
             std::to_string(s.isAdjustmentStep);
    });
  }
  void DidBeginPatternTool(std::shared_ptr<IMTPatternToolController> tool, PatternToolControllerKind kind,
                           ToolModality modality, PatternMode mode) override {
    Calls.push_back("Pattern kind " + std::to_string(int(kind)) + " " + Modality(modality) + " mode " +
                    std::to_string(int(mode)));
    Follow(tool, [](const MTPatternToolState& s) {
      return "selection " + std::to_string(s.hasSelection) + " phase " + std::to_string(int(s.phase));
    });
  }
  void DidBeginTransformTool(std::shared_ptr<IMTTransformToolController> tool, ToolModality modality,
                             TransformToolMode mode) override {
    Calls.push_back("Transform " + Modality(modality) + " mode " + std::to_string(int(mode)));
    // This signal carries a bare bool in place of a state struct. The line keeps the shape that
    // Follow writes, two spaces in front and the flags at the end, so the expectations read alike.
    _subscriptions.push_back(tool->StateChanged.Subscribe([this](bool selection, ModalToolActionFlags flags) {
      Calls.push_back("  selection " + std::to_string(selection) + Flags(flags));
    }));
    Tool = tool;
  }
  // The imports, the image tool and the two end calls leave no line, so an end raised during a run
  // does not show up in the expected calls.
  void DidBeginDrawingImportTool(std::shared_ptr<IMTDrawingImportToolController>) override {}
  void DidBeginImageTool(std::shared_ptr<IMTImageToolController>) override {}
  void DidBeginSTLImportTool(std::shared_ptr<IMTSTLImportToolController>) override {}
  void DidEndMainTool() override {}
  void DidEndSideTool() override {}

  // Holds the controller of the latest begin whatever its type, since a shared_ptr<void> still
  // destroys the object as what it was created as. A second begin on the same recorder replaces
  // the first.
  std::shared_ptr<void> Tool;

private:
  static std::string Modality(ToolModality modality) { return modality == ToolModality::Modal ? "modal" : "side"; }
  // Writes the actions in a fixed order with a space before each, so Done and Cancel together give
  // " Done Cancel". Only these three are written: SelectMode is left out, which is why the fillet
  // lines do not mention it although that kind offers it.
  static std::string Flags(ModalToolActionFlags flags) {
    std::string text;
    if ((flags & ModalToolActionFlags::Done) != ModalToolActionFlags::None) text += " Done";
    if ((flags & ModalToolActionFlags::Next) != ModalToolActionFlags::None) text += " Next";
    if ((flags & ModalToolActionFlags::Cancel) != ModalToolActionFlags::None) text += " Cancel";
    return text;
  }
  // The describer is copied into the handler because the handler outlives this call. The handler
  // also holds a plain pointer to the recorder, so the recorder must not go away while a
  // subscription can still fire.
  template <class T, class Describe>
  void Follow(std::shared_ptr<T> tool, Describe describe) {
    _subscriptions.push_back(tool->StateChanged.Subscribe([this, describe](auto state, ModalToolActionFlags flags) {
      Calls.push_back("  " + describe(state) + Flags(flags));
    }));
    Tool = tool;
  }
  // Declared last and therefore destroyed first, before the tool and the list of lines that the
  // handlers write to.
  std::vector<Korvane::Subscription> _subscriptions;
};

// The face, edge and vertex parts all belong to body "1" and differ in kind and index. Only kBody2
// names another body, which the cases with two bodies rely on.
const MTSelectedPart kFace{"1", MTBodyPartKind::Face, 3};
const MTSelectedPart kFace2{"1", MTBodyPartKind::Face, 5};
const MTSelectedPart kEdge{"1", MTBodyPartKind::Edge, 7};
const MTSelectedPart kVertex{"1", MTBodyPartKind::Vertex, 2};
const MTSelectedPart kBody1{"1", MTBodyPartKind::Body, 0};
const MTSelectedPart kBody2{"2", MTBodyPartKind::Body, 0};

// One step of a run: a selection, a value set on the label, or a button of the confirm menus.
struct Step {
  // The kind decides which member is read: picks for Select, value for Value and Mode, and neither
  // for the three buttons.
  enum Kind { Select, Value, Advance, Conclude, Finish, Mode } kind;
  std::vector<MTSelectedPart> picks = {};
  double value = 0;
};
Step Select(std::vector<MTSelectedPart> picks) { return {Step::Select, std::move(picks)}; }
Step SetValue(double value) { return {Step::Value, {}, value}; }
// The mode travels in the double and is cast back to int when the step runs, which is exact for
// small numbers like these.
Step SetMode(int mode) { return {Step::Mode, {}, double(mode)}; }
const Step kAdvance{Step::Advance};
const Step kConclude{Step::Conclude};
const Step kFinish{Step::Finish};

using ModellingToolsTest = ModelCoreTest;

// A line is expected only where a step raises a state, so the number of lines also proves what was
// ignored. In the extrude case the begin, the opening state, the pick, the Next and the value give
// five lines, and the confirming Finish adds none. In the refused radius case neither 0 nor -1
// adds a line, and the commit still holds 2.
TEST_F(ModellingToolsTest, EveryKindRunsItsPhasesAndRaisesItsStateWithTheActionsOnOffer) {
  struct Case {
    const char* name;
    MTToolRequest request;
    std::vector<Step> steps;
    std::vector<std::string> calls;
    // What was confirmed: the picks of each phase and each phase's value (NaN: none).
    std::vector<std::vector<MTSelectedPart>> picks;
    // Has one entry per phase, in step with picks. A phase never reached still counts: the fillet
    // finished in phase 0 commits {none, 2}, the second phase giving its default.
    std::vector<double> values;
  };
  // NaN is not equal to itself, so the comparison below needs its own branch for it.
  const double none = std::nan("");
  // Picks that do not fit a phase are dropped: extrude is given an edge and a face and commits the
  // face, revolve's doubled edge is committed once, and mirror keeps the first of two faces. Done
  // appears early when the later phases can run on defaults, as with the offset plane and its 10.
  // After the change to type 7 Done disappears, because the point phase has no default to fall
  // back on, and the change itself raises the state twice. Transform asks for mode 0 on a sketch
  // and begins in mode 1.
  const std::vector<Case> cases = {
      {"extrude: a face, Next to the distance, which the label sets, then Done",
       {MTToolKind::Extrude},
       {Select({kEdge, kFace}), kAdvance, SetValue(25), kFinish},
       {"Extrude modal", "  phase 0 Cancel", "  phase 0 Done Next Cancel", "  phase 1 Done Cancel",
        "  phase 1 Done Cancel"},
       {{kFace}, {}},
       {none, 25}},
      {"fillet beside the default tool: the edge picked first, the 2 mm radius confirmed as it is",
       {MTToolKind::FilletChamfer, ToolModality::NonModal},
       {Select({kEdge}), kFinish},
       {"FilletChamfer side subtype 0", "  phase 0 ready 0 Cancel", "  phase 0 ready 1 Done Next Cancel"},
       {{kEdge}, {}},
       {none, 2}},
      {"fillet: Finish before any edge does nothing",
       {MTToolKind::FilletChamfer},
       {kFinish, kAdvance},
       {"FilletChamfer modal subtype 0", "  phase 0 ready 0 Cancel"},
       {},
       {}},
      {"fillet: a radius of 0 is refused and the 2 mm stay",
       {MTToolKind::FilletChamfer},
       {Select({kEdge}), kAdvance, SetValue(0), SetValue(-1), kFinish},
       {"FilletChamfer modal subtype 0", "  phase 0 ready 0 Cancel", "  phase 0 ready 1 Done Next Cancel",
        "  phase 1 ready 1 Done Cancel"},
       {{kEdge}, {}},
       {none, 2}},
      {"revolve: faces, then the axis edge",
       {MTToolKind::Revolve},
       {Select({kFace}), kAdvance, Select({kEdge, kEdge}), kConclude},
       {"Revolve modal", "  axis 0 faces 0 Cancel", "  axis 0 faces 1 Next Cancel", "  axis 0 faces 1 Cancel",
        "  axis 1 faces 1 Done Next Cancel"},
       {{kFace}, {kEdge}, {}},
       {none, none, 90}},
      {"union: one body is not enough; two conclude",
       {MTToolKind::BooleanUnion},
       {Select({kBody1}), kConclude, Select({kBody1, kBody2}), kConclude},
       {"Union", "  phase 0 ready 0 Cancel", "  phase 0 ready 0 Cancel", "  phase 0 ready 0 Done Cancel"},
       {{kBody1, kBody2}},
       {none}},
      {"mirror: the bodies, then one plane; the last Next confirms",
       {MTToolKind::Mirror},
       {Select({kBody1, kFace}), kAdvance, Select({kFace, kFace2}), kAdvance},
       {"Mirror", "  didFinish 0 Cancel", "  didFinish 0 Next Cancel", "  didFinish 0 Cancel",
        "  didFinish 0 Done Cancel"},
       {{kBody1}, {kFace}},
       {none, none}},
      {"pattern: bodies, count 3 (1 refused), spacing 10 mm",
       {MTToolKind::Pattern, ToolModality::Modal, int(PatternMode::Circular)},
       {Select({kBody1}), kAdvance, SetValue(1), SetValue(4), kAdvance, kFinish},
       {"Pattern kind 0 modal mode 1", "  selection 0 phase 0 Cancel", "  selection 1 phase 0 Done Next Cancel",
        "  selection 1 phase 1 Done Next Cancel", "  selection 1 phase 1 Done Next Cancel",
        "  selection 1 phase 2 Done Cancel"},
       {{kBody1}, {}, {}},
       {none, 4, 10}},
      {"construction plane at an offset: its phases are the type's, the offset phase adjusts",
       {MTToolKind::ConstructionGeometry, ToolModality::Modal, int(ConstructionGeometryToolType::PlaneWithFaceOffset)},
       {Select({kFace}), kAdvance, kFinish},
       {"ConstructionGeometry modal type 8", "  type 8 phase 12 ready 0 last 0 adjust 0 Cancel",
        "  type 8 phase 12 ready 1 last 0 adjust 0 Done Next Cancel",
        "  type 8 phase 13 ready 1 last 1 adjust 1 Done Cancel"},
       {{kFace}, {}},
       {none, 10}},
      {"construction type changed while running: the new type's phases, the face kept where it fits",
       {MTToolKind::ConstructionGeometry, ToolModality::Modal, int(ConstructionGeometryToolType::PlaneWithFaceOffset)},
       {Select({kFace}), SetMode(int(ConstructionGeometryToolType::PlaneWithFaceAndPoint)), kAdvance,
        Select({kVertex}), kAdvance},
       {"ConstructionGeometry modal type 8", "  type 8 phase 12 ready 0 last 0 adjust 0 Cancel",
        "  type 8 phase 12 ready 1 last 0 adjust 0 Done Next Cancel",
        "  type 7 phase 10 ready 1 last 0 adjust 0 Next Cancel",
        "  type 7 phase 10 ready 1 last 0 adjust 0 Next Cancel",
        "  type 7 phase 11 ready 0 last 1 adjust 0 Cancel",
        "  type 7 phase 11 ready 1 last 1 adjust 0 Done Cancel"},
       {{kFace}, {kVertex}},
       {none, none}},
      {"transform on a sketch: has a selection or not",
       {MTToolKind::Transform, ToolModality::Modal, 0, true},
       {Select({kBody1}), Select({}), Select({kBody2}), kFinish},
       {"Transform modal mode 1", "  selection 0 Cancel", "  selection 1 Done Cancel", "  selection 0 Cancel",
        "  selection 1 Done Cancel"},
       {{kBody2}},
       {10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = std::make_shared<RecordingHost>();
    BeginRecorder delegate;
    // Host, recorder and run are new for each case, so no line or commit carries over. The run is
    // declared after the recorder and is destroyed before it.
    MTStartedTool started = StartTool(c.request, host);
    started.Announce(delegate);
    for (const Step& step : c.steps) {
      switch (step.kind) {
        case Step::Select: started.Run->SetSelection(step.picks); break;
        case Step::Value: started.Run->SetValue(step.value); break;
        case Step::Advance: started.Run->Advance(); break;
        case Step::Conclude: started.Run->Conclude(); break;
        case Step::Finish: started.Run->Finish(); break;
        case Step::Mode: started.Run->SetMode(int(step.value)); break;
      }
    }
    EXPECT_EQ(delegate.Calls, c.calls);
    // Empty picks mark a case that must not confirm. Leaving here also keeps the code below from
    // reading the front of an empty list.
    if (c.picks.empty()) {
      EXPECT_TRUE(host->Commits.empty());
      continue;
    }
    // An ASSERT because front() on an empty vector is undefined. It leaves the whole test, so the
    // cases after a failing one do not run.
    ASSERT_EQ(host->Commits.size(), 1u) << "confirmed once";
    const MTToolCommit& commit = host->Commits.front();
    EXPECT_EQ(commit.Request.Kind, c.request.Kind);
    EXPECT_EQ(commit.Picks, c.picks);
    // The lengths have to agree before the loop, which indexes both lists with the same i.
    ASSERT_EQ(commit.Values.size(), c.values.size());
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      if (std::isnan(c.values[i])) EXPECT_TRUE(std::isnan(commit.Values[i])) << "phase " << i;
      else EXPECT_EQ(commit.Values[i], c.values[i]) << "phase " << i;
    }
    // Confirming raises no further line, so the flags are read from the run itself. The comparison
    // is exact: Done, Next and SelectMode must all be gone.
    EXPECT_EQ(started.Run->Flags(), ModalToolActionFlags::Cancel) << "a confirmed tool offers Cancel only";
  }
}

// A kind with modes or subtypes offers their choice while it runs, so the confirm menu shows it.
TEST_F(ModellingToolsTest, KindsWithModesOfferTheirSelection) {
  const std::pair<MTToolKind, bool> cases[] = {
      {MTToolKind::FilletChamfer, true}, {MTToolKind::Offset, true},      {MTToolKind::Pattern, true},
      {MTToolKind::Scale, true},         {MTToolKind::Project, true},     {MTToolKind::Measure, true},
      {MTToolKind::BooleanSubtract, true}, {MTToolKind::Extrude, false}, {MTToolKind::Shell, false},
  };
  for (const auto& [kind, offers] : cases) {
    // Everything but the kind stays at its default, so the answer depends on the kind alone. The
    // flags are read without announcing the tool.
    MTToolRequest request;
    request.Kind = kind;
    auto host = std::make_shared<RecordingHost>();
    MTStartedTool started = StartTool(request, host);
    ASSERT_TRUE(started.Run) << static_cast<int>(kind);
    // Only the SelectMode bit is compared, since other actions such as Cancel may be on offer at
    // the same time.
    const bool selectMode = (started.Run->Flags() & ModalToolActionFlags::SelectMode) == ModalToolActionFlags::SelectMode;
    EXPECT_EQ(selectMode, offers) << static_cast<int>(kind);
  }
}

// Reads the defaults from the phase lists without starting a tool. The runs above commit the same
// numbers wherever no value is set: 2 for the fillet, 90 for revolve, 10 for the pattern's
// spacing.
TEST_F(ModellingToolsTest, DefaultValuesOfTheKinds) {
  struct Case {
    MTToolRequest request;
    // Counts from zero, so the 2 for Rotate is its third phase. Offset and Scale carry their value
    // in phase 0, and Pattern is listed twice because phases 1 and 2 each have one.
    std::size_t phase;
    MTToolValueUnit unit;
    double value;
  };
  const std::vector<Case> cases = {
      {{MTToolKind::Extrude}, 1, MTToolValueUnit::Millimeter, 10},
      {{MTToolKind::FaceOffset}, 1, MTToolValueUnit::Millimeter, 10},
      {{MTToolKind::Offset}, 0, MTToolValueUnit::Millimeter, 10},
      {{MTToolKind::FilletChamfer}, 1, MTToolValueUnit::Millimeter, 2},
      {{MTToolKind::FilletChamfer, ToolModality::Modal, int(FilletChamferToolSubtype::TwoDistanceChamfer)}, 1,
       MTToolValueUnit::Millimeter, 2},
      {{MTToolKind::Shell}, 1, MTToolValueUnit::Millimeter, 1},
      {{MTToolKind::Rotate}, 2, MTToolValueUnit::Degree, 90},
      {{MTToolKind::Revolve}, 2, MTToolValueUnit::Degree, 90},
      {{MTToolKind::Pattern}, 1, MTToolValueUnit::Count, 3},
      {{MTToolKind::Pattern}, 2, MTToolValueUnit::Millimeter, 10},
      {{MTToolKind::Scale}, 0, MTToolValueUnit::Factor, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.request.Kind)) + " phase " + std::to_string(c.phase));
    const auto phases = PhasesOfTool(c.request);
    // Both checks are ASSERTs because the next lines index the list and then read through the
    // optional value.
    ASSERT_LT(c.phase, phases.size());
    ASSERT_TRUE(phases[c.phase].Value.has_value());
    EXPECT_EQ(phases[c.phase].Value->Unit, c.unit);
    EXPECT_EQ(phases[c.phase].Value->Default, c.value);
  }
}

// Both recent modes are set here first, so the result does not hang on what ran before. The two
// recent requests must then begin in mode 1 and subtype 1.
TEST_F(ModellingToolsTest, ARecentModeRequestStartsInTheModeTheKindRanInLast) {
  MTKorvaAppConfig::GetInstance()->GetRecentToolModeHandler()->SetRecentPatternMode(PatternMode::Circular);
  MTKorvaAppConfig::GetInstance()->GetRecentToolModeHandler()->SetRecentFilletChamferSubtype(
      FilletChamferToolSubtype::TwoDistanceChamfer);
  auto host = std::make_shared<RecordingHost>();
  BeginRecorder delegate;
  StartTool({MTToolKind::Pattern, ToolModality::Modal, MTToolRequest::kRecentMode}, host).Announce(delegate);
  StartTool({MTToolKind::FilletChamfer, ToolModality::Modal, MTToolRequest::kRecentMode}, host).Announce(delegate);
  // An explicit mode wins over the remembered one: Linear begins in mode 0 although Circular was
  // stored above. The true at the end also changes the controller kind from 0 to 1.
  StartTool({MTToolKind::Pattern, ToolModality::NonModal, int(PatternMode::Linear), true}, host).Announce(delegate);
  EXPECT_EQ(delegate.Calls, (std::vector<std::string>{
                                "Pattern kind 0 modal mode 1", "  selection 0 phase 0 Cancel",
                                "FilletChamfer modal subtype 1", "  phase 0 ready 0 Cancel",
                                "Pattern kind 1 side mode 0", "  selection 0 phase 0 Cancel"}));
}

TEST_F(ModellingToolsTest, SelectionsOfferTheirTools) {
  using T = SelectionBasedToolType;
  struct Case {
    const char* name;
    std::vector<MTSelectedPart> selection;
    T side;
    bool offers;  // whether the main tools hold `tool`
    T tool;
  };
  // The offers follow the whole selection and are not a sum over its parts. A face alone offers
  // Extrude, but a face together with an edge does not, and the side tool becomes the fillet.
  const std::vector<Case> cases = {
      {"nothing", {}, T::None, false, T::Extrude},
      {"an edge: fillet beside the default tool", {kEdge}, T::FilletChamfer, true, T::EdgeOffset},
      {"a face: face offset beside, extrude as main tool", {kFace}, T::FaceOffset, true, T::Extrude},
      {"one body: transform, no booleans", {kBody1}, T::Transform, false, T::Union},
      {"two bodies: the booleans", {kBody1, kBody2}, T::Transform, true, T::Subtract},
      {"an edge and a face: fillet only", {kEdge, kFace}, T::FilletChamfer, false, T::Extrude},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SelectionBasedTools tools = SelectionBasedToolsFor(c.selection);
    // The side tools are compared as a whole, so an extra one would fail. The main tools are only
    // probed for one entry, which must not be None: masking with None always matches and would
    // read as offered.
    EXPECT_EQ(tools.PrimarySideTools, c.side);
    EXPECT_EQ((tools.PrimaryMainTools & c.tool) == c.tool, c.offers);
  }
}

}  // namespace
