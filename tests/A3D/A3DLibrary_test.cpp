/*
 * Checks a shared library with the A3D interface by loading it at run time and calling it through
 * function pointers looked up by name. Each test opens its own Toolkit, and loading files needs a
 * successful A3DDllInitialize first. The tests cover version checks, the status given for unusable
 * files, and who owns attributes and returned records. The live entity count, read at the end of
 * the loading tests, shows whether entities were left behind.
 */
#include <dlfcn.h>

#include <fstream>

#include <gtest/gtest.h>

#include "A3D/A3DSDK.h"
#include "A3D/A3DTestKnobs.h"
#include "TestSupport/CadFixtures.h"

namespace {

using CadFixtures::TempFolder;

// The stand-in opened the way the converter opens it, with its entry points resolved by name.
class Toolkit {
public:
  // Only A3DGetProcAddress and the test knobs are found with dlsym; the other entry points come
  // from A3DGetProcAddress itself, asked for revision 1.
  Toolkit() {
    _library = dlopen(A3D_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!_library) throw std::runtime_error(dlerror());
    _getProc = reinterpret_cast<A3DGetProcAddress_t>(dlsym(_library, "A3DGetProcAddress"));
// Expands once per listed entry point, turning the name into both the member to fill and the
// string to look up.
#define A3D_RESOLVE(name, ret, params) name = reinterpret_cast<name##_t>(_getProc(#name, 1));
    A3D_ENTRY_POINTS(A3D_RESOLVE)
#undef A3D_RESOLVE
    SetModellerType = reinterpret_cast<KorvaneA3DTest_SetModellerType_t>(dlsym(_library, "KorvaneA3DTest_SetModellerType"));
    SetProductFlags = reinterpret_cast<KorvaneA3DTest_SetProductFlags_t>(dlsym(_library, "KorvaneA3DTest_SetProductFlags"));
    LiveEntityCount = reinterpret_cast<KorvaneA3DTest_LiveEntityCount_t>(dlsym(_library, "KorvaneA3DTest_LiveEntityCount"));
  }
  // The function pointers lead into the library, so none of them may be called once the Toolkit is
  // gone.
  ~Toolkit() { dlclose(_library); }

#define A3D_MEMBER(name, ret, params) name##_t name = nullptr;
  A3D_ENTRY_POINTS(A3D_MEMBER)
#undef A3D_MEMBER
  KorvaneA3DTest_SetModellerType_t SetModellerType = nullptr;
  KorvaneA3DTest_SetProductFlags_t SetProductFlags = nullptr;
  KorvaneA3DTest_LiveEntityCount_t LiveEntityCount = nullptr;
  A3DGetProcAddress_t _getProc = nullptr;

private:
  void* _library = nullptr;
};

}  // namespace

namespace {

// Every nested structure carries its own size beside the outer one, and a wrong one is refused, as
// LoadStatuses shows with Pmi.
A3DLoadParameters LoadParameters() {
  A3DLoadParameters parameters{};
  parameters.StructSize = sizeof parameters;
  parameters.General.StructSize = sizeof parameters.General;
  parameters.Pmi.StructSize = sizeof parameters.Pmi;
  parameters.Tessellation.StructSize = sizeof parameters.Tessellation;
  parameters.Assembly.StructSize = sizeof parameters.Assembly;
  parameters.MultipleEntries.StructSize = sizeof parameters.MultipleEntries;
  parameters.Specific.StructSize = sizeof parameters.Specific;
  parameters.Incremental.StructSize = sizeof parameters.Incremental;
  parameters.General.ReadAttributes = true;
  return parameters;
}

}  // namespace

TEST(A3DLibrary, InterfaceVersionAndRevision) {
  Toolkit toolkit;
  // The function exists at revision 1, which the constructor uses, so a null here is due to the
  // revision alone.
  EXPECT_EQ(toolkit._getProc("A3DDllInitialize", 2), nullptr) << "unknown revision";
  EXPECT_EQ(toolkit._getProc("A3DNoSuchFunction", 1), nullptr);
  A3DAsmModelFile* model = nullptr;
  const auto parameters = LoadParameters();
  EXPECT_NE(toolkit.A3DAsmModelFileLoadFromFile("x.stp", &parameters, &model), A3D_SUCCESS) << "not started yet";
  EXPECT_EQ(toolkit.A3DDllInitialize(22, 0), A3D_INITIALIZE_BAD_VERSION);
  EXPECT_EQ(toolkit.A3DDllInitialize(23, 2), A3D_SUCCESS);
}

