#pragma once
// The assembly reader's request and its prepared answer: an MTAssemblyImport as JSON text, and
// as files (CBOR, which keeps paths byte for byte).

#include <filesystem>
#include <optional>
#include <string>

#include "ModelCore/MTAssemblyImport.h"

namespace ModelCore {

class MTAssemblyRequest {
public:
  static std::string ToJson(const MTAssemblyImport& record);
  // None for text that is no such record (malformed, or a field of the wrong type).
  static std::optional<MTAssemblyImport> FromJson(const std::string& text);

  static bool WriteFile(const std::filesystem::path& file, const MTAssemblyImport& record);
  static std::optional<MTAssemblyImport> ReadFile(const std::filesystem::path& file);
};

}  // namespace ModelCore
