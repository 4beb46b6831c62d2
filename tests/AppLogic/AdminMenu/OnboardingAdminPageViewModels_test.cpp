/*
 * Tests the admin pages that show and change onboarding state: the flow flags, the tutorial's step
 * and switches, and the resets for hints shown later. Flow flags go through the user's remote
 * properties, where a change is both written to the settings and sent by a callback that the
 * fixture counts. The other pages write preferences, which the tests read back from the settings,
 * from the static preferences or from a newly built page. The last test uses a running tutorial
 * and checks that the buttons reach its handler and its video player.
 */
#include "AppLogic/AdminMenu/OnboardingAdminPageViewModels.h"

#include <gtest/gtest.h>

#include "AppLogic/Account/RemoteProperties.h"
#include "AppLogic/Overlay/PostOnboardingVideoPlayerViewModel.h"
#include "AppLogic/Preferences/SettingsValues.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "TestSupport/PropertyLog.h"
#include "tests/AppLogic/Account/AccountTestSupport.h"
#include "tests/AppLogic/Onboarding/OnboardingTestSupport.h"

namespace Korvane::Testing {
namespace {

using AdminMenu::BoolState;
using AdminMenu::NullableBoolState;
using AdminMenu::OnboardingFlowAdminPageViewModel;
using AdminMenu::OnboardingTutorialAdminPageViewModel;
using AdminMenu::PostOnboardingAdminPageViewModel;
using Preferences::GetValue;
using Preferences::UserPreferences;

class OnboardingAdminPageViewModelTest : public Account::Testing::AccountTest {
protected:
  void SetUp() override {
    AccountTest::SetUp();
    UserPreferences::Initialize(settings);
    // Stands in for sending the properties: it counts the calls and finishes at once. The counter
    // belongs to the fixture, so the callback must not run after the fixture is gone.
    remote = std::make_shared<Account::RemoteProperties>(settings, [this]() -> Task<void> {
      ++syncs;
      co_return;
    });
  }
  std::shared_ptr<Account::RemoteProperties> remote;
  int syncs = 0;
};

TEST_F(OnboardingAdminPageViewModelTest, AFlowFlagIsStoredUnderItsKeyWithOneSync) {
  using VM = OnboardingFlowAdminPageViewModel;
  // Ties a settings key to the getter and setter that should use it, so a setter that writes to a
  // neighbour's key is caught.
  struct Row {
    const char* key;
    BoolState (VM::*get)() const;
    void (VM::*set)(BoolState);
  };
  const Row rows[] = {
      {"onboarding.workSurveyFinished", &VM::CurrentWorkSurveyCompleteState, &VM::SetCurrentWorkSurveyCompleteState},
      {"onboarding.seenGetStartedDialog", &VM::HasSeenGetStartedDialog, &VM::SetHasSeenGetStartedDialog},
      {"onboarding.pencilFlowFinished", &VM::CurrentWindowsPencilTutorialCompleteState,
       &VM::SetCurrentWindowsPencilTutorialCompleteState},
      {"onboarding.mouseFlowFinished", &VM::CurrentWindowsMouseTutorialCompleteState,
       &VM::SetCurrentWindowsMouseTutorialCompleteState},
      {"onboarding.touchPadFlowFinished", &VM::CurrentWindowsTrackPadTutorialCompleteState,
       &VM::SetCurrentWindowsTrackPadTutorialCompleteState},
      {"onboarding.wacomFlowFinished", &VM::CurrentWindowsWacomTutorialCompleteState,
       &VM::SetCurrentWindowsWacomTutorialCompleteState},
  };
  // All rows work on the same remote properties. Each flag must still read No when its turn comes,
  // which also shows that setting the earlier flags did not touch it.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    VM vm(remote);
    // Listens to the record behind the page, not to the page, since the record is where the change
    // takes place.
    PropertyLog record(*remote->OnboardingData());
    EXPECT_EQ((vm.*row.get)(), BoolState::No);
    // The row before has left one sync in the counter.
    syncs = 0;
    (vm.*row.set)(BoolState::No);  // already false: nothing changes, nothing is sent
    dispatcher->RunUntilIdle();
    EXPECT_TRUE(record.names.empty());
    EXPECT_EQ(syncs, 0);
    (vm.*row.set)(BoolState::Yes);
    dispatcher->RunUntilIdle();
    EXPECT_EQ(GetValue<bool>(*settings, row.key), true);
    EXPECT_EQ(syncs, 1);
    // One change gives one notification and one sync, so setting a flag must not touch a second
    // property on the way.
    EXPECT_EQ(record.names.size(), 1u);
    EXPECT_EQ((VM(remote).*row.get)(), BoolState::Yes);  // no copy: a new page reads the record
  }
}

TEST_F(OnboardingAdminPageViewModelTest, StudentOrTeacherNullIsStoredAbsent) {
  OnboardingFlowAdminPageViewModel vm(remote);
  // This answer has three states, and nothing stored reads as Null, unlike the flags above, which
  // read as No.
  EXPECT_EQ(vm.CurrentStudentTeacherState(), NullableBoolState::Null);
  vm.SetCurrentStudentTeacherState(NullableBoolState::No);
  dispatcher->RunUntilIdle();
  EXPECT_EQ(GetValue<bool>(*settings, "onboarding.studentOrTeacher"), false);
  EXPECT_EQ(vm.CurrentStudentTeacherState(), NullableBoolState::No);
  vm.SetCurrentStudentTeacherState(NullableBoolState::Null);
  dispatcher->RunUntilIdle();
  // Asks for the raw item, because a stored false and an absent value mean different things here:
  // the first reads back as No, the second as Null.
  EXPECT_FALSE(settings->Item("onboarding.studentOrTeacher").has_value());
  EXPECT_EQ(vm.CurrentStudentTeacherState(), NullableBoolState::Null);
  // One sync for the change to No and one for the change back to Null, so removing the value is
  // sent as well.
  EXPECT_EQ(syncs, 2);
  // Without a user's properties the page reads No and writes nothing.
  OnboardingFlowAdminPageViewModel none(nullptr);
  EXPECT_FALSE(none.HasOnboardingData());
  none.SetCurrentWorkSurveyCompleteState(BoolState::Yes);
  EXPECT_EQ(none.CurrentWorkSurveyCompleteState(), BoolState::No);
}

TEST_F(OnboardingAdminPageViewModelTest, TheStepIsStoredAtOnceAndTheSwitchesAndWatchedShareReadBack) {
  // Without a tutorial the page still offers all its steps and settings; they go to the
  // preferences and need no running tutorial.
  OnboardingTutorialAdminPageViewModel vm(nullptr);
  EXPECT_FALSE(vm.IsOnboardingViewModelPresent());
  EXPECT_EQ(vm.OnboardingStepIndices(), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  PropertyLog log(vm);
  vm.SetOnboardingStepIndex(3);
  // The same step again is no change, so the log below holds one notification for two calls.
  vm.SetOnboardingStepIndex(3);
  EXPECT_EQ(log.names, (std::vector<std::string>{"OnboardingStepIndex"}));
  EXPECT_EQ(UserPreferences::OnboardingStepIndex(), 3);
  EXPECT_EQ(OnboardingTutorialAdminPageViewModel(nullptr).OnboardingStepIndex(), 3);

  vm.SetHideOnboardingVideo(BoolState::Yes);
  vm.SetHideOnboardingUIForContent(BoolState::Yes);
  EXPECT_TRUE(UserPreferences::HideOnboardingVideos());
  EXPECT_TRUE(UserPreferences::HideOnboardingUIForContent());
  // Turns off one switch while the other stays on, which shows that the two are stored separately.
  vm.SetHideOnboardingVideo(BoolState::No);
  EXPECT_EQ(vm.HideOnboardingVideo(), BoolState::No);
  EXPECT_EQ(vm.HideOnboardingUIForContent(), BoolState::Yes);

  // The share is written by a temporary player and read by the admin page, so it must be kept
  // outside both. As a percentage 0.426 is 42.6, which the text rounds to 43 instead of cutting it
  // to 42.
  Overlay::PostOnboardingVideoPlayerViewModel().SetVideoWatchPercentage(0.426);
  EXPECT_EQ(vm.OnboardingVideoWatchedPercentageText(), "Bracket mount tutorial video watched: 43%");
  // Leaves only what the reset itself notifies in the log.
  log.names.clear();
  vm.ResetOnboardingVideoWatchedPercentage();
  EXPECT_EQ(log.names, (std::vector<std::string>{"OnboardingVideoWatchedPercentageText"}));
  EXPECT_EQ(vm.OnboardingVideoWatchedPercentageText(), "Bracket mount tutorial video watched: 0%");
  EXPECT_EQ(Overlay::PostOnboardingVideoPlayerViewModel().VideoWatchPercentage(), 0.0);
  // Without a tutorial the buttons do nothing.
  vm.ShowNextStep();
  vm.ResetCurrentStep();
  vm.Finish();
  vm.CloseVideo();
  vm.PlayOnboardingVideo();
}

TEST_F(OnboardingAdminPageViewModelTest, EachPostOnboardingResetWritesFalseAgainAndAgain) {
  using VM = PostOnboardingAdminPageViewModel;
  // One reset can cover several keys, as the drawing tooltip does with its two, so the keys are a
  // list.
  struct Row {
    void (VM::*reset)();
    std::vector<std::string> keys;
  };
  const Row rows[] = {
      {&VM::ResetDrawingTooltipConfirmation,
       {"lineFinishAtLastPointTooltipShownDuringOnboarding", "lineFinishAtLastPointTooltipShownDuringSketching"}},
      {&VM::ResetConstraintMenuTeachingTip, {"onboarding.hasSeenConstraintsMenuTeachingTip"}},
      {&VM::ResetRadiusDiameterPreference, {"settings.hasSetRadiusDiameterPreference"}},
      {&VM::ResetNewUITour, {"onboarding.hasSeenNewUITour"}},
  };
  VM vm;
  for (const Row& row : rows) {
    // Starts from true, so the false read after the first press must come from the reset. The
    // second press starts from false and must leave it there.
    for (const auto& key : row.keys) Preferences::SetValue<bool>(*settings, key, true);
    for (int press = 0; press < 2; ++press) {
      (vm.*row.reset)();
      for (const auto& key : row.keys) EXPECT_EQ(GetValue<bool>(*settings, key), false) << key;
    }
  }
  EXPECT_FALSE(UserPreferences::HasSeenNewUITour());
}

// The tutorial's buttons go to its handler whether or not a tutorial runs.
class OnboardingTutorialAdminButtonsTest : public Onboarding::Testing::TutorialTest {};

TEST_F(OnboardingTutorialAdminButtonsTest, TheButtonsDriveTheTutorialsHandler) {
  OnboardingTutorialAdminPageViewModel admin(vm);
  EXPECT_TRUE(admin.IsOnboardingViewModelPresent());
  // Drops calls recorded before the buttons are pressed, as the comparison below takes in the
  // whole list.
  handler->Calls.clear();
  admin.ResetCurrentStep();
  admin.ShowNextStep();
  admin.Finish();
  EXPECT_EQ(handler->Calls, (std::vector<std::string>{"ResetCurrentStep", "ShowNextStep", "Finish 0"}));
  admin.PlayOnboardingVideo();
  auto player = vm->VideoPlayerViewModel();
  // Stops the test here on failure, as the next line dereferences the player.
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->VideoInfo()->VideoUri(), "ms-appx:///Assets/Tutorials/EngineerOnboardingWithMouse/01CameraMove/video.mp4");
  EXPECT_TRUE(page->IsShown(player));
  // The local pointer still names the player after the tutorial has dropped it, so the page can be
  // asked whether that same player is gone.
  admin.CloseVideo();
  EXPECT_EQ(vm->VideoPlayerViewModel(), nullptr);
  EXPECT_FALSE(page->IsShown(player));
}

}  // namespace
}  // namespace Korvane::Testing
