#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "AppLogic/Foundation/EnumImageType.h"

namespace Korvane::Foundation {

// The icons that the new side menu draws differently from the classic one.
class NewMenuThemedImageMapping {
public:
  using Mapped = std::pair<std::string, Foundation::EnumImageType>;

  // The new key and type while the new side menu is on and the key has an entry; else unchanged.
  static Mapped MapImages(const std::string& imageKey, Foundation::EnumImageType imageType);

  // Asset key → new key and type.
  static const std::map<std::string, Mapped>& Mapping();
  // Whether the user's preferences switch the new side menu on (off until installed).
  static void SetIsNewSideMenuEnabled(std::function<bool()> isEnabled);
};

}  // namespace Korvane::Foundation
