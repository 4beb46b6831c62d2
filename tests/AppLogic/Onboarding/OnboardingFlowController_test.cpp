/*
 * Tests the controller that decides which onboarding step is due, over a RemoteProperties kept in
 * memory. Calls on the controller write flags, answers and times into the onboarding record, which
 * stores each value and pushes it through a callback; queries such as NextStep then read whichever
 * record is current. Pushes are counted only after the manual dispatcher has run. The signed-in
 * user is held by the controller, not by the record, and the clock is a plain field that the tests
 * set.
 */
#include <gtest/gtest.h>

#include "AppLogic/Account/RemoteProperties.h"
#include "AppLogic/Onboarding/OnboardingFlowController.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/SettingsValues.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "Core/ManualDispatcher.h"

namespace Korvane::Onboarding {
namespace {

using Account::SurveyAppUsageAnswers;
using Account::SurveyCompanyScopeAnswers;
using Account::SurveyWork3DUsageAnswers;
using ModelCore::ModelingSetupEnum;
using Preferences::UserPreferences;
using Step = OnboardingFlowStep;
using Source = OnboardingFlowStepSource;

// Counts each SetItem, including one that clears a value with nullopt, and then forwards it so
// that the stored values can still be read back.
class CountingSettings : public Preferences::MockLocalApplicationSettings {
public:
  void SetItem(std::string_view key, std::optional<Preferences::PropertyValue> value) override {
    ++writes;
    MockLocalApplicationSettings::SetItem(key, std::move(value));
  }
  int writes = 0;
};

// The controller over a real RemoteProperties in memory, with a clock of the test's own.
class OnboardingFlowControllerTest : public ::testing::Test {
protected:
  // The push callback only counts and returns a finished task, so nothing leaves the process.
  void SetUp() override {
    Dispatcher::SetCurrent(dispatcher);
    UserPreferences::Initialize(preferences);
    properties = std::make_shared<Account::RemoteProperties>(store, [this]() -> Task<void> {
      ++pushes;
      return Task<void>::CompletedTask();
    });
  }
  // Queued work is dropped before the dispatcher is detached, since a pending push would call back
  // into this fixture.
  void TearDown() override {
    UserPreferences::Initialize(std::make_shared<Preferences::MockLocalApplicationSettings>());
    dispatcher->Clear();
    Dispatcher::SetCurrent(nullptr);
  }

  // Asks for the record on each call. Clearing or merging can replace it, so a pointer kept from
  // earlier could refer to the old one.
  std::shared_ptr<Account::OnboardingFlowData> Data() { return properties->OnboardingData(); }
  void SignIn(const std::string& id = "user-1") {
    controller.OnLoggedInUserChanged(std::make_shared<Account::LoginUser>(id, id + "@example.com"));
  }
  // Needs a well-formed ISO 8601 string, because the parse result is dereferenced directly.
  static DateTimeOffset At(const char* iso) { return *DateTimeOffset::Parse(iso); }

