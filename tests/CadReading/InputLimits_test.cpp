#include "CadReading/InputLimits.h"

#include <gtest/gtest.h>

#include <fstream>

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>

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
    std::ofstream(folder / "case.stp", std::ios::binary) << c.text;
    EXPECT_EQ(CadReading::StepNestingWithin((folder / "case.stp").string(), c.limit), c.within) << c.name;
  }
  EXPECT_FALSE(CadReading::StepNestingWithin((folder / "missing.stp").string(), 10));
  // A long file read in pieces: nesting across a piece boundary still counts (50 inside the entity's own).
  std::ofstream(folder / "long.stp", std::ios::binary) << std::string(65530, ' ') + CadFixtures::NestedParenthesesStep(50);
  EXPECT_TRUE(CadReading::StepNestingWithin((folder / "long.stp").string(), 51));
  EXPECT_FALSE(CadReading::StepNestingWithin((folder / "long.stp").string(), 50));
}

namespace {

std::optional<int> DepthOf(const std::string& text) {
  TempFolder folder;
  std::ofstream(folder / "model.stp", std::ios::binary) << text;
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
  STEPControl_Controller::Init();
  STEPControl_Reader reader;
  if (reader.ReadFile((folder / "model.stp").c_str()) != IFSelect_RetDone) throw std::runtime_error("parse");
  return CadReading::StepAssemblyDepth(reader.StepModel());
}

}  // namespace

TEST(StepAssemblyDepth, LongestChainOfUsagesAndCycles) {
  EXPECT_EQ(DepthOf(CadFixtures::DeepChainStep(0)), 0) << "a lone part";
  EXPECT_EQ(DepthOf(CadFixtures::DeepChainStep(1)), 1);
  EXPECT_EQ(DepthOf(CadFixtures::DeepChainStep(40)), 40);
  EXPECT_EQ(DepthOf(CadFixtures::DeepChainStep(3, true)), std::nullopt) << "an assembly that contains itself";
  EXPECT_EQ(DepthOf(CadFixtures::NestedParenthesesStep(3)), 0) << "no products at all";
}
