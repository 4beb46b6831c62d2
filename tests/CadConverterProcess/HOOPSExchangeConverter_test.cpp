/*
 * Tests the converter in three ways: its status-translation functions are called directly, the
 * built program is run as a child process and judged by exit status, standard error and output
 * file, and the walks over a loaded model are called in this process. Child runs are steered
 * through environment variables, so a forced status stays out of this process. The in-process
 * tests mostly share a fixture that writes an assembly, loads it and keeps bare entity pointers,
 * usable while the model is held. Assertion records pile up until they are taken, so a test that
 * counts them empties the list first.
 */
#include "Kernel/FileFormats/HOOPSExchangeConverter/HOOPSExchangeConverter.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include "A3D/A3DTestKnobs.h"
#include "ProcessRunner.h"
#include "TestSupport/CadFixtures.h"
#include "tests/BaseLib/TestSink.h"

using CadFixtures::TempFolder;
using Korva::KernelErrorCode;
namespace Converter = HOOPS::Converter;

namespace {

// rfind with start position 0 can match at the very beginning alone, which makes it a prefix test:
// "default|critical|Assert_X" adds 1, while the same text further into a record adds 0.
int CountAssertions(const std::vector<std::string>& records) {
  int count = 0;
  for (const auto& record : records) count += record.rfind("default|critical|Assert_", 0) == 0 ? 1 : 0;
  return count;
}

// Takes the knobs by value, so the caller's map stays as it was. Without LSAN_OPTIONS in this
// process the knobs come back unchanged.
std::map<std::string, std::string> ChildEnvironment(std::map<std::string, std::string> knobs) {
  if (const char* lsan = std::getenv("LSAN_OPTIONS")) {
    std::string options = lsan;
    // The searched text is 23 characters long, so the replacement swaps that one setting and
    // leaves its neighbours: "a=1:fast_unwind_on_malloc=0" becomes "a=1:fast_unwind_on_malloc=1".
    // The slow unwinder costs far more at each allocation, which the child runs would pay for.
    if (const auto at = options.find("fast_unwind_on_malloc=0"); at != std::string::npos)
      options.replace(at, 23, "fast_unwind_on_malloc=1");
    // emplace does not overwrite, so an LSAN_OPTIONS that a test put among its knobs wins over the
    // inherited one.
    knobs.emplace("LSAN_OPTIONS", options);
  }
  return knobs;
}

}  // namespace

// In this table an assertion goes with the UnknownProblem rows and no others.
// Import_UnknownProblem, the answer to -10007, is a separate code and raises none. The last rows,
// -5 and 1, show that an unlisted status asserts too and that a positive value is no success.
TEST(LoadStatusToKernelError, TableAndAssertions) {
  struct Case {
    A3DStatus status;
    KernelErrorCode code;
    bool asserts;
  };
  const Case cases[] = {
      {0, KernelErrorCode::NoError, false},
      {-10000, KernelErrorCode::Import_IOError, false},
      {-10002, KernelErrorCode::Import_IOError, false},
      {-10005, KernelErrorCode::Import_UnsupportedFormat, false},
      {-10006, KernelErrorCode::Import_UnsupportedFormat, false},
      {-10004, KernelErrorCode::Import_ContainsNoValidData, false},
      {-10009, KernelErrorCode::Import_ContainsNoValidData, false},
      {-10007, KernelErrorCode::Import_UnknownProblem, false},
      {-10013, KernelErrorCode::Import_FormatTooOld, false},
      {-10014, KernelErrorCode::Import_FormatTooRecent, false},
      {-100, KernelErrorCode::UnknownProblem, true},
      {-101, KernelErrorCode::UnknownProblem, true},
      {-102, KernelErrorCode::UnknownProblem, true},
      {-201, KernelErrorCode::UnknownProblem, true},
      {-10001, KernelErrorCode::UnknownProblem, true},
      {-10003, KernelErrorCode::UnknownProblem, true},
      {-10008, KernelErrorCode::UnknownProblem, true},
      {-10010, KernelErrorCode::UnknownProblem, true},
      {-10011, KernelErrorCode::UnknownProblem, true},
      {-10012, KernelErrorCode::UnknownProblem, true},
      {-5, KernelErrorCode::UnknownProblem, true},
      {1, KernelErrorCode::UnknownProblem, true},
  };
  // Drops records left by earlier tests. Otherwise they would be counted against the first row,
  // which expects none.
  TestSupport::TakeRecords();
  for (const Case& c : cases) {
    EXPECT_EQ(Converter::detail::LoadStatusToKernelError(c.status), c.code) << c.status;
    // Taking the records also empties them, so the count covers this row's call alone.
    EXPECT_EQ(CountAssertions(TestSupport::TakeRecords()), c.asserts ? 1 : 0) << c.status;
  }
}