TEST(A3DLibrary, LoadStatuses) {
  Toolkit toolkit;
  ASSERT_EQ(toolkit.A3DDllInitialize(23, 2), A3D_SUCCESS);
  TempFolder folder;
  // Opening the stream creates the file and nothing is written, which leaves it at zero bytes. The
  // temporary streams close at the end of their statements, before any load.
  std::ofstream(folder / "empty.stp").flush();
  std::ofstream(folder / "text.txt") << "just some words\n";
  std::filesystem::create_directory(folder / "dir.stp");
  const std::pair<std::filesystem::path, A3DStatus> cases[] = {
      {folder / "missing.stp", A3D_LOAD_CANNOT_ACCESS_FILE},
      {folder / "dir.stp", A3D_LOAD_CANNOT_ACCESS_FILE},
      {folder / "empty.stp", A3D_LOAD_EMPTY_FILE},
      {folder / "text.txt", A3D_LOAD_UNKNOWN_FORMAT},
  };
  for (const auto& [path, status] : cases) {
    A3DAsmModelFile* model = nullptr;
    const auto parameters = LoadParameters();
    EXPECT_EQ(toolkit.A3DAsmModelFileLoadFromFile(path.c_str(), &parameters, &model), status) << path;
    EXPECT_EQ(model, nullptr);
  }
  // The file is the empty one from above, which gives A3D_LOAD_EMPTY_FILE with good parameters.
  // Getting A3D_LOAD_INVALID_PARAMETERS instead shows that the parameters are judged before the
  // file.
  A3DLoadParameters badSize = LoadParameters();
  badSize.Pmi.StructSize = 1;
  A3DAsmModelFile* model = nullptr;
  EXPECT_EQ(toolkit.A3DAsmModelFileLoadFromFile((folder / "empty.stp").c_str(), &badSize, &model), A3D_LOAD_INVALID_PARAMETERS);
  // None of the failed loads may leave an entity behind.
  EXPECT_EQ(toolkit.LiveEntityCount(), 0u);
}

TEST(A3DLibrary, AttributesAreCopiedAndRecordsReleased) {
  Toolkit toolkit;
  ASSERT_EQ(toolkit.A3DDllInitialize(23, 2), A3D_SUCCESS);
  TempFolder folder;
  const auto doc = CadFixtures::MakeSinglePart();
  CadFixtures::WriteStep(doc, folder / "part.stp");
  CadFixtures::Close(doc);
  A3DAsmModelFile* model = nullptr;
  const auto parameters = LoadParameters();
  ASSERT_EQ(toolkit.A3DAsmModelFileLoadFromFile((folder / "part.stp").c_str(), &parameters, &model), A3D_SUCCESS);

  A3DAsmModelFileData modelData{};
  modelData.StructSize = sizeof modelData;
  ASSERT_EQ(toolkit.A3DAsmModelFileGet(model, &modelData), A3D_SUCCESS);
  EXPECT_EQ(modelData.ModellerType, static_cast<uint32_t>(A3D_MODELLER_STEP));
  ASSERT_EQ(modelData.RootOccurrenceCount, 1u);
  A3DAsmProductOccurrence* root = modelData.RootOccurrences[0];
  // A Get call with a null entity releases what the earlier call put into the record: the pointers
  // become null and StructSize stays. The root occurrence belongs to the model, not to the record,
  // so it is still usable below.
  ASSERT_EQ(toolkit.A3DAsmModelFileGet(nullptr, &modelData), A3D_SUCCESS);
  EXPECT_EQ(modelData.RootOccurrences, nullptr);
  EXPECT_EQ(modelData.StructSize, sizeof modelData);

  // The attribute records point into these strings, so both must outlive the create call.
  std::string title = "H3DX_BRIDGE_KEY";
  std::string value = "value";
  A3DMiscSingleAttributeData single{};
  single.StructSize = sizeof single;
  single.Title = title.data();
  single.Type = A3D_ATTRIBUTE_STRING;
  single.Data = value.data();
  single.Unit = A3D_NO_UNIT;
  A3DMiscAttributeData data{};
  data.StructSize = sizeof data;
  data.Title = title.data();
  data.SingleAttributeCount = 1;
  data.SingleAttributes = &single;
  A3DMiscAttribute* attribute = nullptr;
  ASSERT_EQ(toolkit.A3DMiscAttributeCreate(&data, &attribute), A3D_SUCCESS);
  ASSERT_EQ(toolkit.A3DRootBaseAttributeAppend(root, 1, &attribute), A3D_SUCCESS);
  // Deleting the original after appending it is what proves the copy: the root must still list one
  // attribute further down.
  ASSERT_EQ(toolkit.A3DEntityDelete(attribute), A3D_SUCCESS);
  EXPECT_EQ(toolkit.A3DEntityDelete(attribute), A3D_INVALID_ENTITY_TYPE) << "already gone";

  A3DRootBaseData base{};
  base.StructSize = sizeof base;
  ASSERT_EQ(toolkit.A3DRootBaseGet(root, &base), A3D_SUCCESS);
  EXPECT_STREQ(base.Name, "Block");
  ASSERT_EQ(base.AttributeCount, 1u) << "the entity kept its own copy";
  A3DMiscAttributeData copy{};
  copy.StructSize = sizeof copy;
  ASSERT_EQ(toolkit.A3DMiscAttributeGet(base.Attributes[0], &copy), A3D_SUCCESS);
  EXPECT_STREQ(copy.Title, "H3DX_BRIDGE_KEY");
  EXPECT_STREQ(copy.SingleAttributes[0].Data, "value");
  // Both records are released before the model is deleted, while the entities they were read from
  // still exist.
  ASSERT_EQ(toolkit.A3DMiscAttributeGet(nullptr, &copy), A3D_SUCCESS);
  ASSERT_EQ(toolkit.A3DRootBaseGet(nullptr, &base), A3D_SUCCESS);
  EXPECT_EQ(base.Name, nullptr);

  ASSERT_EQ(toolkit.A3DAsmModelFileDelete(model), A3D_SUCCESS);
  EXPECT_EQ(toolkit.LiveEntityCount(), 0u);
}
