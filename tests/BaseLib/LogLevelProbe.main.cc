// Prints the levels the two loggers get from the level files beside this program.
#include <cstdio>

#include "BaseLib/Logging.h"

int main() {
  const auto defaultLogger = Korva::Log::GetDefaultLogger();
  const auto baseLibLogger = Korva::Log::GetBaseLibLogger();
  std::printf("default=%d BaseLib=%d\n", static_cast<int>(defaultLogger->level()), static_cast<int>(baseLibLogger->level()));
  return 0;
}
