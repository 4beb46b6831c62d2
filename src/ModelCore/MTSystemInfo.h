#pragma once

#include <string>

namespace ModelCore {

// Facts about the machine for crash reports.
class MTSystemInfo {
public:
  // Maker and model from the firmware tables ("LENOVO 20XW"); "Unknown" when unreadable.
  static std::string GetDeviceModel();
  // Distribution and kernel ("Debian GNU/Linux 12 (bookworm) 6.1.0-18-amd64").
  static std::string GetSystemVersion();
};

}  // namespace ModelCore
