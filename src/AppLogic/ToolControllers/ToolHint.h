#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace Korvane::ToolControllers {

// A tool's instruction hint: its title and instruction lines, localized when built. Keys are
// localization keys; a null instruction key is dropped, so later indices count one fewer.
// Controllers keep theirs in tables built on first use.
class ToolHint {
public:
  ToolHint(const char* title, std::initializer_list<const char*> instructions);

  // Empty for a null key.
  const std::string& Title() const { return _title; }
  const std::vector<std::string>& Instructions() const { return _instructions; }

  friend bool operator==(const ToolHint&, const ToolHint&) = default;

private:
  std::string _title;
  std::vector<std::string> _instructions;
};

}  // namespace Korvane::ToolControllers
