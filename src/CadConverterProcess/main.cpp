#include <exception>

#include "BaseLib/Assertions.h"
#include "CadConverterProcess/CommandLine.h"

int main(int argc, char** argv) {
  try {
    return Korva::ExitStatusFor(Korva::RunConversion(argc, argv));
  } catch (const std::exception&) {
    // Nothing below is meant to throw; report it and fail rather than end on an uncaught exception.
    KORVA_ASSERT_FAILED();
    return Korva::ExitStatusFor(Korva::KernelErrorCode::UnknownProblem);
  }
}
