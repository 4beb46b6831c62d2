/*
 * Writes STEP and IGES texts to temporary files and checks how their nesting and assembly
 * structure are measured. Parenthesis nesting is counted on the raw file, while assembly depth and
 * instance count come from a model that an Open CASCADE reader has parsed but not yet turned into
 * shapes. The helpers give back an empty optional when an assembly contains itself and throw when
 * the parse fails, so the two cannot be confused. The last test goes through the readers
 * themselves and expects them to refuse what lies past the bounds.
 */
#include "CadReading/InputLimits.h"

#include <gtest/gtest.h>

#include <fstream>

#include <IGESControl_Controller.hxx>
#include <IGESControl_Reader.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>

#include "CadReading/XcafReaders.h"
#include "TestSupport/CadFixtures.h"
#include "TestSupport/StepText.h"

using CadFixtures::TempFolder;

TEST(StepNestingWithin, CountsParenthesesOutsideStringsAndComments) {
  struct Case {
    const char* name;
    std::string text;
    int limit;
    bool within;
  };
  // The limit is inclusive and applies to the deepest point, not to a total: "((x))((y))" after A
  // opens four parentheses but is never more than two deep, so a limit of 2 holds.
  const Case cases[] = {
      {"at the limit", "#1=A(((x)));", 3, true},
      {"one past it", "#1=A((((x))));", 3, false},
      {"closed levels do not add up", "#1=A((x))((y));#2=B((z));", 2, true},
      {"in a string", "#1=A('((((((','x');", 1, true},
      {"a doubled quote stays in the string", "#1=A('it''s ((((');", 1, true},
      {"after the string ends", "#1=A('x')((((;", 2, false},
      {"in a comment", "/* (((((( */#1=A(x);", 1, true},
      {"a comment with stars", "/*** ((( **/#1=A(x);", 1, true},
      {"a lone slash is text", "#1=A(/(x));", 1, false},
      {"stray closing parentheses", "))))#1=A(((x)));", 3, true},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the check opens it. Each case overwrites the previous one.
    std::ofstream(folder / "case.stp", std::ios::binary) << c.text;
    EXPECT_EQ(CadReading::StepNestingWithin((folder / "case.stp").string(), c.limit), c.within) << c.name;
  }
  // A file that is not there counts as outside the limit, although it holds no parentheses.
  EXPECT_FALSE(CadReading::StepNestingWithin((folder / "missing.stp").string(), 10));
  // A long file read in pieces: nesting across a piece boundary still counts (50 inside the entity's own).
  std::ofstream(folder / "long.stp", std::ios::binary) << std::string(65530, ' ') + CadFixtures::NestedParenthesesStep(50);
  // The 50 nested levels and the entity's own parenthesis make 51, so 51 passes and 50 fails. The
  // pair pins the exact depth: a count restarted at a piece boundary would come out lower.
  EXPECT_TRUE(CadReading::StepNestingWithin((folder / "long.stp").string(), 51));
  EXPECT_FALSE(CadReading::StepNestingWithin((folder / "long.stp").string(), 50));
}

namespace {

// Throws when the text does not parse, because an empty result already means a cycle.
std::optional<int> DepthOf(const std::string& text) {
  TempFolder folder;
  std::ofstream(folder / "model.stp", std::ios::binary) << text;
  // The default messenger is shared by the whole process; without its stream printers the reader's
  // messages stay out of the test output.
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
  STEPControl_Controller::Init();
  STEPControl_Reader reader;
  // ReadFile only loads the entities. No shapes are transferred, so the depth is taken from the
  // product structure alone.
  if (reader.ReadFile((folder / "model.stp").c_str()) != IFSelect_RetDone) throw std::runtime_error("parse");
  return CadReading::StepAssemblyDepth(reader.StepModel());
}

}  // namespace

// Depth counts usages, not parts: a lone part has depth 0, and a chain of 40 usages has depth 40.
TEST(StepAssemblyDepth, LongestChainOfUsagesAndCycles) {
  EXPECT_EQ(DepthOf(CadFixtures::DeepChainStep(0)), 0) << "a lone part";
  EXPECT_EQ(DepthOf(CadFixtures::DeepChainStep(1)), 1);
  EXPECT_EQ(DepthOf(CadFixtures::DeepChainStep(40)), 40);
  EXPECT_EQ(DepthOf(CadFixtures::DeepChainStep(3, true)), std::nullopt) << "an assembly that contains itself";
  EXPECT_EQ(DepthOf(CadFixtures::NestedParenthesesStep(3)), 0) << "no products at all";
}

