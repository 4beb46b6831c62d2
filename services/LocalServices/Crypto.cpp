/*
 * Wraps OpenSSL's digest, random generator and PBKDF2, and turns their raw bytes into text. The
 * helpers in the unnamed namespace return binary strings, and the public functions encode these as
 * base64url or hex. Password hashes carry their own settings, so VerifyPassword can repeat what
 * HashPassword did from the stored text alone.
 */
#include "Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <charconv>
#include <stdexcept>
#include <vector>

namespace Korvane::LocalServices {

namespace {

constexpr std::size_t kSaltBytes = 16;
// VerifyPassword derives this many bytes and compares the encoded text, so after a change hashes
// stored earlier would no longer match.
constexpr std::size_t kHashBytes = 32;

std::string Sha256(std::string_view data) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

std::string RandomBytes(std::size_t count) {
  std::string bytes(count, '\0');
  // Anything but 1 is a failure. Throwing keeps the zero-filled buffer from being used as a token
  // or salt.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
    throw std::runtime_error("The random generator failed");
  return bytes;
}

std::string Pbkdf2(std::string_view password, std::string_view salt, int iterations) {
  std::string hash(kHashBytes, '\0');
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), iterations,
                        EVP_sha256(), static_cast<int>(hash.size()), reinterpret_cast<unsigned char*>(hash.data())) != 1)
    throw std::runtime_error("PBKDF2 failed");
  return hash;
}

// Empty parts are kept, so n separators give n + 1 parts. The parts are views and live no longer
// than the text.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    auto at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

}  // namespace

std::string Base64Url(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  out.reserve((bytes.size() * 4 + 2) / 3);
  std::size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap round for inputs shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One left byte gives two characters and two give three: the byte 0xFF becomes 63 and 48, "_w".
  if (std::size_t rest = bytes.size() - i; rest > 0) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    if (rest == 2) out += kAlphabet[(v >> 6) & 63];
  }
  return out;
}

std::optional<std::string> Base64UrlDecode(std::string_view text) {
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    int v = c >= 'A' && c <= 'Z'   ? c - 'A'
            : c >= 'a' && c <= 'z' ? c - 'a' + 26
            : c >= '0' && c <= '9' ? c - '0' + 52
            : c == '-'             ? 62
            : c == '_'             ? 63
                                   : -1;
    // Padding with '=' is refused too, as are '+' and '/' of plain base64.
    if (v < 0) return std::nullopt;
    buffer = ((buffer << 6) | static_cast<unsigned>(v)) & 0xffffff;
    bits += 6;
    // "_w" collects 12 bits: the upper 8 give back 0xFF and the other 4 are dropped unchecked at
    // the end. Empty text decodes to an empty string, not to none.
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xff);
    }
  }
  return out;
}

std::string RandomToken(std::size_t bytes) { return Base64Url(RandomBytes(bytes)); }

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // The unsigned type matters: a negative char would index outside the digits.
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::string RandomHex(std::size_t bytes) { return Hex(RandomBytes(bytes)); }

std::string TokenHash(std::string_view token) { return Hex(Sha256(token)); }

std::string S256Challenge(std::string_view verifier) { return Base64Url(Sha256(verifier)); }

std::string HashPassword(std::string_view password, int iterations) {
  std::string salt = RandomBytes(kSaltBytes);
  // The count is stored with the hash, so it can be changed later while older hashes still verify.
  // Base64url has no '$', so the parts split cleanly. A count above 10,000,000 would be refused by
  // VerifyPassword.
  return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + Base64Url(salt) + "$" +
         Base64Url(Pbkdf2(password, salt, iterations));
}

bool VerifyPassword(std::string_view password, std::string_view stored) {
  auto parts = Split(stored, '$');
  if (parts.size() != 4 || parts[0] != "pbkdf2-sha256") return false;
  int iterations = 0;
  auto [end, ec] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), iterations);
  // A damaged record gives false instead of an error, and the upper bound keeps a wrong count from
  // tying up the caller.
  if (ec != std::errc() || end != parts[1].data() + parts[1].size() || iterations < 1 || iterations > 10'000'000)
    return false;
  auto salt = Base64UrlDecode(parts[2]);
  if (!salt) return false;
  return ConstantTimeEquals(Base64Url(Pbkdf2(password, *salt, iterations)), parts[3]);
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  // Different lengths return at once; for equal ones the time does not depend on where the bytes
  // differ.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace Korvane::LocalServices
