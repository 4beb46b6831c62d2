/*
 * Checks what is shown beside a running modelling tool: the label with its value, the reading of a
 * typed value, and the badges for modes and switches. The tests start a run with StartTool, change
 * it directly or through a badge, then ask LabelOfTool or BadgesOfTool again, as their answers
 * describe the run at the time of the call. Lengths are held in millimetres, turned into the
 * design's unit for the label and back again by ParseToolValue. The host raises announcements at
 * once, so the tests read results without waiting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ModelCore/MTModellingTools.h"
#include "ModelCore/MTToolAnnotations.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

using namespace ModelCore;

namespace {

// Runs an announcement inside the call that makes it, so no event loop is needed. Confirm does
// nothing; the tests look at Commit() for what a confirmation would carry.
class AtOnceHost : public IMTToolHost {
public:
  void Announce(std::function<void()> raise) override { raise(); }
  void Confirm(MTToolRun&) override {}
};

class ToolAnnotationsTest : public ModelCoreTest {
protected:
  // The tests compare whole texts such as "Keep originals", so the strings have to be loaded
  // before a label or badge is asked for.
  void SetUp() override {
    ModelCoreTest::SetUp();
    Localization::LoadLocalizedStrings(LocalizationAdminOption::None);
  }
};

TEST_F(ToolAnnotationsTest, TheLabelShowsTheValueOfThisPhaseOrTheComingOneInTheDesignsUnit) {
  auto host = std::make_shared<AtOnceHost>();
  // A fillet's radius shows while its edges are picked, and after.
  auto fillet = StartTool({MTToolKind::FilletChamfer}, host).Run;
  auto label = LabelOfTool(*fillet, Unit::Millimeter);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->Text, "2 mm");
  // Value stays in millimetres whatever unit the text uses: 2 mm reads as 2 / 25.4 = 0.0787, shown
  // as "0.079 in".
  EXPECT_EQ(label->Value, 2.0);
  EXPECT_EQ(label->Name, "radius");
  EXPECT_EQ(LabelOfTool(*fillet, Unit::Inch)->Text, "0.079 in");
  ASSERT_TRUE(fillet->SetValue(3.5));
  EXPECT_EQ(LabelOfTool(*fillet, Unit::Centimeter)->Text, "0.35 cm");

  // Kinds whose phases set nothing have no label.
  EXPECT_FALSE(LabelOfTool(*StartTool({MTToolKind::BooleanUnion}, host).Run, Unit::Millimeter));
  // An angle and a factor are not lengths, so asking in inches must leave 90 and 2 as they are.
  EXPECT_EQ(LabelOfTool(*StartTool({MTToolKind::Rotate}, host).Run, Unit::Inch)->Text, "90\u00B0");
  EXPECT_EQ(LabelOfTool(*StartTool({MTToolKind::Scale}, host).Run, Unit::Inch)->Text, "2\u00D7");
}

TEST_F(ToolAnnotationsTest, TypedValuesAreReadInTheDesignsUnit) {
  struct Case {
    const char* typed;
    MTToolValueUnit unit;
    Unit design;
    // Empty where the text must be refused.
    std::optional<double> value;
  } cases[] = {
      {"2.5", MTToolValueUnit::Millimeter, Unit::Millimeter, 2.5},
      {"2,5", MTToolValueUnit::Millimeter, Unit::Millimeter, 2.5},
      {" 1 ", MTToolValueUnit::Millimeter, Unit::Inch, 25.4},
      {"3", MTToolValueUnit::Millimeter, Unit::Centimeter, 30.0},
      {"45", MTToolValueUnit::Degree, Unit::Inch, 45.0},
      {"-1", MTToolValueUnit::Millimeter, Unit::Millimeter, -1.0},  // the tool refuses it, not the label
      {"", MTToolValueUnit::Millimeter, Unit::Millimeter, std::nullopt},
      {".", MTToolValueUnit::Millimeter, Unit::Millimeter, std::nullopt},
      {"1.2.3", MTToolValueUnit::Millimeter, Unit::Millimeter, std::nullopt},
      {"2mm", MTToolValueUnit::Millimeter, Unit::Millimeter, std::nullopt},
  };
  for (const Case& c : cases) {
    // The design's unit applies to lengths only: " 1 " in an inch design gives 25.4 and "3" in a
    // centimetre design gives 30, while "45" degrees stays 45. Blanks around the number and a
    // decimal comma are accepted; a unit typed after it is not.
    const auto value = ParseToolValue(c.typed, c.unit, c.design);
    // Both sides agree on having a value before either is dereferenced. The typed text names the
    // failing case.
    ASSERT_EQ(value.has_value(), c.value.has_value()) << c.typed;
    if (value) {
      EXPECT_NEAR(*value, *c.value, 1e-9) << c.typed;
    }
  }
}

TEST_F(ToolAnnotationsTest, BadgesShowTheModesAndSwitchesAndAClickSwitchesThem) {
  auto host = std::make_shared<AtOnceHost>();
  auto fillet = StartTool({MTToolKind::FilletChamfer}, host).Run;
  auto badges = BadgesOfTool(*fillet);
  // The order of the badges is part of the check, as they are read by index from here on.
  ASSERT_EQ(badges.size(), 3u);
  EXPECT_EQ(badges[0], (MTToolBadge{MTToolBadgeKind::Fillet, "Fillet", true}));
  EXPECT_EQ(badges[1], (MTToolBadge{MTToolBadgeKind::TwoDistanceChamfer, "Two-distance chamfer", false}));
  EXPECT_EQ(badges[2], (MTToolBadge{MTToolBadgeKind::FilletOptions, "Tangent (G1) \u00B7 Rolling ball", false}));
  // The options badge opens a chooser in the application; a click on it here switches nothing.
  EXPECT_FALSE(SwitchToolBadge(*fillet, MTToolBadgeKind::FilletOptions));
  SetToolFilletOptions(*fillet, AnnotationFilletContinuityOption::G2, AnnotationFilletCornerOption::Setback);
  EXPECT_EQ(BadgesOfTool(*fillet)[2].Text, "Curvature (G2) \u00B7 Setback");
  // Commit() leaves the run usable: the same fillet takes further switches below.
  EXPECT_EQ(fillet->Commit().Options.Continuity, AnnotationFilletContinuityOption::G2);
  EXPECT_TRUE(SwitchToolBadge(*fillet, MTToolBadgeKind::TwoDistanceChamfer));
  // The two modes exclude each other, so turning the chamfer on turns the fillet badge off and
  // takes the options badge away.
  EXPECT_EQ(fillet->Request().Mode, int(FilletChamferToolSubtype::TwoDistanceChamfer));
  ASSERT_EQ(BadgesOfTool(*fillet).size(), 2u) << "a chamfer has no fillet options";
  EXPECT_FALSE(BadgesOfTool(*fillet)[0].On);
  EXPECT_TRUE(BadgesOfTool(*fillet)[1].On);
  EXPECT_EQ(LabelOfTool(*fillet, Unit::Millimeter)->Name, "distance");

  auto unite = StartTool({MTToolKind::BooleanUnion}, host).Run;
  ASSERT_EQ(BadgesOfTool(*unite), (std::vector<MTToolBadge>{{MTToolBadgeKind::KeepOriginals, "Keep originals", false}}));
  EXPECT_TRUE(SwitchToolBadge(*unite, MTToolBadgeKind::KeepOriginals));
  EXPECT_TRUE(unite->Options().KeepOriginals);
  // The result is the switch's new state, so turning it off also gives false, just as a badge that
  // is not offered does. The option itself is checked too, to tell the two apart.
  EXPECT_FALSE(SwitchToolBadge(*unite, MTToolBadgeKind::KeepOriginals));
  EXPECT_FALSE(unite->Options().KeepOriginals);

  auto move = StartTool({MTToolKind::Translate}, host).Run;
  ASSERT_EQ(BadgesOfTool(*move), (std::vector<MTToolBadge>{{MTToolBadgeKind::Copy, "Copy", false}}));
  EXPECT_TRUE(SwitchToolBadge(*move, MTToolBadgeKind::Copy));
  EXPECT_TRUE(move->Commit().Options.Copy);
  // A badge the kind does not offer changes nothing.
  EXPECT_FALSE(SwitchToolBadge(*move, MTToolBadgeKind::KeepOriginals));
  EXPECT_FALSE(move->Options().KeepOriginals);

  // An extrusion joins until another way is picked on its badge.
  auto extrude = StartTool({MTToolKind::Extrude}, host).Run;
  ASSERT_EQ(BadgesOfTool(*extrude), (std::vector<MTToolBadge>{{MTToolBadgeKind::Combine, "Union", false}}));
  // The badge reads "Union" while the commit holds no choice, so an untouched extrusion can be
  // told from one where a way of combining was picked.
  EXPECT_EQ(extrude->Commit().Options.Combine, std::nullopt);
  SetToolCombine(*extrude, AnnotationBooleanOption::Intersect);
  EXPECT_EQ(BadgesOfTool(*extrude)[0].Text, "Intersect");
  EXPECT_EQ(extrude->Commit().Options.Combine, AnnotationBooleanOption::Intersect);

  EXPECT_TRUE(BadgesOfTool(*StartTool({MTToolKind::Shell}, host).Run).empty());
}

}  // namespace
