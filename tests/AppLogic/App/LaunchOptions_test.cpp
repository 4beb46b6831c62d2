/*
 * Runs a table of command lines through LaunchOptions::Parse and compares the outcome with the
 * expected options, then tests the splitting into tokens on its own. Each row also says whether
 * the build is internal, which decides if the test flags count.
 */
#include <gtest/gtest.h>

#include "AppLogic/App/LaunchOptions.h"

namespace Korvane::App {
namespace {

TEST(LaunchOptionsTest, ArgumentTable) {
  struct Case {
    const char* name;
    const char* arguments;
    bool internalBuild;
    LaunchOptions expected;
  };
  // Starts from default options, so a row names only what differs and all other fields are checked
  // against their defaults.
  auto with = [](auto change) {
    LaunchOptions options;
    change(options);
    return options;
  };
  // A value flag takes the next token whatever it looks like, so -isUITesting can become the URL,
  // and the flag itself is then not set. An index must be numeric as a whole: 3x gives no index
  // rather than 3, while -1 is accepted. A bad index does not stop the parsing, so a -skipSurvey
  // after it still counts.
  const Case cases[] = {
      {"empty", "", true, {}},
      {"every flag", "-isUITesting -telemetry-loggerAPIBaseURL http://127.0.0.1:9/ -hasSeen3MFDialog -onboardingStepIndex 3 -autoLogin -waitForDebugger -startInAppTests -skipSurvey",
       true, with([](LaunchOptions& o) {
         o.IsUITesting = o.HasSeen3MFDialog = o.AutoLogin = o.WaitForDebugger = o.StartInAppTests = o.SkipSurvey = true;
         o.LoggerAPIBaseURLValue = "http://127.0.0.1:9/";
         o.OnboardingStepIndex = 3;
       })},
      {"order does not matter", "-skipSurvey  -onboardingStepIndex 2  -hasSeen3MFDialog", true,
       with([](LaunchOptions& o) { o.SkipSurvey = o.HasSeen3MFDialog = true, o.OnboardingStepIndex = 2; })},
      {"names are case-sensitive", "-ISUITESTING -SkipSurvey", true, {}},
      {"unknown tokens are ignored", "-fastInit foo -skipSurvey", true, with([](LaunchOptions& o) { o.SkipSurvey = true; })},
      {"a value flag at the end has no value", "-skipSurvey -telemetry-loggerAPIBaseURL", true,
       with([](LaunchOptions& o) { o.SkipSurvey = true; })},
      {"index at the end", "-onboardingStepIndex", true, {}},
      {"non-numeric index", "-onboardingStepIndex three -skipSurvey", true, with([](LaunchOptions& o) { o.SkipSurvey = true; })},
      {"partly numeric index", "-onboardingStepIndex 3x", true, {}},
      {"negative index", "-onboardingStepIndex -1", true, with([](LaunchOptions& o) { o.OnboardingStepIndex = -1; })},
      {"a value is taken even when it looks like a flag", "-telemetry-loggerAPIBaseURL -isUITesting", true,
       with([](LaunchOptions& o) { o.LoggerAPIBaseURLValue = "-isUITesting"; })},
      {"release ignores the test flags", "-isUITesting -telemetry-loggerAPIBaseURL http://x -autoLogin -waitForDebugger -startInAppTests -hasSeen3MFDialog -onboardingStepIndex 1 -skipSurvey",
       false, with([](LaunchOptions& o) {
         o.HasSeen3MFDialog = o.SkipSurvey = true;
         o.OnboardingStepIndex = 1;
       })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = LaunchOptions::Parse(c.arguments, c.internalBuild);
    // Each field is compared by itself so that a failure names it; a new option needs its own line
    // here or goes unchecked.
    EXPECT_EQ(parsed.IsUITesting, c.expected.IsUITesting);
    EXPECT_EQ(parsed.LoggerAPIBaseURLValue, c.expected.LoggerAPIBaseURLValue);
    EXPECT_EQ(parsed.HasSeen3MFDialog, c.expected.HasSeen3MFDialog);
    EXPECT_EQ(parsed.OnboardingStepIndex, c.expected.OnboardingStepIndex);
    EXPECT_EQ(parsed.AutoLogin, c.expected.AutoLogin);
    EXPECT_EQ(parsed.WaitForDebugger, c.expected.WaitForDebugger);
    EXPECT_EQ(parsed.StartInAppTests, c.expected.StartInAppTests);
    EXPECT_EQ(parsed.SkipSurvey, c.expected.SkipSurvey);
  }
}

// Leading, doubled and trailing spaces yield empty pieces. Dropping them keeps an extra space from
// being taken as a flag's value.
TEST(LaunchOptionsTest, TokensSplitAtSingleSpacesDroppingEmptyPieces) {
  EXPECT_EQ(LaunchOptions::Tokens("  a  b c "), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(LaunchOptions::Tokens("").empty());
}

}  // namespace
}  // namespace Korvane::App
