// The program run on real files made by OpenCASCADE, and its outputs read back by OpenCASCADE.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include <IFSelect_ReturnStatus.hxx>
#include <STEPCAFControl_Controller.hxx>
#include <STEPCAFControl_Writer.hxx>

#include "TestSupport/CadFixtures.h"
#include "ProcessRunner.h"
#include "TestSupport/StepText.h"

using CadFixtures::TempFolder;

namespace {

// Components of a STEP round trip keep their names; OpenCASCADE's writer names an unnamed
// component after its definition's label entry.
const std::string kAssemblyStructure = "Assembly{Bolt-1->Bolt[1] =>[0:1:1:1]->Bolt[1] Plate-1->Plate[2]}";

// Runs the real converter and waits for it. `mode` holds the options after the two paths, and
// `knobs` are environment variables that replace inherited ones of the same name.
TestSupport::ProcessResult Convert(const std::filesystem::path& input, const std::filesystem::path& output,
                                   std::vector<std::string> mode, std::map<std::string, std::string> knobs = {}) {
  std::vector<std::string> arguments{"-input", input.string(), "-output", output.string()};
  arguments.insert(arguments.end(), mode.begin(), mode.end());
  // The program itself needs no slow unwinding for its leak check; this test process does.
  if (const char* lsan = std::getenv("LSAN_OPTIONS")) {
    std::string options = lsan;
    // The text searched for is 23 characters long, and only that part is replaced, so other
    // options in the variable stay as they were.
    if (const auto at = options.find("fast_unwind_on_malloc=0"); at != std::string::npos)
      options.replace(at, 23, "fast_unwind_on_malloc=1");
    // emplace keeps an existing entry, so a value the caller put in `knobs` wins over this one.
    knobs.emplace("LSAN_OPTIONS", options);
  }
  return TestSupport::RunProcess(CADCONVERTER_PATH, arguments, knobs);
}

// Reads the bytes unchanged, so two results can be compared exactly. A file that cannot be opened
// gives an empty string.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Gives each test its own folder with the same assembly as a STEP and an IGES file, so a test may
// add or overwrite files without affecting others.
class Conversion : public ::testing::Test {
protected:
  void SetUp() override {
    // Both files come from one document, so the STEP and IGES tests can expect the same solids.
    const auto doc = CadFixtures::MakeAssembly();
    CadFixtures::WriteStep(doc, folder / "assembly.stp", "AP214IS");
    CadFixtures::WriteIges(doc, folder / "assembly.igs");
    CadFixtures::Close(doc);
  }

  TempFolder folder;
};

}  // namespace

TEST_F(Conversion, StepToIgesKeepsSolidsAndTheTopName) {
  const auto result = Convert(folder / "assembly.stp", folder / "out.igs", {"-export", "IGES"});
  // Stops here on failure, because the rest reads the output file.
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  // A successful run prints nothing on either stream.
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(result.standardOutput, "");
  const auto back = CadFixtures::ReadIges(folder / "out.igs");
  // OpenCASCADE's IGES translation has no assembly structure: one shape with every solid placed.
  EXPECT_EQ(CadFixtures::Structure(back), "Assembly[4]");
  // The assembly places the one-solid Bolt twice and the two-solid Plate once: 1 + 1 + 2 = 4.
  EXPECT_EQ(CadFixtures::CountSolids(back), 4);
  CadFixtures::Close(back);
  EXPECT_NE(ReadAll(folder / "out.igs").find("Korvane 3.0"), std::string::npos);
}

