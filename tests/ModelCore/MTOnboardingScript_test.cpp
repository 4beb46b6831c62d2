/*
 * Checks the reader of the tutorial's script from three sides: the script in the source assets,
 * short JSON texts handed straight to Parse, and files that Load must refuse. Load and Parse
 * report in the same way, with a result that tests false on refusal and a reason written through
 * the caller's string. The Parse cases are rows of one table that gtest turns into a test each, so
 * a new rule needs a new row and no new code. Most reasons are compared as whole texts, so
 * rewording a message in the reader breaks its row here.
 */
#include "ModelCore/MTOnboardingScript.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace Korvane::Testing {
namespace {

using ModelCore::MTOnboardingScript;
using Check = ModelCore::MTOnboardingStep::Check;

// The packaged script: four steps, the orbit a navigation step, each step but visualization with
// its video.
TEST(MTOnboardingScript, ThePackagedScriptReads) {
  std::string why;
  const auto script = MTOnboardingScript::Load(KORVANE_SOURCE_ASSETS_DIR "/Tutorials/onboarding-script.json", &why);
  // Both checks are ASSERTs because the lines below dereference script and index four steps.
  ASSERT_TRUE(script) << why;
  ASSERT_EQ(script->steps.size(), 4u);
  EXPECT_EQ(script->steps[0].check, Check::Orbit);
  EXPECT_TRUE(script->steps[0].navigation);
  EXPECT_EQ(script->steps[0].degrees, 20);
  EXPECT_EQ(script->steps[1].check, Check::Rectangle);
  EXPECT_EQ(script->steps[0].video, "Orbit");
  EXPECT_EQ(script->steps[1].video, "DrawSketch");
  EXPECT_FALSE(script->steps[1].navigation);
  EXPECT_EQ(script->steps[2].check, Check::Extrude);
  EXPECT_EQ(script->steps[2].video, "Extrude");
  EXPECT_EQ(script->steps[3].check, Check::Visualization);
  for (const auto& step : script->steps) EXPECT_FALSE(step.task.empty());
}

// One row of the Parse table. The name becomes the suffix of the gtest case, so it must be unique
// and made of letters, digits and underscores.
struct ScriptCase {
  const char* name;
  const char* text;
  const char* why;  // nullptr: it reads
};

class MTOnboardingScriptParse : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(MTOnboardingScriptParse, ReadsOrSaysWhyNot) {
  std::string why;
  const auto script = MTOnboardingScript::Parse(GetParam().text, &why);
  // A row without a reason ends here, since the comparison below would build on a null C string.
  if (!GetParam().why) {
    EXPECT_TRUE(script) << why;
    return;
  }
  EXPECT_FALSE(script);
  EXPECT_EQ(why, GetParam().why);
}

// The reasons count steps from 1, so AfterVisualization, whose second entry breaks the rule, says
// "step 2". The range of degrees is open at 0 and closed at 180, hence the rows with 0 and 181.
INSTANTIATE_TEST_SUITE_P(
    Cases, MTOnboardingScriptParse,
    ::testing::Values(
        ScriptCase{"Smallest", R"({"steps": [{"check": "visualization", "task": "T"}]})", nullptr},
        ScriptCase{"NotJson", R"({"steps": [)", "not a JSON object"},
        ScriptCase{"AnArray", R"([])", "not a JSON object"},
        ScriptCase{"NoSteps", R"({"steps": []})", "no steps"},
        ScriptCase{"StepsNotAList", R"({"steps": {}})", "no steps"},
        ScriptCase{"StepNotObject", R"({"steps": [3]})", "step 1: not an object"},
        ScriptCase{"UnknownCheck", R"({"steps": [{"check": "fly", "task": "T"}]})", "step 1: no known check"},
        ScriptCase{"CheckNotText", R"({"steps": [{"check": 1, "task": "T"}]})", "step 1: no known check"},
        ScriptCase{"NoTask", R"({"steps": [{"check": "orbit"}]})", "step 1: no task"},
        ScriptCase{"TaskNotText", R"({"steps": [{"check": "orbit", "task": 5}]})", "step 1: task is not a text"},
        ScriptCase{"VideoNotText", R"({"steps": [{"check": "orbit", "task": "T", "video": []}]})",
                   "step 1: video is not a text"},
        ScriptCase{"VideoAPath", R"({"steps": [{"check": "orbit", "task": "T", "video": "../x"}]})",
                   "step 1: a video name that is no folder name"},
        ScriptCase{"NavigationNotBool", R"({"steps": [{"check": "orbit", "task": "T", "navigation": 1}]})",
                   "step 1: navigation is not true or false"},
        ScriptCase{"DegreesNotNumber", R"({"steps": [{"check": "orbit", "task": "T", "degrees": "20"}]})",
                   "step 1: degrees is not a number"},
        ScriptCase{"DegreesZero", R"({"steps": [{"check": "orbit", "task": "T", "degrees": 0}]})",
                   "step 1: degrees outside (0, 180]"},
        ScriptCase{"DegreesTooMany", R"({"steps": [{"check": "orbit", "task": "T", "degrees": 181}]})",
                   "step 1: degrees outside (0, 180]"},
        ScriptCase{"ExtrudeFirst",
                   R"({"steps": [{"check": "extrude", "task": "T"}, {"check": "rectangle", "task": "T"}]})",
                   "step 1: an extrusion before any rectangle"},
        ScriptCase{"AfterVisualization",
                   R"({"steps": [{"check": "visualization", "task": "T"}, {"check": "orbit", "task": "T"}]})",
                   "step 2: after the visualization step"}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

// A missing or oversized file is refused as a broken one is: the tutorial then ends cleanly.
TEST(MTOnboardingScript, AFileMissingOrTooLargeIsRefused) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const auto folder = std::filesystem::temp_directory_path() / ("onboarding-script-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::string why;
  EXPECT_FALSE(MTOnboardingScript::Load(folder / "none.json", &why));
  // With position 0, rfind matches at the start of the text only, so this is a prefix test that
  // leaves the rest of the message open.
  EXPECT_EQ(why.rfind("cannot read", 0), 0u) << why;
  {
    // The inner block closes the stream, and so flushes it, before Load reads the file.
    std::ofstream big(folder / "big.json");
    // The filler alone is kMaxFileBytes long, so the JSON around it takes the file past the limit.
    // Apart from its size the text is well formed, which leaves the size as the ground for
    // refusal.
    big << R"({"steps": [{"check": "orbit", "task": ")" << std::string(MTOnboardingScript::kMaxFileBytes, 'x') << R"("}]})";
  }
  EXPECT_FALSE(MTOnboardingScript::Load(folder / "big.json", &why));
  EXPECT_NE(why.find("too large"), std::string::npos) << why;
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Korvane::Testing