// -10400 and -10401 share a code while the adjacent -10402 falls through to UnknownProblem: the
// mapping goes by single values, not by a range.
TEST(WriteStatusToKernelError, Table) {
  const std::pair<A3DStatus, KernelErrorCode> cases[] = {
      {0, KernelErrorCode::NoError},
      {-10400, KernelErrorCode::ExportFailedToWriteFile},
      {-10401, KernelErrorCode::ExportFailedToWriteFile},
      {-1, KernelErrorCode::UnknownProblem},
      {-10402, KernelErrorCode::UnknownProblem},
  };
  for (const auto& [status, code] : cases) EXPECT_EQ(Converter::detail::WriteStatusToKernelError(status), code) << status;
}

// Statuses the stand-in is told to answer, seen as the program's exit status.
TEST(CadConverterProcess, ToolkitStatusesBecomeExitCodes) {
  TempFolder folder;
  const auto doc = CadFixtures::MakeSinglePart();
  CadFixtures::WriteStep(doc, folder / "in.stp");
  CadFixtures::Close(doc);
  struct Case {
    const char* name;
    std::map<std::string, std::string> knobs;
    int exitStatus;
    // Whether the output file must exist after the run.
    bool written;
  };
  // Follows the mapped codes out of the program: -10013 becomes Import_FormatTooOld and ends as
  // 70, -10014 becomes Import_FormatTooRecent and ends as 71, and both write failures end as 205.
  // Whatever becomes UnknownProblem ends as 32, as does a refused initialisation, so 32 alone does
  // not tell which step failed.
  const Case cases[] = {
      {"load -10008, listed as unexpected", {{"KORVANE_A3D_LOAD_STATUS", "-10008"}}, 32, false},
      {"load -5, default case", {{"KORVANE_A3D_LOAD_STATUS", "-5"}}, 32, false},
      {"load -10013", {{"KORVANE_A3D_LOAD_STATUS", "-10013"}}, 70, false},
      {"load -10014", {{"KORVANE_A3D_LOAD_STATUS", "-10014"}}, 71, false},
      {"load -10006", {{"KORVANE_A3D_LOAD_STATUS", "-10006"}}, 67, false},
      {"write -10401", {{"KORVANE_A3D_WRITE_STATUS", "-10401"}}, 205, false},
      {"write -10400", {{"KORVANE_A3D_WRITE_STATUS", "-10400"}}, 205, false},
      {"write -1", {{"KORVANE_A3D_WRITE_STATUS", "-1"}}, 32, false},
      {"initialisation refused", {{"KORVANE_A3D_INIT_STATUS", "-1"}}, 32, false},
      {"model deletion fails: the write's code stays", {{"KORVANE_A3D_DELETE_STATUS", "-1"}}, 0, true},
  };
  for (const Case& c : cases) {
    const auto output = folder / "out.igs";
    // The cases share one output path. A file left by a run that writes would make a later case
    // that expects none fail. Removing a file that does not exist is no error.
    std::filesystem::remove(output);
    const auto result = TestSupport::RunProcess(
        CADCONVERTER_PATH, {"-input", (folder / "in.stp").string(), "-output", output.string(), "-export", "IGES"},
        ChildEnvironment(c.knobs));
    EXPECT_EQ(result.exitStatus, c.exitStatus) << c.name;
    // Failures are expected to be silent here too; the exit status is the whole report.
    EXPECT_EQ(result.standardError, "") << c.name;
    EXPECT_EQ(std::filesystem::exists(output), c.written) << c.name;
  }
}

