/*
 * Makes the PKCE verifier and its challenge from the platform's random, hash and base64url
 * functions.
 */
#include "AppLogic/Account/Pkce.h"

#include "Platform/AppModel/CryptographicBuffer.h"

namespace Korvane::Account::Pkce {

using Platform::AppModel::BinaryStringEncoding;
using Platform::AppModel::CryptographicBuffer;
using Platform::AppModel::HashAlgorithmProvider;

std::string CreateCodeVerifier() {
  // 32 bytes are 256 bits, which at 6 bits a character take 43 characters, the shortest verifier
  // PKCE allows.
  return CryptographicBuffer::EncodeToBase64UrlString(CryptographicBuffer::GenerateRandom(32));
}

std::string CreateCodeChallenge(std::string_view codeVerifier) {
  // The hash covers the verifier's text, not the random bytes it encodes.
  auto bytes = CryptographicBuffer::ConvertStringToBinary(codeVerifier, BinaryStringEncoding::Utf8);
  return CryptographicBuffer::EncodeToBase64UrlString(HashAlgorithmProvider::Sha256(bytes));
}

}  // namespace Korvane::Account::Pkce
