#pragma once
// A helper program started ahead of its work (the converter, the design reader) waits with
// "-standby" and then takes its arguments from a pipe: each ends with a NUL byte, the list ends
// with the input. Header-only: the converter program does not link OpenCASCADE's readers.

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace CadReading {

// The arguments read from `fd` until it ends; none when nothing came, past `maxBytes`, or when the
// input stops in the middle of an argument.
inline std::optional<std::vector<std::string>> ReadStandbyRequest(int fd, std::size_t maxBytes) {
  std::string bytes;
  char buffer[4096];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > maxBytes) return std::nullopt;
  }
  if (bytes.empty() || bytes.back() != '\0') return std::nullopt;
  std::vector<std::string> arguments;
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find('\0', start);
    arguments.emplace_back(bytes, start, end - start);
    start = end + 1;
  }
  return arguments;
}

}  // namespace CadReading
