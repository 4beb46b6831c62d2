/*
 * Exercises the account properties that are exchanged with a server: their JSON form, the merge of
 * a server answer into local state, and the local changes that start a push. A RemoteProperties
 * from Make works on two settings stores, one for onboarding values and one, attached with
 * SetLocalUserSettings, for the sync choice. Its push callback and its change event feed pushes
 * and raised, so the tests can tell a stored value from one that was also announced or sent. Work
 * queued on the dispatcher moves only when a test runs it.
 */
#include <gtest/gtest.h>

#include "AppLogic/Account/RemoteProperties.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/SettingsValues.h"
#include "tests/AppLogic/Account/AccountTestSupport.h"

namespace Korvane::Account {
namespace {

using Account::SurveyAppUsageAnswers;
using Account::SurveyWork3DUsageAnswers;

class RemotePropertiesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Local time is made UTC, and tzset makes the C library reread TZ, so date text cannot depend
    // on the machine's zone.
    setenv("TZ", "UTC", 1);
    tzset();
    Dispatcher::SetCurrent(dispatcher);
  }
  void TearDown() override { Dispatcher::SetCurrent(nullptr); }

  std::unique_ptr<RemoteProperties> Make() {
    auto properties = std::make_unique<RemoteProperties>(app, [this]() -> Task<void> {
      ++pushes;
      return Task<void>::CompletedTask();
    });
    // The subscription lives in the fixture and starts after construction, so raised holds only
    // later changes. A second Make in one test would replace it.
    changes = properties->IsSyncEnabledChanged.Subscribe([this](bool value) { raised.push_back(value); });
    return properties;
  }

  std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
  std::shared_ptr<Preferences::MockLocalApplicationSettings> app = std::make_shared<Preferences::MockLocalApplicationSettings>();
  std::shared_ptr<Preferences::MockLocalApplicationSettings> user = std::make_shared<Preferences::MockLocalApplicationSettings>();
  int pushes = 0;
  std::vector<bool> raised;
  Subscription changes;
};

TEST_F(RemotePropertiesTest, WireFormHasTheRecordsOwnNamesNullsDescriptionsAndTheFixedDateForm) {
  AppProperties properties;
  properties.OnboardingWinWacomCompleted = true;
  properties.GDPRAcceptanceLevel = 2;
  properties.IsSyncEnabled = true;
  properties.IsSyncEnabled_Version = 4;
  properties.SegmentationV2DownloadIntent = SurveyAppUsageAnswers::Educational;
  properties.SegmentationV2UseAtWork = SurveyWork3DUsageAnswers::OnlyColleagues;
  // Half past two at +02:00 is 12:30 UTC, so the expected text has 12:30:00.500+00:00: converted,
  // and with three decimals even though the input has one.
  properties.SegmentationV2FinishedAt = DateTimeOffset::Parse("2024-05-06T14:30:00.5+02:00");
  EXPECT_EQ(properties.ToJsonText(),
            R"({"onboarding_ios_pencil_completed":false,"onboarding_ios_trackpad_completed":false,)"
            R"("onboarding_ios_mouse_completed":false,"onboarding_macos_trackpad_completed":false,)"
            R"("onboarding_macos_mouse_completed":false,"onboarding_win_pencil_completed":false,)"
            R"("onboarding_win_trackpad_completed":false,"onboarding_win_mouse_completed":false,)"
            R"("onboarding_win_wacom_completed":true,"gdpr_acceptance_level":2,)"
            R"("segmentation_is_student_or_teacher":null,"segmentation_is_dfc_or_entrepreneur":null,)"
            R"("segmentation_work_completed":false,"segmentation_work_web_completed":false,)"
            R"("ios_get_started_prompt_seen":false,"macos_get_started_prompt_seen":false,)"
            R"("windows_get_started_prompt_seen":false,"sync_enabled_beta":true,"sync_enabled_beta_version":4,)"
            R"("segmentation_v2_download_intent":"educational","segmentation_v2_use_at_work":"colleagues",)"
            R"("segmentation_v2_company_design":null,"segmentation_v2_finished_at":"2024-05-06T12:30:00.500+00:00",)"
            R"("segmentation_v2_progressive_profiling_finished_at":null})");
  auto back = AppProperties::FromJsonText(properties.ToJsonText());
  EXPECT_EQ(back.SegmentationV2DownloadIntent, SurveyAppUsageAnswers::Educational);
  // The text holds +00:00 while the source was given at +02:00, so the two must be equal as
  // instants.
  EXPECT_EQ(back.SegmentationV2FinishedAt, properties.SegmentationV2FinishedAt);

  // An answer this build does not know is no answer (not the first member).
  auto unknown = AppProperties::FromJsonText(R"({"segmentation_v2_download_intent":"hobby","segmentation_v2_use_at_work":3})");
  EXPECT_EQ(unknown.SegmentationV2DownloadIntent, std::nullopt);
  // The number 3 where text is expected is also read as no answer and does not make the whole
  // parse fail.
  EXPECT_EQ(unknown.SegmentationV2UseAtWork, std::nullopt);

  auto remote = Make();
  auto sent = remote->AsAppProperties();
  // With no user settings attached, sync goes out as an explicit false at version 0, while an
  // unanswered survey question stays null.
  EXPECT_EQ(sent.IsSyncEnabled, false);
  EXPECT_EQ(sent.IsSyncEnabled_Version, 0);
  EXPECT_EQ(sent.SegmentationIsDFCOrEntrepreneur, std::nullopt);
  EXPECT_FALSE(sent.SegmentationWorkWebCompleted);
}

