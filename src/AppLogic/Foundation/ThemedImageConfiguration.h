#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "AppLogic/Foundation/EnumImageType.h"
#include "ModelCore/MTTintedIcon.h"

namespace Korvane::Foundation {

// One icon: its asset key and how its files are composed. Immutable; shared freely.
class ThemedImageConfiguration {
public:
  ThemedImageConfiguration(const std::string& imageKey, Foundation::EnumImageType imageType);
  ThemedImageConfiguration(const ThemedImageConfiguration& imageConfiguration, Foundation::EnumImageType imageType);
  // A picture that is not a packaged icon: no key, DarkLight, the two addresses as given.
  ThemedImageConfiguration(std::string lightResourcePath, std::string darkResourcePath);
  virtual ~ThemedImageConfiguration() = default;

  Foundation::EnumImageType ImageType() const { return _imageType; }
  const std::string& DarkUri() const { return _darkUri; }
  const std::string& LightUri() const { return _lightUri; }
  const std::optional<std::string>& ImageKey() const { return _imageKey; }

  // Built from the key on every read (meaningless for configurations without a key).
  std::string Uri() const;
  std::string AccentUri() const;
  std::string BaseUri() const;

  // Same class, same key, same type; the addresses take no part.
  virtual bool Equals(const ThemedImageConfiguration* other) const;
  std::size_t GetHashCode() const;
  friend bool operator==(const ThemedImageConfiguration& a, const ThemedImageConfiguration& b) { return a.Equals(&b); }

private:
  std::optional<std::string> _imageKey;
  Foundation::EnumImageType _imageType;
  std::string _darkUri;
  std::string _lightUri;
};

// Turns the component's icon descriptions into configurations.
class IconHelper {
public:
  // Absent or None → NoTheming, BaseOnly → BaseOnly, BaseAndAccent → AccentBase, Custom → DarkLight;
  // other values throw std::out_of_range.
  static Foundation::EnumImageType ToEnumImageType(std::optional<ModelCore::IconStyle> style);
  static ThemedImageConfiguration ToImageConfiguration(const ModelCore::MTTintedIcon& icon);
};

}  // namespace Korvane::Foundation

template <>
struct std::hash<Korvane::Foundation::ThemedImageConfiguration> {
  std::size_t operator()(const Korvane::Foundation::ThemedImageConfiguration& c) const { return c.GetHashCode(); }
};
