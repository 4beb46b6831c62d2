/*
 * Compares two texts byte by byte, ignoring case; texts of different length are never equal.
 */
#include "AppLogic/Foundation/EnumExtensions.h"

namespace Korvane::Foundation {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::tolower is undefined for negative char values, hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace Korvane::Foundation