TEST_F(RemotePropertiesTest, MergeKeepsLocalTruthsAndTakesServerValuesWhenPresent) {
  Preferences::SetValue<bool>(*app, "onboarding.mouseFlowFinished", true);
  Preferences::SetValue<std::int32_t>(*app, "onboarding.gdprAcceptanceLevel", 1);
  Preferences::SetEnum(*app, "onboarding.segmentationV2DownloadIntent", std::optional(SurveyAppUsageAnswers::Personal),
          Preferences::EnumTextForm::Description);
  auto remote = Make();
  remote->SetLocalUserSettings(user);
  // Starts from an explicit false, so the single true expected in raised can come only from the
  // last case.
  Preferences::SetValue<bool>(*user, RemoteProperties::kSyncIsEnabledKey, false);

  // The fields after server are the state expected once that answer has been merged, not the
  // change it makes.
  struct Case {
    const char* name;
    const char* server;
    std::optional<std::int32_t> gdpr;
    bool mouse, pencil, webSurvey;
    std::optional<SurveyAppUsageAnswers> intent;
    bool syncEnabled;
  };
  // The cases run in order on one object and build on each other: consent starts at 1, survives
  // the null of the first case, becomes 2 in the second and stays 2 when later answers leave it
  // out.
  const Case cases[] = {
      {"server false keeps local true, null keeps consent", R"({"onboarding_win_mouse_completed":false,"gdpr_acceptance_level":null})",
       1, true, false, false, SurveyAppUsageAnswers::Personal, false},
      {"server true sets locally, value replaces consent", R"({"onboarding_win_pencil_completed":true,"gdpr_acceptance_level":2})",
       2, true, true, false, SurveyAppUsageAnswers::Personal, false},
      {"unknown answer never overwrites", R"({"segmentation_v2_download_intent":"unheard_of","segmentation_work_web_completed":true})",
       2, true, true, true, SurveyAppUsageAnswers::Personal, false},
      {"opt-in without version is ignored", R"({"sync_enabled_beta":true})", 2, true, true, true,
       SurveyAppUsageAnswers::Personal, false},
      {"opt-in with version is taken", R"({"sync_enabled_beta":true,"sync_enabled_beta_version":7})", 2, true, true,
       true, SurveyAppUsageAnswers::Personal, true},
  };
  for (const auto& c : cases) {
    remote->UpdateFromAppProperties(AppProperties::FromJsonText(c.server));
    dispatcher->RunUntilIdle();
    auto data = remote->OnboardingData();
    EXPECT_EQ(data->GDPRAcceptanceLevel(), c.gdpr) << c.name;
    EXPECT_EQ(data->DidCompleteWinMouseTutorial(), c.mouse) << c.name;
    EXPECT_EQ(data->DidCompleteWinPencilTutorial(), c.pencil) << c.name;
    EXPECT_EQ(Preferences::GetValueOrDefault<bool>(*app, "onboarding.pencilFlowFinished", false), c.pencil) << c.name;
    EXPECT_EQ(data->DidCompleteWebWorkSurvey, c.webSurvey) << c.name;
    EXPECT_EQ(data->SegmentationV2DownloadIntent(), c.intent) << c.name;
    EXPECT_EQ(Preferences::GetValue<std::string>(*app, "onboarding.segmentationV2DownloadIntent"), "personal") << c.name;
    EXPECT_EQ(remote->IsSyncEnabled(), c.syncEnabled) << c.name;
  }
  // The accepted opt-in brings its version 7 into the user's store, unlike a local change, which
  // keeps the stored one.
  EXPECT_EQ(Preferences::GetValue<std::int64_t>(*user, RemoteProperties::kSyncIsEnabledVersionKey), 7);
  EXPECT_EQ(raised, std::vector<bool>{true});
  EXPECT_EQ(pushes, 1);  // the opt-in change only; the merge itself pushes nothing
}

