/*
 * Records a failed expectation through the default logger, which the first call may create.
 */
#include "BaseLib/Assertions.h"

#include "BaseLib/Logging.h"

namespace Korva::detail {

void HandleAssertionFailure(const char* file, const char* function, int line) {
  Log::GetDefaultLogger()->critical("Assert_{}_{}_{}", file, function, line);
}

}  // namespace Korva::detail
