#pragma once

#include <string>
#include <string_view>

namespace Korvane::App {

class AppHelper {
public:
  // The native component's build commit, shortened to 8 characters.
  static std::string GetAppCommitHash();
  static std::string ShortCommitHash(std::string_view hash) { return std::string(hash.substr(0, 8)); }
};

}  // namespace Korvane::App
