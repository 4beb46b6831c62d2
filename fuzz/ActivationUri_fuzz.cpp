// Addresses and launch arguments that reach the application from outside: the bytes are tried as
// one address of the "korvane" scheme (with and without the scheme prefix), and split at zero
// bytes into the arguments of a later launch.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/App/ActivationUri.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const std::string& uri : {bytes, "korvane://" + bytes, "korvane://auth/app/" + bytes}) {
    std::int64_t userId = 0;
    std::optional<std::string> code, challenge;
    Korvane::Account::AuthSource source{};
    if (Korvane::App::TryParseActivationUri(uri, userId, code, challenge, source)) {
      // A valid address always carries both values.
      if (!code || code->empty() || !challenge || challenge->empty()) __builtin_trap();
    }
    std::string user;
    Korvane::App::TryParseProgressiveProfilingSurveyCompletedUri(uri, user);
    Korvane::App::IsDesignFileName(uri);
  }
  std::vector<std::string> arguments;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= bytes.size(); ++i) {
    if (i == bytes.size() || bytes[i] == '\0') {
      arguments.push_back(bytes.substr(start, i - start));
      start = i + 1;
    }
  }
  auto classified = Korvane::App::ClassifyActivationArguments(arguments);
  if (classified.files.size() + (classified.uri ? 1 : 0) > arguments.size()) __builtin_trap();
  return 0;
}
