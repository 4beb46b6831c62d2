#pragma once
// OpenCASCADE reports faults as Standard_Failure exceptions, some of them from deep inside a reader;
// a caller that answers with a status runs its work through Guarded so that none leaves it.

#include <Standard_Failure.hxx>

namespace CadReading {

// Runs `body`; any OpenCASCADE or C++ exception becomes `failure`.
template <class Result, class Body>
Result Guarded(Result failure, Body&& body) noexcept {
  try {
    return body();
  } catch (const Standard_Failure&) {
    return failure;
  } catch (...) {
    return failure;
  }
}

}  // namespace CadReading
