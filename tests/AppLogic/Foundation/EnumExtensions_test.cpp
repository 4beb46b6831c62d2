/*
 * Checks the enum helpers: text forms, parsing, descriptions, the item filter and the mappings
 * between related enums. Three small enums get their own EnumTable specializations, which supply
 * the names and descriptions that the helpers read. Row stands in for a model item, so the filter
 * can be tried on folders and bodies without a real document. The last test pins down what the
 * mappings return for numbers that have no member.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AppLogic/Foundation/AnnotationExtensions.h"
#include "AppLogic/Foundation/EnumExtensions.h"
#include "AppLogic/Foundation/SelectableItemTypeFlagsExtension.h"
#include "AppLogic/Foundation/UnitExtension.h"
#include "ModelCore/ItemTypes.h"
#include "ModelCore/Units.h"

namespace Korvane::Testing {
enum class Answer { Unknown = 0, Hobby = 1, Professional = 2 };
enum class Audience { app = 0, sync = 1 };
enum class Mixed { Plain = 0, Described = 1 };
}  // namespace Korvane::Testing

// The specialization has to appear before anything uses the table for this enum, which is why the
// tables sit ahead of the tests.
template <>
struct Korvane::EnumTable<Korvane::Testing::Answer> {
  using E = Korvane::Testing::Answer;
  static constexpr std::string_view TypeName = "Korvane.Testing.Answer";
  static constexpr std::array<EnumMember<E>, 3> Members{
      {{E::Professional, "Professional", "professional"}, {E::Unknown, "Unknown", ""}, {E::Hobby, "Hobby", "hobby"}}};
  static constexpr bool Sparse = true;  // out of numbering order on purpose: the helpers keep the table's order
};
template <>
struct Korvane::EnumTable<Korvane::Testing::Audience> {
  using E = Korvane::Testing::Audience;
  static constexpr std::string_view TypeName = "Korvane.Testing.Audience";
  static constexpr std::array<EnumMember<E>, 2> Members{{{E::app, "app", "app"}, {E::sync, "sync", "sync"}}};
  // Last names the highest member of a table whose values run from 0 without gaps; the Answer
  // table sets Sparse in its place.
  static constexpr E Last = E::sync;
};
template <>
struct Korvane::EnumTable<Korvane::Testing::Mixed> {
  using E = Korvane::Testing::Mixed;
  static constexpr std::string_view TypeName = "Korvane.Testing.Mixed";
  // Plain is given no description at all, which the failure tests below depend on.
  static constexpr std::array<EnumMember<E>, 2> Members{{{E::Plain, "Plain"}, {E::Described, "Described", "described"}}};
  static constexpr E Last = E::Described;
};

namespace Korvane::Foundation {
namespace {

using namespace Korvane::Testing;
using ModelCore::SelectableItemTypeFlags;

TEST(EnumExtensionsTest, TextForms) {
  EXPECT_EQ(EnumExtensions::SerializeToString(ModelCore::Unit::Millimeter), "millimeter");
  EXPECT_EQ(EnumExtensions::SerializeToString(Audience::app), "app");
  EXPECT_EQ(EnumExtensions::GetFullName(ModelCore::Unit::Inch), "ModelCore.Unit.Inch");
  // ToArray returns members by number, not by table position: the table lists 2, 0, 1 and the
  // result is 0, 1, 2.
  EXPECT_EQ(EnumExtensions::ToArray<Answer>(), (std::vector<Answer>{Answer::Unknown, Answer::Hobby, Answer::Professional}));
  // Named combinations such as Bodies and All are members in their own right and appear among the
  // single flags.
  EXPECT_EQ(EnumExtensions::ToArray<SelectableItemTypeFlags>(),
            (std::vector<SelectableItemTypeFlags>{
                SelectableItemTypeFlags::None, SelectableItemTypeFlags::SolidBodies, SelectableItemTypeFlags::MeshBodies,
                SelectableItemTypeFlags::Bodies, SelectableItemTypeFlags::SketchPlanes,
                SelectableItemTypeFlags::ConstructionGeometries, SelectableItemTypeFlags::Images,
                SelectableItemTypeFlags::AllButConstraints, SelectableItemTypeFlags::Constraints,
                SelectableItemTypeFlags::All}));
  // Parsing ignores case unless the second argument is false, when "FOOT" no longer matches Foot.
  EXPECT_EQ(EnumExtensions::TryParse<ModelCore::Unit>("FOOT"), ModelCore::Unit::Foot);
  EXPECT_EQ(EnumExtensions::TryParse<ModelCore::Unit>("FOOT", false), std::nullopt);
}

TEST(EnumExtensionsTest, DescriptionsAndTheirFailures) {
  EXPECT_EQ(EnumExtensions::GetEnumDescription(Answer::Hobby), "hobby");
  EXPECT_EQ(EnumExtensions::GetEnumValueByDescription<Answer>("professional"), Answer::Professional);

  // Returns the text of an std::invalid_argument, or "no error" when the call succeeds, so that
  // the exact wording can be compared. An exception of another type passes through and fails the
  // test.
  auto message = [](auto call) {
    try {
      call();
    } catch (const std::invalid_argument& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  // The search compares descriptions exactly, so the member's name "Professional" does not find
  // the description "professional".
  EXPECT_EQ(message([] { EnumExtensions::GetEnumValueByDescription<Answer>("Professional"); }),
            "No Enum case with description 'Professional' was found");
  EXPECT_EQ(message([] { EnumExtensions::GetEnumDescription(Mixed::Plain); }),
            "Description attribute not found for Enum case Plain");
  // The search asks every member in value order: one without description before the match fails.
  EXPECT_EQ(message([] { EnumExtensions::GetEnumValueByDescription<Mixed>("described"); }),
            "Description attribute not found for Enum case Plain");
}

// Offers the members the filter calls on an item: ItemType, IsMesh and Descendants. The first
// three fields are filled by position in the tests, so their order matters.
struct Row {
  ModelCore::MTItemType type;
  bool mesh = false;
  std::vector<std::shared_ptr<Row>> children;
  ModelCore::MTItemType ItemType() const { return type; }
  bool IsMesh() const { return mesh; }
  // Lists each child directly before everything below it. For nested, that gives inner and then
  // the image, so a caller sees items at any depth without recursing itself. The recursion ends at
  // rows without children, and a row that contained itself would never finish.
  std::vector<std::shared_ptr<Row>> Descendants() const {
    std::vector<std::shared_ptr<Row>> all;
    for (const auto& child : children) {
      all.push_back(child);
      for (const auto& below : child->Descendants()) all.push_back(below);
    }
    return all;
  }
};

TEST(EnumExtensionsTest, AppliesTo) {
  using ModelCore::MTItemType;
  Row solid{MTItemType::Body, false, {}}, mesh{MTItemType::Body, true, {}}, image{MTItemType::Image, false, {}};
  Row emptyFolder{MTItemType::Folder, false, {}};
  // make_shared copies the row, so the tree owns its own image and inner folder; later changes to
  // the locals would not show up in it.
  Row inner{MTItemType::Folder, false, {std::make_shared<Row>(image)}};
  Row nested{MTItemType::Folder, false, {std::make_shared<Row>(inner)}};
  struct Case {
    const char* name;
    SelectableItemTypeFlags flags;
    // Points at the local rows above, which outlive the loop.
    const Row* row;
    bool expected;
  } cases[] = {
      {"all accepts an empty folder", SelectableItemTypeFlags::All, &emptyFolder, true},
      {"bodies accept solids", SelectableItemTypeFlags::Bodies, &solid, true},
      {"bodies accept meshes", SelectableItemTypeFlags::Bodies, &mesh, true},
      {"solids reject meshes", SelectableItemTypeFlags::SolidBodies, &mesh, false},
      {"none rejects images", SelectableItemTypeFlags::None, &image, false},
      {"empty folder under a filter", SelectableItemTypeFlags::Images, &emptyFolder, false},
      {"folder with a deep image", SelectableItemTypeFlags::Images, &nested, true},
      {"folder without a match", SelectableItemTypeFlags::SketchPlanes, &nested, false},
  };
  // A folder passes a filter through its contents: Images accepts nested because an image lies two
  // levels down, and rejects the empty folder. All is the exception and accepts a folder with
  // nothing in it.
  for (const auto& c : cases) EXPECT_EQ(SelectableItemTypeFlagsExtension::AppliesTo(c.flags, *c.row), c.expected) << c.name;
}

TEST(EnumExtensionsTest, Mappings) {
  using namespace ModelCore;
  EXPECT_TRUE(UnitExtension::IsMetric(Unit::Centimeter));
  EXPECT_FALSE(UnitExtension::IsMetric(Unit::Foot));
  EXPECT_EQ(DimensionAnnotationNameExtension::Prefix(DimensionAnnotationName::Radius), "R");
  // The expected text is the diameter sign, not a letter with a stroke.
  EXPECT_EQ(DimensionAnnotationNameExtension::Prefix(DimensionAnnotationName::Diameter), "\u2300");
  EXPECT_EQ(DimensionAnnotationNameExtension::Prefix(DimensionAnnotationName::FilletRadius), "");
  EXPECT_EQ(UIActionableAnnotationValueTypeExtension::Prefix(UIActionableAnnotationValueType::FilletRadius), "R");
  EXPECT_EQ(UIActionableAnnotationValueTypeExtension::Prefix(static_cast<UIActionableAnnotationValueType>(3)), "");

  using M = AnnotationPatternMeasureOptionExtensions;
  // For a number without a member the two conversions fall back differently: the circular one to
  // the total angle, the linear one to the distance between neighbours.
  EXPECT_EQ(M::ToCircularPatternMeasureType(static_cast<AnnotationPatternMeasureOption>(7)), CircularPatternMeasureType::TotalAngle);
  EXPECT_EQ(M::ToLinearPatternMeasureType(static_cast<AnnotationPatternMeasureOption>(7)),
            LinearPatternMeasureType::CentralNeighbourDistance);
  EXPECT_EQ(M::ToAnnotationPatternMeasureOption(LinearPatternMeasureType::CentralTotalLength, AnnotationPatternTypeOption::Linear),
            AnnotationPatternMeasureOption::Total);
  // The pattern type chooses how the measure is read. As 5 is no known type, the result is
  // Neighbour even though the measure passed in is a total.
  EXPECT_EQ(M::ToAnnotationPatternMeasureOption(CircularPatternMeasureType::TotalAngle, static_cast<AnnotationPatternTypeOption>(5)),
            AnnotationPatternMeasureOption::Neighbour);
  EXPECT_EQ(AnnotationPatternOrientationOptionExtensions::ToCircularPatternOrientation(AnnotationPatternOrientationOption::Tangential),
            CircularPatternOrientation::Rotated);
}

}  // namespace
}  // namespace Korvane::Foundation
