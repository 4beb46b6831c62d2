#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace ModelCore {

// How well the file linked to an assembly's external reference stands for it: no file, a file
// whose product the reference does not name, the named product, or another product.
enum class XRefLinkQuality : std::int32_t {
  Missing = 0,
  Unreliable = 1,
  Verified = 2,
  Mismatched = 3,
};

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::XRefLinkQuality> {
  static constexpr std::string_view TypeName = "ModelCore.XRefLinkQuality";
  static constexpr std::array<EnumMember<ModelCore::XRefLinkQuality>, 4> Members{{
      {ModelCore::XRefLinkQuality::Missing, "Missing"},
      {ModelCore::XRefLinkQuality::Unreliable, "Unreliable"},
      {ModelCore::XRefLinkQuality::Verified, "Verified"},
      {ModelCore::XRefLinkQuality::Mismatched, "Mismatched"},
  }};
  static constexpr ModelCore::XRefLinkQuality Last = ModelCore::XRefLinkQuality::Mismatched;
};
