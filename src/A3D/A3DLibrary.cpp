// Entry points of the stand-in toolkit. Every one of them answers a status; no OpenCASCADE
// exception or C++ exception leaves this library.

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <APIHeaderSection_MakeHeader.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESCAFControl_Writer.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESData_GlobalSection.hxx>
#include <IGESData_IGESModel.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <PCDM_StoreStatus.hxx>
#include <STEPCAFControl_Controller.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <STEPControl_Writer.hxx>
#include <TCollection_HAsciiString.hxx>

#include "A3D/A3DModel.h"
#include "A3D/A3DTestKnobs.h"
#include "A3D/StagedOutput.h"
#include "CadReading/CadFormat.h"
#include "CadReading/Guarded.h"
#include "CadReading/XcafReaders.h"

// Offers a C interface over OpenCASCADE documents; callers fetch the entry points by name through
// A3DGetProcAddress. A load reads a STEP or IGES file into an XCAF document, builds a ModelFile
// from it and keeps that in g_models. Getters and setters resolve opaque handles back to entities,
// and exports write the document to a staged file that is committed at the end. A3DDllInitialize
// has to succeed before a load. Internal builds can force statuses and flags through environment
// variables.
#define A3D_EXPORT extern "C" __attribute__((visibility("default")))

using namespace A3DStandIn;

