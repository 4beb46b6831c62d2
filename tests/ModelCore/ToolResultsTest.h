/*
 * Writes a fixture design to disk, opens it through the editor controller and measures what comes
 * back, so a test can confirm an operation and compare solids, faces, volume and centre with
 * figures worked out by hand. The controller passes its document to the design feed, StateOf
 * measures it there, and the function the feed returns stores the result in the fixture's state.
 * Picks are looked up in that state by centre of mass, so they fit only the design as last seen
 * and must be taken again after a change. Settle has to run before state, errors or undoRedo are
 * read.
 */
#pragma once
// The harness of the tool results' tests: designs of the fixtures opened through the editor
// controller, and the design as its feed saw it last.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include "ModelCore/Localization.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTProjectVersion.h"
#include "ModelCore/MTShapeOperations.h"
#include "TestSupport/CadFixtures.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

namespace Korvane::Testing {

namespace fs = std::filesystem;
using namespace ModelCore;

constexpr double kPi = 3.14159265358979323846;

// The open design as the feed saw it last.
struct DesignState {
  // Runs parallel to bodies: PickAt and Id find a body by its position there and take the
  // identifier at the same position here.
  std::vector<MTBodyId> ids;
  std::vector<TopoDS_Shape> bodies;
  int solids = 0;
  int faces = 0;
  double volume = 0;
  gp_Pnt centre;
  bool valid = true;
};

// A null document gives the default state: no bodies, volume 0, centre at the origin and valid
// still true.
inline DesignState StateOf(const Handle(TDocStd_Document)& document) {
  DesignState state;
  if (document.IsNull()) return state;
  state.ids = DesignBodyIds(document);
  GProp_GProps all;
  ForEachDesignBody(document, [&](const TDF_Label&, const TopoDS_Shape& body) {
    state.bodies.push_back(body);
    for (TopExp_Explorer it(body, TopAbs_SOLID); it.More(); it.Next()) ++state.solids;
    // The explorer visits a face once for each place it is used, so a face shared by two solids
    // counts twice.
    for (TopExp_Explorer it(body, TopAbs_FACE); it.More(); it.Next()) ++state.faces;
    GProp_GProps props;
    BRepGProp::VolumeProperties(body, props);
    // Add weighs each body's centre by its volume, so the final centre is that of the whole
    // design.
    all.Add(props);
    state.valid = state.valid && BRepCheck_Analyzer(body).IsValid();
  });
  state.volume = all.Mass();
  if (state.volume > 0) state.centre = all.CentreOfMass();
  return state;
}

enum class Fixture { SinglePart, TwoRoots, Assembly };

inline Handle(TDocStd_Document) Make(Fixture fixture) {
  switch (fixture) {
    case Fixture::SinglePart: return CadFixtures::MakeSinglePart();
    case Fixture::TwoRoots: return CadFixtures::MakeTwoRoots();
    case Fixture::Assembly: return CadFixtures::MakeAssembly();
  }
  return {};
}

// The part of `kind` of body `body` whose centre is `at` (a face's, an edge's, a vertex's point).
inline MTShapePick PickAt(const DesignState& state, std::size_t body, TopAbs_ShapeEnum kind, gp_Pnt at) {
  // The map holds each shared part once and counts from 1: a box gives 12 edges, though each lies
  // on two faces. Index 0 is thus free to mean that nothing was picked.
  TopTools_IndexedMapOfShape parts;
  TopExp::MapShapes(state.bodies.at(body), kind, parts);
  for (int i = 1; i <= parts.Extent(); ++i) {
    GProp_GProps props;
    if (kind == TopAbs_FACE)
      BRepGProp::SurfaceProperties(parts(i), props);
    else
      BRepGProp::LinearProperties(parts(i), props);
    // Parts with the same centre can't be told apart here; the lowest index wins.
    if (props.CentreOfMass().Distance(at) < 1e-6) return {state.ids.at(body), kind, i};
  }
  // ADD_FAILURE marks the test failed but doesn't leave it, so the caller goes on with an empty
  // pick.
  ADD_FAILURE() << "no part at " << at.X() << " " << at.Y() << " " << at.Z();
  return {};
}

// The design's bodies by where they are: the assembly's bolts stand at x 5 and 15, its plates at
// z -2..0 (A) and 3..5 (B).
inline std::size_t BodyAt(const DesignState& state, gp_Pnt centre) {
  for (std::size_t i = 0; i < state.bodies.size(); ++i) {
    GProp_GProps props;
    BRepGProp::VolumeProperties(state.bodies[i], props);
    if (props.CentreOfMass().Distance(centre) < 1e-6) return i;
  }
  ADD_FAILURE() << "no body at " << centre.X() << " " << centre.Y() << " " << centre.Z();
  return 0;
}

const gp_Pnt kBolt1(5, 5, 5), kBolt2(15, 5, 5), kPlateA(10, 5, -1), kPlateB(10, 5, 4);

// A fillet of radius r on the rim of a cylinder of radius R takes the corner's spandrel turned
// round the axis (Pappus): its area r²(1 − π/4), its centre r(5/6 − π/4)/(1 − π/4) in from the rim.
inline double RimFilletVolume(double R, double r) {
  // For R = 2 and r = 1 the area is about 0.2146 and the inset 0.2234, which gives 2π · 1.7766 ·
  // 0.2146 ≈ 2.396. This is the volume removed, to be subtracted from the body's.
  const double area = r * r * (1 - kPi / 4);
  const double inset = r * (5.0 / 6 - kPi / 4) / (1 - kPi / 4);
  return 2 * kPi * (R - inset) * area;
}

class ToolResultsTest : public ModelCoreTest {
protected:
  void SetUp() override {
    ModelCoreTest::SetUp();
    Localization::LoadLocalizedStrings(LocalizationAdminOption::None);
    MakeController();
  }
  void TearDown() override {
    DropController();
    ModelCoreTest::TearDown();
  }

