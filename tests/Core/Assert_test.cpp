/*
 * Tests soft assertions, which report a false condition and then run an action chosen by the
 * caller instead of ending the program. The fixture installs a reporter that collects each failure
 * as "file:line: condition". The tests then look at the macro's control flow, at how file paths
 * are shortened and at the fallback to standard error.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Core/Assert.h"

namespace Korvane {
namespace {

class AssertTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetAssertionReporter([this](const AssertionFailure& failure) {
      reports.push_back(std::string(failure.file) + ":" + std::to_string(failure.line) + ": " + failure.condition);
    });
  }
  // The reporter captures the fixture, which is destroyed after each test, so it must not stay
  // installed.
  void TearDown() override { SetAssertionReporter(nullptr); }
  std::vector<std::string> reports;
};

int g_assertionLine = 0;

int HalfOf(const int* value) {
  // Records the number of the following line, so the assertion has to stay directly below.
  g_assertionLine = __LINE__ + 1;
  KORVANE_ASSERT(value != nullptr, return -1);
  return *value / 2;
}

TEST_F(AssertTest, AFailedConditionIsReportedOnceThenTheActionRuns) {
  const int four = 4;
  EXPECT_EQ(HalfOf(&four), 2);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(HalfOf(nullptr), -1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find(":" + std::to_string(g_assertionLine) + ": value != nullptr"), std::string::npos) << reports[0];

  // In a loop the action may skip one element.
  std::vector<int> kept;
  for (int i : {1, -2, 3}) {
    // The action runs in this loop, so the macro cannot wrap it in a loop of its own: continue
    // would then end that one and -2 would be kept.
    KORVANE_ASSERT(i > 0, continue);
    kept.push_back(i);
  }
  EXPECT_EQ(kept, (std::vector<int>{1, 3}));
  EXPECT_EQ(reports.size(), 2u);
}

TEST_F(AssertTest, TheFileIsNamedFromTheSourceTree) {
  struct Case {
    const char* file;
    const char* reported;
  };
  // The path is cut after its last folder named exactly "src". That drops "src/build/src/" in the
  // second case, while "mysrc" does not match and the path stays whole.
  for (const Case& c : {Case{"/work/wt/a/src/Korvane/WelcomePage.cpp", "Korvane/WelcomePage.cpp"},
                        Case{"/home/me/src/build/src/Core/Task.cpp", "Core/Task.cpp"},
                        Case{"src/Core/Task.cpp", "Core/Task.cpp"},
                        Case{"../../src/Core/Task.cpp", "Core/Task.cpp"},
                        Case{"/opt/mysrc/Task.cpp", "/opt/mysrc/Task.cpp"},
                        Case{"Task.cpp", "Task.cpp"}}) {
    reports.clear();
    ReportAssertionFailure(c.file, 7, "x");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::string(c.reported) + ":7: x");
  }
}

TEST_F(AssertTest, WithoutAReporterOrFromInsideOneTheFailureGoesToStandardError) {
  SetAssertionReporter(nullptr);
  ::testing::internal::CaptureStderr();
  ReportAssertionFailure("/x/src/Core/A.cpp", 3, "ready");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Soft assertion failed: \"ready\" in Core/A.cpp:3\n");

  // A reporter that fails an assertion itself does not recurse; a throwing one does not escape.
  int calls = 0;
  // On the first call 1 > 1 is false. The nested failure goes to standard error, not back here,
  // and the exception ends inside ReportAssertionFailure.
  SetAssertionReporter([&](const AssertionFailure&) {
    ++calls;
    KORVANE_ASSERT(calls > 1, throw std::runtime_error("reporter broke"));
  });
  ::testing::internal::CaptureStderr();
  EXPECT_NO_THROW(ReportAssertionFailure("a.cpp", 1, "outer"));
  EXPECT_EQ(calls, 1);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("calls > 1"), std::string::npos);
}

}  // namespace
}  // namespace Korvane