TEST_F(Conversion, StepAp214ToEachSchemaKeepsTheAssembly) {
  // Makes sure that the input really is AP214, so the AP203 and AP242 rows show a change of schema
  // and not a copy of it.
  ASSERT_NE(CadFixtures::FileSchemaLine(folder / "assembly.stp").find("AUTOMOTIVE_DESIGN"), std::string::npos);
  struct Format {
    const char* format;
    const char* schemaLine;
    // Expected structure after reading the output back; AP203 differs from the other two.
    std::string structure;
  };
  const Format formats[] = {
      // OpenCASCADE writes a part of several solids into AP203 as an assembly of its solids.
      {"AP203", "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));",
       "Assembly{Bolt-1->Bolt[1] =>[0:1:1:1]->Bolt[1] Plate-1->Plate{=>[0:1:1:4]->SOLID[1] =>[0:1:1:5]->SOLID[1]}}"},
      {"AP214", "FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));", kAssemblyStructure},
      {"AP242", "FILE_SCHEMA(('AP242_MANAGED_MODEL_BASED_3D_ENGINEERING_MIM_LF. {1 0 10303 442 1 1 4 }'));",
       kAssemblyStructure},
  };
  for (const auto& [format, schemaLine, structure] : formats) {
    // One output name per schema, so no row can pass on the file of an earlier one.
    const auto output = folder / (std::string("out-") + format + ".stp");
    const auto result = Convert(folder / "assembly.stp", output, {"-export", "STEP", "-format", format});
    ASSERT_EQ(result.exitStatus, 0) << format << result.standardError;
    EXPECT_EQ(result.standardError, "") << format;
    EXPECT_EQ(CadFixtures::FileSchemaLine(output), schemaLine) << format;
    // Organisation, authorisation and solid names are looked up in the raw text, apart from what
    // the reader makes of the file.
    const std::string text = ReadAll(output);
    EXPECT_NE(text.find("'Korvane Limited'"), std::string::npos) << format;
    EXPECT_NE(text.find("'Authorized'"), std::string::npos) << format;
    const auto back = CadFixtures::ReadStep(output);
    EXPECT_EQ(CadFixtures::Structure(back), structure) << format;
    // Splitting Plate into an assembly of two single solids, as AP203 does, leaves the total at 1
    // + 1 + 1 + 1.
    EXPECT_EQ(CadFixtures::CountSolids(back), 4) << format;
    // The named solids of the two-solid part keep their names.
    EXPECT_NE(text.find("MANIFOLD_SOLID_BREP('PlateSolidA'"), std::string::npos) << format;
    CadFixtures::Close(back);
  }
}

// The IGES input is already flat, so the STEP output holds one shape with four solids, and the
// component names cannot come back.
TEST_F(Conversion, IgesToStep) {
  const auto result = Convert(folder / "assembly.igs", folder / "out.stp", {"-export", "STEP", "-format", "AP242"});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  const auto back = CadFixtures::ReadStep(folder / "out.stp");
  EXPECT_EQ(CadFixtures::Structure(back), "Assembly[4]");
  EXPECT_EQ(CadFixtures::CountSolids(back), 4);
  CadFixtures::Close(back);
}

TEST_F(Conversion, ImportWritesTheTransmitDocumentWithNamesAndAttributes) {
  for (const char* format : {"Text", "Binary"}) {
    // Both outputs get the same extension, so the difference between them can come only from the
    // "-format" option.
    const auto output = folder / (std::string("out-") + format + ".x_t");
    const auto result = Convert(folder / "assembly.stp", output, {"-import", "-format", format});
    ASSERT_EQ(result.exitStatus, 0) << format << result.standardError;
    EXPECT_EQ(result.standardError, "") << format;
    const std::string text = ReadAll(output);
    // rfind with position 0 tests only the start of the text. The comparison covers both formats:
    // Text has to begin with the XML declaration, and Binary must not.
    EXPECT_EQ(text.rfind("<?xml", 0) == 0, std::string(format) == "Text") << format;

    const auto back = CadFixtures::ReadTransmit(output);
    EXPECT_EQ(CadFixtures::Structure(back), kAssemblyStructure) << format;
    EXPECT_EQ(CadFixtures::CountSolids(back), 4) << format;
    // Named occurrences and named representation items; the shared definitions, reached only as
    // prototypes, get none.
    EXPECT_EQ(CadFixtures::LabelsWithAttribute(back, "H3DX_BRIDGE_PART_NAME"),
              (std::vector<std::string>{"Assembly=Assembly", "Bolt-1=Bolt-1", "=>[0:1:1:1]==>[0:1:1:1]",
                                        "Plate-1=Plate-1", "PlateSolidA=PlateSolidA", "PlateSolidB=PlateSolidB"}))
        << format;
    // Without the modeller and child flag variables no part may be marked as collapsed.
    EXPECT_TRUE(CadFixtures::LabelsWithAttribute(back, "H3DX_BRIDGE_PART_STATUS").empty()) << format;
    CadFixtures::Close(back);
  }
}