// in.stp is never created in this folder, yet the expected text speaks of entry points alone, so
// the missing input must not add a message of its own.
TEST(CadConverterProcess, MissingEntryPointsAreNamedAndCounted) {
  TempFolder folder;
  const auto result = TestSupport::RunProcess(
      CADCONVERTER_PATH, {"-input", (folder / "in.stp").string(), "-output", (folder / "o").string(), "-import", "-format", "Text"},
      ChildEnvironment({{"KORVANE_A3D_HIDE_ENTRY_POINTS", "A3DRootBaseSet,A3DEntityDelete"}}));
  EXPECT_EQ(result.exitStatus, 32);
  // The whole text is compared, so the order of the names and the closing total count as well: two
  // hidden names, two lines, then "2 null functions".
  EXPECT_EQ(result.standardError,
            "ERROR: function A3DRootBaseSet is null\n"
            "ERROR: function A3DEntityDelete is null\n"
            "ERROR: 2 null functions\n");
}

TEST(CadConverterProcess, WithoutItsLibraryTheProgramEndsWith32AndNoMessage) {
  TempFolder folder;
  const auto doc = CadFixtures::MakeSinglePart();
  CadFixtures::WriteStep(doc, folder / "in.stp");
  CadFixtures::Close(doc);
  const std::vector<std::string> arguments{"-input", (folder / "in.stp").string(), "-output",
                                           (folder / "out.igs").string(), "-export", "IGES"};

  // The program alone in a folder: no library beside it, and none is looked for elsewhere.
  std::filesystem::create_directory(folder / "alone");
  const auto alone = folder / "alone" / "CadConverterProcess";
  // copy_file carries the file's permissions along, so the copy can still be executed.
  std::filesystem::copy_file(CADCONVERTER_PATH, alone);
  // LD_LIBRARY_PATH names the folder of the built program, where a lookup by bare file name would
  // search as well. The run must end with 32 all the same, so that path must not help.
  auto result = TestSupport::RunProcess(alone.string(), arguments,
                                        ChildEnvironment({{"LD_LIBRARY_PATH", std::filesystem::path(CADCONVERTER_PATH).parent_path().string()}}));
  EXPECT_EQ(result.exitStatus, 32);
  EXPECT_EQ(result.standardError, "");
  EXPECT_FALSE(std::filesystem::exists(folder / "out.igs"));

  // A library of that name without the toolkit's one export.
  std::filesystem::create_directory(folder / "impostor");
  const auto impostor = folder / "impostor" / "CadConverterProcess";
  std::filesystem::copy_file(CADCONVERTER_PATH, impostor);
  // With a file of the expected name in place the run can get past opening the library and has to
  // fail on the absent A3DGetProcAddress. From outside both failures look alike: 32 and an empty
  // standard error.
  std::filesystem::copy_file(IMPOSTOR_LIBRARY_PATH, folder / "impostor" / A3D_LIBRARY_FILE_NAME);
  result = TestSupport::RunProcess(impostor.string(), arguments, ChildEnvironment({}));
  EXPECT_EQ(result.exitStatus, 32);
  EXPECT_EQ(result.standardError, "");
}

// In-process: the converter opens the stand-in beside this test program.
class ConverterWalks : public ::testing::Test {
protected:
  // A failed ASSERT here keeps the test body from running, so the tests may index children[0] to
  // children[2] without checking. Initialize comes before anything that goes through
  // Converter::A3D().
  void SetUp() override {
    ASSERT_TRUE(Converter::Initialize());
    const auto doc = CadFixtures::MakeAssembly();
    CadFixtures::WriteStep(doc, folder / "assembly.stp");
    CadFixtures::Close(doc);
    Korva::ConversionRequest request;
    request.input = Korva::FS::FilePath((folder / "assembly.stp").string());
    ASSERT_EQ(Converter::LoadModelFile(model, request), KernelErrorCode::NoError);
    const Converter::ModelFileWrapper modelData(model.get());
    ASSERT_EQ(modelData.data.RootOccurrenceCount, 1u);
    // Just the entity pointers are copied out of the wrappers' data. They are used after both
    // wrappers are gone, for as long as model holds the model.
    root = modelData.data.RootOccurrences[0];
    const Converter::ProductOccurrenceWrapper rootData(root);
    ASSERT_EQ(rootData.data.ChildCount, 3u);
    children.assign(rootData.data.Children, rootData.data.Children + 3);
  }

