/*
 * Builds two readable strings about the machine from the firmware files under /sys,
 * /etc/os-release and uname. Nothing is cached, and a source that cannot be read gives a shorter
 * or fallback text, not an error.
 */
#include "ModelCore/MTSystemInfo.h"

#include <sys/utsname.h>

#include <fstream>

namespace ModelCore {

namespace {

// A missing file reads as an empty line, which callers treat as unknown.
std::string FirstLine(const char* path) {
  std::ifstream stream(path);
  std::string line;
  std::getline(stream, line);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line;
}

std::string OsReleaseName() {
  std::ifstream stream("/etc/os-release");
  std::string line;
  while (std::getline(stream, line)) {
    if (!line.starts_with("PRETTY_NAME=")) continue;
    std::string value = line.substr(12);
    // Strips the surrounding quotes, so "Debian GNU/Linux 12" loses its first and last character.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) value = value.substr(1, value.size() - 2);
    return value;
  }
  return "Linux";
}

}  // namespace

std::string MTSystemInfo::GetDeviceModel() {
  std::string vendor = FirstLine("/sys/class/dmi/id/sys_vendor");
  std::string product = FirstLine("/sys/class/dmi/id/product_name");
  if (vendor.empty() && product.empty()) return "Unknown";
  // Avoids doubling the maker: "LENOVO" with "LENOVO 20XW" gives just the product.
  if (vendor.empty() || product.starts_with(vendor)) return product;
  return product.empty() ? vendor : vendor + " " + product;
}

std::string MTSystemInfo::GetSystemVersion() {
  std::string version = OsReleaseName();
  utsname names{};
  if (uname(&names) == 0) version += std::string(" ") + names.release;
  return version;
}

}  // namespace ModelCore
