/*
 * Checks the functions that turn activation input into typed data: a sign-in address, a
 * survey-completed address, a design file name and a mixed list of arguments. The sign-in rows
 * share one parameterized test body, and a separate test covers how its outputs are reset. The
 * address parsers return a bool and write through reference arguments, so the tests fill those
 * outputs with stale values first, to tell a written result from an untouched one.
 */
#include <gtest/gtest.h>

#include "AppLogic/App/ActivationUri.h"

namespace Korvane::App {
namespace {

using Account::AuthSource;

// The defaults let a rejected row give just its address and false. An accepted row that leaves out
// source asserts Login, which is how a missing or unrecognised source parameter is expected to
// come out.
struct SignInCase {
  const char* uri;
  bool valid;
  std::int64_t userId = 0;
  const char* code = nullptr;
  const char* challenge = nullptr;
  AuthSource source = AuthSource::Login;
};

class SignInUriTest : public ::testing::TestWithParam<SignInCase> {};

TEST_P(SignInUriTest, ParsesAsDesigned) {
  const auto& c = GetParam();
  // No row expects -1 or "stale", and starting from SignUp makes the Login rows prove that source
  // is really written.
  std::int64_t userId = -1;
  std::optional<std::string> code = "stale", challenge = "stale";
  AuthSource source = AuthSource::SignUp;
  EXPECT_EQ(TryParseActivationUri(c.uri, userId, code, challenge, source), c.valid) << c.uri;
  // Outputs after a rejection are not compared here, so a row that has a code but no challenge
  // says nothing about what was left in them.
  if (!c.valid) return;
  EXPECT_EQ(userId, c.userId);
  // An optional string is compared with a plain C string, so a valid row must supply both code and
  // challenge; a null pointer must not reach the string comparison.
  EXPECT_EQ(code, c.code);
  EXPECT_EQ(challenge, c.challenge);
  EXPECT_EQ(source, c.source);
}

// In the row with code=a%2Bb%252F, %2B becomes + and %25 becomes %, which leaves a+b%2F; a second
// decoding pass would give a+b/ and fail the row. Parameter names are decoded too, so %63ode reads
// as code, but the id is not: 4%32 is refused although it would decode to 42. The id limit is
// tried from both sides: 9223372036854775807 passes as INT64_MAX, and one more overflows and is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Table, SignInUriTest,
    ::testing::Values(
        SignInCase{"korvane://auth/app/42?code=a&code_challenge=b", true, 42, "a", "b"},
        SignInCase{"korvane://auth/app/42?code=a&code_challenge=b&source=SIGNUP", true, 42, "a", "b", AuthSource::SignUp},
        SignInCase{"korvane://auth/app/42?code=a&code_challenge=b&source=signUp", true, 42, "a", "b", AuthSource::SignUp},
        SignInCase{"korvane://auth/app/42?code=a&code_challenge=b&source=other", true, 42, "a", "b"},
        SignInCase{"korvane://auth/app/42?code=a&code_challenge=b&source=1", true, 42, "a", "b"},  // names only
        SignInCase{"korvane://auth/app/42?code=a&code=c&code_challenge=b", true, 42, "c", "b"},   // last one wins
        SignInCase{"korvane://auth/app/42?code=a=b&code_challenge=b", false},                     // three parts: ignored
        SignInCase{"korvane://auth/app/42?code=a=b&code=x&code_challenge=b", true, 42, "x", "b"},
        SignInCase{"korvane://auth/app/42?x=1&code=a&&code_challenge=b&y", true, 42, "a", "b"},
        SignInCase{"korvane://AUTH/app/9223372036854775807?code=a&code_challenge=b", true, INT64_MAX, "a", "b"},
        SignInCase{"korvane://auth/app/0?code=a&code_challenge=b#frag", true, 0, "a", "b"},
        // percent-encoded values are decoded once
        SignInCase{"korvane://auth/app/7?code=a%2Bb%252F&code_challenge=E9Mel-cM%3D", true, 7, "a+b%2F", "E9Mel-cM="},
        SignInCase{"korvane://auth/app/7?code=100%&code_challenge=%zz", true, 7, "100%", "%zz"},
        SignInCase{"korvane://auth/app/7?%63ode=a&code_challenge=b", true, 7, "a", "b"},
        SignInCase{"korvane://auth/app/7?code=a%26code_challenge%3Db", false},  // an encoded "&" does not split
        // rejected
        SignInCase{"korvane://auth/app/abc?code=a&code_challenge=b", false},
        SignInCase{"korvane://auth/app/42?code=&code_challenge=b", false},
        SignInCase{"korvane://auth/app/42?code=a&code_challenge=", false},
        SignInCase{"korvane://auth/app/42?code=a", false},
        SignInCase{"korvane://auth/other/42?code=a&code_challenge=b", false},
        SignInCase{"korvane://auth/app/42/?code=a&code_challenge=b", false},
        SignInCase{"korvane://auth/app/42/7?code=a&code_challenge=b", false},
        SignInCase{"korvane://auth/app/?code=a&code_challenge=b", false},
        SignInCase{"korvane://auth/app/+42?code=a&code_challenge=b", false},
        SignInCase{"korvane://auth/app/9223372036854775808?code=a&code_challenge=b", false},
        SignInCase{"korvane://auth/app/4%32?code=a&code_challenge=b", false},
        SignInCase{"korvane://authx/app/42?code=a&code_challenge=b", false},
        SignInCase{"korvane://user@auth/app/42?code=a&code_challenge=b", false},
        SignInCase{"korvane:auth/app/42?code=a&code_challenge=b", false},
        SignInCase{"", false}, SignInCase{"korvane://", false}, SignInCase{"://auth/app/1", false}));

// A caller may reuse variables from an earlier sign-in, so even a refused address must leave 0, no
// code, no challenge and Login behind.
TEST(SignInUriTest, OutputsAreResetBeforeParsing) {
  std::int64_t userId = 5;
  std::optional<std::string> code = "x", challenge = "y";
  AuthSource source = AuthSource::SignUp;
  EXPECT_FALSE(TryParseActivationUri("korvane://elsewhere", userId, code, challenge, source));
  EXPECT_EQ(userId, 0);
  EXPECT_EQ(code, std::nullopt);
  EXPECT_EQ(challenge, std::nullopt);
  EXPECT_EQ(source, AuthSource::Login);
}

// A second piece or a second equals sign makes the address fail, while an empty value is accepted.
// One slash after the host is allowed, a longer path is not.
TEST(SurveyUriTest, AcceptsExactlyOneUserPiece) {
  struct Case {
    const char* uri;
    bool valid;
    const char* user;
  };
  for (const auto& c : {Case{"korvane://progressiveprofilingsurveycompleted?user=7", true, "7"},
                        Case{"korvane://progressiveprofilingsurveycompleted/?user=7", true, "7"},
                        Case{"korvane://progressiveprofilingsurveycompleted?user=", true, ""},
                        Case{"korvane://progressiveprofilingsurveycompleted?user=a%20b", true, "a b"},
                        Case{"korvane://progressiveprofilingsurveycompleted?user=7&x=1", false, ""},
                        Case{"korvane://progressiveprofilingsurveycompleted?id=7", false, ""},
                        Case{"korvane://progressiveprofilingsurveycompleted?user=7=8", false, ""},
                        Case{"korvane://progressiveprofilingsurveycompleted", false, ""},
                        Case{"korvane://progressiveprofilingsurveycompleted/x?user=7", false, ""},
                        Case{"korvane://auth/app/42?user=7", false, ""}}) {
    std::string user = "stale";
    EXPECT_EQ(TryParseProgressiveProfilingSurveyCompletedUri(c.uri, user), c.valid) << c.uri;
    // Unlike the sign-in table, this also compares the output of rejected rows: "stale" must have
    // been cleared to an empty string.
    EXPECT_EQ(user, c.user) << c.uri;
  }
}

// Case matters and the extension must come last, with a name in front of it, so a bare .korva is
// refused.
TEST(DesignFileTest, OnlyTheExactExtensionCounts) {
  EXPECT_TRUE(IsDesignFileName("Bracket.korva"));
  EXPECT_TRUE(IsDesignFileName("a.b.korva"));
  EXPECT_FALSE(IsDesignFileName("Bracket.KORVA"));
  EXPECT_FALSE(IsDesignFileName("Bracket.Korva"));
  EXPECT_FALSE(IsDesignFileName("Bracket.korva.bak"));
  EXPECT_FALSE(IsDesignFileName(".korva"));
  EXPECT_FALSE(IsDesignFileName("Bracket.step"));
}

TEST(ActivationArgumentsTest, SeparatesTheAddressFromFiles) {
  auto args = ClassifyActivationArguments({"-isUITesting", "KORVANE://auth/app/1?code=a&code_challenge=b",
                                           "korvane://second", "/home/u/Part.korva", "file:///home/u/My%20Part.korva",
                                           "file://localhost/tmp/a.korva", "file://server/share/b.korva",
                                           "file:///x%00y.korva", ""});
  EXPECT_EQ(args.uri, "KORVANE://auth/app/1?code=a&code_challenge=b");
  EXPECT_EQ(args.files, (std::vector<std::string>{"/home/u/Part.korva", "/home/u/My Part.korva", "/tmp/a.korva"}));
  EXPECT_FALSE(ClassifyActivationArguments({}).uri);
}

}  // namespace
}  // namespace Korvane::App