// Drives the marking through environment variables, which give the modeller type and one flag for
// each child of the root, in order.
TEST_F(Conversion, ImportMarksCollapsedParts) {
  struct Case {
    const char* name;
    // Builds the input document; the cases need different numbers of roots and children.
    Handle(TDocStd_Document) (*make)();
    std::map<std::string, std::string> knobs;
    // Expected label=value pairs, compared as an ordered list.
    std::vector<std::string> marked;
  };
  // In "8,0,9" the flags fall on Bolt-1, the unnamed second Bolt and Plate-1, so the first and
  // third are marked; 9 marks as well as 8 does. The root is marked only when all its children
  // are, which also holds for a root with none. Two roots give no single top part, and nothing is
  // marked.
  const Case cases[] = {
      {"modeller 22, two of three children flagged: those two",
       CadFixtures::MakeAssembly,
       {{"KORVANE_A3D_MODELLER_TYPE", "22"}, {"KORVANE_A3D_CHILD_FLAGS", "8,0,9"}},
       {"Bolt-1=collapse", "Plate-1=collapse"}},
      {"modeller 22, all children flagged: they and the root",
       CadFixtures::MakeAssembly,
       {{"KORVANE_A3D_MODELLER_TYPE", "22"}, {"KORVANE_A3D_CHILD_FLAGS", "8,8,8"}},
       {"Assembly=collapse", "Bolt-1=collapse", "=>[0:1:1:1]=collapse", "Plate-1=collapse"}},
      {"flags without modeller 22: nothing", CadFixtures::MakeAssembly, {{"KORVANE_A3D_CHILD_FLAGS", "8,8,8"}}, {}},
      {"modeller 22, root without children: the root", CadFixtures::MakeSinglePart,
       {{"KORVANE_A3D_MODELLER_TYPE", "22"}}, {"Block=collapse"}},
      {"modeller 22, two roots: nothing", CadFixtures::MakeTwoRoots, {{"KORVANE_A3D_MODELLER_TYPE", "22"}}, {}},
  };
  for (const Case& c : cases) {
    const auto doc = c.make();
    // The input is rewritten for every case under the same name, which works because each
    // conversion has ended before the next begins.
    CadFixtures::WriteStep(doc, folder / "case.stp");
    CadFixtures::Close(doc);
    const auto result = Convert(folder / "case.stp", folder / "case.xml", {"-import", "-format", "Text"}, c.knobs);
    ASSERT_EQ(result.exitStatus, 0) << c.name << result.standardError;
    const auto back = CadFixtures::ReadTransmit(folder / "case.xml");
    EXPECT_EQ(CadFixtures::LabelsWithAttribute(back, "H3DX_BRIDGE_PART_STATUS"), c.marked) << c.name;
    // Names are written in every case, also where nothing is marked, so an empty list of marks
    // does not come from an empty output.
    EXPECT_FALSE(CadFixtures::LabelsWithAttribute(back, "H3DX_BRIDGE_PART_NAME").empty()) << c.name;
    CadFixtures::Close(back);
  }
}

