#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Random tokens, digests and password hashes of the local services (OpenSSL).
namespace Korvane::LocalServices {

// base64url without padding.
std::string Base64Url(std::string_view bytes);
std::optional<std::string> Base64UrlDecode(std::string_view text);
// Lower-case hex, two digits a byte.
std::string Hex(std::string_view bytes);
// `bytes` random bytes from OpenSSL's generator as base64url. Throws when the generator fails.
std::string RandomToken(std::size_t bytes = 32);
std::string RandomHex(std::size_t bytes);

// What is stored of a token: the hex SHA-256 of its text. Tokens carry 256 random bits, so a
// fast digest is enough; only passwords need the slow hash.
std::string TokenHash(std::string_view token);

// RFC 7636 S256: base64url(SHA-256(verifier)).
std::string S256Challenge(std::string_view verifier);

// "pbkdf2-sha256$<iterations>$<salt base64url>$<hash base64url>", salted with 16 random bytes.
std::string HashPassword(std::string_view password, int iterations);
bool VerifyPassword(std::string_view password, std::string_view stored);

bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace Korvane::LocalServices
