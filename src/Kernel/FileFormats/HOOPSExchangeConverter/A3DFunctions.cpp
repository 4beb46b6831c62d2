/*
 * Holds the single process-wide table of entry points, built on first use.
 */
#include "Kernel/FileFormats/HOOPSExchangeConverter/A3DFunctions.h"

namespace HOOPS::Converter {

A3DFunctions& MutableA3D() {
  static A3DFunctions functions;
  return functions;
}

const A3DFunctions& A3D() { return MutableA3D(); }

}  // namespace HOOPS::Converter
