#pragma once
// Test hooks of the stand-in toolkit, present in internal builds only.
//
// In-process: functions exported beside A3DGetProcAddress, found with dlsym.
// Across processes: environment variables read by the library:
//   KORVANE_A3D_HIDE_ENTRY_POINTS  comma-separated names A3DGetProcAddress answers with null
//   KORVANE_A3D_INIT_STATUS        status of A3DDllInitialize
//   KORVANE_A3D_LOAD_STATUS        status of A3DAsmModelFileLoadFromFile (nothing is read)
//   KORVANE_A3D_LOAD_DELAY_MS      milliseconds A3DAsmModelFileLoadFromFile waits before it reads
//   KORVANE_A3D_WRITE_STATUS       status of every export (nothing is written)
//   KORVANE_A3D_DELETE_STATUS      status of A3DAsmModelFileDelete (the model is still freed)
//   KORVANE_A3D_MODELLER_TYPE      modeller type of every loaded model
//   KORVANE_A3D_CHILD_FLAGS        product flags of the first root's children, comma-separated, in order

#include "A3D/A3DSDK.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef A3DStatus (*KorvaneA3DTest_SetModellerType_t)(A3DAsmModelFile* model, uint32_t modellerType);
typedef A3DStatus (*KorvaneA3DTest_SetProductFlags_t)(A3DAsmProductOccurrence* occurrence, uint32_t flags);
/* Number of live entities of all kinds; 0 once every model and attribute is deleted. */
typedef uint32_t (*KorvaneA3DTest_LiveEntityCount_t)(void);

#ifdef __cplusplus
}
#endif
