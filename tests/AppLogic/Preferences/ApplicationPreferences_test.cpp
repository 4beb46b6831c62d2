/*
 * Runs install attribution against a campaign id that arrives when the test decides. The first
 * call starts a run that waits for the store's task; completing the task and then draining the
 * manual dispatcher lets the run finish. A finished run marks the installation as sent, which
 * stops later runs, while a failed one leaves it unmarked.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "AppLogic/Preferences/ApplicationPreferences.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "Core/Dispatcher.h"
#include "Core/ManualDispatcher.h"

using namespace Korvane;
using namespace Korvane::Preferences;

namespace {

// ApplicationPreferences is static, and the callbacks set here capture this fixture. TearDown
// clears them before the fixture is destroyed, so a later test cannot call into a dead object.
class InstallAttributionTest : public ::testing::Test {
protected:
  void SetUp() override {
    Dispatcher::SetCurrent(_dispatcher);
    ApplicationPreferences::SetLocalSettings(_settings);
    ApplicationPreferences::SetFailureReporter([this](std::exception_ptr) { ++failures; });
    ApplicationPreferences::SetCampaignIdFromStore([this] { return _storeCampaign.Task(); });
  }
  void TearDown() override {
    ApplicationPreferences::SetCampaignIdFromStore(nullptr);
    ApplicationPreferences::SetFailureReporter(nullptr);
    ApplicationPreferences::SetLocalSettings(std::make_shared<MockLocalApplicationSettings>());
    Dispatcher::SetCurrent(nullptr);
  }
  void Attribute() {
    ApplicationPreferences::SetInstallAttributionData([this](const Foundation::UtmCampaignData& data) { reported.push_back(data); },
                                                      nullptr);
  }

  std::shared_ptr<ManualDispatcher> _dispatcher = std::make_shared<ManualDispatcher>();
  std::shared_ptr<MockLocalApplicationSettings> _settings = std::make_shared<MockLocalApplicationSettings>();
  TaskCompletionSource<std::string> _storeCampaign;
  std::vector<Foundation::UtmCampaignData> reported;
  int failures = 0;
};

TEST_F(InstallAttributionTest, OverlappingRunsReportOnce) {
  Attribute();
  Attribute();  // a cold activation while start-up's run waits for the store
  EXPECT_TRUE(ApplicationPreferences::IsAttributionRunning());
  // The id is split at its dots: "spring.web.ads" gives campaign "spring", then "web" and "ads",
  // which the constructor takes in the order ads, spring, web.
  _storeCampaign.SetResult("spring.web.ads");
  _dispatcher->RunUntilIdle();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], (Foundation::UtmCampaignData("ads", "spring", "web")));
  EXPECT_TRUE(ApplicationPreferences::InstallAttributionDataSent());
  Attribute();  // later launches do nothing
  EXPECT_FALSE(ApplicationPreferences::IsAttributionRunning());
  EXPECT_EQ(reported.size(), 1u);
}

TEST_F(InstallAttributionTest, NoCampaignStillMarksTheInstallation) {
  Attribute();
  _storeCampaign.SetResult("");
  _dispatcher->RunUntilIdle();
  EXPECT_TRUE(reported.empty());
  EXPECT_TRUE(ApplicationPreferences::InstallAttributionDataSent());
}

TEST_F(InstallAttributionTest, FailureIsReportedAndRetriedNextLaunch) {
  Attribute();
  _storeCampaign.SetException(std::make_exception_ptr(std::runtime_error("store unavailable")));
  _dispatcher->RunUntilIdle();
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(ApplicationPreferences::InstallAttributionDataSent());
  EXPECT_FALSE(ApplicationPreferences::IsAttributionRunning());

  // The old source has already failed, so the retry needs a new one. The store callback reads the
  // member when it is called, so the second run waits on the new task.
  _storeCampaign = TaskCompletionSource<std::string>();
  Attribute();
  // An id without dots is taken whole as the campaign.
  _storeCampaign.SetResult("autumn");
  _dispatcher->RunUntilIdle();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].UtmCampaign, "autumn");
}

}  // namespace
