#pragma once

// The enumeration tables live in Core so that every layer can describe its enumerations;
// the application's code names them through Korvane::App as well.
#include "Core/EnumInfo.h"

namespace Korvane::App {
using Korvane::DescribedEnum;
using Korvane::EnumInfo;
using Korvane::EnumMember;
using Korvane::IsFlagsEnum;
}  // namespace Korvane::App
