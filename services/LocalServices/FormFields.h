#pragma once

#include <map>
#include <string>
#include <string_view>

namespace Korvane::LocalServices {

// The fields of an application/x-www-form-urlencoded body ("+" is a space, "%XX" a byte; a
// malformed escape stays as it is). Empty pairs are skipped; the first of repeated names counts.
std::map<std::string, std::string> ParseForm(std::string_view body);

}  // namespace Korvane::LocalServices
