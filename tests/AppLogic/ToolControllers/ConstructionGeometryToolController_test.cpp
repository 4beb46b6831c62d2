// Construction axes and planes over the stand-in's real tool: the types of the tool's own kind as
// its mode, the hint line of each phase, and the finish of a tool run beside another.

#include <gtest/gtest.h>

#include "AppLogic/ToolControllers/ConstructionGeometryToolController.h"
#include "tests/AppLogic/ToolControllers/ModellingToolsTestSupport.h"

namespace Korvane::ToolControllers::Testing {
namespace {

using ModelCore::MTToolKind;
using ModelCore::ToolModality;
using CG = ModelCore::ConstructionGeometryToolType;

class ConstructionGeometryTest : public ModellingToolsTest {
protected:
  void SetUp() override {
    ModellingToolsTest::SetUp();
    Open(Fixture::SinglePart);
    Selection()->Clear();
    Settle();
  }
  std::shared_ptr<ConstructionGeometryToolController> BeginCG(CG type, ToolModality modality = ToolModality::Modal) {
    Begin({MTToolKind::ConstructionGeometry, modality, static_cast<std::int32_t>(type)});
    auto tool = modality == ToolModality::Modal ? Main<ConstructionGeometryToolController>()
                                                : Side<ConstructionGeometryToolController>();
    EXPECT_TRUE(tool);
    return tool;
  }
  static std::vector<CG> Listed(ConstructionGeometryToolController& tool) {
    std::vector<CG> types;
    const auto flyout = tool.CreateModeSelectionVM();
    for (const auto& group : flyout->ModeGroups())
      for (const auto& mode : group->SelectableModes())
        if (auto type = mode->Mode().As<CG>()) types.push_back(*type);
    return types;
  }
};

TEST_F(ConstructionGeometryTest, EachKindListsOnlyItsOwnTypesAndTheHintFollowsThePhase) {
  auto axis = BeginCG(CG::AxisWithTwoPoints);
  ASSERT_TRUE(axis);
  EXPECT_EQ(axis->ToolType(), ToolType::ConstructionGeometryAxis);
  EXPECT_EQ(Listed(*axis), (std::vector<CG>{CG::AxisWithEdge, CG::AxisWithFaceAndPoint, CG::AxisWithRevolvedFace,
                                            CG::AxisWithTwoPoints, CG::AxisWithTwoFaces}));
  EXPECT_EQ(Hint(*axis), "Tools.ConstructionAxis.axis: Tools.ConstructionAxis.select2Points");
  New(*axis)->ButtonClicked.Raise(ModelCore::ModalToolActionFlags::Cancel);
  Settle();

  auto plane = BeginCG(CG::PlaneWithThreePoints);
  ASSERT_TRUE(plane);
  EXPECT_EQ(plane->ToolType(), ToolType::ConstructionGeometryPlane);
  EXPECT_EQ(Listed(*plane).size(), 7u);
  EXPECT_EQ(New(*plane)->OptionsSubLabel(), std::optional<std::string>("Tools.ConstructionPlane.through3Points"));
  // A type picked in the flyout reaches the tool and both captions at once; the hint comes with
  // the tool's next state, and stays the plane's whatever the type.
  auto flyout = plane->CreateModeSelectionVM();
  flyout->SelectionChanged.Raise(Foundation::BoxedEnum(CG::PlaneWithFaceOffset));
  EXPECT_EQ(New(*plane)->OptionsSubLabel(), std::optional<std::string>("Tools.ConstructionPlane.offsetFromFace"));
  EXPECT_EQ(std::get<CG>(*Classic(*plane)->ToolMode()), CG::PlaneWithFaceOffset);
  Settle();
  EXPECT_EQ(plane->ConstructionGeometryType(), CG::PlaneWithFaceOffset);
  EXPECT_EQ(plane->ToolType(), ToolType::ConstructionGeometryPlane);
  EXPECT_EQ(Hint(*plane), "Tools.ConstructionPlane.plane: Tools.ConstructionPlane.selectFaceOrShape");
  Select({Part(Korvane::Testing::BoxTop(state))});
  New(*plane)->ButtonClicked.Raise(ModelCore::ModalToolActionFlags::Next);
  Settle();
  EXPECT_EQ(Hint(*plane), "Tools.ConstructionPlane.plane: Tools.ConstructionPlane.adjustOffset");
}

TEST_F(ConstructionGeometryTest, BesideAnotherToolItFinishesOnceTheLastStepIsReady) {
  // A side tool has no menus; the pick that completes it finishes it, and a finish the tool does
  // not take (a flat face turns round no axis) is not asked for again.
  auto tool = BeginCG(CG::AxisWithRevolvedFace, ToolModality::NonModal);
  ASSERT_TRUE(tool);
  EXPECT_FALSE(tool->PrimarySideMenuViewModel());
  EXPECT_FALSE(tool->PrimaryNewSideMenuContent());
  Select({Part(Korvane::Testing::BoxTop(state))});
  Settle();
  EXPECT_EQ(errors.size(), 1u);
  Settle();
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(ConstructionGeometryTest, BesideAnotherToolAPickThatMakesAnAxisEndsIt) {
  ASSERT_TRUE(BeginCG(CG::AxisWithEdge, ToolModality::NonModal));
  Select({Part(Korvane::Testing::BoxEdge(state))});
  Settle();
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(undoRedo, std::vector<std::string>{"undo/-"}) << "the axis is one step";
  EXPECT_FALSE(Side<ConstructionGeometryToolController>());
}

TEST(ConstructionGeometryToolControllerTest, KindsAndCaptionsOfTheTypes) {
  EXPECT_EQ(ConstructionGeometryToolController::ToToolType(CG::AxisWithTwoFaces), ToolType::ConstructionGeometryAxis);
  EXPECT_EQ(ConstructionGeometryToolController::ToToolType(CG::PlaneWithCurveAndPoint), ToolType::ConstructionGeometryPlane);
  EXPECT_THROW(ConstructionGeometryToolController::ToString(static_cast<CG>(12)), std::out_of_range);
}

}  // namespace
}  // namespace Korvane::ToolControllers::Testing
