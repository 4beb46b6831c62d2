#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Korvane::Testing {

// The lines of a crash-report envelope, each parsed: the header, then item header and payload pairs.
inline std::vector<nlohmann::ordered_json> EnvelopeLines(const std::string& body) {
  std::vector<nlohmann::ordered_json> lines;
  std::istringstream in(body);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(nlohmann::ordered_json::parse(line));
  return lines;
}

}  // namespace Korvane::Testing
