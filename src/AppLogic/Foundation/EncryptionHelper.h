#pragma once

#include <optional>
#include <string>

#include "Core/Task.h"
#include "Platform/AppModel/CryptographicBuffer.h"

namespace Korvane::Foundation {

// Keeps a text so that only the current user on this machine can read it back (the stored
// refresh token).
class EncryptionHelper {
public:
  static constexpr const char* kProtectionProviderDescriptor = "LOCAL=user";
  static constexpr Platform::AppModel::BinaryStringEncoding kEncoding = Platform::AppModel::BinaryStringEncoding::Utf8;

  // None for none; otherwise the protected text as Base64. A failure of the protection fails the task.
  static Task<std::optional<std::string>> EncryptAsync(std::optional<std::string> stringToEncrypt);
  // None for none and for any text that cannot be turned back; never fails.
  static Task<std::optional<std::string>> DecryptAsync(std::optional<std::string> stringToDecrypt);
};

}  // namespace Korvane::Foundation
