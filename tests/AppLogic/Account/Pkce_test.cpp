/*
 * Pins the PKCE challenge to a published example and checks the shape and freshness of generated
 * verifiers.
 */
#include <gtest/gtest.h>

#include <set>

#include "AppLogic/Account/Pkce.h"

namespace Korvane::Account {
namespace {

TEST(PkceTest, ChallengeMatchesTheRfc7636Vector) {
  EXPECT_EQ(Pkce::CreateCodeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(PkceTest, VerifiersAndChallengesAreUnpaddedBase64UrlOf43Characters) {
  std::set<std::string> verifiers;
  for (int i = 0; i < 50; ++i) {
    std::string verifier = Pkce::CreateCodeVerifier();
    std::string challenge = Pkce::CreateCodeChallenge(verifier);
    for (const std::string& text : {verifier, challenge}) {
      // Base64url carries 6 bits a character, so a 256-bit value needs 43 characters (42 full and
      // one partial) once the '=' padding is dropped.
      EXPECT_EQ(text.size(), 43u) << text;
      EXPECT_EQ(text.find_first_of("=+/"), std::string::npos) << text;
    }
    verifiers.insert(verifier);
  }
  EXPECT_EQ(verifiers.size(), 50u);  // fresh randomness each time
}

}  // namespace
}  // namespace Korvane::Account
