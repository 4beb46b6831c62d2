/*
 * Loads the A3D library at run time and, through its resolved entry points, reads a model file,
 * annotates its assembly tree and writes it out as IGES, STEP or Parasolid. Initialize must
 * succeed before a model is loaded, annotated or exported, because those functions call through
 * the table it fills without checking the pointers. Parameter and attribute records are zeroed and
 * given their size before their fields are set. Load and write statuses are turned into
 * KernelErrorCode, while a failure to attach an attribute only raises an assertion.
 */
#include "Kernel/FileFormats/HOOPSExchangeConverter/HOOPSExchangeConverter.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <variant>
#include <vector>

#include "BaseLib/Assertions.h"

namespace HOOPS::Converter {

using Korva::KernelErrorCode;

namespace {

constexpr int32_t kInterfaceMajor = 23;
constexpr int32_t kInterfaceMinor = 2;
constexpr int32_t kEntryPointRevision = 1;
constexpr uint32_t kModellerWithCollapsibleParts = 22;
constexpr uint32_t kProductFlagCollapse = 8;

void* g_library = nullptr;

// Wipes the whole record and then stores its size, so fields the caller leaves alone reach the
// library as zero or null. Call it before setting any field, or the values are lost.
template <class Record>
void ZeroRecord(Record& record) {
  std::memset(static_cast<void*>(&record), 0, sizeof record);
  record.StructSize = sizeof record;
}

void ClearEntryPoints() { MutableA3D() = A3DFunctions{}; }

// Clears the table first, so that no pointer into the library outlives it.
void CloseLibrary() {
  ClearEntryPoints();
  if (g_library) dlclose(g_library);
  g_library = nullptr;
}

// Asks for every entry point by name; reports each one the library does not have.
bool ResolveEntryPoints(A3DGetProcAddress_t getProcAddress) {
  unsigned missing = 0;
  A3DFunctions& functions = MutableA3D();
// For an entry named Foo this expands to functions.Foo =
// reinterpret_cast<Foo_t>(getProcAddress("Foo", 1)), followed by the null check that counts it as
// missing.
#define A3D_RESOLVE(name, ret, params)                                           \
  functions.name = reinterpret_cast<name##_t>(getProcAddress(#name, kEntryPointRevision)); \
  if (!functions.name) {                                                         \
    std::fprintf(stderr, "ERROR: function %s is null\n", #name);                 \
    ++missing;                                                                   \
  }
  A3D_ENTRY_POINTS(A3D_RESOLVE)
#undef A3D_RESOLVE
  if (missing == 0) return true;
  std::fprintf(stderr, "ERROR: %u null functions\n", missing);
  return false;
}

A3DLoadParameters MakeLoadParameters() {
  // Static because the returned record still points to it after this function ends.
  static char substitutionFont[] = "Myriad CAD";
  A3DLoadParameters parameters;
  ZeroRecord(parameters);
  // The call above zeroed the nested records too, but left their StructSize at 0; each needs its
  // own call to fill it.
  ZeroRecord(parameters.General);
  ZeroRecord(parameters.Pmi);
  ZeroRecord(parameters.Tessellation);
  ZeroRecord(parameters.Assembly);
  ZeroRecord(parameters.MultipleEntries);
  ZeroRecord(parameters.Specific);
  ZeroRecord(parameters.Incremental);
  A3DLoadGeneralData& general = parameters.General;
  general.ReadSolids = general.ReadSurfaces = general.ReadWireframes = true;
  general.ReadPmis = general.ReadAttributes = general.ReadHiddenObjects = true;
  general.ReadConstructionAndReferences = false;
  general.ReadActiveFilter = true;
  general.ReadingMode2D3D = 0;
  general.ReadGeomTessMode = 0;
  general.DefaultUnit = 26;
  parameters.Pmi.AlwaysSubstituteFont = false;
  parameters.Pmi.SubstitutionFont = substitutionFont;
  parameters.Assembly.UseRootDirectory = true;
  parameters.Assembly.RootDirectoryRecursive = true;
  parameters.MultipleEntries.LoadDefaultEntry = true;
  return parameters;
}

char kApplication[] = "Korvane";
char kApplicationVersion[] = "3.0";
char kHeaderOrganisation[] = "Korvane Limited";
char kHeaderAuthorisation[] = "Authorized";

}  // namespace

namespace detail {

// Several statuses share one error. Code -10007 maps to Import_UnknownProblem without an
// assertion, whereas unexpected statuses assert and give the general UnknownProblem.
KernelErrorCode LoadStatusToKernelError(A3DStatus status) {
  switch (status) {
    case 0: return KernelErrorCode::NoError;
    case -10000:
    case -10002: return KernelErrorCode::Import_IOError;
    case -10005:
    case -10006: return KernelErrorCode::Import_UnsupportedFormat;
    case -10004:
    case -10009: return KernelErrorCode::Import_ContainsNoValidData;
    case -10007: return KernelErrorCode::Import_UnknownProblem;
    case -10013: return KernelErrorCode::Import_FormatTooOld;
    case -10014: return KernelErrorCode::Import_FormatTooRecent;
    case -100:
    case -101:
    case -102:
    case -201:
    case -10001:
    case -10003:
    case -10008:
    case -10010:
    case -10011:
    case -10012:
      // Statuses a load should never give with our parameters.
      KORVA_ASSERT_FAILED();
      return KernelErrorCode::UnknownProblem;
    default:
      KORVA_ASSERT_FAILED();
      return KernelErrorCode::UnknownProblem;
  }
}

KernelErrorCode WriteStatusToKernelError(A3DStatus status) {
  switch (status) {
    case 0: return KernelErrorCode::NoError;
    case -10400:
    case -10401: return KernelErrorCode::ExportFailedToWriteFile;
    default:
      KORVA_ASSERT_FAILED();
      return KernelErrorCode::UnknownProblem;
  }
}

// Appends one string attribute to the entity, its title prefixed: key PART_NAME is stored as
// H3DX_BRIDGE_PART_NAME. A failure asserts and is not reported to the caller, who carries on
// without the attribute.
void SetBridgedAttribute(const RootBaseWrapper& entity, const std::string& key, const std::string& value) {
  std::string title = "H3DX_BRIDGE_" + key;
  // A copy, since data() gives a writable pointer only on a non-const string.
  std::string data = value;

  A3DMiscSingleAttributeData single;
  ZeroRecord(single);
  single.TitleIsInteger = false;
  single.Title = title.data();
  single.Type = A3D_ATTRIBUTE_STRING;
  single.Data = data.data();
  single.Unit = A3D_NO_UNIT;

  A3DMiscAttributeData attributeData;
  ZeroRecord(attributeData);
  attributeData.TitleIsInteger = false;
  attributeData.Title = title.data();
  attributeData.SingleAttributeCount = 1;
  attributeData.SingleAttributes = &single;

  A3DMiscAttribute* attribute = nullptr;
  if (A3D().A3DMiscAttributeCreate(&attributeData, &attribute) != A3D_SUCCESS) {
    KORVA_ASSERT_FAILED();
    return;
  }
  if (A3D().A3DRootBaseAttributeAppend(entity.entity, 1, &attribute) != A3D_SUCCESS) KORVA_ASSERT_FAILED();
  // Runs whether or not the append succeeded, so the handle created above is released on both
  // paths.
  A3D().A3DEntityDelete(attribute);
}

}  // namespace detail

// Calls through the entry-point table, so a non-null model must be released while the library is
// still loaded; a null one is ignored.
void ModelFilePtrDeleter::operator()(A3DAsmModelFile* model) const {
  if (model && A3D().A3DAsmModelFileDelete(model) != A3D_SUCCESS) KORVA_ASSERT_FAILED();
}

bool Initialize() {
  if (g_library) return A3D().A3DDllInitialize != nullptr;
  // By absolute path in the program's own folder: never a library found on a search path.
  const Korva::FS::FilePath path = Korva::GetExecutableFolder().Append(Korva::FS::FilePath(A3D_LIBRARY_FILE_NAME));
  // dlopen searches the library path for a name without a slash, so anything but an absolute path
  // is refused before it gets there.
  if (path.Native().is_relative()) return false;
  // Lazily bound: binding every symbol of the toolkit's OpenCASCADE libraries at once costs a run
  // about 25 ms of CPU, most of the fixed cost of a conversion; the entry points are checked below.
  g_library = dlopen(path.Native().c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!g_library) return false;

  auto getProcAddress = reinterpret_cast<A3DGetProcAddress_t>(dlsym(g_library, "A3DGetProcAddress"));
  if (!getProcAddress || !ResolveEntryPoints(getProcAddress)) {
    // Clears the handle as well as the table, so a later call tries the whole load again.
    CloseLibrary();
    return false;
  }
  if (A3D().A3DDllInitialize(kInterfaceMajor, kInterfaceMinor) != A3D_SUCCESS) {
    KORVA_ASSERT_FAILED();
    return false;
  }
  return true;
}

KernelErrorCode LoadModelFile(ModelFilePtr& model, const Korva::ConversionRequest& request) {
  const A3DLoadParameters parameters = MakeLoadParameters();
  const std::string input = request.input.ToUTF8();
  A3DAsmModelFile* loaded = nullptr;
  const A3DStatus status = A3D().A3DAsmModelFileLoadFromFile(input.c_str(), &parameters, &loaded);
  // On failure the caller's model keeps whatever it held before.
  if (status == A3D_SUCCESS) model.reset(loaded);
  return detail::LoadStatusToKernelError(status);
}

// Marks each flagged direct child of the root as collapsed, and the root too when no child lacks
// the flag. Models of another modeller type, or without exactly one root, are left untouched. The
// flag is a single bit: ProductFlags 12 contains 8 and counts, 7 does not.
void MarkCollapsedOccurrences(const ModelFileWrapper& model) {
  if (model.data.ModellerType != kModellerWithCollapsibleParts || model.data.RootOccurrenceCount != 1) return;
  const ProductOccurrenceWrapper root(model.data.RootOccurrences[0]);
  if (root.status != A3D_SUCCESS) return;

  // Starts true, so a root without children is itself marked. One unflagged or unreadable child
  // clears it, while flagged siblings still get their own mark.
  bool allFlagged = true;
  for (uint32_t i = 0; i < root.data.ChildCount; ++i) {
    const ProductOccurrenceWrapper child(root.data.Children[i]);
    if (child.status == A3D_SUCCESS && (child.data.ProductFlags & kProductFlagCollapse) != 0) {
      detail::SetBridgedAttribute(RootBaseWrapper(child.entity), "PART_STATUS", "collapse");
    } else {
      allFlagged = false;
    }
  }
  if (allFlagged) detail::SetBridgedAttribute(RootBaseWrapper(root.entity), "PART_STATUS", "collapse");
}

// Both walks keep their pending occurrences on the heap: an assembly thousands of levels deep costs
// memory in proportion, never the stack. Occurrences are visited depth first, prototype before children.

void SetPartNameAttributes(const ProductOccurrenceWrapper& occurrence, bool reachedAsPrototype) {
  struct Pending {
    A3DEntity* occurrence;
    // True when reached through a Prototype link: the occurrence's own name is then not written,
    // but its part's items and its children are still handled.
    bool reachedAsPrototype;
  };
  std::vector<Pending> pending;
  // A prototype shared by many occurrences gives the same attributes on every visit: walk it once,
  // so the walk stays linear in the number of instances.
  std::unordered_set<const A3DEntity*> walkedPrototypes;

  const auto visit = [&](const ProductOccurrenceWrapper& current, bool asPrototype) {
    if (!asPrototype) {
      const RootBaseWrapper base(current.entity);
      if (base.data.Name && base.data.Name[0] != '\0') detail::SetBridgedAttribute(base, "PART_NAME", base.data.Name);
    }
    if (current.data.Part) {
      const PartDefinitionWrapper part(current.data.Part);
      for (uint32_t i = 0; i < part.data.RepresentationItemCount; ++i) {
        const RootBaseWrapper item(part.data.RepresentationItems[i]);
        if (item.data.Name && item.data.Name[0] != '\0') detail::SetBridgedAttribute(item, "PART_NAME", item.data.Name);
      }
    }
    // Pushed in reverse because the stack is popped from its end: children A, B come off as A,
    // then B. The prototype goes on last, so it and its whole subtree are walked before the
    // children.
    for (uint32_t i = current.data.ChildCount; i-- > 0;) pending.push_back({current.data.Children[i], false});
    if (current.data.Prototype && walkedPrototypes.insert(current.data.Prototype).second)
      pending.push_back({current.data.Prototype, true});
  };

  visit(occurrence, reachedAsPrototype);
  while (!pending.empty()) {
    // Copied out before the pop, because visit pushes onto the same vector and may reallocate it.
    const Pending next = pending.back();
    pending.pop_back();
    visit(ProductOccurrenceWrapper(next.occurrence), next.reachedAsPrototype);
  }
}

// Gives an occurrence whose name is null the name of its direct prototype, walking prototypes as
// well as children. An empty name is not null and stays as it is.
void PropagatePrototypeNames(ProductOccurrenceWrapper occurrence) {
  std::vector<A3DEntity*> pending;
  const auto visit = [&](const ProductOccurrenceWrapper& current) {
    RootBaseWrapper base(current.entity);
    if (!base.data.Name && current.data.Prototype) {
      RootBaseWrapper prototypeBase(current.data.Prototype);
      // Exchange the names, so that each record later releases exactly what it holds.
      std::swap(base.data.Name, prototypeBase.data.Name);
      // The swap touched only the two local records; this call is what changes the occurrence, and
      // the prototype entity is not written here.
      A3D().A3DRootBaseSet(current.entity, &base.data);
    }
    for (uint32_t i = current.data.ChildCount; i-- > 0;) pending.push_back(current.data.Children[i]);
    if (current.data.Prototype) pending.push_back(current.data.Prototype);
  };

  visit(occurrence);
  while (!pending.empty()) {
    A3DEntity* next = pending.back();
    pending.pop_back();
    visit(ProductOccurrenceWrapper(next));
  }
}

// Picks the writer by FileType and fills that format's record. For STEP and Parasolid,
// FormatSpecific must hold the matching options type, or std::get throws before the writer is
// called: a default-constructed ExportOptions, which pairs STEP with an empty variant, does so.
// IGES does not read the variant.
KernelErrorCode ExportModelFile(const A3DAsmModelFile* model, const Korva::FS::FilePath& output,
                                const Korva::ExportOptions& options) {
  const std::string path = output.ToUTF8();
  A3DStatus status = A3D_ERROR;
  switch (options.FileType) {
    case Korva::FileType::IGES: {
      A3DIgesExportParameters parameters;
      ZeroRecord(parameters);
      parameters.Application = kApplication;
      parameters.Version = kApplicationVersion;
      status = A3D().A3DAsmModelFileExportToIgesFile(model, &parameters, path.c_str());
      break;
    }
    case Korva::FileType::STEP: {
      const auto& step = std::get<Korva::STEPExportOptions>(options.FormatSpecific);
      A3DStepExportParameters parameters;
      ZeroRecord(parameters);
      switch (step.OutputFormat) {
        case Korva::STEPFileFormat::AP203: parameters.StepFormat = A3D_STEP_AP203; break;
        case Korva::STEPFileFormat::AP214: parameters.StepFormat = A3D_STEP_AP214; break;
        case Korva::STEPFileFormat::AP242: parameters.StepFormat = A3D_STEP_AP242; break;
      }
      parameters.Application = kApplication;
      parameters.Version = kApplicationVersion;
      parameters.WriteHiddenObjects = false;
      parameters.KeepAssemblyStructure = true;
      parameters.WriteTessellatedBodies = false;
      parameters.SplitSolidsIntoFaces = false;
      parameters.HeaderOrganisation = kHeaderOrganisation;
      parameters.HeaderAuthorisation = kHeaderAuthorisation;
      status = A3D().A3DAsmModelFileExportToStepFile(model, &parameters, path.c_str());
      break;
    }
    case Korva::FileType::ParasolidXT: {
      const auto& xt = std::get<Korva::XTExportOptions>(options.FormatSpecific);
      A3DParasolidExportParameters parameters;
      ZeroRecord(parameters);
      parameters.KeepNamesAndAttributes = true;
      parameters.WriteTessellatedBodies = false;
      parameters.BinaryOutput = xt.OutputFormat == Korva::XTOutputFormat::Binary;
      status = A3D().A3DAsmModelFileExportToParasolidFile(model, &parameters, path.c_str());
      break;
    }
    // Reached by a FileType value without a writer here, for example one cast from another number;
    // it returns before any export call.
    default:
      KORVA_ASSERT_FAILED();
      return KernelErrorCode::UnknownProblem;
  }
  return detail::WriteStatusToKernelError(status);
}

}  // namespace HOOPS::Converter
