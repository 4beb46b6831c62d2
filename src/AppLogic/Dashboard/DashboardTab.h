#pragma once

#include <cstdint>

namespace Korvane::Dashboard {

// The dashboard's tabs; also the navigation parameter that opens one.
enum class DashboardTab : std::int32_t {
  Recents = 0,
  Designs = 1,
  Tutorials = 2,
  Workflows = 3,
  Stories = 4,
  Manual = 5,
  Forums = 6,
  Settings = 7,
};

}  // namespace Korvane::Dashboard