namespace {

// Takes the same route as DepthOf, but returns the depth together with the number of placed
// instances.
std::optional<CadReading::AssemblyMeasure> MeasureStep(const std::string& text) {
  TempFolder folder;
  std::ofstream(folder / "model.stp", std::ios::binary) << text;
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
  STEPControl_Controller::Init();
  STEPControl_Reader reader;
  if (reader.ReadFile((folder / "model.stp").c_str()) != IFSelect_RetDone) throw std::runtime_error("parse");
  return CadReading::MeasureStepAssembly(reader.StepModel());
}

// The IGES counterpart, where nested subfigures take the place of product usages.
std::optional<CadReading::AssemblyMeasure> MeasureIges(const std::string& text) {
  TempFolder folder;
  std::ofstream(folder / "model.igs", std::ios::binary) << text;
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
  IGESControl_Controller::Init();
  IGESControl_Reader reader;
  if (reader.ReadFile((folder / "model.igs").c_str()) != IFSelect_RetDone) throw std::runtime_error("parse");
  return CadReading::MeasureIgesSubfigures(reader.IGESModel());
}

}  // namespace

TEST(AssemblyMeasure, CountsEveryInstancePathAndTheDepth) {
  struct Case {
    const char* name;
    std::optional<CadReading::AssemblyMeasure> measure;
    int depth;
    std::uint64_t instances;
  };
  // With each level used twice, n levels place 2 + 4 + ... + 2^n = 2^(n+1) - 2 instances: 14 for 3
  // levels. For 70 levels that no longer fits in 64 bits, so the count must stop at the largest
  // value instead of wrapping to a small one.
  const Case cases[] = {
      {"a lone part", MeasureStep(CadFixtures::DeepChainStep(0)), 0, 0},
      {"a chain places one instance per level", MeasureStep(CadFixtures::DeepChainStep(5)), 5, 5},
      {"levels used twice: 2 + 4 + 8", MeasureStep(CadFixtures::SharedLevelsStep(3)), 3, 14},
      {"25 levels used twice", MeasureStep(CadFixtures::SharedLevelsStep(25)), 25, (std::uint64_t{1} << 26) - 2},
      {"70 levels used twice saturate", MeasureStep(CadFixtures::SharedLevelsStep(70)), 70, ~std::uint64_t{0}},
      {"IGES subfigures three deep", MeasureIges(CadFixtures::NestedSubfiguresIges(3)), 3, 3},
  };
  for (const Case& c : cases) {
    // Stops here on an empty measure, since the next checks dereference it.
    ASSERT_TRUE(c.measure) << c.name;
    EXPECT_EQ(c.measure->depth, c.depth) << c.name;
    EXPECT_EQ(c.measure->instances, c.instances) << c.name;
  }
  EXPECT_EQ(MeasureStep(CadFixtures::DeepChainStep(3, true)), std::nullopt) << "an assembly that contains itself";
  // 16 levels place 2^17 - 2 instances, 17 levels 2^18 - 2, past 250,000.
  EXPECT_TRUE(CadReading::WithinAssemblyBounds(MeasureStep(CadFixtures::SharedLevelsStep(16))));
  // 16 levels give 131,070 instances and 17 give 262,142, so the two checks lie on either side of
  // the bound.
  EXPECT_FALSE(CadReading::WithinAssemblyBounds(MeasureStep(CadFixtures::SharedLevelsStep(17))));
  // An assembly that could not be measured is refused, not let through as if it were empty.
  EXPECT_FALSE(CadReading::WithinAssemblyBounds(std::nullopt));
}

TEST(AssemblyMeasure, TheReadersRefuseWorkPastTheBoundsAndReadWhatIsWithin) {
  TempFolder folder;
  struct Case {
    const char* name;
    std::string file;
    std::string text;
    CadReading::ReadOutcome outcome;
  };
  const Case cases[] = {
      {"STEP levels used twice, 2^4 leaves", "few.stp", CadFixtures::SharedLevelsStep(4), CadReading::ReadOutcome::Done},
      {"STEP levels used twice, 2^25 leaves", "many.stp", CadFixtures::SharedLevelsStep(25),
       CadReading::ReadOutcome::Failed},
      {"IGES subfigures 5 deep", "few.igs", CadFixtures::NestedSubfiguresIges(5), CadReading::ReadOutcome::Done},
      {"IGES subfigures 400 deep", "deep.igs", CadFixtures::NestedSubfiguresIges(400), CadReading::ReadOutcome::Failed},
  };
  for (const Case& c : cases) {
    std::ofstream(folder / c.file, std::ios::binary) << c.text;
    const Handle(TDocStd_Document) doc = CadReading::NewXcafDocument();
    const std::string path = (folder / c.file).string();
    // The extension in the table picks the reader, so a new case needs a name ending in .stp to be
    // read as STEP.
    const bool step = c.file.ends_with(".stp");
    EXPECT_EQ(step ? CadReading::ReadStep(path, {}, doc) : CadReading::ReadIges(path, {}, doc), c.outcome) << c.name;
    CadReading::CloseDocument(doc);
  }
}
