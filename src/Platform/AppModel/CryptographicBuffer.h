#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Korvane::Platform::AppModel {

using Buffer = std::vector<std::uint8_t>;

enum class BinaryStringEncoding { Utf8 };

// Byte buffers: cryptographic random bytes, text conversion and Base64.
struct CryptographicBuffer {
  // `length` bytes from the operating system's cryptographic random source.
  static Buffer GenerateRandom(std::size_t length);

  static Buffer ConvertStringToBinary(std::string_view text, BinaryStringEncoding encoding);
  static std::string ConvertBinaryToString(BinaryStringEncoding encoding, const Buffer& buffer);

  // Standard Base64 with padding.
  static std::string EncodeToBase64String(const Buffer& buffer);
  // None when `text` is not standard Base64 with padding.
  static std::optional<Buffer> DecodeFromBase64String(std::string_view text);
  // The URL-safe alphabet without padding.
  static std::string EncodeToBase64UrlString(const Buffer& buffer);
};

struct HashAlgorithmProvider {
  static Buffer Sha256(const Buffer& data);
};

}  // namespace Korvane::Platform::AppModel
