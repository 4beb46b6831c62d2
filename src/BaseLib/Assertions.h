#pragma once

namespace Korva::detail {

// Logs "Assert_<file>_<function>_<line>" at level critical on the "default" logger and returns.
void HandleAssertionFailure(const char* file, const char* function, int line);

}  // namespace Korva::detail

// Reports a broken expectation; the program always goes on.
#define KORVA_ASSERT_FAILED() ::Korva::detail::HandleAssertionFailure(__FILE__, __PRETTY_FUNCTION__, __LINE__)
