#pragma once

#include <cstdint>

namespace Korvane::Platform::AppModel {

// Virtual key codes as the application reads them; the numbers are the platform's key codes.
enum class VirtualKey : std::int32_t {
  None = 0,
  Back = 8,
  Tab = 9,
  Enter = 13,
  Shift = 16,
  Control = 17,
  Menu = 18,  // Alt
  Escape = 27,
  Space = 32,
  Delete = 46,
  A = 65,
};

}  // namespace Korvane::Platform::AppModel
