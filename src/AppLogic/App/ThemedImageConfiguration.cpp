/*
 * Builds the addresses of an icon's theme variants from an image key and a theming type.
 * NewMenuThemedImageMapping may substitute both before they are stored; the light and dark
 * addresses are then fixed in the object, while the plain, accent and base ones are rebuilt from
 * the key on each call. IconHelper feeds it from the model core's tinted icons, turning their
 * style into a theming type first.
 */
#include "AppLogic/App/ThemedImageConfiguration.h"

#include <functional>
#include <stdexcept>
#include <typeinfo>

#include "AppLogic/App/AssetsHelper.h"
#include "AppLogic/Overlay/NewSideMenu/NewMenuThemedImageMapping.h"

namespace Korvane::App {

using Overlay::NewSideMenu::NewMenuThemedImageMapping;

ThemedImageConfiguration::ThemedImageConfiguration(const std::string& imageKey, EnumImageType imageType) {
  auto [key, type] = NewMenuThemedImageMapping::MapImages(imageKey, imageType);
  _imageKey = key;
  _imageType = type;
  _lightUri = AssetsHelper::ToUri(key, "light");
  _darkUri = AssetsHelper::ToUri(key, "dark");
}

// Sends the source's stored key through the mapping again with the new type, so the light and dark
// addresses are recomputed instead of copied.
ThemedImageConfiguration::ThemedImageConfiguration(const ThemedImageConfiguration& imageConfiguration,
                                                   EnumImageType imageType)
    : ThemedImageConfiguration(imageConfiguration._imageKey.value_or(""), imageType) {}

ThemedImageConfiguration::ThemedImageConfiguration(std::string lightResourcePath, std::string darkResourcePath)
    : _imageType(EnumImageType::DarkLight),
      _darkUri(std::move(darkResourcePath)),
      _lightUri(std::move(lightResourcePath)) {}

std::string ThemedImageConfiguration::Uri() const { return AssetsHelper::ToUri(_imageKey.value_or("")); }
std::string ThemedImageConfiguration::AccentUri() const { return AssetsHelper::ToUri(_imageKey.value_or(""), "accent"); }
std::string ThemedImageConfiguration::BaseUri() const { return AssetsHelper::ToUri(_imageKey.value_or(""), "base"); }

bool ThemedImageConfiguration::Equals(const ThemedImageConfiguration* other) const {
  if (!other) return false;
  if (other == this) return true;
  // The exact-type check keeps a derived configuration from equalling a base one.
  if (typeid(*other) != typeid(*this)) return false;
  return _imageKey == other->_imageKey && _imageType == other->_imageType;
}

// Uses the same two fields as Equals, so equal configurations hash alike; a missing key counts as
// 0.
std::size_t ThemedImageConfiguration::GetHashCode() const {
  std::size_t keyHash = _imageKey ? std::hash<std::string>{}(*_imageKey) : 0;
  return keyHash * 31 + static_cast<std::size_t>(_imageType);
}

EnumImageType IconHelper::ToEnumImageType(std::optional<ModelCore::IconStyle> style) {
  if (!style) return EnumImageType::NoTheming;
  switch (*style) {
    case ModelCore::IconStyle::None: return EnumImageType::NoTheming;
    case ModelCore::IconStyle::BaseOnly: return EnumImageType::BaseOnly;
    case ModelCore::IconStyle::BaseAndAccent: return EnumImageType::AccentBase;
    case ModelCore::IconStyle::Custom: return EnumImageType::DarkLight;
  }
  // Reached only by a number outside the four styles, such as a cast integer.
  throw std::out_of_range("style");
}

ThemedImageConfiguration IconHelper::ToImageConfiguration(const ModelCore::MTTintedIcon& icon) {
  return ThemedImageConfiguration(icon.BaseAssetName, ToEnumImageType(icon.Style));
}

}  // namespace Korvane::App
