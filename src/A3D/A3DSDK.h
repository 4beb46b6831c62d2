#pragma once
// The C interface of the CAD data-exchange toolkit as the converter uses it. Our stand-in library
// (libA3DLIBS.so) implements it over OpenCASCADE; callers resolve every entry point at run time
// through the one exported function A3DGetProcAddress.
//
// Conventions: entities are opaque handles. A record is fetched by zero-filling it, setting its
// leading StructSize and calling the kind's Get (entity, &record); calling the same Get with no
// entity and the filled record releases what the toolkit allocated in it. Texts are UTF-8.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t A3DStatus;
typedef uint8_t A3DBool;
typedef void A3DEntity;
typedef A3DEntity A3DRootBase;
typedef A3DEntity A3DAsmModelFile;
typedef A3DEntity A3DAsmProductOccurrence;
typedef A3DEntity A3DAsmPartDefinition;
typedef A3DEntity A3DRiRepresentationItem;
typedef A3DEntity A3DMiscAttribute;

enum {
  A3D_SUCCESS = 0,
  A3D_ERROR = -1,
  A3D_INVALID_ENTITY_NULL = -100,
  A3D_INVALID_ENTITY_TYPE = -101,
  A3D_INVALID_DATA_STRUCT_SIZE = -102,
  A3D_NOT_IMPLEMENTED = -201,
  A3D_INITIALIZE_BAD_VERSION = -300,

  A3D_LOAD_CANNOT_ACCESS_FILE = -10000,
  A3D_LOAD_INVALID_PARAMETERS = -10001,
  A3D_LOAD_READ_ERROR = -10002,
  A3D_LOAD_EMPTY_FILE = -10004,
  A3D_LOAD_UNKNOWN_FORMAT = -10005,
  A3D_LOAD_UNSUPPORTED_FORMAT = -10006,
  A3D_LOAD_READER_FAILED = -10007,
  A3D_LOAD_NO_DATA = -10009,
  A3D_LOAD_FORMAT_TOO_OLD = -10013,
  A3D_LOAD_FORMAT_TOO_RECENT = -10014,

  A3D_WRITE_CANNOT_OPEN_FILE = -10400,
  A3D_WRITE_WRITER_FAILED = -10401,
};

/* Where a model file came from. 22 names a modeller whose assemblies carry parts to be collapsed. */
enum {
  A3D_MODELLER_UNKNOWN = 0,
  A3D_MODELLER_STEP = 2,
  A3D_MODELLER_IGES = 3,
  A3D_MODELLER_COLLAPSIBLE_ASSEMBLY = 22,
};

enum { A3D_PRODUCT_FLAG_COLLAPSE = 8 };

enum { A3D_ATTRIBUTE_INTEGER = 1, A3D_ATTRIBUTE_REAL = 2, A3D_ATTRIBUTE_TIME = 3, A3D_ATTRIBUTE_STRING = 4 };
enum { A3D_NO_UNIT = 0xFFFF };

enum { A3D_STEP_AP203 = 0, A3D_STEP_AP214 = 1, A3D_STEP_AP242 = 2 };

typedef struct {
  uint16_t StructSize;
  char* Name;                       /* absent when null; an empty text is a name */
  uint32_t AttributeCount;
  A3DMiscAttribute** Attributes;    /* owned by the entity; valid until the record is released */
} A3DRootBaseData;

typedef struct {
  uint16_t StructSize;
  uint32_t ModellerType;
  uint32_t RootOccurrenceCount;
  A3DAsmProductOccurrence** RootOccurrences;
} A3DAsmModelFileData;

typedef struct {
  uint16_t StructSize;
  uint32_t ProductFlags;
  A3DAsmPartDefinition* Part;            /* may be null */
  A3DAsmProductOccurrence* Prototype;    /* may be null; shared by every occurrence of the same definition */
  uint32_t ChildCount;
  A3DAsmProductOccurrence** Children;
} A3DAsmProductOccurrenceData;

typedef struct {
  uint16_t StructSize;
  uint32_t RepresentationItemCount;
  A3DRiRepresentationItem** RepresentationItems;
} A3DAsmPartDefinitionData;

typedef struct {
  uint16_t StructSize;
  A3DBool TitleIsInteger;
  char* Title;
  uint32_t Type;          /* A3D_ATTRIBUTE_* */
  char* Data;
  uint16_t Unit;          /* A3D_NO_UNIT */
} A3DMiscSingleAttributeData;

typedef struct {
  uint16_t StructSize;
  A3DBool TitleIsInteger;
  char* Title;
  uint32_t SingleAttributeCount;
  A3DMiscSingleAttributeData* SingleAttributes;
} A3DMiscAttributeData;

typedef struct {
  uint16_t StructSize;
  A3DBool ReadSolids;
  A3DBool ReadSurfaces;
  A3DBool ReadWireframes;
  A3DBool ReadPmis;
  A3DBool ReadAttributes;
  A3DBool ReadHiddenObjects;
  A3DBool ReadConstructionAndReferences;
  A3DBool ReadActiveFilter;
  uint32_t ReadingMode2D3D;
  uint32_t ReadGeomTessMode;
  uint32_t DefaultUnit;
} A3DLoadGeneralData;

typedef struct {
  uint16_t StructSize;
  A3DBool AlwaysSubstituteFont;
  char* SubstitutionFont;
} A3DLoadPmiData;

typedef struct {
  uint16_t StructSize;
  uint32_t LevelOfDetail;
} A3DLoadTessellationData;

