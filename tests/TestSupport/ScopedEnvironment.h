/*
 * Overrides environment variables for as long as one object lives, keeping what each name held
 * before its first change.
 */
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace Korvane::Testing {

// Sets environment variables for one test and restores them afterwards.
class ScopedEnvironment {
public:
  void Set(const char* name, const char* value) {
    // Only the first Set of a name records it, so a second Set still restores the value from
    // before; nullopt means it was unset.
    if (!_saved.count(name)) {
      const char* old = std::getenv(name);
      _saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : _saved) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

private:
  std::map<std::string, std::optional<std::string>> _saved;
};

}  // namespace Korvane::Testing
