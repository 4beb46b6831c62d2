#include <malloc.h>

#include <csignal>
#include <cstdlib>
#include <exception>

#include "BaseLib/Assertions.h"
#include "CadConverterProcess/CommandLine.h"

int main(int argc, char** argv) {
  if (!Korva::EndWithTheParent()) return Korva::ExitStatusFor(Korva::KernelErrorCode::UnknownProblem);
  // A file-size limit makes the write fail (205) instead of ending the program with a signal.
  std::signal(SIGXFSZ, SIG_IGN);
  // The conversion thread allocates from the main heap, as a conversion on the main thread would: in
  // a thread arena of 64 MB heaps OpenCASCADE's STEP transfer runs about half again as long.
  mallopt(M_ARENA_MAX, 1);
  int timeLimitMs = Korva::kConversionTimeLimitSeconds * 1000;
#if KORVANE_INTERNAL_BUILD
  if (const char* limit = std::getenv("KORVANE_CONVERTER_TIME_LIMIT_MS")) timeLimitMs = std::atoi(limit);
#endif
  if (Korva::IsStandby(argc, argv)) Korva::EndProcess(Korva::RunStandby(timeLimitMs));
  // The conversion runs in a child: a crash inside the toolkit becomes a failure status.
  Korva::EndProcess(Korva::RunSupervised([&] {
    return Korva::RunWithStack(Korva::kConversionStackBytes, [&] {
      try {
        return Korva::ExitStatusFor(Korva::RunConversion(argc, argv));
      } catch (const std::exception&) {
        // Nothing below is meant to throw; report it and fail rather than end on an uncaught exception.
        KORVA_ASSERT_FAILED();
        return Korva::ExitStatusFor(Korva::KernelErrorCode::UnknownProblem);
      }
    });
  }, timeLimitMs));
}