typedef struct {
  uint16_t StructSize;
  A3DBool UseRootDirectory;
  A3DBool RootDirectoryRecursive;
} A3DLoadAssemblyData;

typedef struct {
  uint16_t StructSize;
  A3DBool LoadDefaultEntry;
} A3DLoadMultipleEntriesData;

typedef struct {
  uint16_t StructSize;
} A3DLoadSpecificData;

typedef struct {
  uint16_t StructSize;
} A3DLoadIncrementalData;

typedef struct {
  uint16_t StructSize;
  A3DLoadGeneralData General;
  A3DLoadPmiData Pmi;
  A3DLoadTessellationData Tessellation;
  A3DLoadAssemblyData Assembly;
  A3DLoadMultipleEntriesData MultipleEntries;
  A3DLoadSpecificData Specific;
  A3DLoadIncrementalData Incremental;
} A3DLoadParameters;

typedef struct {
  uint16_t StructSize;
  char* Application;
  char* Version;
  A3DBool WriteHiddenObjects;
  A3DBool WriteTessellatedBodies;
  A3DBool SplitSolidsIntoFaces;
} A3DIgesExportParameters;

typedef struct {
  uint16_t StructSize;
  uint32_t StepFormat;            /* A3D_STEP_* */
  char* Application;
  char* Version;
  A3DBool WriteHiddenObjects;
  A3DBool KeepAssemblyStructure;
  A3DBool WriteTessellatedBodies;
  A3DBool SplitSolidsIntoFaces;
  char* HeaderName;
  char* HeaderAuthor;
  char* HeaderOrganisation;
  char* HeaderPreprocessor;
  char* HeaderOriginatingSystem;
  char* HeaderAuthorisation;
  char* HeaderDescription;
} A3DStepExportParameters;

/* The modelling kernel's transmit file. Our stand-in writes an OpenCASCADE XCAF document:
   XML when BinaryOutput is off, OpenCASCADE's binary form when it is on. */
typedef struct {
  uint16_t StructSize;
  A3DBool KeepNamesAndAttributes;
  A3DBool WriteTessellatedBodies;
  A3DBool BinaryOutput;
} A3DParasolidExportParameters;

/* Every entry point of the interface: X(name, return type, parameter list). */
#define A3D_ENTRY_POINTS(X)                                                                                        \
  X(A3DDllInitialize, A3DStatus, (int32_t major, int32_t minor))                                                   \
  X(A3DDllTerminate, A3DStatus, (void))                                                                            \
  X(A3DAsmModelFileLoadFromFile, A3DStatus, (const char* path, const A3DLoadParameters* parameters,               \
                                             A3DAsmModelFile** model))                                             \
  X(A3DAsmModelFileGet, A3DStatus, (const A3DAsmModelFile* model, A3DAsmModelFileData* data))                     \
  X(A3DAsmProductOccurrenceGet, A3DStatus, (const A3DAsmProductOccurrence* occurrence,                             \
                                            A3DAsmProductOccurrenceData* data))                                    \
  X(A3DAsmPartDefinitionGet, A3DStatus, (const A3DAsmPartDefinition* part, A3DAsmPartDefinitionData* data))        \
  X(A3DRootBaseGet, A3DStatus, (const A3DRootBase* entity, A3DRootBaseData* data))                                 \
  X(A3DRootBaseSet, A3DStatus, (A3DRootBase* entity, const A3DRootBaseData* data))                                 \
  X(A3DMiscAttributeCreate, A3DStatus, (const A3DMiscAttributeData* data, A3DMiscAttribute** attribute))           \
  X(A3DMiscAttributeGet, A3DStatus, (const A3DMiscAttribute* attribute, A3DMiscAttributeData* data))               \
  X(A3DRootBaseAttributeAppend, A3DStatus, (A3DRootBase* entity, uint32_t count,                                   \
                                            A3DMiscAttribute* const* attributes))                                  \
  X(A3DEntityDelete, A3DStatus, (A3DEntity* entity))                                                               \
  X(A3DAsmModelFileExportToIgesFile, A3DStatus, (const A3DAsmModelFile* model,                                     \
                                                 const A3DIgesExportParameters* parameters, const char* path))     \
  X(A3DAsmModelFileExportToStepFile, A3DStatus, (const A3DAsmModelFile* model,                                     \
                                                 const A3DStepExportParameters* parameters, const char* path))     \
  X(A3DAsmModelFileExportToParasolidFile, A3DStatus, (const A3DAsmModelFile* model,                                \
                                                      const A3DParasolidExportParameters* parameters,              \
                                                      const char* path))                                           \
  X(A3DAsmModelFileExportToStlFile, A3DStatus, (const A3DAsmModelFile* model, const void* parameters,              \
                                                const char* path))                                                 \
  X(A3DAsmModelFileDelete, A3DStatus, (A3DAsmModelFile* model))

#define A3D_DECLARE_ENTRY_POINT_TYPE(name, ret, params) typedef ret(*name##_t) params;
A3D_ENTRY_POINTS(A3D_DECLARE_ENTRY_POINT_TYPE)
#undef A3D_DECLARE_ENTRY_POINT_TYPE

/* The one exported function: the entry point of that name, or null. The second argument is the
   interface revision the caller was built for; this library knows revision 1 only. */
typedef void* (*A3DGetProcAddress_t)(const char* name, int32_t revision);

#ifdef __cplusplus
}
#endif

/* File name of the library beside the program. */
#define A3D_LIBRARY_FILE_NAME "libA3DLIBS.so"
