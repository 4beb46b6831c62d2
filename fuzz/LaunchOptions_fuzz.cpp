// The application's launch arguments come from whoever starts it: any text must parse.
#include <cstddef>
#include <cstdint>
#include <string>

#include "AppLogic/App/LaunchOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string arguments(reinterpret_cast<const char*>(data), size);
  for (bool internalBuild : {true, false}) Korvane::App::LaunchOptions::Parse(arguments, internalBuild);
  Korvane::App::LaunchOptions::Tokens(arguments);
  return 0;
}