// Each kind of bad input must end with its own code, print nothing and leave no output file.
TEST_F(Conversion, BadInputFilesGiveTheirCodesAndNoOutput) {
  const std::string stepText = ReadAll(folder / "assembly.stp");
  // Opening the stream creates the file, and nothing is put into it.
  std::ofstream(folder / "empty.stp").flush();
  {
    // The inner block closes this stream, so all bytes are on disk before the converter reads
    // them.
    std::ofstream random(folder / "random.bin", std::ios::binary);
    uint32_t state = 12345;
    for (int i = 0; i < 4096; ++i) {
      // A linear congruential generator with a fixed start, so the bytes are the same in every
      // run. Unsigned arithmetic wraps at 2^32: the first step gives 3554416254, whose top byte,
      // 211, is the first one written.
      state = state * 1103515245u + 12345u;
      random.put(static_cast<char>(state >> 24));
    }
  }
  // Half of a valid file: the header is recognised as STEP, but the data breaks off.
  std::ofstream(folder / "truncated.stp") << stepText.substr(0, stepText.size() / 2);
  std::ofstream(folder / "header-only.stp") << "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n";
  std::filesystem::create_directory(folder / "folder.stp");
  // Far deeper than the 150 levels that another test expects to convert, so the accepted depth
  // lies somewhere between the two.
  CadFixtures::WriteDeepChainStep(folder / "deep-assembly.stp", 5000);
  CadFixtures::WriteNestedParenthesesStep(folder / "deep-parentheses.stp", 200000);
  CadFixtures::WriteDeepChainStep(folder / "cyclic-assembly.stp", 3, true);
  // Each level uses the next one twice, so a small file describes 2^25 = 33,554,432 paths.
  // Visiting them one by one would take far too long.
  std::ofstream(folder / "shared-levels.stp") << CadFixtures::SharedLevelsStep(25);
  std::ofstream(folder / "nested-subfigures.igs") << CadFixtures::NestedSubfiguresIges(400);

  struct Case {
    const char* name;
    std::filesystem::path input;
    // The low byte of the code in the case name: 322 - 256 = 66.
    int exitStatus;
  };
  const Case cases[] = {
      {"missing file: 322", folder / "missing.stp", 66},
      {"a folder: 322", folder / "folder.stp", 66},
      {"below a file: 322", folder / "empty.stp" / "child.stp", 66},
      {"empty file: 324", folder / "empty.stp", 68},
      {"random bytes: 323", folder / "random.bin", 67},
      {"truncated STEP: 325", folder / "truncated.stp", 69},
      {"STEP without entities, refused by the reader: 325", folder / "header-only.stp", 69},
      // Deeper than the readers can take without exhausting the stack: refused, never a crash.
      {"an assembly 5,000 levels deep: 325", folder / "deep-assembly.stp", 69},
      {"200,000 nested parentheses on one line: 325", folder / "deep-parentheses.stp", 69},
      {"an assembly that contains itself: 325", folder / "cyclic-assembly.stp", 69},
      // Work without bound: refused before the transfer, in moments.
      {"25 levels each used twice (2^25 paths): 325", folder / "shared-levels.stp", 69},
      {"IGES subfigures nested 400 deep: 325", folder / "nested-subfigures.igs", 69},
  };
  for (const Case& c : cases) {
    // Export and import must refuse the same input in the same way, so each file goes through
    // both.
    for (const std::vector<std::string>& mode :
         {std::vector<std::string>{"-export", "IGES"}, std::vector<std::string>{"-import", "-format", "Binary"}}) {
      // All runs share this path. None may create it, so nothing has to be removed in between.
      const auto output = folder / "never-written";
      const auto result = Convert(c.input, output, mode);
      EXPECT_EQ(result.exitStatus, c.exitStatus) << c.name << " " << mode[0];
      // The exit status alone carries the reason: refusing an input is not a crash and prints no
      // message.
      EXPECT_EQ(result.standardError, "") << c.name;
      EXPECT_FALSE(std::filesystem::exists(output)) << c.name;
    }
  }
}

// Uses a good input, so only the output can fail: once because its folder does not exist, once
// because a folder already has its name.
TEST_F(Conversion, UnwritableOutputIs205) {
  std::filesystem::create_directory(folder / "taken");
  const std::pair<std::filesystem::path, std::vector<std::string>> cases[] = {
      {folder / "no-such-folder" / "out.igs", {"-export", "IGES"}},
      {folder / "taken", {"-export", "STEP", "-format", "AP214"}},
      {folder / "no-such-folder" / "out.x_t", {"-import", "-format", "Text"}},
  };
  for (const auto& [output, mode] : cases) {
    const auto result = Convert(folder / "assembly.stp", output, mode);
    EXPECT_EQ(result.exitStatus, 205) << output;
  }
}

// The counterpart of the refused 5,000 levels: the limit on depth must not turn away an assembly
// of 150.
TEST_F(Conversion, DeepButBoundedAssemblyConverts) {
  CadFixtures::WriteDeepChainStep(folder / "deep.stp", 150);
  const auto result = Convert(folder / "deep.stp", folder / "deep.out.stp", {"-export", "STEP", "-format", "AP214"});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  const auto back = CadFixtures::ReadStep(folder / "deep.out.stp");
  // Compares only the beginning, the first three levels, since the whole nested text would be very
  // long.
  EXPECT_EQ(CadFixtures::Structure(back).rfind("Level0{C1->Level1{C2->Level2{", 0), 0u);
  CadFixtures::Close(back);
}

