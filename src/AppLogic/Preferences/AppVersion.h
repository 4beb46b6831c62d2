/*
 * Holds a version as four unsigned numbers, or as three where the revision must not count, with
 * ordering and hashing for both. A full version is built from the package's version, from parsed
 * text or from its numbers, and ShortVersion() drops the revision before a comparison by release.
 * The hashes cover the same fields as equality, so either type can key an unordered container.
 */
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/AppModel/Package.h"

namespace Korvane::Preferences {

struct AppShortVersion {
  // The defaulted comparison takes the fields in declaration order, so their order matters: 5.10.0
  // ranks above 5.9.9.
  std::uint32_t Major = 0;
  std::uint32_t Minor = 0;
  std::uint32_t Build = 0;

  std::string ToString() const;
  friend bool operator==(const AppShortVersion&, const AppShortVersion&) = default;
  friend auto operator<=>(const AppShortVersion&, const AppShortVersion&) = default;
};

// Four-number version, text form "{0}.{1}.{2}.{3}".
struct AppVersion {
  std::uint32_t Major = 0;
  std::uint32_t Minor = 0;
  std::uint32_t Build = 0;
  std::uint32_t Revision = 0;

  AppVersion() = default;
  AppVersion(std::uint32_t major, std::uint32_t minor, std::uint32_t build, std::uint32_t revision)
      : Major(major), Minor(minor), Build(build), Revision(revision) {}
  explicit AppVersion(const Platform::AppModel::PackageVersion& version)
      : AppVersion(version.Major, version.Minor, version.Build, version.Revision) {}

  AppShortVersion ShortVersion() const { return {Major, Minor, Build}; }
  std::string ToString() const;
  // "5.3.1.0"; none for anything but four unsigned 32-bit numbers (empty parts are skipped).
  static std::optional<AppVersion> FromString(std::string_view text);

  friend bool operator==(const AppVersion&, const AppVersion&) = default;
  friend auto operator<=>(const AppVersion&, const AppVersion&) = default;
};

}  // namespace Korvane::Preferences

template <>
struct std::hash<Korvane::Preferences::AppShortVersion> {
  std::size_t operator()(const Korvane::Preferences::AppShortVersion& v) const noexcept {
    std::size_t h = v.Major;
    // Multiplication binds tighter than ^, so each step scales the hash and then mixes in a part:
    // 0.1.2 goes 0, 1, then 1000003 ^ 2 = 1000001.
    for (std::uint32_t part : {v.Minor, v.Build}) h = h * 1000003u ^ part;
    return h;
  }
};

template <>
struct std::hash<Korvane::Preferences::AppVersion> {
  std::size_t operator()(const Korvane::Preferences::AppVersion& v) const noexcept {
    std::size_t h = std::hash<Korvane::Preferences::AppShortVersion>{}(v.ShortVersion());
    return h * 1000003u ^ v.Revision;
  }
};
