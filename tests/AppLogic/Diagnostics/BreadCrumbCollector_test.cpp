#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "AppLogic/Diagnostics/SentryBreadCrumbCollector.h"
#include "Core/Assert.h"
#include "TestSupport/TemporaryFolder.h"

namespace Korvane::Diagnostics {
namespace {

namespace fs = std::filesystem;

bool CheckReady(bool ready) {
  KORVANE_ASSERT(ready, return false);
  return true;
}

TEST(BreadCrumbCollectorTest, AFailedSoftAssertionLeavesAWarningBreadcrumbWithFileLineAndCondition) {
  const Korvane::Testing::TemporaryFolder folder("korvane-assert-crumbs");
  const fs::path pending = folder / "pending";
  SentryOptions options;
  options.dsn = "http://0123456789abcdef0123456789abcdef@127.0.0.1:9/1";  // nothing is sent in this test
  options.pendingFolder = pending;
  auto client = SentryClient::Init(options);
  ASSERT_NE(client, nullptr);
  BreadCrumbCollector::SetInstance(std::make_shared<SentryBreadCrumbCollector>(client));
  BreadCrumbCollector::InstallAssertionReporter();

  EXPECT_TRUE(CheckReady(true));
  EXPECT_TRUE(client->Breadcrumbs().empty());
  EXPECT_FALSE(CheckReady(false));
  auto crumbs = client->Breadcrumbs();
  ASSERT_EQ(crumbs.size(), 1u);
  EXPECT_TRUE(crumbs[0].message.ends_with("BreadCrumbCollector_test.cpp:17: ready")) << crumbs[0].message;
  EXPECT_EQ(crumbs[0].level, SentryLevel::Warning);
  EXPECT_EQ(crumbs[0].category, "assert");

  // Without crash reporting the do-nothing collector takes it; nothing breaks.
  BreadCrumbCollector::SetInstance(nullptr);
  EXPECT_FALSE(CheckReady(false));
  EXPECT_EQ(client->Breadcrumbs().size(), 1u);
  SetAssertionReporter(nullptr);
}

}  // namespace
}  // namespace Korvane::Diagnostics