TEST_F(Conversion, AnOutputThatResolvesToTheInputIsRefusedAndTheInputKept) {
  // The bytes before any run. They are compared after every attempt, because a refusal that came
  // too late would already have damaged the input.
  const std::string original = ReadAll(folder / "assembly.stp");
  std::filesystem::create_symlink(folder / "assembly.stp", folder / "link.stp");
  // A hard link is a second name for the same file, with nothing in its path to resolve. Refusing
  // it takes a comparison of the files themselves, not only of their paths.
  std::filesystem::create_hard_link(folder / "assembly.stp", folder / "hard.stp");
  // This folder must exist, as the system can resolve "sub/.." only through a real folder.
  std::filesystem::create_directory(folder / "sub");
  const std::pair<const char*, std::filesystem::path> cases[] = {
      {"the same path", folder / "assembly.stp"},
      {"a symbolic link to it", folder / "link.stp"},
      {"a hard link to it", folder / "hard.stp"},
      {"through a folder and back", folder / "sub" / ".." / "assembly.stp"},
  };
  for (const auto& [name, output] : cases) {
    for (const std::vector<std::string>& mode :
         {std::vector<std::string>{"-export", "IGES"}, std::vector<std::string>{"-import", "-format", "Text"}}) {
      const auto result = Convert(folder / "assembly.stp", output, mode);
      EXPECT_EQ(result.exitStatus, 32) << name;
      // Only the first line is compared, because the usage text follows it.
      EXPECT_EQ(result.standardError.substr(0, result.standardError.find('\n')), "Output path resolves to the input file")
          << name;
      EXPECT_EQ(ReadAll(folder / "assembly.stp"), original) << name;
    }
  }
  // The input read through a link to it, written elsewhere: an ordinary conversion.
  EXPECT_EQ(Convert(folder / "link.stp", folder / "out.igs", {"-export", "IGES"}).exitStatus, 0);
}

namespace {

// Lists the names directly inside a folder, hidden ones included, so a forgotten temporary file
// shows up. Sorted, because the iteration order is unspecified.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// The output is written beside the target and renamed over it only when complete.
TEST_F(Conversion, AFailedWriteLeavesAnExistingOutputByteForByte) {
  const std::vector<std::string> modes[] = {
      {"-export", "IGES"}, {"-export", "STEP", "-format", "AP242"}, {"-import", "-format", "Binary"}};
  for (const auto& mode : modes) {
    const std::string label = mode[0] + " " + mode[1];
    TempFolder out;
    const auto target = out / "existing.out";
    std::ofstream(target, std::ios::binary) << "what was there before\n";
    // A mode that a newly created file would not normally get, so the check further down notices
    // if replacing the file loses it.
    std::filesystem::permissions(target, std::filesystem::perms(0640));

    // A file-size limit of 4 KB: the writer fails part way, as on a full disk.
    std::vector<std::string> arguments{"--fsize=4096:4096", "--", CADCONVERTER_PATH, "-input",
                                       (folder / "assembly.stp").string(), "-output", target.string()};
    // The "--" above ends prlimit's own options; what follows is the converter with its arguments,
    // completed here by the mode.
    arguments.insert(arguments.end(), mode.begin(), mode.end());
    // prlimit sets the limit and then becomes the converter, so the exit status and error text are
    // the converter's own.
    const auto failed = TestSupport::RunProcess("/usr/bin/prlimit", arguments);
    EXPECT_EQ(failed.exitStatus, 205) << label << failed.standardError;
    EXPECT_EQ(ReadAll(target), "what was there before\n") << label;
    EXPECT_EQ(FolderEntries(out.Path()), std::vector<std::string>{"existing.out"}) << label << ": nothing left behind";

    // Without the limit the same run replaces the file, which keeps its mode.
    const auto written = Convert(folder / "assembly.stp", target, mode);
    ASSERT_EQ(written.exitStatus, 0) << label << written.standardError;
    // Shows that the complete output is larger than the limit, so the limited run really was cut
    // short.
    EXPECT_GT(std::filesystem::file_size(target), 4096u) << label;
    // The finished file takes the place of the old one by a rename, so the old mode has to be
    // carried over to it.
    EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0640)) << label;
    EXPECT_EQ(FolderEntries(out.Path()), std::vector<std::string>{"existing.out"}) << label;
  }
}