  // Keeps an absent name (null, returned as nullopt) apart from an empty one (returned as ""), a
  // difference the walks depend on. The text is copied into the result before base is destroyed.
  static std::optional<std::string> Name(A3DEntity* entity) {
    const Converter::RootBaseWrapper base(entity);
    return base.data.Name ? std::optional<std::string>(base.data.Name) : std::nullopt;
  }

  // A null name makes the name absent, an empty string leaves an empty name. A failed ASSERT
  // leaves this helper alone; the calling test goes on.
  static void SetName(A3DEntity* entity, const char* name) {
    A3DRootBaseData data{};
    // The toolkit checks this size and answers A3D_INVALID_DATA_STRUCT_SIZE when it does not fit,
    // so it is set before the call.
    data.StructSize = sizeof data;
    data.Name = const_cast<char*>(name);
    ASSERT_EQ(Converter::A3D().A3DRootBaseSet(entity, &data), A3D_SUCCESS);
  }

  // The bridged string attributes on an entity, as "title=value".
  static std::vector<std::string> Attributes(A3DEntity* entity) {
    std::vector<std::string> found;
    const Converter::RootBaseWrapper base(entity);
    for (uint32_t i = 0; i < base.data.AttributeCount; ++i) {
      A3DMiscAttributeData data{};
      data.StructSize = sizeof data;
      EXPECT_EQ(Converter::A3D().A3DMiscAttributeGet(base.data.Attributes[i], &data), A3D_SUCCESS);
      EXPECT_EQ(data.SingleAttributeCount, 1u);
      // EXPECT_EQ reports a wrong count but carries on, so this guard is what keeps element 0 from
      // being read when there is none.
      if (data.SingleAttributeCount == 1) {
        const A3DMiscSingleAttributeData& single = data.SingleAttributes[0];
        EXPECT_EQ(std::string(single.Title), std::string(data.Title));
        EXPECT_EQ(single.Type, static_cast<uint32_t>(A3D_ATTRIBUTE_STRING));
        EXPECT_EQ(single.Unit, A3D_NO_UNIT);
        EXPECT_FALSE(single.TitleIsInteger || data.TitleIsInteger);
        found.push_back(std::string(data.Title) + "=" + single.Data);
      }
      // A get with a null entity releases what the earlier get put into data. It has to follow the
      // copying of title and value above, which read that memory.
      Converter::A3D().A3DMiscAttributeGet(nullptr, &data);
    }
    return found;
  }

  // The temporary wrapper lives until the end of the statement, long enough to copy the pointer
  // out. The result may be null.
  static A3DEntity* Prototype(A3DEntity* occurrence) {
    return Converter::ProductOccurrenceWrapper(occurrence).data.Prototype;
  }

  // Goes from an occurrence through its part to the representation items. Tests pass a prototype,
  // since that is where the part hangs, not on the component that refers to it. The pointers are
  // copied because the array is not to be used once part is gone.
  static std::vector<A3DEntity*> Items(A3DEntity* definition) {
    const Converter::ProductOccurrenceWrapper occurrence(definition);
    const Converter::PartDefinitionWrapper part(occurrence.data.Part);
    return std::vector<A3DEntity*>(part.data.RepresentationItems,
                                   part.data.RepresentationItems + part.data.RepresentationItemCount);
  }

  TempFolder folder;
  // Owns the loaded model. root and children point into it, so they must not be used as live
  // entities after a reset.
  Converter::ModelFilePtr model;
  A3DEntity* root = nullptr;
  std::vector<A3DEntity*> children;
};

