/*
 * Checks that a CAD format is recognised from the leading text and not from the file name, first
 * on strings in memory and then on real paths.
 */
#include "CadReading/CadFormat.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "TestSupport/TemporaryFolder.h"

using CadReading::CadFormat;

namespace {

// An IGES record is 80 columns wide with its section letter in column 73: 72 blanks, the letter
// and seven digits make 80 before the newline.
std::string IgesRecord(char section) { return std::string(72, ' ') + section + "0000001\n"; }

}  // namespace

TEST(DetectFormat, ByContentOnly) {
  struct Case {
    const char* name;
    std::string head;
    CadFormat format;
  };
  const Case cases[] = {
      {"STEP", "ISO-10303-21;\nHEADER;", CadFormat::Step},
      {"STEP after blank lines", "\r\n \tISO-10303-21;", CadFormat::Step},
      {"IGES start record", IgesRecord('S'), CadFormat::Iges},
      {"IGES global record first", IgesRecord('G'), CadFormat::Iges},
      {"IGES directory record first", IgesRecord('D'), CadFormat::Unknown},
      {"a short line", "S", CadFormat::Unknown},
      {"empty", "", CadFormat::Unknown},
      {"noise", "\x89PNG\r\n\x1a\n", CadFormat::Unknown},
      {"STEP in lower case", "iso-10303-21;", CadFormat::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(CadReading::DetectFormat(c.head), c.format) << c.name;
}

TEST(DetectFileFormat, MissingFileOrFolderIsUnknown) {
  Korvane::Testing::TemporaryFolder folder;
  std::ofstream(folder / "part.stp") << "ISO-10303-21;\n";
  EXPECT_EQ(CadReading::DetectFileFormat(folder / "part.stp"), CadFormat::Step);
  EXPECT_EQ(CadReading::DetectFileFormat(folder / "missing.stp"), CadFormat::Unknown);
  // The folder exists but cannot be read as a file, so it must be answered like a missing path.
  EXPECT_EQ(CadReading::DetectFileFormat(folder.Path()), CadFormat::Unknown);
}