TEST_F(Conversion, AnOutputThroughASymbolicLinkReplacesTheFileItNames) {
  std::filesystem::create_directory(folder / "real");
  // The old content and the link lie in different folders, so the test can tell which of the two
  // was replaced.
  std::ofstream(folder / "real" / "model.igs") << "old\n";
  std::filesystem::create_symlink(folder / "real" / "model.igs", folder / "model.igs");
  const auto result = Convert(folder / "assembly.stp", folder / "model.igs", {"-export", "IGES"});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  // A rename onto the link's own path would have put a regular file there and left the real one
  // old.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "model.igs"));
  EXPECT_NE(ReadAll(folder / "real" / "model.igs").find("Korvane 3.0"), std::string::npos);
}

// OpenCASCADE's STEP transfer dereferences a null entity when a shape's definition lost its label
// (a one-level assembly, one "#104=" missing): the reader crashes, the program reports it.
TEST_F(Conversion, AReaderThatCrashesOnTheInputFailsWith325AndWritesNothing) {
  // Taken from the source tree, since no helper used here writes a file with this defect.
  const std::filesystem::path input = KORVANE_TESTS_SOURCE_DIR "/CadConverterProcess/fixtures/unlabelled-shape.stp";
  const std::vector<std::string> modes[] = {
      {"-export", "IGES"}, {"-export", "STEP", "-format", "AP214"}, {"-import", "-format", "Text"}};
  for (const auto& mode : modes) {
    const std::string label = mode[0] + " " + mode[1];
    TempFolder out;
    std::ofstream(out / "existing.out", std::ios::binary) << "what was there before\n";
    // The crash must neither create a new file nor touch one that is already there.
    for (const char* name : {"new.out", "existing.out"}) {
      const auto result = Convert(input, out / name, mode);
      // 69 is the low byte of 325. The crash happens in the supervised child, so the program
      // itself still exits normally and can say what went wrong.
      EXPECT_EQ(result.exitStatus, 69) << label << " " << name;
      EXPECT_EQ(result.standardError, "ERROR: the conversion crashed while reading the input (signal 11: Segmentation fault)\n")
          << label;
      EXPECT_EQ(result.standardOutput, "") << label;
    }
    EXPECT_EQ(ReadAll(out / "existing.out"), "what was there before\n") << label;
    // "new.out" is missing from the list as well, so this covers both names and any temporary
    // file.
    EXPECT_EQ(FolderEntries(out.Path()), std::vector<std::string>{"existing.out"}) << label << ": nothing left behind";
  }
}

// OpenCASCADE's reader opens the file each external reference names, wherever it lies: the
// program refuses such a file, even with every part file beside it.
TEST_F(Conversion, AStepFileWhosePartsLiveInOtherFilesIsRefusedWith323) {
  const auto doc = CadFixtures::MakeAssembly();
  STEPCAFControl_Controller::Init();
  STEPCAFControl_Writer writer;
  // The last argument turns on writing each part to its own file and gives the prefix for those
  // names, so the main file only refers to them.
  ASSERT_TRUE(writer.Transfer(doc, STEPControl_AsIs, (folder / "part").c_str()));
  ASSERT_EQ(writer.Write((folder / "external.stp").c_str()), IFSelect_RetDone);
  CadFixtures::Close(doc);
  const std::vector<std::string> modes[] = {
      {"-export", "IGES"}, {"-export", "STEP", "-format", "AP214"}, {"-import", "-format", "Binary"}};
  for (const auto& mode : modes) {
    // A folder apart from the input and its part files, so anything found in it was written by the
    // converter.
    TempFolder out;
    const auto result = Convert(folder / "external.stp", out / "out", mode);
    // 67 is the low byte of 323, the same code that random bytes get: the file is treated as an
    // unsupported format.
    EXPECT_EQ(result.exitStatus, 67) << mode[0] << " " << mode[1] << result.standardError;
    EXPECT_EQ(FolderEntries(out.Path()), std::vector<std::string>{}) << mode[0] << " " << mode[1];
  }
}

