/*
 * Checks the app logic that reads the platform: campaign ids, the update address, opening of web
 * addresses, the short commit hash and the display report sent to analytics. Most checks compare
 * the result of a static helper with an expected value. The others first install a package,
 * launcher, display or analytics tool through a static setter, run the code and read what the fake
 * recorded. These settings are shared by the whole process, so each such test puts them back at
 * its end; a test that left one behind would change the outcome of later ones.
 */
#include <gtest/gtest.h>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Analytics/IAnalyticsTool.h"
#include "AppLogic/App/AppHelper.h"
#include "AppLogic/App/BrowserHandler.h"
#include "AppLogic/App/DisplayInformationCollector.h"
#include "AppLogic/Foundation/PackageInfo.h"
#include "AppLogic/Foundation/StoreHelper.h"
#include "Platform/AppModel/Package.h"
#include "TestSupport/FakeDisplayInformation.h"
#include "TestSupport/FakeLauncher.h"
#include "TestSupport/RecordingAnalyticsTool.h"

namespace Korvane::App {
namespace {

using Platform::AppModel::ActivatedEventArgs;
using Platform::AppModel::ActivationKind;
using Platform::AppModel::DisplayOrientations;
using Platform::AppModel::ResolutionScale;

// Builds a protocol activation with the given address. Default-constructed arguments serve as the
// opposite case, an activation that carries no address.
ActivatedEventArgs Protocol(std::string uri) {
  ActivatedEventArgs args;
  args.Kind = ActivationKind::Protocol;
  args.Uri = std::move(uri);
  return args;
}

TEST(StoreHelperTest, ParseCampaignIdSplitsAtDotsAndDecodesEachPiece) {
  struct Case {
    const char* cid;
    std::optional<Foundation::UtmCampaignData> expected;
  };
  // The data takes its pieces out of order: "spring.newsletter.group1" becomes ("group1",
  // "spring", "newsletter"), so the third piece comes first. Pieces past the third are dropped.
  // Splitting happens before decoding, which is why "news%2Eletter" stays one piece and becomes
  // "news.letter". There is no value when all pieces are empty, yet "%20" counts as a piece
  // holding one blank. Broken escapes such as "%zz" are kept as written.
  const Case cases[] = {
      {"spring", Foundation::UtmCampaignData("", "spring", "")},
      {"spring.newsletter.group1", Foundation::UtmCampaignData("group1", "spring", "newsletter")},
      {"spring.newsletter.group1.extra.more", Foundation::UtmCampaignData("group1", "spring", "newsletter")},
      {"spring..group1", Foundation::UtmCampaignData("group1", "spring", "")},
      {".source", Foundation::UtmCampaignData("", "", "source")},
      {"", std::nullopt},
      {"..", std::nullopt},
      {"....", std::nullopt},
      {"back%20to%20school.news%2Eletter.a+b", Foundation::UtmCampaignData("a+b", "back to school", "news.letter")},
      {"%20", Foundation::UtmCampaignData("", " ", "")},
      {"100%.bad%zz", Foundation::UtmCampaignData("", "100%", "bad%zz")},
      {"%C3%BCber", Foundation::UtmCampaignData("", "über", "")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cid);
    EXPECT_EQ(Foundation::StoreHelper::ParseCampaignId(c.cid), c.expected);
  }
}

TEST(StoreHelperTest, CampaignIdFromTheInstallerComesOnlyFromAProtocolActivation) {
  struct Case {
    const char* uri;
    const char* expected;
  };
  // The first cid wins and the fragment is cut off. Here a plus turns into a blank ("b+c" gives "b
  // c"), whereas ParseCampaignId leaves a plus alone.
  const Case cases[] = {
      {"korvane://open?cid=spring.news.g1", "spring.news.g1"},
      {"korvane://open?x=1&cid=a%2Eb+c&cid=second", "a.b c"},
      {"korvane://open?x=1", ""},
      {"korvane://open", ""},
      {"korvane://open?cid=", ""},
      {"korvane://open?cid=v#fragment", "v"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(Foundation::StoreHelper::GetCampaignIdFromInstaller(Protocol(c.uri)), c.expected);
  }
  EXPECT_EQ(Foundation::StoreHelper::GetCampaignIdFromInstaller(ActivatedEventArgs()), "");
}

TEST(StoreHelperTest, WithoutAStoreTheCampaignIsEmptyAndUpdatesComeFromTheDownload) {
  auto campaign = Foundation::StoreHelper::GetCampaignIdFromStore();
  // Result is read without running a dispatcher, so the task must already be complete when it is
  // returned.
  ASSERT_TRUE(campaign.IsCompleted());
  EXPECT_EQ(campaign.Result(), "");
  EXPECT_NE(Foundation::StoreHelper::GetUpdateURI().find("cid=web_download_flow"), std::string::npos);
  using Platform::AppModel::Package;
  // A store signature together with the store release id switches the update address from the
  // download to the store page.
  Package::SetCurrent(Package({{}, Foundation::PackageInfo::kStoreReleasePackageID}, Platform::AppModel::PackageSignatureKind::Store, false));
  EXPECT_EQ(Foundation::StoreHelper::GetUpdateURI(), Foundation::StoreHelper::kStoreUpdatePageUri);
  // Without this reset later tests would still run as a store package.
  Package::SetCurrent(std::nullopt);
}

TEST(BrowserHandlerTest, OpensOnlyARealAddressAndOnlyWhenAllowed) {
  auto launcher = std::make_shared<Platform::AppModel::Fakes::FakeLauncher>();
  Platform::AppModel::Launcher::SetCurrent(launcher);
  // With opening switched off, a present address still reports success although nothing is
  // launched; a missing address reports false in both modes.
  BrowserHandler::ShouldOpenURLs = false;
  EXPECT_FALSE(BrowserHandler::OpenURL(std::nullopt).Result());
  EXPECT_TRUE(BrowserHandler::OpenURL("https://example.com/a").Result());
  EXPECT_TRUE(launcher->launched.empty());

  BrowserHandler::ShouldOpenURLs = true;
  EXPECT_FALSE(BrowserHandler::OpenURL(std::nullopt).Result());
  EXPECT_TRUE(BrowserHandler::OpenURL("https://example.com/b").Result());
  // The launcher's own result is passed on to the caller. The address is still recorded, so both c
  // and b appear in the list below.
  launcher->result = false;
  EXPECT_FALSE(BrowserHandler::OpenURL("https://example.com/c").Result());
  EXPECT_EQ(launcher->launched, (std::vector<std::string>{"https://example.com/b", "https://example.com/c"}));

  BrowserHandler::ShouldOpenURLs = false;
  Platform::AppModel::Launcher::SetCurrent(nullptr);
}

TEST(AppHelperTest, CommitHashIsCutToEightCharacters) {
  EXPECT_EQ(AppHelper::ShortCommitHash("0123456789abcdef"), "01234567");
  EXPECT_EQ(AppHelper::ShortCommitHash("abc"), "abc");
  // The hash depends on the build, so the test checks the length limit and not a value.
  EXPECT_LE(AppHelper::GetAppCommitHash().size(), 8u);
}

using Analytics::Testing::RecordingAnalyticsTool;

TEST(DisplayInformationCollectorTest, OrientationsAndScaleMapAsTheDisplayReportsThem) {
  using Current = Analytics::Schema::ScreenInfoChanged::CurrentOrientation;
  EXPECT_EQ(DisplayInformationCollector::ToCurrentOrientation(DisplayOrientations::Landscape), Current::Landscape);
  EXPECT_EQ(DisplayInformationCollector::ToCurrentOrientation(DisplayOrientations::LandscapeFlipped), Current::LandscapeFlipped);
  EXPECT_EQ(DisplayInformationCollector::ToCurrentOrientation(DisplayOrientations::Portrait), Current::Portrait);
  EXPECT_EQ(DisplayInformationCollector::ToCurrentOrientation(DisplayOrientations::PortraitFlipped), Current::PortraitFlipped);
  EXPECT_EQ(DisplayInformationCollector::ToCurrentOrientation(DisplayOrientations::None), std::nullopt);
  // None gives no value, but a number that matches no orientation throws.
  EXPECT_THROW(DisplayInformationCollector::ToNativeOrientation(static_cast<DisplayOrientations>(3)), std::invalid_argument);
  EXPECT_EQ(DisplayInformationCollector::ToScaleFactorValue(static_cast<ResolutionScale>(150)), 150);
  EXPECT_EQ(DisplayInformationCollector::ToScaleFactorValue(ResolutionScale::Invalid), std::nullopt);
}

TEST(DisplayInformationCollectorTest, ReportsOnInitializeAndOnEveryDisplayChange) {
  auto tool = std::make_shared<RecordingAnalyticsTool>();
  Analytics::AnalyticsHelper::SetAnalyticsDelegate(tool);
  auto display = std::make_shared<Platform::AppModel::Fakes::FakeDisplayInformation>();
  // Without a diagonal size the event must leave the property out, which the search for
  // diagonal_size_inches checks below.
  display->diagonalSizeInInches.reset();
  Platform::AppModel::DisplayInformation::SetCurrent(display);
  {
    // The inner scope destroys the collector before the last DpiChanged, to show that a display
    // event no longer reaches it.
    DisplayInformationCollector collector;
    collector.Initialize();
    display->currentOrientation = DisplayOrientations::Portrait;
    display->OrientationChanged.Raise();
    display->DpiChanged.Raise();
    collector.Initialize();
  }
  display->DpiChanged.Raise();  // the collector is gone
  // Two Initialize calls and two display events make four reports; the raise after the scope adds
  // none.
  ASSERT_EQ(tool->events.size(), 4u);
  const auto& first = tool->events[0];
  EXPECT_EQ(first.Name(), "screen_info_changed");
  EXPECT_EQ(first.Properties().Find("diagonal_size_inches"), nullptr);
  // Find returns null for a missing property, so this has to hold before the next line
  // dereferences the result.
  ASSERT_NE(first.Properties().Find("scale_factor"), nullptr);
  // The test sets neither scale nor width, so 150 and 2880 come from what the fake display starts
  // with.
  EXPECT_EQ(*first.Properties().Find("scale_factor"), Analytics::PropertyValue(std::int64_t{150}));
  EXPECT_EQ(*first.Properties().Find("resolution_width"), Analytics::PropertyValue(std::int64_t{2880}));
  EXPECT_EQ(*tool->events[1].Properties().Find("current_orientation"), Analytics::PropertyValue(std::string("portrait")));
  Platform::AppModel::DisplayInformation::SetCurrent(nullptr);
  Analytics::AnalyticsHelper::ResetForTesting();
}

}  // namespace
}  // namespace Korvane::App