namespace {

// A3DDllInitialize wants exactly this major number, while the revision is compared in
// A3DGetProcAddress.
constexpr int32_t kInterfaceMajor = 23;
constexpr int32_t kInterfaceRevision = 1;
constexpr A3DStatus kNotInitialized = -301;

// Set as the last step of A3DDllInitialize and tested before a load.
bool g_initialized = false;
// Owns the loaded models. Handles given to callers point into them, so a model must stay here
// until DeleteModel removes it. The list has no lock of its own.
std::vector<std::unique_ptr<ModelFile>> g_models;

// Outside internal builds this answers nullopt for every name, so all the overrides built on it
// fall back to normal behaviour.
std::optional<std::string> Knob(const char* name) {
#ifdef KORVANE_INTERNAL_BUILD
  if (const char* value = std::getenv(name)) return std::string(value);
#else
  (void)name;
#endif
  return std::nullopt;
}

// Unset, empty or non-numeric text means no override, and the caller goes on as usual. A value
// such as "-301" is returned as the status -301.
std::optional<A3DStatus> StatusKnob(const char* name) {
  const auto value = Knob(name);
  if (!value || value->empty()) return std::nullopt;
  try {
    return static_cast<A3DStatus>(std::stol(*value));
  } catch (...) {
    return std::nullopt;
  }
}

// Empty items between commas are kept, so positions hold: "1,,4" gives "1", "" and "4". An empty
// value gives an empty list.
std::vector<std::string> ListKnob(const char* name) {
  std::vector<std::string> items;
  const auto value = Knob(name);
  if (!value) return items;
  std::stringstream stream(*value);
  std::string item;
  while (std::getline(stream, item, ',')) items.push_back(item);
  return items;
}

// Runs an entry point's body; OpenCASCADE and C++ exceptions become `failure`.
template <class Body>
A3DStatus Guarded(A3DStatus failure, Body&& body) noexcept {
  return CadReading::Guarded<A3DStatus>(failure, std::forward<Body>(body));
}

// Uses malloc because the release branches of the getters call free on these strings. The extra
// byte carries the terminator.
char* CopyText(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// Copies the list of handles, not the entities, which keep their owner. Each pointer becomes an
// Entity* first, so a handle holds the address of that base whatever the derived type, in the same
// form LoadFromFile hands out. An empty list gives null, to go with a count of 0.
template <class T>
A3DEntity** CopyHandles(const std::vector<T*>& entities) {
  if (entities.empty()) return nullptr;
  auto** handles = static_cast<A3DEntity**>(std::malloc(entities.size() * sizeof(A3DEntity*)));
  for (std::size_t i = 0; i < entities.size(); ++i) handles[i] = static_cast<Entity*>(entities[i]);
  return handles;
}

// The caller fills StructSize with the size it was built with. Anything but an exact match is
// refused, so a record with another layout is turned away before its other fields are used.
template <class Data>
bool SizeIs(const Data* data) {
  return data && data->StructSize == sizeof(Data);
}

// Clearing the pointers makes a second release harmless, since free accepts null. The size is put
// back so that the record passes SizeIs when it is used again.
template <class Data>
void ResetRecord(Data* data) {
  std::memset(static_cast<void*>(data), 0, sizeof(Data));
  data->StructSize = sizeof(Data);
}

Handle(TDocStd_Application) Application() { return CadReading::XcafApplication(); }

// An outcome without a case of its own is reported as a failed reader.
A3DStatus StatusOf(CadReading::ReadOutcome outcome) {
  switch (outcome) {
    case CadReading::ReadOutcome::Done: return A3D_SUCCESS;
    case CadReading::ReadOutcome::NoData: return A3D_LOAD_NO_DATA;
    case CadReading::ReadOutcome::ExternalReferences: return A3D_LOAD_UNSUPPORTED_FORMAT;
    default: return A3D_LOAD_READER_FAILED;
  }
}

void CloseDocument(const Handle(TDocStd_Document)& doc) { CadReading::CloseDocument(doc); }

// Flags go by position to the children of the first root. With "1,0,4" and two children, the first
// gets 1, the second 0 and the 4 is ignored. An empty item parses as 0.
void ApplyLoadKnobs(ModelFile& model) {
  if (const auto type = StatusKnob("KORVANE_A3D_MODELLER_TYPE")) model.modellerType = static_cast<uint32_t>(*type);
  const auto flags = ListKnob("KORVANE_A3D_CHILD_FLAGS");
  if (flags.empty() || model.roots.empty()) return;
  ProductOccurrence* root = model.roots.front();
  for (std::size_t i = 0; i < flags.size() && i < root->children.size(); ++i)
    root->children[i]->productFlags = static_cast<uint32_t>(std::strtoul(flags[i].c_str(), nullptr, 10));
}

// Checks the parameter records, then the file, then its format, and only then starts a reader.
// Each nested record must carry its own size. modelOut is written only on success, so a caller
// must not read it after another status.
A3DStatus LoadFromFile(const char* path, const A3DLoadParameters* parameters, A3DAsmModelFile** modelOut) {
  if (!path || !modelOut || !SizeIs(parameters) || !SizeIs(&parameters->General) || !SizeIs(&parameters->Pmi) ||
      !SizeIs(&parameters->Tessellation) || !SizeIs(&parameters->Assembly) || !SizeIs(&parameters->MultipleEntries) ||
      !SizeIs(&parameters->Specific) || !SizeIs(&parameters->Incremental))
    return A3D_LOAD_INVALID_PARAMETERS;
  // Comes after the parameter check and before the file is looked at, so a forced status needs no
  // real file but does need valid records.
  if (const auto status = StatusKnob("KORVANE_A3D_LOAD_STATUS")) return *status;
  // A reader that takes its time, for the time bounds of whoever runs it.
  if (const auto delay = StatusKnob("KORVANE_A3D_LOAD_DELAY_MS"); delay && *delay > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(*delay));

  namespace fs = std::filesystem;
  std::error_code error;
  // This overload reports through error instead of throwing. It follows symbolic links, so a link
  // to a regular file passes, while folders, pipes and devices are refused before they are opened.
  const fs::file_status status = fs::status(fs::path(path), error);
  if (error || !fs::is_regular_file(status)) return A3D_LOAD_CANNOT_ACCESS_FILE;
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return A3D_LOAD_CANNOT_ACCESS_FILE;
  std::string head(CadReading::kFormatHeadSize, '\0');
  stream.read(head.data(), static_cast<std::streamsize>(head.size()));
  // A file shorter than the requested head sets the eof and fail bits, which is no error here;
  // bad() singles out a real read error. gcount then gives the true length: a 10-byte file leaves
  // a head of 10 characters.
  if (stream.bad()) return A3D_LOAD_READ_ERROR;
  head.resize(static_cast<std::size_t>(stream.gcount()));
  if (head.empty()) return A3D_LOAD_EMPTY_FILE;

  const CadReading::CadFormat format = CadReading::DetectFormat(head);
  // The format comes from the leading bytes, so the file's extension plays no part.
  if (format == CadReading::CadFormat::Unknown) return A3D_LOAD_UNKNOWN_FORMAT;

  Handle(TDocStd_Document) doc;
  // From here on the application knows the document, so the failure paths below close it
  // explicitly.
  Application()->NewDocument("MDTV-XCAF", doc);
  A3DStatus result = A3D_LOAD_READER_FAILED;
  // The entry point is guarded too, but an exception that went straight there would skip
  // CloseDocument. Caught here, it becomes a status and takes the common failure path.
  try {
    CadReading::ReadOptions options;
    // One parameter, ReadAttributes, switches both names and properties.
    options.names = options.properties = parameters->General.ReadAttributes != 0;
    // OpenCASCADE would open whatever file a reference names, wherever it is: a file's text must
    // not choose what the converter reads.
    options.refuseExternalReferences = true;
    result = StatusOf(format == CadReading::CadFormat::Step ? CadReading::ReadStep(path, options, doc)
                                                            : CadReading::ReadIges(path, options, doc));
  } catch (...) {
    result = A3D_LOAD_READER_FAILED;
  }
  if (result != A3D_SUCCESS) {
    CloseDocument(doc);
    return result;
  }

  // Until it joins g_models the model belongs to this function, so a failed BuildModel destroys it
  // on return.
  auto model = std::make_unique<ModelFile>();
  model->document = doc;
  model->modellerType = format == CadReading::CadFormat::Step ? A3D_MODELLER_STEP : A3D_MODELLER_IGES;
  if (!BuildModel(*model)) {
    CloseDocument(doc);
    return A3D_LOAD_READER_FAILED;
  }
  // Runs after BuildModel because it overrides the modeller type and flags of entities that must
  // already exist.
  ApplyLoadKnobs(*model);
  *modelOut = static_cast<Entity*>(model.get());
  // The handle stored just before stays right, because moving the unique_ptr does not move the
  // ModelFile.
  g_models.push_back(std::move(model));
  return A3D_SUCCESS;
}

// Checks the model and makes the staged output: a missing folder, or a folder in the target's
// place, fails before any writer work.
A3DStatus PrepareExport(const A3DAsmModelFile* model, const char* path, ModelFile*& found,
                        std::optional<StagedOutput>& output) {
  // Find resolves the handle to a ModelFile; a handle that does not lead to one is refused before
  // the path is considered.
  found = Find<ModelFile>(model);
  if (!found) return A3D_INVALID_ENTITY_TYPE;
  if (!path) return A3D_WRITE_CANNOT_OPEN_FILE;
  // A forced status returns before Begin, so no staged output is made for it.
  if (const auto status = StatusKnob("KORVANE_A3D_WRITE_STATUS")) return *status;
  std::optional<StagedOutput> staged = StagedOutput::Begin(path);
  if (!staged) return A3D_WRITE_CANNOT_OPEN_FILE;
  // output is filled only on success. The caller holds it for the whole export, and an early
  // return there drops it without a Commit.
  output.emplace(std::move(*staged));
  return A3D_SUCCESS;
}

// A complete file takes the target's place; a failed write leaves the target as it was.
A3DStatus Finish(bool written, StagedOutput& output,
                 StagedOutput::Durability durability = StagedOutput::Durability::Flushed) {
  // A failed writer and a failed Commit give the same status, so a caller cannot tell them apart.
  if (!written) return A3D_WRITE_WRITER_FAILED;
  return output.Commit(durability) ? A3D_SUCCESS : A3D_WRITE_WRITER_FAILED;
}

// The returned handle counts references, so nobody has to delete the string.
Handle(TCollection_HAsciiString) Ascii(const char* text) { return new TCollection_HAsciiString(text); }

// Any format value other than AP203 and AP242 is written as AP214.
const char* StepSchema(uint32_t format) {
  switch (format) {
    case A3D_STEP_AP203: return "AP203";
    case A3D_STEP_AP242: return "AP242DIS";
    default: return "AP214IS";
  }
}

// Transfers the document into a fresh STEP model, fills in the file header and writes to the
// staged path. Header fields left null keep what the writer put there.
A3DStatus ExportStep(const A3DAsmModelFile* model, const A3DStepExportParameters* parameters, const char* path) {
  if (!SizeIs(parameters)) return A3D_INVALID_DATA_STRUCT_SIZE;
  ModelFile* found = nullptr;
  std::optional<StagedOutput> output;
  // Success is zero, so only a failure takes this return.
  if (const A3DStatus status = PrepareExport(model, path, found, output)) return status;

  // OpenCASCADE takes the schema only when it is set after the controller is initialised and
  // the writer's model is then made anew; otherwise AP242 comes out as AP214.
  STEPCAFControl_Controller::Init();
  // These settings are shared by the whole process, so the schema is set on every export.
  // Otherwise an AP214 export after an AP203 one would still use AP203.
  Interface_Static::SetCVal("write.step.schema", StepSchema(parameters->StepFormat));
  Interface_Static::SetIVal("write.stepcaf.subshapes.name", 1);
  STEPCAFControl_Writer writer;
  writer.ChangeWriter().Model(Standard_True);
  writer.SetNameMode(Standard_True);
  writer.SetColorMode(Standard_True);
  writer.SetLayerMode(Standard_True);
  writer.SetPropsMode(Standard_True);
  if (!writer.Transfer(found->document, STEPControl_AsIs)) return A3D_WRITE_WRITER_FAILED;

  APIHeaderSection_MakeHeader header(writer.ChangeWriter().Model());
  // Application "Viewer" and version "2.1" give "Viewer 2.1". When both are null the text is empty
  // and the originating system is left alone.
  const std::string system = std::string(parameters->Application ? parameters->Application : "") +
                             (parameters->Version ? std::string(" ") + parameters->Version : std::string());
  if (!system.empty()) header.SetOriginatingSystem(Ascii(system.c_str()));
  if (parameters->HeaderName) header.SetName(Ascii(parameters->HeaderName));
  // Authors and organisations are lists counted from 1 in a STEP header; this replaces the first
  // entry.
  if (parameters->HeaderAuthor) header.SetAuthorValue(1, Ascii(parameters->HeaderAuthor));
  if (parameters->HeaderOrganisation) header.SetOrganizationValue(1, Ascii(parameters->HeaderOrganisation));
  if (parameters->HeaderPreprocessor) header.SetPreprocessorVersion(Ascii(parameters->HeaderPreprocessor));
  // Comes after the text joined from application and version, so an explicit originating system
  // wins.
  if (parameters->HeaderOriginatingSystem) header.SetOriginatingSystem(Ascii(parameters->HeaderOriginatingSystem));
  if (parameters->HeaderAuthorisation) header.SetAuthorisation(Ascii(parameters->HeaderAuthorisation));
  if (parameters->HeaderDescription) header.SetDescriptionValue(1, Ascii(parameters->HeaderDescription));

  return Finish(writer.Write(output->Path().c_str()) == IFSelect_RetDone, *output);
}

// Follows the same path as ExportStep, but names the producing system in the IGES global section
// rather than in a header.
A3DStatus ExportIges(const A3DAsmModelFile* model, const A3DIgesExportParameters* parameters, const char* path) {
  if (!SizeIs(parameters)) return A3D_INVALID_DATA_STRUCT_SIZE;
  ModelFile* found = nullptr;
  std::optional<StagedOutput> output;
  if (const A3DStatus status = PrepareExport(model, path, found, output)) return status;

  // Must precede SetIVal: the controller defines the IGES settings, and a setting not yet defined
  // cannot be changed.
  IGESControl_Controller::Init();
  const std::string product = std::string(parameters->Application ? parameters->Application : "") +
                              (parameters->Version ? std::string(" ") + parameters->Version : std::string());
  // Solids as solids (MSBO entities): the default writes trimmed faces, and a reader gets no solids back.
  Interface_Static::SetIVal("write.iges.brep.mode", 1);
  IGESCAFControl_Writer writer;
  writer.SetNameMode(Standard_True);
  writer.SetColorMode(Standard_True);
  writer.SetLayerMode(Standard_True);
  if (!writer.Transfer(found->document)) return A3D_WRITE_WRITER_FAILED;
  if (!product.empty()) {
    // This is a copy of the section, so the new system id reaches the file only once
    // SetGlobalSection puts it back.
    IGESData_GlobalSection global = writer.Model()->GlobalSection();
    global.SetSystemId(new TCollection_HAsciiString(product.c_str()));
    writer.Model()->SetGlobalSection(global);
  }
  return Finish(writer.Write(output->Path().c_str()), *output);
}

// Saves the XCAF document itself in OpenCASCADE's own storage format, binary or XML depending on
// BinaryOutput, rather than Parasolid data.
A3DStatus ExportTransmit(const A3DAsmModelFile* model, const A3DParasolidExportParameters* parameters, const char* path) {
  if (!SizeIs(parameters)) return A3D_INVALID_DATA_STRUCT_SIZE;
  ModelFile* found = nullptr;
  std::optional<StagedOutput> output;
  if (const A3DStatus status = PrepareExport(model, path, found, output)) return status;

  // Written through a stream: saving by path appends the format's own extension to the name.
  std::ofstream stream(output->Path(), std::ios::binary | std::ios::trunc);
  if (!stream) return A3D_WRITE_CANNOT_OPEN_FILE;
  // The storage format belongs to the loaded document, so it is remembered here and restored after
  // the save; the export leaves no other format behind on the model.
  const TCollection_ExtendedString previousFormat = found->document->StorageFormat();
  found->document->ChangeStorageFormat(parameters->BinaryOutput ? "BinXCAF" : "XmlXCAF");
  const PCDM_StoreStatus stored = Application()->SaveAs(found->document, stream);
  found->document->ChangeStorageFormat(previousFormat);
  // Closing flushes the last buffer and sets the fail bit if that does not work. The stream is
  // tested afterwards, so a disk that fills up at the end counts as a failed write.
  stream.close();
  // The kernel's file of an import is read by the application as soon as this process ends.
  return Finish(stored == PCDM_SS_OK && stream, *output, StagedOutput::Durability::HandOff);
}

// Compares addresses to find the owner. The document is closed while the model still holds it, and
// erase then destroys the model, so handles into it must not be used afterwards.
A3DStatus DeleteModel(ModelFile* model) {
  for (auto it = g_models.begin(); it != g_models.end(); ++it) {
    if (it->get() != model) continue;
    CloseDocument(model->document);
    g_models.erase(it);
    return A3D_SUCCESS;
  }
  return A3D_INVALID_ENTITY_TYPE;
}

}  // namespace

// ---- entry points ----

extern "C" {

// Accepts major 23 with any minor from 0 up; major 22 or a negative minor gives
// A3D_INITIALIZE_BAD_VERSION. The flag is set last, so an exception during setup does not mark the
// library as ready.
static A3DStatus A3DDllInitialize(int32_t major, int32_t minor) {
  return Guarded(A3D_ERROR, [&] {
    // Returns before the flag is set, so after a forced status on the first call, loads still
    // answer kNotInitialized.
    if (const auto status = StatusKnob("KORVANE_A3D_INIT_STATUS")) return *status;
    if (major != kInterfaceMajor || minor < 0) return static_cast<A3DStatus>(A3D_INITIALIZE_BAD_VERSION);
    // The program's only outputs are its file, its own messages and its exit code.
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    // Every reader and writer set up now: a program started ahead of its request (the converter's
    // -standby) has them ready when the request comes.
    Application();
    STEPCAFControl_Controller::Init();
    IGESControl_Controller::Init();
    g_initialized = true;
    return static_cast<A3DStatus>(A3D_SUCCESS);
  });
}

// Clears only the flag. Loaded models stay in g_models until they are deleted, and a new
// A3DDllInitialize allows loads again.
static A3DStatus A3DDllTerminate(void) {
  g_initialized = false;
  return A3D_SUCCESS;
}

// The only entry point that tests g_initialized; the test comes before the path or the parameters
// are looked at.
static A3DStatus A3DAsmModelFileLoadFromFile(const char* path, const A3DLoadParameters* parameters,
                                             A3DAsmModelFile** model) {
  if (!g_initialized) return kNotInitialized;
  return Guarded(A3D_LOAD_READER_FAILED, [&] { return LoadFromFile(path, parameters, model); });
}

// Works in two modes, as the other getters do: a handle fills the record, and a null handle
// releases what an earlier call put in it. StructSize must be set for both.
static A3DStatus A3DAsmModelFileGet(const A3DAsmModelFile* model, A3DAsmModelFileData* data) {
  return Guarded(A3D_ERROR, [&]() -> A3DStatus {
    if (!SizeIs(data)) return A3D_INVALID_DATA_STRUCT_SIZE;
    if (!model) {
      // The pointer must come from an earlier call or be null. Only the array is freed; the
      // occurrences belong to the model.
      std::free(data->RootOccurrences);
      ResetRecord(data);
      return A3D_SUCCESS;
    }
    ModelFile* found = Find<ModelFile>(model);
    if (!found) return A3D_INVALID_ENTITY_TYPE;
    data->ModellerType = found->modellerType;
    data->RootOccurrenceCount = static_cast<uint32_t>(found->roots.size());
    data->RootOccurrences = CopyHandles(found->roots);
    return A3D_SUCCESS;
  });
}

// Part and Prototype are handles to entities the model owns, null when the occurrence has none.
// Only Children is allocated for the caller, so it alone is freed on release.
static A3DStatus A3DAsmProductOccurrenceGet(const A3DAsmProductOccurrence* occurrence,
                                            A3DAsmProductOccurrenceData* data) {
  return Guarded(A3D_ERROR, [&]() -> A3DStatus {
    if (!SizeIs(data)) return A3D_INVALID_DATA_STRUCT_SIZE;
    if (!occurrence) {
      std::free(data->Children);
      ResetRecord(data);
      return A3D_SUCCESS;
    }
    ProductOccurrence* found = Find<ProductOccurrence>(occurrence);
    if (!found) return A3D_INVALID_ENTITY_TYPE;
    data->ProductFlags = found->productFlags;
    data->Part = found->part ? static_cast<Entity*>(found->part) : nullptr;
    data->Prototype = found->prototype ? static_cast<Entity*>(found->prototype) : nullptr;
    data->ChildCount = static_cast<uint32_t>(found->children.size());
    data->Children = CopyHandles(found->children);
    return A3D_SUCCESS;
  });
}

// Filling a record overwrites its array pointer without freeing it, so a record is released with a
// null handle before it is used for another part.
static A3DStatus A3DAsmPartDefinitionGet(const A3DAsmPartDefinition* part, A3DAsmPartDefinitionData* data) {
  return Guarded(A3D_ERROR, [&]() -> A3DStatus {
    if (!SizeIs(data)) return A3D_INVALID_DATA_STRUCT_SIZE;
    if (!part) {
      std::free(data->RepresentationItems);
      ResetRecord(data);
      return A3D_SUCCESS;
    }
    PartDefinition* found = Find<PartDefinition>(part);
    if (!found) return A3D_INVALID_ENTITY_TYPE;
    data->RepresentationItemCount = static_cast<uint32_t>(found->items.size());
    data->RepresentationItems = CopyHandles(found->items);
    return A3D_SUCCESS;
  });
}

// Accepts a handle to any entity that is a BaseEntity and reads its name and attributes. Both the
// name text and the handle array are allocated for the caller.
static A3DStatus A3DRootBaseGet(const A3DRootBase* entity, A3DRootBaseData* data) {
  return Guarded(A3D_ERROR, [&]() -> A3DStatus {
    if (!SizeIs(data)) return A3D_INVALID_DATA_STRUCT_SIZE;
    if (!entity) {
      std::free(data->Name);
      std::free(data->Attributes);
      ResetRecord(data);
      return A3D_SUCCESS;
    }
    BaseEntity* found = Find<BaseEntity>(entity);
    if (!found) return A3D_INVALID_ENTITY_TYPE;
    const auto name = found->Name();
    // An entity without a name gives null, not an empty string. A3DRootBaseSet reads null the same
    // way, so the difference survives a get followed by a set.
    data->Name = name ? CopyText(*name) : nullptr;
    // CopyHandles takes plain pointers, so they are gathered first; the entity goes on owning its
    // attributes.
    std::vector<Attribute*> attributes;
    for (const auto& attribute : found->attributes) attributes.push_back(attribute.get());
    data->AttributeCount = static_cast<uint32_t>(attributes.size());
    data->Attributes = CopyHandles(attributes);
    return A3D_SUCCESS;
  });
}

// Takes only Name from the record, and null removes the name. Attributes in the record are
// ignored; they are added through A3DRootBaseAttributeAppend.
static A3DStatus A3DRootBaseSet(A3DRootBase* entity, const A3DRootBaseData* data) {
  return Guarded(A3D_ERROR, [&]() -> A3DStatus {
    if (!SizeIs(data)) return A3D_INVALID_DATA_STRUCT_SIZE;
    BaseEntity* found = Find<BaseEntity>(entity);
    // Separates a null handle from one that does not lead to a suitable entity.
    if (!found) return entity ? A3D_INVALID_ENTITY_TYPE : A3D_INVALID_ENTITY_NULL;
    found->SetName(data->Name ? std::optional<std::string>(data->Name) : std::nullopt);
    return A3D_SUCCESS;
  });
}

// Builds an attribute that belongs to no model yet and hands it to AdoptAttribute. Null texts
// become empty strings.
static A3DStatus A3DMiscAttributeCreate(const A3DMiscAttributeData* data, A3DMiscAttribute** attribute) {
  return Guarded(A3D_ERROR, [&]() -> A3DStatus {
    if (!SizeIs(data) || !attribute) return A3D_INVALID_DATA_STRUCT_SIZE;
    // A count without an array is refused, while a count of 0 may come with a null array.
    if (data->SingleAttributeCount > 0 && !data->SingleAttributes) return A3D_INVALID_DATA_STRUCT_SIZE;
    auto created = std::make_unique<A3DStandIn::Attribute>();
    created->titleIsInteger = data->TitleIsInteger != 0;
    created->title = data->Title ? data->Title : "";
    for (uint32_t i = 0; i < data->SingleAttributeCount; ++i) {
      const A3DMiscSingleAttributeData& single = data->SingleAttributes[i];
      // Each element carries its own size. A mismatch at any position returns at once: the
      // unique_ptr discards the partly filled attribute and the caller's handle is not written.
      if (!SizeIs(&single)) return A3D_INVALID_DATA_STRUCT_SIZE;
      created->singles.push_back({single.TitleIsInteger != 0, single.Title ? single.Title : "", single.Type,
                                  single.Data ? single.Data : "", single.Unit});
    }
    *attribute = static_cast<Entity*>(AdoptAttribute(std::move(created)));
    return A3D_SUCCESS;
  });
}

// Each single attribute is returned with its own copies of title and data, so a release has more
// to free here than in the other getters.
static A3DStatus A3DMiscAttributeGet(const A3DMiscAttribute* attribute, A3DMiscAttributeData* data) {
  return Guarded(A3D_ERROR, [&]() -> A3DStatus {
    if (!SizeIs(data)) return A3D_INVALID_DATA_STRUCT_SIZE;
    if (!attribute) {
      // The strings go before the array that holds their pointers. The loop relies on the count
      // left by the filling call; a caller that lowers it would leave strings unfreed.
      for (uint32_t i = 0; i < data->SingleAttributeCount && data->SingleAttributes; ++i) {
        std::free(data->SingleAttributes[i].Title);
        std::free(data->SingleAttributes[i].Data);
      }
      std::free(data->SingleAttributes);
      std::free(data->Title);
      ResetRecord(data);
      return A3D_SUCCESS;
    }
    const auto* found = Find<A3DStandIn::Attribute>(attribute);
    if (!found) return A3D_INVALID_ENTITY_TYPE;
    data->TitleIsInteger = found->titleIsInteger;
    data->Title = CopyText(found->title);
    data->SingleAttributeCount = static_cast<uint32_t>(found->singles.size());
    // With no singles the pointer stays null and the loop below does not run.
    data->SingleAttributes = found->singles.empty() ? nullptr
        : static_cast<A3DMiscSingleAttributeData*>(std::calloc(found->singles.size(), sizeof(A3DMiscSingleAttributeData)));
    for (std::size_t i = 0; i < found->singles.size(); ++i) {
      A3DMiscSingleAttributeData& single = data->SingleAttributes[i];
      // Every element gets its size, so the filled array also passes the checks of
      // A3DMiscAttributeCreate.
      single.StructSize = sizeof(A3DMiscSingleAttributeData);
      single.TitleIsInteger = found->singles[i].titleIsInteger;
      single.Title = CopyText(found->singles[i].title);
      single.Type = found->singles[i].type;
      single.Data = CopyText(found->singles[i].data);
      single.Unit = found->singles[i].unit;
    }
    return A3D_SUCCESS;
  });
}

// Works in two passes: all handles are resolved before the first attribute is appended. If the
// third of three is unknown, the first two are not added either.
static A3DStatus A3DRootBaseAttributeAppend(A3DRootBase* entity, uint32_t count, A3DMiscAttribute* const* attributes) {
  return Guarded(A3D_ERROR, [&]() -> A3DStatus {
    BaseEntity* found = Find<BaseEntity>(entity);
    if (!found) return entity ? A3D_INVALID_ENTITY_TYPE : A3D_INVALID_ENTITY_NULL;
    if (count > 0 && !attributes) return A3D_INVALID_ENTITY_NULL;
    std::vector<const A3DStandIn::Attribute*> toAppend;
    for (uint32_t i = 0; i < count; ++i) {
      const auto* attribute = Find<A3DStandIn::Attribute>(attributes[i]);
      if (!attribute) return A3D_INVALID_ENTITY_TYPE;
      toAppend.push_back(attribute);
    }
    for (const auto* attribute : toAppend) found->AppendAttribute(*attribute);
    return A3D_SUCCESS;
  });
}

// Declared early because A3DEntityDelete passes model handles on to it.
static A3DStatus A3DAsmModelFileDelete(A3DAsmModelFile* model);

// Deletes by kind: a model goes through A3DAsmModelFileDelete, and an attribute only if
// DeleteStandaloneAttribute accepts it. An attribute it declines falls through to the last return,
// as other kinds do.
static A3DStatus A3DEntityDelete(A3DEntity* entity) {
  return Guarded(A3D_ERROR, [&]() -> A3DStatus {
    Entity* found = FindEntity(entity);
    if (!found) return entity ? A3D_INVALID_ENTITY_TYPE : A3D_INVALID_ENTITY_NULL;
    if (found->kind == Kind::ModelFile) return A3DAsmModelFileDelete(entity);
    if (found->kind == Kind::Attribute && DeleteStandaloneAttribute(static_cast<A3DStandIn::Attribute*>(found)))
      return A3D_SUCCESS;
    // Entities inside a model live as long as the model.
    return A3D_INVALID_ENTITY_TYPE;
  });
}

// An exception in the writer unwinds through ExportIges, which drops the staged output
// uncommitted, and reaches the caller as A3D_WRITE_WRITER_FAILED. The STEP and Parasolid entry
// points work the same way.
static A3DStatus A3DAsmModelFileExportToIgesFile(const A3DAsmModelFile* model, const A3DIgesExportParameters* parameters,
                                                 const char* path) {
  return Guarded(A3D_WRITE_WRITER_FAILED, [&] { return ExportIges(model, parameters, path); });
}

static A3DStatus A3DAsmModelFileExportToStepFile(const A3DAsmModelFile* model, const A3DStepExportParameters* parameters,
                                                 const char* path) {
  return Guarded(A3D_WRITE_WRITER_FAILED, [&] { return ExportStep(model, parameters, path); });
}

static A3DStatus A3DAsmModelFileExportToParasolidFile(const A3DAsmModelFile* model,
                                                      const A3DParasolidExportParameters* parameters, const char* path) {
  return Guarded(A3D_WRITE_WRITER_FAILED, [&] { return ExportTransmit(model, parameters, path); });
}

// Part of the interface, but this stand-in writes no meshes.
static A3DStatus A3DAsmModelFileExportToStlFile(const A3DAsmModelFile*, const void*, const char*) {
  return A3D_NOT_IMPLEMENTED;
}

static A3DStatus A3DAsmModelFileDelete(A3DAsmModelFile* model) {
  return Guarded(A3D_ERROR, [&]() -> A3DStatus {
    ModelFile* found = Find<ModelFile>(model);
    if (!found) return model ? A3D_INVALID_ENTITY_TYPE : A3D_INVALID_ENTITY_NULL;
    // The model is really removed before the override is looked at. A forced status changes only
    // the answer, so the handle is dead even when a failure is reported.
    const A3DStatus status = DeleteModel(found);
    if (const auto knob = StatusKnob("KORVANE_A3D_DELETE_STATUS")) return *knob;
    return status;
  });
}

// Gives the address of an entry point as an untyped pointer, which the caller must cast to the
// matching signature. A null name, a revision other than 1 or an unknown name gives null.
A3D_EXPORT void* A3DGetProcAddress(const char* name, int32_t revision) {
  if (!name || revision != kInterfaceRevision) return nullptr;
  // In internal builds a listed name is answered as if it did not exist.
  for (const std::string& hidden : ListKnob("KORVANE_A3D_HIDE_ENTRY_POINTS"))
    if (hidden == name) return nullptr;
// Expands to one comparison per entry in A3D_ENTRY_POINTS. A new entry point needs both a line in
// that list and a function of the same name above; ret and params are not used here.
#define A3D_LOOK_UP(entry, ret, params) \
  if (std::strcmp(name, #entry) == 0) return reinterpret_cast<void*>(&entry);
  A3D_ENTRY_POINTS(A3D_LOOK_UP)
#undef A3D_LOOK_UP
  return nullptr;
}

#ifdef KORVANE_INTERNAL_BUILD
// Changes a model that is already loaded, whereas KORVANE_A3D_MODELLER_TYPE acts during the load.
A3D_EXPORT A3DStatus KorvaneA3DTest_SetModellerType(A3DAsmModelFile* model, uint32_t modellerType) {
  ModelFile* found = Find<ModelFile>(model);
  if (!found) return A3D_INVALID_ENTITY_TYPE;
  found->modellerType = modellerType;
  return A3D_SUCCESS;
}

// Reaches any occurrence by its handle, while KORVANE_A3D_CHILD_FLAGS covers only the children of
// the first root.
A3D_EXPORT A3DStatus KorvaneA3DTest_SetProductFlags(A3DAsmProductOccurrence* occurrence, uint32_t flags) {
  ProductOccurrence* found = Find<ProductOccurrence>(occurrence);
  if (!found) return A3D_INVALID_ENTITY_TYPE;
  found->productFlags = flags;
  return A3D_SUCCESS;
}

A3D_EXPORT uint32_t KorvaneA3DTest_LiveEntityCount(void) { return LiveEntityCount(); }
#endif

}  // extern "C"
