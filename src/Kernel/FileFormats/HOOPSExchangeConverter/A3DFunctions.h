#pragma once

#include "A3D/A3DSDK.h"

namespace HOOPS::Converter {

// The toolkit's entry points, resolved once by Initialize; all null before that.
struct A3DFunctions {
#define A3D_DECLARE_MEMBER(name, ret, params) name##_t name = nullptr;
  A3D_ENTRY_POINTS(A3D_DECLARE_MEMBER)
#undef A3D_DECLARE_MEMBER
};

const A3DFunctions& A3D();
A3DFunctions& MutableA3D();

}  // namespace HOOPS::Converter