  // The callbacks capture this fixture, so DropController must run before the fixture goes away. A
  // test may call the two in turn to go on with a fresh controller; state, errors and undoRedo
  // keep their contents.
  void MakeController() {
    controller = std::make_shared<MTEditorController>(_dispatcher);
    _subscriptions.push_back(controller->ErrorOccurred.Subscribe([this](const std::string& text) { errors.push_back(text); }));
    _subscriptions.push_back(controller->GetModelEditor()->UndoRedoStateChanged.Subscribe([this](bool canUndo, bool canRedo) {
      // Undo available and redo not is recorded as "undo/-".
      undoRedo.push_back(std::string(canUndo ? "undo" : "-") + "/" + (canRedo ? "redo" : "-"));
    }));
    controller->SetDesignFeed([this](const Handle(TDocStd_Document)& document) -> std::function<void()> {
      DesignState seen = StateOf(document);
      // The measurements are captured by value, so the returned function no longer needs the
      // document when it runs.
      return [this, seen] { state = seen; };
    });
  }
  void DropController() {
    // Unsubscribing first keeps the controller's destruction from calling back into the fixture.
    _subscriptions.clear();
    controller.reset();
  }

  void Settle() {
    // Work that finishes may post callbacks, and those may start more work, so both are repeated
    // until a pass over the dispatcher runs nothing.
    do controller->WaitIdleForTesting();
    while (_dispatcher->RunUntilIdle() > 0);
  }

  fs::path Folder() const { return _home->Path() / "workspaces" / "d" / "project"; }
  fs::path File() const { return Folder() / MTProjectVersion::kDocumentFileName; }

  void Open(Fixture fixture) {
    fs::create_directories(Folder());
    const auto doc = Make(fixture);
    ASSERT_TRUE(MTDesignDocument::Write(File(), doc, MTProjectVersion::GetRawProjectVersionOfProjectLoadedInMode(ProjectMode::Stable)));
    CadFixtures::Close(doc);
    Reopen();
  }
  void Reopen() {
    controller->OpenProject(Folder(), ProjectMode::Stable);
    Settle();
    // Cleared after settling, so that undoRedo holds only what follows the loading; errors are
    // kept, so a failed load still shows.
    undoRedo.clear();
  }

  // The callback writes to locals by reference, so it has to be answered within Settle. Without an
  // answer the count check fails and the outcome returned is a default one.
  MTOperationOutcome Confirm(const MTOperationInput& input) {
    MTOperationOutcome outcome;
    int answers = 0;
    controller->ConfirmOperation(input, nullptr, [&](const MTOperationOutcome& answer) {
      outcome = answer;
      ++answers;
    });
    Settle();
    EXPECT_EQ(answers, 1);
    return outcome;
  }

  std::string FileBytes() const {
    // A file that can't be opened reads as an empty string, the same as an empty file.
    std::ifstream stream(File(), std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
  }

  std::shared_ptr<MTEditorController> controller;
  DesignState state;
  std::vector<std::string> errors;
  std::vector<std::string> undoRedo;

private:
  std::vector<Korvane::Subscription> _subscriptions;
};

inline void ExpectResult(const DesignState& state, int solids, int faces, double volume, std::optional<gp_Pnt> centre,
                  const std::string& when) {
  SCOPED_TRACE(when);
  EXPECT_EQ(state.solids, solids);
  EXPECT_EQ(state.faces, faces);
  // The tolerance is relative: a volume of 1000 may be off by 0.001.
  EXPECT_NEAR(state.volume, volume, 1e-6 * volume);
  if (centre) {
    EXPECT_LT(state.centre.Distance(*centre), 1e-6);
  }
  EXPECT_TRUE(state.valid);
}

// IsSame asks for the same underlying shape at the same location, not for equal geometry: a body
// rebuilt with identical measures counts as different, and so does a changed order of bodies.
inline bool SameBodies(const DesignState& a, const DesignState& b) {
  if (a.bodies.size() != b.bodies.size()) return false;
  for (std::size_t i = 0; i < a.bodies.size(); ++i)
    if (!a.bodies[i].IsSame(b.bodies[i])) return false;
  return true;
}

const gp_Pnt kBoxCentre(5, 5, 5);
// The sum over the bodies, as StateOf adds them up: about 800 + 251.33 = 1051.33.
const double kAssemblyVolume = 800 + 80 * kPi;

// The edge runs from z 0 to 10 at x = y = 0, so its centre lies at z 5.
inline MTShapePick BoxEdge(const DesignState& s) { return PickAt(s, 0, TopAbs_EDGE, gp_Pnt(0, 0, 5)); }
inline MTShapePick BoxTop(const DesignState& s) { return PickAt(s, 0, TopAbs_FACE, gp_Pnt(5, 5, 10)); }
inline MTBodyId Id(const DesignState& s, gp_Pnt centre) { return s.ids.at(BodyAt(s, centre)); }

}  // namespace Korvane::Testing