// Pins the shape the other tests build on: children 0 and 1 are bolts with a common prototype,
// child 2 is a plate with two solids.
TEST_F(ConverterWalks, TheModelFollowsTheAssembly) {
  EXPECT_EQ(Name(root), "Assembly");
  EXPECT_EQ(Name(children[0]), "Bolt-1");
  EXPECT_EQ(Name(children[2]), "Plate-1");
  // One prototype for both bolts.
  ASSERT_NE(Prototype(children[0]), nullptr);
  EXPECT_EQ(Prototype(children[0]), Prototype(children[1]));
  EXPECT_NE(Prototype(children[0]), Prototype(children[2]));
  EXPECT_EQ(Name(Prototype(children[0])), "Bolt");
  const auto plateItems = Items(Prototype(children[2]));
  ASSERT_EQ(plateItems.size(), 2u);
  EXPECT_EQ(Name(plateItems[0]), "PlateSolidA");
  EXPECT_EQ(Name(plateItems[1]), "PlateSolidB");
  EXPECT_EQ(Items(Prototype(children[0])).size(), 1u);
}

TEST_F(ConverterWalks, PropagatePrototypeNamesFillsOnlyAbsentNames) {
  SetName(children[1], nullptr);  // absent
  SetName(children[2], "");       // empty: a name
  EXPECT_EQ(Name(children[1]), std::nullopt);
  const Converter::ModelFileWrapper modelData(model.get());
  // The walk starts from one occurrence, so it is called for each root of the model.
  for (uint32_t i = 0; i < modelData.data.RootOccurrenceCount; ++i)
    Converter::PropagatePrototypeNames(Converter::ProductOccurrenceWrapper(modelData.data.RootOccurrences[i]));
  EXPECT_EQ(Name(children[0]), "Bolt-1");
  EXPECT_EQ(Name(children[1]), "Bolt");
  EXPECT_EQ(Name(children[2]), "");
  EXPECT_EQ(Name(Prototype(children[1])), "Bolt") << "the prototype keeps its own name";
  EXPECT_EQ(Name(root), "Assembly");

  // Written out, the filled name is the component's name.
  const auto output = folder / "out.stp";
  Korva::ExportOptions options;
  options.FileType = Korva::FileType::STEP;
  options.FormatSpecific = Korva::STEPExportOptions{Korva::STEPFileFormat::AP214};
  ASSERT_EQ(Converter::ExportModelFile(model.get(), Korva::FS::FilePath(output.string()), options), KernelErrorCode::NoError);
  const auto back = CadFixtures::ReadStep(output);
  // The compared prefix shows Bolt-1 kept and the second component named Bolt after its prototype.
  // It stops before the third component, whose name was made empty, so how an empty name is
  // written out is not pinned here.
  EXPECT_EQ(CadFixtures::Structure(back).rfind("Assembly{Bolt-1->Bolt[1] Bolt->Bolt[1] ", 0), 0u) << CadFixtures::Structure(back);
  CadFixtures::Close(back);
}

TEST_F(ConverterWalks, SetPartNameAttributesWalksASharedPrototypeOnce) {
  const A3DEntity* bolt = Prototype(children[0]);
  A3DEntity* boltItem = Items(const_cast<A3DEntity*>(bolt))[0];
  // Gives the shared item a known name, so that the attribute expected on it below can be
  // recognised.
  SetName(boltItem, "BoltBody");
  SetName(children[1], "");  // empty: no attribute
  TestSupport::TakeRecords();
  Converter::SetPartNameAttributes(Converter::ProductOccurrenceWrapper(root), false);

  // Comparing whole vectors checks the number too: a second attribute with the same title would
  // fail.
  EXPECT_EQ(Attributes(root), std::vector<std::string>{"H3DX_BRIDGE_PART_NAME=Assembly"});
  EXPECT_EQ(Attributes(children[0]), std::vector<std::string>{"H3DX_BRIDGE_PART_NAME=Bolt-1"});
  EXPECT_TRUE(Attributes(children[1]).empty());
  EXPECT_TRUE(Attributes(const_cast<A3DEntity*>(bolt)).empty()) << "reached as prototype only";
  // Both bolts refer to one prototype: its item is named once, not once per reference.
  EXPECT_EQ(Attributes(boltItem), std::vector<std::string>{"H3DX_BRIDGE_PART_NAME=BoltBody"});
  const auto plateItems = Items(Prototype(children[2]));
  EXPECT_EQ(Attributes(plateItems[0]), std::vector<std::string>{"H3DX_BRIDGE_PART_NAME=PlateSolidA"});
  EXPECT_EQ(CountAssertions(TestSupport::TakeRecords()), 0);
}