TEST_F(RemotePropertiesTest, OptingInKeepsTheVersionStoresRaisesAndPushesOnce) {
  Preferences::SetValue<bool>(*user, RemoteProperties::kSyncIsEnabledKey, false);
  Preferences::SetValue<std::int64_t>(*user, RemoteProperties::kSyncIsEnabledVersionKey, 4);
  auto remote = Make();
  remote->SetLocalUserSettings(user);
  remote->SetIsSyncEnabled(true);
  dispatcher->RunUntilIdle();
  // A local opt-in changes the value but not the number: false at 4 becomes true at 4.
  EXPECT_EQ(remote->SyncData()->IsEnabled(), (Preferences::VersionedValue<bool>{true, 4}));
  EXPECT_EQ(Preferences::GetValue<bool>(*user, RemoteProperties::kSyncIsEnabledKey), true);
  EXPECT_EQ(raised, std::vector<bool>{true});
  EXPECT_EQ(pushes, 1);
  EXPECT_FALSE(remote->IsSyncEnableForTheFirstTime());

  // Signing out raises false; signing in as the same user raises true before any exchange.
  remote->SetLocalUserSettings(nullptr);
  remote->SetLocalUserSettings(user);
  // raised gathers the whole history: true from opting in, false from detaching the store, true
  // from attaching it again. Switching users must not push, so the count stays at 1.
  EXPECT_EQ(raised, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(pushes, 1);
}

TEST_F(RemotePropertiesTest, NotifyingFlagsAreStoredAndPushedOthersAreNot) {
  auto remote = Make();
  remote->OnboardingData()->SetDidCompleteWinWacomTutorial(true);
  dispatcher->RunUntilIdle();
  EXPECT_EQ(Preferences::GetValue<bool>(*app, "onboarding.wacomFlowFinished"), true);
  EXPECT_EQ(pushes, 1);
  remote->OnboardingData()->SetSegmentationV2UseAtWork(SurveyWork3DUsageAnswers::Nobody);
  EXPECT_EQ(Preferences::GetValue<std::string>(*app, "onboarding.segmentationV2UseAtWork"), "nobody");
  // The dispatcher has not run since the setter, so the store write and the start of the push both
  // happen before the setter returns.
  EXPECT_EQ(pushes, 2);
  remote->OnboardingData()->DidCompleteIOSPencilTutorial = true;  // plain value: nothing starts
  EXPECT_EQ(pushes, 2);

  // Clear while signed out resets the keys and raises nothing.
  remote->Clear();
  EXPECT_EQ(Preferences::GetValue<bool>(*app, "onboarding.wacomFlowFinished"), false);
  // The reset differs by kind: the flag is written back as false, while the survey answer's key
  // ends up without a value.
  EXPECT_EQ(Preferences::GetValue<std::string>(*app, "onboarding.segmentationV2UseAtWork"), std::nullopt);
  EXPECT_FALSE(remote->OnboardingData()->DidCompleteWinWacomTutorial());
  EXPECT_TRUE(raised.empty());
  // Still 2: clearing local state must not be sent out as if the user had changed it.
  EXPECT_EQ(pushes, 2);
}

TEST_F(RemotePropertiesTest, APushThatFailsNeverEndsTheProcess) {
  int unhandled = 0;
  // The handler is process-wide, so the former one is kept and put back, but only after the
  // dispatcher has run, as a failure may surface there.
  auto previous = SetUnhandledExceptionHandler([&](std::exception_ptr) { ++unhandled; });
  // Built without Make because this callback has to return a task that has already failed.
  RemoteProperties remote(app, [] { return Task<void>::FromException(std::make_exception_ptr(std::runtime_error("push failed"))); });
  remote.SetLocalUserSettings(user);
  remote.SetIsSyncEnabled(true);
  remote.OnboardingData()->SetDidCompleteWinWacomTutorial(true);
  dispatcher->RunUntilIdle();
  SetUnhandledExceptionHandler(previous);
  EXPECT_EQ(unhandled, 0);
  EXPECT_EQ(Preferences::GetValue<bool>(*user, RemoteProperties::kSyncIsEnabledKey), true);  // stored all the same
  EXPECT_EQ(Preferences::GetValue<bool>(*app, "onboarding.wacomFlowFinished"), true);
}

}  // namespace
}  // namespace Korvane::Account
