#include <dlfcn.h>

#include <gtest/gtest.h>

#include "A3D/A3DSDK.h"
#include "A3D/A3DTestKnobs.h"
#include "CadFixtures.h"

namespace {

using CadFixtures::TempFolder;

// The stand-in opened the way the converter opens it, with its entry points resolved by name.
class Toolkit {
public:
  Toolkit() {
    _library = dlopen(A3D_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!_library) throw std::runtime_error(dlerror());
    _getProc = reinterpret_cast<A3DGetProcAddress_t>(dlsym(_library, "A3DGetProcAddress"));
#define A3D_RESOLVE(name, ret, params) name = reinterpret_cast<name##_t>(_getProc(#name, 1));
    A3D_ENTRY_POINTS(A3D_RESOLVE)
#undef A3D_RESOLVE
    SetModellerType = reinterpret_cast<KorvaneA3DTest_SetModellerType_t>(dlsym(_library, "KorvaneA3DTest_SetModellerType"));
    SetProductFlags = reinterpret_cast<KorvaneA3DTest_SetProductFlags_t>(dlsym(_library, "KorvaneA3DTest_SetProductFlags"));
    LiveEntityCount = reinterpret_cast<KorvaneA3DTest_LiveEntityCount_t>(dlsym(_library, "KorvaneA3DTest_LiveEntityCount"));
  }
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

