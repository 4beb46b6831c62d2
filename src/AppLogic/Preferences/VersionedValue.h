#pragma once

#include <cstdint>
#include <functional>

namespace Korvane::Preferences {

// A value with the version it was set at (the sync opt-in and its version).
template <typename T>
struct VersionedValue {
  T Value{};
  std::int64_t Version = 0;

  friend bool operator==(const VersionedValue& a, const VersionedValue& b) {
    return a.Value == b.Value && a.Version == b.Version;
  }
};

}  // namespace Korvane::Preferences

// Hashes the value alone, so that equal values land together whatever their versions.
template <typename T>
struct std::hash<Korvane::Preferences::VersionedValue<T>> {
  std::size_t operator()(const Korvane::Preferences::VersionedValue<T>& v) const { return std::hash<T>{}(v.Value); }
};