TEST_F(ConverterWalks, MarkCollapsedOccurrences) {
  // RTLD_NOLOAD yields a handle only if the library is already loaded, so the test reaches the
  // same copy, with the same state, that the converter uses. It still takes a reference, which
  // dlclose gives back at the end.
  auto* library = dlopen((Korva::GetExecutableFolderUTF8() + "/" A3D_LIBRARY_FILE_NAME).c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  const auto setModellerType = reinterpret_cast<KorvaneA3DTest_SetModellerType_t>(dlsym(library, "KorvaneA3DTest_SetModellerType"));
  const auto setFlags = reinterpret_cast<KorvaneA3DTest_SetProductFlags_t>(dlsym(library, "KorvaneA3DTest_SetProductFlags"));
  ASSERT_TRUE(setModellerType && setFlags);

  // Not modeller 22: nothing, whatever the flags.
  ASSERT_EQ(setFlags(children[0], 8), A3D_SUCCESS);
  Converter::MarkCollapsedOccurrences(Converter::ModelFileWrapper(model.get()));
  EXPECT_TRUE(Attributes(children[0]).empty());

  ASSERT_EQ(setModellerType(model.get(), 22), A3D_SUCCESS);
  // 8 | 1 is 9. The child must be marked like the one with plain 8, so the flag is tested as a bit
  // and not by comparing the whole value.
  ASSERT_EQ(setFlags(children[2], 8 | 1), A3D_SUCCESS);
  Converter::MarkCollapsedOccurrences(Converter::ModelFileWrapper(model.get()));
  EXPECT_EQ(Attributes(children[0]), std::vector<std::string>{"H3DX_BRIDGE_PART_STATUS=collapse"});
  // This child shares its prototype with children[0] but got no flag: the mark belongs to the
  // single occurrence and must not spread through the prototype.
  EXPECT_TRUE(Attributes(children[1]).empty());
  EXPECT_EQ(Attributes(children[2]), std::vector<std::string>{"H3DX_BRIDGE_PART_STATUS=collapse"});
  EXPECT_TRUE(Attributes(root).empty());
  dlclose(library);
}

TEST_F(ConverterWalks, EverythingFetchedIsReleasedAndTheModelDeleted) {
  auto* library = dlopen((Korva::GetExecutableFolderUTF8() + "/" A3D_LIBRARY_FILE_NAME).c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  const auto liveEntities = reinterpret_cast<KorvaneA3DTest_LiveEntityCount_t>(dlsym(library, "KorvaneA3DTest_LiveEntityCount"));
  ASSERT_NE(liveEntities, nullptr);
  Converter::SetPartNameAttributes(Converter::ProductOccurrenceWrapper(root), false);
  // Shows that the counter sees the model; without this a counter stuck at zero would pass the
  // check below.
  EXPECT_GT(liveEntities(), 0u);
  // From here root and children no longer refer to live entities. The counter takes no model
  // argument, so reaching zero also needs every other model in the library to be gone.
  model.reset();
  EXPECT_EQ(liveEntities(), 0u) << "no attribute of the walk outlives the model";
  dlclose(library);
}

TEST_F(ConverterWalks, StaleAndForeignHandlesGiveStatuses) {
  A3DRootBaseData data{};
  data.StructSize = sizeof data;
  // The address of a local variable is a pointer the toolkit never handed out. It must be answered
  // with a status instead of being followed.
  int notAnEntity = 0;
  EXPECT_EQ(Converter::A3D().A3DRootBaseGet(&notAnEntity, &data), A3D_INVALID_ENTITY_TYPE);
  A3DAsmModelFileData wrongKind{};
  wrongKind.StructSize = sizeof wrongKind;
  // root is a live entity, but an occurrence and not a model file, so the kind is checked besides
  // the existence.
  EXPECT_EQ(Converter::A3D().A3DAsmModelFileGet(root, &wrongKind), A3D_INVALID_ENTITY_TYPE);
  // The entity is valid this time, which leaves the size as the one reason for refusal.
  data.StructSize = 3;
  EXPECT_EQ(Converter::A3D().A3DRootBaseGet(root, &data), A3D_INVALID_DATA_STRUCT_SIZE);
  // The bare pointer is saved before the reset, which deletes the model behind it.
  A3DAsmModelFile* stale = model.get();
  model.reset();
  wrongKind.StructSize = sizeof wrongKind;
  EXPECT_EQ(Converter::A3D().A3DAsmModelFileGet(stale, &wrongKind), A3D_INVALID_ENTITY_TYPE);
  // Deleting a model a second time is expected to give a status too.
  EXPECT_EQ(Converter::A3D().A3DAsmModelFileDelete(stale), A3D_INVALID_ENTITY_TYPE);
  // A stale model and a null second argument still give A3D_NOT_IMPLEMENTED, so this function's
  // answer does not depend on its arguments being valid.
  EXPECT_EQ(Converter::A3D().A3DAsmModelFileExportToStlFile(stale, nullptr, "x"), A3D_NOT_IMPLEMENTED);
}

// The walks keep their pending occurrences on the heap: a deep assembly needs no stack per level.
TEST(ConverterWalksDeep, WalkAnAssemblyHundredsOfLevelsDeepOnASmallStack) {
  ASSERT_TRUE(Converter::Initialize());
  TempFolder folder;
  constexpr int kDepth = 400;
  CadFixtures::WriteDeepChainStep(folder / "deep.stp", kDepth);
  Converter::ModelFilePtr model;
  Korva::ConversionRequest request;
  request.input = Korva::FS::FilePath((folder / "deep.stp").string());
  ASSERT_EQ(Converter::LoadModelFile(model, request), KernelErrorCode::NoError);
  // Declared outside the block so that the pointer survives while the wrapper is released before
  // the walks start.
  A3DEntity* root = nullptr;
  {
    const Converter::ModelFileWrapper modelData(model.get());
    ASSERT_EQ(modelData.data.RootOccurrenceCount, 1u);
    root = modelData.data.RootOccurrences[0];
  }

  // 128 KB of stack: a walk with a frame per level would need several times that.
  struct Walk {
    A3DEntity* root;
  } walk{root};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // 128 * 1024 is 131072 bytes, which over 400 levels leaves about 327 bytes a level.
  pthread_attr_setstacksize(&attributes, 128 * 1024);
  pthread_t thread;
  // The lambda captures nothing, which is what lets it convert to the function pointer expected
  // here. pthread_create returns its error number, 0 for success; on failure the assertion leaves
  // before thread, then unset, could be joined.
  ASSERT_EQ(pthread_create(&thread, &attributes, [](void* argument) -> void* {
    auto* w = static_cast<Walk*>(argument);
    Converter::PropagatePrototypeNames(Converter::ProductOccurrenceWrapper(w->root));
    Converter::SetPartNameAttributes(Converter::ProductOccurrenceWrapper(w->root), false);
    return nullptr;
  }, &walk), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);

  // The walks above went through a model as deep as the file.
  A3DEntity* current = root;
  int levels = 0;
  // One level is two steps: from a definition to its first child component, then to that
  // component's prototype. The chain ends at a definition without children, so 400 nested levels
  // count 400.
  for (;;) {
    const Converter::ProductOccurrenceWrapper occurrence(current);
    if (occurrence.data.ChildCount == 0) break;
    const Converter::ProductOccurrenceWrapper component(occurrence.data.Children[0]);
    current = component.data.Prototype;
    ++levels;
    // Stops before a null prototype could be wrapped in the next round; the level that led to it
    // has already been counted.
    if (!current) break;
  }
  EXPECT_EQ(levels, kDepth);
}
