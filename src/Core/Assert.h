#pragma once

#include <functional>

namespace Korvane {

// A broken invariant that the code recovers from: where it happened and what did not hold.
struct AssertionFailure {
  const char* file;  // the source path from "src/" on, or as the compiler gave it
  int line;
  const char* condition;
};

// Who hears of failed soft assertions. Until one is installed they go to standard error; the
// diagnostics code installs one at start-up that leaves a breadcrumb and a debug log. None
// restores standard error. Any thread.
void SetAssertionReporter(std::function<void(const AssertionFailure&)> reporter);
void ReportAssertionFailure(const char* file, int line, const char* condition);

}  // namespace Korvane

// Checks an invariant without ending the program: when `condition` is false it reports the file,
// line and condition, then runs `action` (return, continue, break, a fallback assignment…). It is a
// statement of its own: under an unbraced if with an else, put it in braces.
//   KORVANE_ASSERT(frame, return);
#define KORVANE_ASSERT(condition, action)                                  \
  if (static_cast<bool>(condition)) {                                      \
  } else {                                                                 \
    ::Korvane::ReportAssertionFailure(__FILE__, __LINE__, #condition);     \
    action;                                                                \
  }                                                                        \
  do {                                                                     \
  } while (false)
