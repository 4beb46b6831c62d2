#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "Kernel/FileFormats/HOOPSExchangeConverter/ConversionRequest.h"
#include "Kernel/FileFormats/HOOPSExchangeConverter/KernelErrorCode.h"

namespace Korva {

// Parses the program's arguments; on the first error writes its one line to `errors` and answers nothing.
std::optional<ConversionRequest> ParseCommandLine(int argc, const char* const* argv, std::ostream& errors);

// The five usage lines written after every command-line error.
void WriteUsage(std::ostream& errors);

// A POSIX exit status keeps 8 bits: codes above 255 leave with their low byte (322 to 327 become 66 to 71),
// which stays unambiguous among the codes this program uses.
int ExitStatusFor(KernelErrorCode code);

// Deep input makes the toolkit's readers recurse once per level of nesting: the conversion runs on a
// thread with a stack this large (reserved address space; only what is used takes memory).
inline constexpr std::size_t kConversionStackBytes = std::size_t{256} << 20;

// What a conversion that runs out of stack all the same ends with, after one line on standard error.
inline constexpr KernelErrorCode kStackExhaustedCode = KernelErrorCode::UnknownProblem;

// Runs `work` on a thread with `stackBytes` of stack, waits for it and answers its result; runs it
// on the calling thread when no such thread can be made. Should the work exhaust that stack, the
// process ends with kStackExhaustedCode instead of a crash.
int RunWithStack(std::size_t stackBytes, const std::function<int()>& work);

// How far a conversion has got. A supervised conversion that crashes is reported by its phase.
enum class ConversionPhase { Starting, Reading, Preparing, Writing, Finishing };

// Marks the phase the conversion enters; nothing when it runs unsupervised.
void EnterPhase(ConversionPhase phase);

// What a conversion that ended by a signal in `phase` ends with: reading 325, writing 205, else 32.
KernelErrorCode CrashCodeFor(ConversionPhase phase);

// How long a conversion may take. Files within the input bounds convert in well under it (the
// largest measured, 20,000 instances to IGES, in about 90 s); past it the reader is stopped.
inline constexpr int kConversionTimeLimitSeconds = 600;

// What a conversion stopped at the time limit ends with, after one line on standard error: 205
// while writing, else 325.
KernelErrorCode TimeLimitCodeFor(ConversionPhase phase);

// Runs `work` in a child process and answers the child's exit status. OpenCASCADE's readers crash
// on some malformed files: a child that ends by a signal is answered, after one line on standard
// error, with the status of CrashCodeFor its phase, so the program never ends by a signal itself.
// A child still running after `timeLimitMs` is killed and answered with TimeLimitCodeFor its phase.
// The child dies with this process. Runs `work` here when no child can be made.
int RunSupervised(const std::function<int()>& work, int timeLimitMs = kConversionTimeLimitSeconds * 1000);

// Started by a program that asked to be outlived by none of its helpers (it names itself in
// KORVANE_HELPER_PARENT): this process ends with its parent. False when the parent is gone
// already, so that the run ends at once.
bool EndWithTheParent();

// The whole run: parse, start the toolkit, load, prepare names and attributes, write, free.
KernelErrorCode RunConversion(int argc, const char* const* argv);

// Whether the program was started ahead of its request: its only argument is "-standby".
bool IsStandby(int argc, const char* const* argv);

// The most a program started ahead reads as its request.
inline constexpr std::size_t kMaxRequestBytes = 64 * 1024;

// Ends the process with `status` once standard output and error are written, without the
// destructors of what the run built: the kernel frees a process far faster than the toolkit's
// teardown, and the caller waits for the exit. Sanitizer builds end normally, for their leak check.
[[noreturn]] void EndProcess(int status);

// -standby: starts the toolkit, waits for the request on standard input, then converts as a run
// started with those arguments would, supervised, the time limit counted from the request.
int RunStandby(int timeLimitMs);

}  // namespace Korva
