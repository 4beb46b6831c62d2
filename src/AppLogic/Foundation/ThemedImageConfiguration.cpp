/*
 * Builds the addresses of an icon's image files from its asset key, and maps the component's icon
 * styles to image types. IconHelper feeds a tinted icon's asset name and style into the keyed
 * constructor, which fixes the light and dark addresses once, while the plain, accent and base
 * addresses are rebuilt from the stored key on each call. Equality and hashing rest on that key
 * and the image type.
 */
#include "AppLogic/Foundation/ThemedImageConfiguration.h"

#include <functional>
#include <stdexcept>
#include <typeinfo>

#include "AppLogic/Foundation/AssetsHelper.h"
#include "AppLogic/Foundation/NewMenuThemedImageMapping.h"

namespace Korvane::Foundation {

ThemedImageConfiguration::ThemedImageConfiguration(const std::string& imageKey, Foundation::EnumImageType imageType) {
  // The mapping may replace both key and type, so the members and addresses below must use its
  // results, not the arguments.
  auto [key, type] = NewMenuThemedImageMapping::MapImages(imageKey, imageType);
  _imageKey = key;
  _imageType = type;
  _lightUri = Foundation::AssetsHelper::ToUri(key, "light");
  _darkUri = Foundation::AssetsHelper::ToUri(key, "dark");
}

// Reuses the source's stored key, which goes through the mapping again with the new type; the
// source's own addresses are not copied.
ThemedImageConfiguration::ThemedImageConfiguration(const ThemedImageConfiguration& imageConfiguration,
                                                   Foundation::EnumImageType imageType)
    : ThemedImageConfiguration(imageConfiguration._imageKey.value_or(""), imageType) {}

ThemedImageConfiguration::ThemedImageConfiguration(std::string lightResourcePath, std::string darkResourcePath)
    : _imageType(Foundation::EnumImageType::DarkLight),
      _darkUri(std::move(darkResourcePath)),
      _lightUri(std::move(lightResourcePath)) {}

std::string ThemedImageConfiguration::Uri() const { return Foundation::AssetsHelper::ToUri(_imageKey.value_or("")); }
std::string ThemedImageConfiguration::AccentUri() const { return Foundation::AssetsHelper::ToUri(_imageKey.value_or(""), "accent"); }
std::string ThemedImageConfiguration::BaseUri() const { return Foundation::AssetsHelper::ToUri(_imageKey.value_or(""), "base"); }

bool ThemedImageConfiguration::Equals(const ThemedImageConfiguration* other) const {
  if (!other) return false;
  if (other == this) return true;
  // Comparing the dynamic classes keeps equality symmetric between this class and a derived one.
  if (typeid(*other) != typeid(*this)) return false;
  return _imageKey == other->_imageKey && _imageType == other->_imageType;
}

// Uses only fields that Equals compares, so equal objects hash alike. Without a key the hash is
// just the number of the image type (0 * 31 + type).
std::size_t ThemedImageConfiguration::GetHashCode() const {
  std::size_t keyHash = _imageKey ? std::hash<std::string>{}(*_imageKey) : 0;
  return keyHash * 31 + static_cast<std::size_t>(_imageType);
}

Foundation::EnumImageType IconHelper::ToEnumImageType(std::optional<ModelCore::IconStyle> style) {
  if (!style) return Foundation::EnumImageType::NoTheming;
  switch (*style) {
    case ModelCore::IconStyle::None: return Foundation::EnumImageType::NoTheming;
    case ModelCore::IconStyle::BaseOnly: return Foundation::EnumImageType::BaseOnly;
    case ModelCore::IconStyle::BaseAndAccent: return Foundation::EnumImageType::AccentBase;
    case ModelCore::IconStyle::Custom: return Foundation::EnumImageType::DarkLight;
  }
  // Reached only by a number cast to IconStyle that matches none of the cases above.
  throw std::out_of_range("style");
}

ThemedImageConfiguration IconHelper::ToImageConfiguration(const ModelCore::MTTintedIcon& icon) {
  return ThemedImageConfiguration(icon.BaseAssetName, ToEnumImageType(icon.Style));
}

}  // namespace Korvane::Foundation
