#pragma once

#include <string>
#include <string_view>

namespace Korvane::Account::Pkce {

// A fresh code verifier: 32 random bytes as base64url without padding (43 characters).
std::string CreateCodeVerifier();

// The S256 challenge of `codeVerifier`: base64url without padding of SHA-256 over its UTF-8 bytes.
std::string CreateCodeChallenge(std::string_view codeVerifier);

}  // namespace Korvane::Account::Pkce