TEST_F(Conversion, AConversionPastTheTimeLimitIsStoppedWith325AndWritesNothing) {
  const auto output = folder / "never-written.xbf";
  // The load delay of 600,000 ms is ten minutes and the limit 300 ms, so the run can end in time
  // only by being stopped. The messages below give the limit in whole seconds, where 300 ms
  // appears as 1 s.
  const auto result = Convert(folder / "assembly.stp", output, {"-import", "-format", "Binary"},
                              {{"KORVANE_A3D_LOAD_DELAY_MS", "600000"}, {"KORVANE_CONVERTER_TIME_LIMIT_MS", "300"}});
  EXPECT_EQ(result.exitStatus, 69);
  // Reading, unless a loaded machine had not even started the toolkit by then.
  EXPECT_TRUE(result.standardError == "ERROR: the conversion took longer than 1 s while reading the input and was stopped\n" ||
              result.standardError == "ERROR: the conversion took longer than 1 s and was stopped\n")
      << result.standardError;
  EXPECT_FALSE(std::filesystem::exists(output));
}

TEST_F(Conversion, AHelperEndsWithTheParentThatNamedItself) {
  // Named by its parent: runs as always; named by another process, the parent is gone already.
  const auto output = folder / "out.xbf";
  // RunProcess starts the converter straight from this process, so this id names its true parent.
  EXPECT_EQ(Convert(folder / "assembly.stp", output, {"-import", "-format", "Binary"},
                    {{"KORVANE_HELPER_PARENT", std::to_string(::getpid())}})
                .exitStatus,
            0);
  // Process 1 did not start this converter, so it must take its parent for gone and end with 32
  // before writing anything.
  EXPECT_EQ(Convert(folder / "assembly.stp", folder / "other.xbf", {"-import", "-format", "Binary"},
                    {{"KORVANE_HELPER_PARENT", "1"}})
                .exitStatus,
            32);
  EXPECT_FALSE(std::filesystem::exists(folder / "other.xbf"));

  // A parent killed mid-conversion takes the converter with it. Everything the middle process
  // needs is made before it forks.
  std::vector<std::string> texts{CADCONVERTER_PATH, "-input", (folder / "assembly.stp").string(), "-output",
                                 (folder / "slow.xbf").string(), "-import", "-format", "Binary"};
  // The pointers lead into `texts`, which stays unchanged from here on. execve needs the closing
  // null.
  std::vector<char*> argv;
  for (auto& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  // Three processes again: this test, the middle one that will be killed, and the converter that
  // the middle one starts.
  const pid_t middle = ::fork();
  ASSERT_GE(middle, 0);
  if (middle == 0) {
    // Made after the fork, because only the middle process can ask for its own id here.
    std::string parent = "KORVANE_HELPER_PARENT=" + std::to_string(::getpid());
    // Ten minutes of delay, so the converter cannot simply have finished by the time its parent is
    // killed.
    std::string delay = "KORVANE_A3D_LOAD_DELAY_MS=600000";
    std::string leaks = "ASAN_OPTIONS=detect_leaks=0";
    // This is the converter's whole environment; nothing is inherited besides it.
    char* environment[] = {parent.data(), delay.data(), leaks.data(), nullptr};
    const pid_t converter = ::fork();
    if (converter == 0) {
      ::execve(argv[0], argv.data(), environment);
      ::_exit(127);
    }
    (void)!::write(pipe[1], &converter, sizeof converter);
    ::pause();
    ::_exit(0);
  }
  ::close(pipe[1]);
  pid_t converter = 0;
  // Waits until the middle process has started the converter and sent its id; a kill before that
  // would leave nothing to observe.
  ASSERT_EQ(::read(pipe[0], &converter, sizeof converter), static_cast<ssize_t>(sizeof converter));
  ::close(pipe[0]);
  // Whether it is under way or still starting, it ends: by the signal, or by finding its parent gone.
  ::kill(middle, SIGKILL);
  ::waitpid(middle, nullptr, 0);
  // The converter is a grandchild, which this process cannot wait for, so its state is read from
  // /proc. A missing entry, a zombie (Z) and a dead process (X) all count as not running.
  const auto running = [converter] {
    std::ifstream stat("/proc/" + std::to_string(converter) + "/stat");
    std::string pid, name, state;
    return stat >> pid >> name >> state && state != "Z" && state != "X";
  };
  // A generous bound: the loop below ends as soon as the converter does, and only a failing test
  // uses the full 60 seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (running() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(running());
  // Ending with its parent must not leave a partly written output behind.
  EXPECT_FALSE(std::filesystem::exists(folder / "slow.xbf"));
}
