/*
 * Encrypting goes from text to bytes to protected bytes to Base64, and decrypting takes the same
 * steps backwards. Both directions share kEncoding, so changing it would make texts that are
 * already stored read back wrongly.
 */
#include "AppLogic/Foundation/EncryptionHelper.h"

#include "Platform/AppModel/DataProtectionProvider.h"

namespace Korvane::Foundation {

using Platform::AppModel::Buffer;
using Platform::AppModel::CryptographicBuffer;
using Platform::AppModel::DataProtectionProvider;

Task<std::optional<std::string>> EncryptionHelper::EncryptAsync(std::optional<std::string> stringToEncrypt) {
  // Only none is passed through; an empty string still goes on to be protected.
  if (!stringToEncrypt) co_return std::nullopt;
  Buffer bytes = CryptographicBuffer::ConvertStringToBinary(*stringToEncrypt, kEncoding);
  DataProtectionProvider provider(kProtectionProviderDescriptor);
  Buffer protectedBytes = co_await provider.ProtectAsync(bytes);
  co_return CryptographicBuffer::EncodeToBase64String(protectedBytes);
}

Task<std::optional<std::string>> EncryptionHelper::DecryptAsync(std::optional<std::string> stringToDecrypt) {
  if (!stringToDecrypt) co_return std::nullopt;
  auto bytes = CryptographicBuffer::DecodeFromBase64String(*stringToDecrypt);
  // Text that is not valid Base64 ends here, before any unprotecting.
  if (!bytes) co_return std::nullopt;
  // Unprotecting needs no descriptor: it travels inside the protected bytes.
  DataProtectionProvider provider;
  // Declared outside the try block because it is read after it.
  std::optional<Buffer> plain;
  try {
    plain = co_await provider.UnprotectAsync(*bytes);
  } catch (const std::exception&) {
    co_return std::nullopt;
  }
  co_return CryptographicBuffer::ConvertBinaryToString(kEncoding, *plain);
}

}  // namespace Korvane::Foundation
