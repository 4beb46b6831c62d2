/*
 * Wraps OpenSSL's random source, Base64 and SHA-256 for byte buffers, and converts between text
 * and bytes by plain copying. The functions share no state; the URL-safe form is derived from the
 * standard encoding.
 */
#include "Platform/AppModel/CryptographicBuffer.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace Korvane::Platform::AppModel {

Buffer CryptographicBuffer::GenerateRandom(std::size_t length) {
  Buffer bytes(length);
  // Failure throws, so a caller never takes the zero-filled buffer for random bytes.
  if (length > 0 && RAND_bytes(bytes.data(), static_cast<int>(length)) != 1)
    throw std::runtime_error("No cryptographic random bytes available");
  return bytes;
}

// The bytes are copied as they are; nothing checks that they are valid UTF-8.
Buffer CryptographicBuffer::ConvertStringToBinary(std::string_view text, BinaryStringEncoding) {
  return Buffer(text.begin(), text.end());
}

std::string CryptographicBuffer::ConvertBinaryToString(BinaryStringEncoding, const Buffer& buffer) {
  return std::string(buffer.begin(), buffer.end());
}

std::string CryptographicBuffer::EncodeToBase64String(const Buffer& buffer) {
  // Each started group of 3 bytes gives 4 characters: 4 bytes give 4 * (6 / 3) = 8. The
  // terminating zero that EVP_EncodeBlock adds falls on the string's own.
  std::string text(4 * ((buffer.size() + 2) / 3), '\0');
  int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), buffer.data(), static_cast<int>(buffer.size()));
  text.resize(static_cast<std::size_t>(written));
  return text;
}

std::optional<Buffer> CryptographicBuffer::DecodeFromBase64String(std::string_view text) {
  // EVP_DecodeBlock accepts blanks and miscounts padding; check the form here.
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  // At most two '=' were counted as padding, so one further forward fails here: "====" is refused.
  for (std::size_t i = 0; i < text.size() - padding; ++i) {
    char c = text[i];
    bool valid = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    if (!valid) return std::nullopt;
  }
  Buffer bytes(3 * (text.size() / 4));
  int decoded = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (decoded < 0) return std::nullopt;
  // EVP_DecodeBlock counts padding as data: "TQ==" decodes to 3 bytes, less 2 leaves 1. Empty text
  // gives an empty buffer.
  bytes.resize(static_cast<std::size_t>(decoded) - padding);
  return bytes;
}

std::string CryptographicBuffer::EncodeToBase64UrlString(const Buffer& buffer) {
  std::string text = EncodeToBase64String(buffer);
  while (!text.empty() && text.back() == '=') text.pop_back();
  for (char& c : text) {
    if (c == '+') c = '-';
    else if (c == '/') c = '_';
  }
  return text;
}

Buffer HashAlgorithmProvider::Sha256(const Buffer& data) {
  Buffer digest(SHA256_DIGEST_LENGTH);
  SHA256(data.data(), data.size(), digest.data());
  return digest;
}

}  // namespace Korvane::Platform::AppModel