  std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
  std::shared_ptr<Preferences::MockLocalApplicationSettings> preferences =
      std::make_shared<Preferences::MockLocalApplicationSettings>();
  // Separate from the preferences, so the write count covers the onboarding record alone and not
  // settings such as the design history switch.
  std::shared_ptr<CountingSettings> store = std::make_shared<CountingSettings>();
  std::shared_ptr<Account::RemoteProperties> properties;
  int pushes = 0;
  DateTimeOffset now = At("2025-03-01T12:00:00Z");
  // The controller is constructed before SetUp fills in the properties, so it takes callbacks that
  // read the fields when called. For the same reason a test can move the clock just by assigning
  // to now.
  OnboardingFlowController controller{[this] { return std::shared_ptr<Account::IRemoteProperties>(properties); },
                                      [this] { return now; }};
};

// The order within a list matters, because the first step not yet done is the one offered. An
// unknown source has no steps, so nothing is ever due for it.
TEST_F(OnboardingFlowControllerTest, StepListsPerSource) {
  EXPECT_EQ(OnboardingFlowExtensions::Steps(Source::Welcome), std::vector<Step>{Step::Tutorial});
  EXPECT_EQ(OnboardingFlowExtensions::Steps(Source::Dashboard), std::vector<Step>{Step::SignUpPrompt});
  EXPECT_EQ(OnboardingFlowExtensions::Steps(Source::Overlay),
            (std::vector<Step>{Step::SignUpPrompt, Step::WorkSurvey, Step::GetStartedPrompt}));
  EXPECT_TRUE(OnboardingFlowExtensions::Steps(static_cast<Source>(7)).empty());
}

// For each source the first unfinished step of its list is expected. The overlay, for example,
// asks for sign-up, then the survey, then the get-started prompt, and gives nullopt once all three
// are done.
TEST_F(OnboardingFlowControllerTest, NextStepFollowsTheRecordAsItIsWritten) {
  using Next = std::optional<Step>;
  struct Row {
    const char* name;
    std::function<void()> arrange;
    Next welcome, dashboard, overlay;
    bool completed;
  };
  std::vector<Row> rows{
      {"new user", [] {}, Step::Tutorial, Step::SignUpPrompt, Step::SignUpPrompt, false},
      {"design history on",
       [this] { Preferences::SetValue<bool>(*preferences, "adminSettings.enableDesignHistory", true); }, std::nullopt,
       Step::SignUpPrompt, Step::SignUpPrompt, false},
      {"macOS trackpad only", [this] { Data()->DidCompleteMacOSTrackpadTutorial = true; }, std::nullopt,
       Step::SignUpPrompt, Step::SignUpPrompt, false},
      {"signed in, survey due",
       [this] {
         // One finished tutorial is enough, on whichever platform or device: other rows use the
         // iOS mouse or macOS trackpad flag to the same effect.
         controller.CompleteTutorial(ModelingSetupEnum::Wacom);
         SignIn();
       },
       std::nullopt, std::nullopt, Step::WorkSurvey, false},
      {"survey done, prompt unseen",
       [this] {
         controller.CompleteTutorial(ModelingSetupEnum::KeyboardAndMouse);
         SignIn();
         // With the survey done, the overlay moves on to the last step in its list.
         Data()->SetDidCompleteWorkSurvey(true);
       },
       std::nullopt, std::nullopt, Step::GetStartedPrompt, false},
      {"web survey does not count",
       [this] {
         Data()->DidCompleteIOSMouseTutorial = true;
         SignIn();
         // The web survey has a flag of its own, which does not satisfy the survey step, so the
         // overlay still offers it.
         Data()->DidCompleteWebWorkSurvey = true;
       },
       std::nullopt, std::nullopt, Step::WorkSurvey, false},
      {"prompt seen",
       [this] {
         Data()->DidCompleteIOSMouseTutorial = true;
         SignIn();
         Data()->SetDidCompleteWorkSurvey(true);
         controller.CompleteGetStartedDialog();
       },
       std::nullopt, std::nullopt, std::nullopt, true},
      {"prompt seen on iOS",
       [this] {
         Data()->DidCompleteIOSMouseTutorial = true;
         SignIn();
         Data()->SetDidCompleteWorkSurvey(true);
         // Unlike the web survey, a get-started prompt seen on iOS does count as seen here.
         Data()->HasSeenIOSGetStartedPrompt = true;
       },
       std::nullopt, std::nullopt, std::nullopt, true},
      {"logout after everything",
       [this] {
         Data()->DidCompleteIOSMouseTutorial = true;
         SignIn();
         Data()->SetDidCompleteWorkSurvey(true);
         controller.CompleteGetStartedDialog();
         // Signing out leaves the record as it is, but the sign-up step depends on the current
         // user. It is therefore due again, ahead of the finished steps, and onboarding no longer
         // counts as complete.
         controller.OnLoggedInUserChanged(nullptr);
       },
       std::nullopt, Step::SignUpPrompt, Step::SignUpPrompt, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row from a fresh record: the controller reads whatever record is current.
    properties->Clear();
    // Clearing the record resets neither the user, held by the controller, nor the design history
    // switch, held in the preferences, so both are put back by hand.
    controller.OnLoggedInUserChanged(nullptr);
    Preferences::SetValue<bool>(*preferences, "adminSettings.enableDesignHistory", false);
    row.arrange();
    EXPECT_EQ(controller.NextStep(Source::Welcome), row.welcome);
    EXPECT_EQ(controller.NextStep(Source::Dashboard), row.dashboard);
    EXPECT_EQ(controller.NextStep(Source::Overlay), row.overlay);
    // Both queries have to agree: there is an incomplete step exactly when NextStep returns one.
    EXPECT_EQ(controller.HasIncompleteStep(Source::Overlay), row.overlay.has_value());
    EXPECT_EQ(controller.HasCompletedOnboarding(), row.completed);
  }
}

// Starts each set-up from a cleared record and checks that its own flag, and none of the other
// three, is set.
TEST_F(OnboardingFlowControllerTest, CompleteTutorialSetsTheFlagOfTheSetUpOnly) {
  using Getter = bool (Account::OnboardingFlowData::*)() const;
  const std::vector<std::pair<ModelingSetupEnum, Getter>> rows{
      {ModelingSetupEnum::Pencil, &Account::OnboardingFlowData::DidCompleteWinPencilTutorial},
      {ModelingSetupEnum::KeyboardAndMouse, &Account::OnboardingFlowData::DidCompleteWinMouseTutorial},
      {ModelingSetupEnum::KeyboardAndTrackpad, &Account::OnboardingFlowData::DidCompleteWinTrackpadTutorial},
      {ModelingSetupEnum::Wacom, &Account::OnboardingFlowData::DidCompleteWinWacomTutorial}};
  for (const auto& [setup, flag] : rows) {
    SCOPED_TRACE(static_cast<int>(setup));
    properties->Clear();
    // Taken after the clear, so that whatever the clear itself writes is not counted.
    int writesBefore = store->writes, pushesBefore = pushes;
    controller.CompleteTutorial(setup);
    // Pushes go through the dispatcher, so it has to run before they are counted.
    dispatcher->RunUntilIdle();
    // Compares all four flags each time, which would catch a set-up that writes its neighbour's
    // flag.
    for (const auto& [other, otherFlag] : rows) EXPECT_EQ(((*Data()).*otherFlag)(), other == setup);
    EXPECT_EQ(store->writes - writesBefore, 1);
    EXPECT_EQ(pushes - pushesBefore, 1);
    EXPECT_EQ(controller.NextStep(Source::Welcome), std::nullopt);
  }

  properties->Clear();
  int writesBefore = store->writes;
  // A value outside the enum is ignored: nothing is written and the tutorial stays due.
  controller.CompleteTutorial(static_cast<ModelingSetupEnum>(9));
  EXPECT_EQ(store->writes, writesBefore);
  EXPECT_EQ(controller.NextStep(Source::Welcome), Step::Tutorial);
  // An unknown step counts as done, so it can never hold up a flow.
  EXPECT_TRUE(controller.IsStepDone(static_cast<Step>(9)));
}

// The finish time comes from the injected clock, so it can be compared exactly.
TEST_F(OnboardingFlowControllerTest, WorkSurveyStoresItsAnswersAndTheClocksTime) {
  controller.CompleteWorkSurvey(SurveyAppUsageAnswers::Professional, SurveyWork3DUsageAnswers::OnlyColleagues,
                                SurveyCompanyScopeAnswers::Manufacturing);
  EXPECT_TRUE(Data()->DidCompleteWorkSurvey());
  EXPECT_EQ(Data()->SegmentationV2DownloadIntent(), SurveyAppUsageAnswers::Professional);
  EXPECT_EQ(Data()->SegmentationV2UseAtWork(), SurveyWork3DUsageAnswers::OnlyColleagues);
  EXPECT_EQ(Data()->SegmentationV2CompanyDesign(), SurveyCompanyScopeAnswers::Manufacturing);
  EXPECT_EQ(Data()->SegmentationV2FinishedAt(), now);
  EXPECT_EQ(Data()->SegmentationV2FinishedAt()->Offset, std::chrono::minutes(0));
  // Colleagues using 3D at work together with manufacturing meet both conditions of IsMadUser.
  EXPECT_TRUE(controller.IsMadUser());
  // The store holds a text name for the answer, not the number of the enum value.
  EXPECT_EQ(Preferences::GetValueOrDefault<std::string>(*store, "onboarding.segmentationV2CompanyDesign", ""),
            "manufactured_products");

  // Absent answers still finish the survey with its time, and clear what an earlier run stored.
  now = At("2025-03-02T08:00:00+02:00");
  controller.CompleteWorkSurvey(std::nullopt, std::nullopt, std::nullopt);
  EXPECT_TRUE(Data()->DidCompleteWorkSurvey());
  EXPECT_EQ(Data()->SegmentationV2UseAtWork(), std::nullopt);
  EXPECT_EQ(Data()->SegmentationV2CompanyDesign(), std::nullopt);
  EXPECT_EQ(Data()->SegmentationV2FinishedAt(), now);
  // With both answers cleared, the user no longer qualifies.
  EXPECT_FALSE(controller.IsMadUser());
}

// Both answers must be present: any use at work other than Nobody, and manufacturing as the
// company scope.
TEST_F(OnboardingFlowControllerTest, MadUserNeedsWorkUseAndManufacturing) {
  struct Row {
    std::optional<SurveyWork3DUsageAnswers> use;
    std::optional<SurveyCompanyScopeAnswers> company;
    bool mad;
  };
  for (auto row : std::vector<Row>{{SurveyWork3DUsageAnswers::Me, SurveyCompanyScopeAnswers::Manufacturing, true},
                                   {SurveyWork3DUsageAnswers::OnlyColleagues, SurveyCompanyScopeAnswers::Manufacturing, true},
                                   {SurveyWork3DUsageAnswers::Nobody, SurveyCompanyScopeAnswers::Manufacturing, false},
                                   {SurveyWork3DUsageAnswers::Me, SurveyCompanyScopeAnswers::ArtAndMedia, false},
                                   {std::nullopt, SurveyCompanyScopeAnswers::Manufacturing, false},
                                   {SurveyWork3DUsageAnswers::Me, std::nullopt, false}}) {
    // Each row overwrites both fields, with nullopt where an answer is absent, so nothing remains
    // from the row before.
    Data()->SetSegmentationV2UseAtWork(row.use);
    Data()->SetSegmentationV2CompanyDesign(row.company);
    // An absent answer is printed as 0 in the failure message.
    EXPECT_EQ(controller.IsMadUser(), row.mad) << static_cast<int>(row.use.value_or(SurveyWork3DUsageAnswers{}));
  }
}

// The banner needs a qualifying user, a finished survey no more than 30 days old, and no finished
// profiling survey. The test varies these one after another.
TEST_F(OnboardingFlowControllerTest, BannerShowsForThirtyDaysToMadUsersWithoutProfiling) {
  using namespace std::chrono;
  const auto finished = At("2025-03-01T00:00:00Z");
  Data()->SetSegmentationV2UseAtWork(SurveyWork3DUsageAnswers::Me);
  Data()->SetSegmentationV2CompanyDesign(SurveyCompanyScopeAnswers::Manufacturing);
  EXPECT_FALSE(controller.ShouldViewProgressiveProfilingSurveyBanner());  // never finished
  Data()->SetSegmentationV2FinishedAt(finished);
  struct Row {
    const char* name;
    // The time from finishing the survey to now; negative if the clock stands before the finish.
    milliseconds age;
    bool shown;
  };
  // The limit is inclusive: exactly 30 days still shows the banner, while 864,000 ms more, which
  // is 14.4 minutes or 0.01 days, hides it. A finish time in the future does not hide it.
  for (auto row : std::vector<Row>{{"30.0 days", hours(24 * 30), true},
                                   {"30.01 days", hours(24 * 30) + milliseconds(864000), false},
                                   {"a day in the future", -hours(24), true},
                                   {"just finished", milliseconds(0), true}}) {
    now = DateTimeOffset{finished.UtcTime + row.age, minutes(0)};
    EXPECT_EQ(controller.ShouldViewProgressiveProfilingSurveyBanner(), row.shown) << row.name;
  }

  // One day after the finish is well inside the window, so only the answer about work use decides
  // the next two checks.
  now = DateTimeOffset{finished.UtcTime + hours(24), minutes(0)};
  Data()->SetSegmentationV2UseAtWork(SurveyWork3DUsageAnswers::Nobody);
  EXPECT_FALSE(controller.ShouldViewProgressiveProfilingSurveyBanner());
  Data()->SetSegmentationV2UseAtWork(SurveyWork3DUsageAnswers::OnlyColleagues);
  EXPECT_TRUE(controller.ShouldViewProgressiveProfilingSurveyBanner());

  // Another user's completion changes nothing; the signed-in user's stores the time and ends the banner.
  SignIn("user-1");
  // The id must match the signed-in user. A mismatch or an empty id returns false and stores no
  // time, so the banner stays.
  EXPECT_FALSE(controller.CompleteProgressiveProfilingSurvey("user-2"));
  EXPECT_FALSE(controller.CompleteProgressiveProfilingSurvey(""));
  EXPECT_EQ(Data()->SegmentationV2ProgressiveProfilingFinishedAt(), std::nullopt);
  EXPECT_TRUE(controller.ShouldViewProgressiveProfilingSurveyBanner());
  EXPECT_TRUE(controller.CompleteProgressiveProfilingSurvey("user-1"));
  EXPECT_EQ(Data()->SegmentationV2ProgressiveProfilingFinishedAt(), now);
  EXPECT_FALSE(controller.ShouldViewProgressiveProfilingSurveyBanner());

  controller.OnLoggedInUserChanged(nullptr);
  // Clears the stored time as well, so that the refusal below rests on the missing user and not on
  // a survey already completed.
  Data()->SetSegmentationV2ProgressiveProfilingFinishedAt(std::nullopt);
  EXPECT_FALSE(controller.CompleteProgressiveProfilingSurvey("user-1"));  // nobody signed in
}

// Each flag must cost one write and one push, with no repeated or lost update.
TEST_F(OnboardingFlowControllerTest, EachFlagIsOneStoreAndOnePush) {
  const std::vector<std::pair<const char*, std::function<void()>>> calls{
      {"tutorial", [this] { controller.CompleteTutorial(ModelingSetupEnum::KeyboardAndMouse); }},
      {"student", [this] { controller.MarkAsStudentOrTeacher(); }},
      {"get started", [this] { controller.CompleteGetStartedDialog(); }}};
  // The calls run one after another on the same record; since they set different flags, no
  // clearing is needed between them.
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    int writesBefore = store->writes, pushesBefore = pushes;
    call();
    dispatcher->RunUntilIdle();
    EXPECT_EQ(store->writes - writesBefore, 1);
    EXPECT_EQ(pushes - pushesBefore, 1);
  }
  EXPECT_EQ(Data()->IsStudentOrTeacher(), true);
  EXPECT_TRUE(Data()->HasSeenWinGetStartedPrompt());
  // Reads the flag from the store under its key too, to show that it was saved and not just held
  // in the record.
  EXPECT_TRUE(Preferences::GetValueOrDefault<bool>(*store, "onboarding.seenGetStartedDialog", false));

  // The survey writes its five values, each stored and pushed once.
  int writesBefore = store->writes, pushesBefore = pushes;
  controller.CompleteWorkSurvey(SurveyAppUsageAnswers::Personal, SurveyWork3DUsageAnswers::Me,
                                SurveyCompanyScopeAnswers::Architectural);
  dispatcher->RunUntilIdle();
  // The five values are the three answers, the completed flag and the finish time. Their pushes
  // are not merged, even though they are queued together.
  EXPECT_EQ(store->writes - writesBefore, 5);
  EXPECT_EQ(pushes - pushesBefore, 5);
}

// Signing in on an empty record leaves the survey due; merging the server's copy must then change
// the answer without any call to the controller.
TEST_F(OnboardingFlowControllerTest, FollowsTheRecordThatReplacesTheLastOne) {
  SignIn();
  EXPECT_EQ(controller.NextStep(Source::Overlay), Step::WorkSurvey);
  // The server's copy, merged in: another home finished the survey and saw the prompt.
  Account::AppProperties server;
  server.SegmentationWorkCompleted = true;
  server.GetStartedPromptSeenWin = true;
  // The tutorial was finished on another platform; it is not among the overlay's steps, but it
  // completes the record as a whole.
  server.OnboardingMacOSMouseCompleted = true;
  // Nothing tells the controller about the merge. It sees the result because it asks for the
  // current record at each query.
  properties->UpdateFromAppProperties(server);
  EXPECT_EQ(controller.NextStep(Source::Overlay), std::nullopt);
  EXPECT_TRUE(controller.HasCompletedOnboarding());
}

}  // namespace
}  // namespace Korvane::Onboarding
