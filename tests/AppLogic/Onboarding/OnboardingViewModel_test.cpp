/*
 * Drives OnboardingViewModel from both sides: with the calls a tutorial handler makes on its
 * delegate, and with the button presses a menu makes. Results are read from the view model, the
 * page's bubble list, the side menu turned into text and the lists kept by the fakes. Each test on
 * the fixture calls Start, because the side menu and progress ring belong to a started tutorial;
 * only the pen mapping is tested without one. Recorded calls and counters are reset between phases
 * where a comparison should cover just the calls that follow.
 */
#include "AppLogic/Onboarding/OnboardingViewModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "tests/AppLogic/Onboarding/OnboardingTestSupport.h"

namespace Korvane::Onboarding::Testing {
namespace {

using ModelCore::OnboardingMenuType;
using ModelCore::SketchPen;
using ModelCore::TutorialType;
using Preferences::UserPreferences;

// Joins the names in the vector's own order, so a comparison also checks how the buttons are
// arranged. An empty vector gives an empty string.
std::string Names(const std::vector<OnboardingSketchMenuButtons>& buttons) {
  // Indexed by the enumerator's number, so the entries must follow the enum's order, and a value
  // outside 0 to 3 has no name here. The same holds for the confirm buttons below.
  static const char* names[] = {"Arc", "Circle", "Line", "Rectangle"};
  std::string text;
  for (auto button : buttons) text += std::string(text.empty() ? "" : " ") + names[static_cast<int>(button)];
  return text;
}
std::string Names(const std::vector<OnboardingConfirmMenuButtons>& buttons) {
  static const char* names[] = {"Continue", "DoAgain", "Retry", "Skip"};
  std::string text;
  for (auto button : buttons) text += std::string(text.empty() ? "" : " ") + names[static_cast<int>(button)];
  return text;
}

class OnboardingViewModelTest : public TutorialTest {
protected:
  // Manual type and skipped navigation are fixed, so only the modeling setup varies; the handler
  // then records "Init 1", the setup's number and "skip".
  void Start(ModelCore::ModelingSetupEnum setup = ModelCore::ModelingSetupEnum::KeyboardAndMouse) {
    OnboardingData data;
    data.OnboardingType = ModelCore::OnboardingTypeEnum::Manual;
    data.ModelingSetup = setup;
    data.SkipNavigationSteps = true;
    vm->StartOnboarding(data);
  }
};

// Each callback turns into bubbles, the classic menu's buttons and the new side menu's look; the
// classic menu hears of every change of its buttons.
TEST_F(OnboardingViewModelTest, TheCallbacksShowBubblesButtonsAndTheNewSideMenu) {
  // Shared by all rows through the capture, which is why the loop sets it back to zero before each
  // one.
  int completions = 0;
  const auto complete = [&] { ++completions; };
  // Each row names the calls to make and the full state expected afterwards, so an empty string or
  // false is a check too, not a gap. The completion count defaults to zero and is written only
  // where a callback should run.
  struct Row {
    const char* name;
    std::function<void(OnboardingViewModel&)> act;
    std::string bubbles, sketch, confirm;
    bool main;
    std::string menu;
    int changes;  // MenuButtonsChanged raised by the last call
    int completions = 0;
  };
  // The two menus order and group the same buttons differently: classic "Arc Circle Line
  // Rectangle" plus "Retry" is "Line Arc Rectangle Circle | Retry" in the side menu. They can also
  // differ in content: in Skippable the classic menu keeps its sketch buttons while the side menu
  // shows Skip alone, and in RetryArmed only the side menu has Retry. Showing a main menu does not
  // run its completion, so those rows expect zero.
  const std::vector<Row> rows = {
      {"TaskText", [](auto& t) { t.PresentTaskView("Draw a line"); }, "Onboarding:Draw a line", "", "", false, "", 0},
      {"TaskDismissed", [&](auto& t) { t.PresentTaskView("Draw"); t.DismissTaskView(complete); }, "", "", "", false, "", 0, 1},
      {"Failure", [](auto& t) { t.PresentFailure("Not yet", nullptr); }, "Alert:Not yet", "", "", false, "", 0},
      {"FailureDismissed", [](auto& t) { t.PresentTaskView("Draw"); t.PresentFailure("Not yet", nullptr); t.DismissFailureBubble(); },
       "Onboarding:Draw", "", "", false, "", 0},
      {"StatusClearsAll", [](auto& t) { t.PresentTaskView("Draw"); t.PresentFailure("No", nullptr); t.UpdateStatusBubble(); },
       "", "", "", false, "", 0},
      {"SketchMenu", [](auto& t) { t.ShowOnboardingMenu(OnboardingMenuType::Sketch); }, "", "Arc Circle Line Rectangle",
       "Retry", false, "Line Arc Rectangle Circle | Retry", 1},
      {"VisualizationMenu", [](auto& t) { t.ShowOnboardingMenu(OnboardingMenuType::Visualization); }, "", "", "Retry",
       false, "Retry", 1},
      {"UnknownMenu", [](auto& t) { t.ShowOnboardingMenu(static_cast<OnboardingMenuType>(7)); }, "", "", "", false, "", 0},
      {"SketchMain", [&](auto& t) { t.ShowMainMenu(OnboardingMenuType::Sketch, complete); }, "", "", "", true, "Sketch", 1},
      {"VisualizationMain", [&](auto& t) { t.ShowMainMenu(OnboardingMenuType::Visualization, complete); }, "", "", "",
       true, "Visualization", 1},
      {"MainThenSketchMenu", [&](auto& t) { t.ShowMainMenu(OnboardingMenuType::Sketch, complete); t.ShowOnboardingMenu(OnboardingMenuType::Sketch); },
       "", "Arc Circle Line Rectangle", "Retry", false, "Line Arc Rectangle Circle | Retry", 2},
      {"HeldMainMenu", [&](auto& t) {
         // With the hold in place the classic main buttons stay visible beside the sketch buttons,
         // while the side menu moves on. Three calls give two changes, the same as the row above
         // without the hold.
         t.SetCanProceedToOnboardingMenu(false);
         t.ShowMainMenu(OnboardingMenuType::Sketch, complete);
         t.ShowOnboardingMenu(OnboardingMenuType::Sketch);
       }, "", "Arc Circle Line Rectangle", "Retry", true, "Line Arc Rectangle Circle | Retry", 2},
      {"Completed", [](auto& t) { t.ShowOnboardingMenu(OnboardingMenuType::Sketch); t.UpdateConfirmMenuToCompletedState(); },
       "", "", "Continue DoAgain", false, "Continue | Redo", 2},
      {"Skippable", [](auto& t) { t.ShowOnboardingMenu(OnboardingMenuType::Sketch); t.UpdateConfirmMenuToSkippableState(); },
       "", "Arc Circle Line Rectangle", "Skip", false, "Skip", 2},
      {"RetryArmed", [](auto& t) { t.ShowConfirmMenuOnUserInteraction(); }, "", "", "", false, "Retry", 0},
      {"RetryOnInteraction", [](auto& t) { t.ShowConfirmMenuOnUserInteraction(); t.CallAndClearUpdateConfirmMenuOnUserInteractionCallback(); },
       "", "", "Retry", false, "Retry", 1},
      {"RetryOnce", [](auto& t) {
         // The callback is used up by the first call, so the second adds no further change and the
         // count stays at one.
         t.ShowConfirmMenuOnUserInteraction();
         t.CallAndClearUpdateConfirmMenuOnUserInteractionCallback();
         t.CallAndClearUpdateConfirmMenuOnUserInteractionCallback();
       }, "", "", "Retry", false, "Retry", 1},
      {"Dismissed", [&](auto& t) { t.ShowOnboardingMenu(OnboardingMenuType::Sketch); t.ShowMainMenu(OnboardingMenuType::Sketch, complete); t.DismissConfirmMenu(); },
       "", "", "", false, "Sketch", 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new view model per row keeps buttons from leaking into the next one. Handler, overlay and
    // page are reused, however.
    Make(handler);
    Start();
    // The bubble list belongs to the page and outlives the view model, so leftovers of the
    // previous row or of Start have to be removed before the row acts.
    page->Bubbles->RemoveAll();
    // Menu() is dereferenced below, so a null has to stop the test here; ASSERT leaves the whole
    // test, not just this row.
    ASSERT_NE(Menu(), nullptr);
    completions = 0;
    int changes = 0;
    // Subscribed after Start, so changes raised while starting do not count. The number covers all
    // calls of the row together: MainThenSketchMenu makes two calls and expects 2.
    auto counted = vm->MenuButtonsChanged.Subscribe([&] { ++changes; });
    row.act(*vm);
    EXPECT_EQ(DescribeBubbles(*page->Bubbles), row.bubbles);
    EXPECT_EQ(Names(vm->SketchMenuButtons()), row.sketch);
    EXPECT_EQ(Names(vm->ConfirmMenuButtons()), row.confirm);
    EXPECT_EQ(vm->ShowMainMenuButtons(), row.main);
    EXPECT_EQ(DescribeMenu(*Menu()), row.menu);
    EXPECT_EQ(changes, row.changes);
    EXPECT_EQ(completions, row.completions);
  }
}

// Starting hands the run to the handler, hides instruction and error bubbles and shows the
// progress ring; the end records the tutorial (after a quit too), clears the menus, the video and
// the tutorial's bubbles, lets the handler go and tells the editor with the handler's word.
TEST_F(OnboardingViewModelTest, AStartedTutorialEndsRecordedAndToldWhateverEndedIt) {
  std::vector<bool> told;
  vm->FinishedCallback = [&](bool congrats) { told.push_back(congrats); };
  Start(ModelCore::ModelingSetupEnum::Wacom);
  // Manual is 1 and Wacom is 3. Comparing the whole list also fixes the order, Init before Play.
  EXPECT_EQ(handler->Calls, (std::vector<std::string>{"Init 1 3 skip", "Play"}));
  EXPECT_EQ(handler->Delegate, vm.get());
  EXPECT_TRUE(vm->IsOnboardingActive());
  // The overlay learns this through the fixture's subscription to PropertyChanged, so the check
  // also shows that the change was announced by name.
  EXPECT_TRUE(overlay->IsOnboardingActive());
  EXPECT_TRUE(page->Bubbles->SuppressInstructions());
  EXPECT_TRUE(page->Bubbles->SuppressErrorMessages());
  EXPECT_TRUE(page->IsShown(vm->ProgressRingViewModel()));

  // Finish passes the request to the handler. Menus, bubbles and a video can still be shown after
  // it, and the calls below do so to give the real end, OnboardingFinished, something to clear.
  vm->Finish(ModelCore::OnboardingFinishType::Quit);
  EXPECT_EQ(handler->Calls.back(), "Finish 2");
  vm->ShowOnboardingMenu(OnboardingMenuType::Sketch);
  vm->PresentTaskView("Draw");
  vm->PresentFailure("No", nullptr);
  vm->ShowVideo("Draw", TutorialType::EngineerOnboarding, false, nullptr);
  ASSERT_NE(vm->VideoPlayerViewModel(), nullptr);
  int closing = 0;
  // Subscribed while the panel still exists, because the view model gives it up at the end and
  // VideoPlayerViewModel() is null from then on.
  auto closed = vm->VideoPlayerViewModel()->IsClosingVideo.Subscribe([&] { ++closing; });
  // Drops Init, Play, Finish and the video's entry, so that the later comparison proves Deinit is
  // the one call made by the end.
  handler->Calls.clear();
  vm->OnboardingFinished(false);
  // The 3 is the Wacom setup given to Start, recorded although the tutorial was quit and the
  // handler reported false.
  EXPECT_EQ(flow->Completed, std::vector<int>{3});
  EXPECT_TRUE(vm->SketchMenuButtons().empty());
  EXPECT_TRUE(vm->ConfirmMenuButtons().empty());
  EXPECT_EQ(vm->VideoPlayerViewModel(), nullptr);
  EXPECT_EQ(closing, 1);
  EXPECT_EQ(DescribeBubbles(*page->Bubbles), "");
  EXPECT_FALSE(page->Bubbles->SuppressInstructions());
  EXPECT_FALSE(page->Bubbles->SuppressErrorMessages());
  EXPECT_EQ(handler->Calls, std::vector<std::string>{"Deinit"});
  EXPECT_FALSE(vm->IsOnboardingActive());
  EXPECT_FALSE(overlay->IsOnboardingActive());
  EXPECT_FALSE(page->IsShown(vm->ProgressRingViewModel()));
  EXPECT_EQ(told, std::vector<bool>{false});
  // The start data outlive the end, so they can still be read once the tutorial is inactive.
  EXPECT_TRUE(vm->StartedWith().has_value());

  // An end the handler reports before any start records nothing.
  Make(handler);
  // The new view model has no start data, hence no setup to record; the list still holds just the
  // 3 from the first run.
  vm->OnboardingFinished(true);
  EXPECT_EQ(flow->Completed, std::vector<int>{3});
}

// Content recorded for videos runs the tutorial without its chrome: no ring, no task bubbles.
TEST_F(OnboardingViewModelTest, ContentModeHidesTheRingAndTheTaskBubbles) {
  // Set before Start because the start itself decides whether the ring is shown.
  UserPreferences::SetHideOnboardingUIForContent(true);
  Start();
  EXPECT_FALSE(page->IsShown(vm->ProgressRingViewModel()));
  // A feedback bubble is put in first, so the empty result shows that the call clears what was
  // there as well as adding no task bubble. The failure below is checked the same way.
  page->Bubbles->AddFeedback("saved");
  vm->PresentTaskView("Draw");
  EXPECT_EQ(DescribeBubbles(*page->Bubbles), "");
  page->Bubbles->AddFeedback("saved");
  vm->PresentFailure("No", nullptr);
  EXPECT_EQ(DescribeBubbles(*page->Bubbles), "");
  EXPECT_EQ(Header()->Sections().Size(), 0u);
}

// The progress reaches the ring and the new side menu's header.
TEST_F(OnboardingViewModelTest, ProgressGoesToTheRingAndTheHeader) {
  Start();
  // One call feeds two places: the text goes to both ring and header, while the fraction is
  // checked on the ring, where it arrives unscaled as 0.5.
  vm->UpdateProgressView("Step 2 of 3", 0.5f);
  vm->SetProgressViewEnabled(true);
  EXPECT_EQ(vm->ProgressRingViewModel()->ProgressText(), "Step 2 of 3");
  EXPECT_FLOAT_EQ(vm->ProgressRingViewModel()->ProgressValue(), 0.5f);
  EXPECT_TRUE(vm->ProgressRingViewModel()->IsProgressControlEnabled());
  EXPECT_EQ(Header()->Label(), "Step 2 of 3");
  EXPECT_TRUE(Header()->IsEnabled());
  vm->SetProgressViewEnabled(false);
  EXPECT_FALSE(Header()->IsEnabled());
}

TEST(OnboardingViewModelPens, ButtonsAndPensMapBothWays) {
  using B = OnboardingSketchMenuButtons;
  // The mapping is not a round trip. Four rectangle pens lead to the one Rectangle button, which
  // leads back to RectangleCenterPen alone, so RectangleDiagonalPen does not return to itself.
  // CurveArcPen has no button, since Arc stands for ArcThreePointsPen.
  const std::vector<std::pair<B, SketchPen>> buttons = {
      {B::Arc, SketchPen::ArcThreePointsPen}, {B::Circle, SketchPen::CirclePen},
      {B::Line, SketchPen::CurveLinePen}, {B::Rectangle, SketchPen::RectangleCenterPen}};
  for (const auto& [button, pen] : buttons) EXPECT_EQ(OnboardingViewModel::PenOf(button), pen);
  const std::vector<std::pair<SketchPen, std::optional<B>>> pens = {
      {SketchPen::ArcThreePointsPen, B::Arc}, {SketchPen::CirclePen, B::Circle}, {SketchPen::CurveArcPen, std::nullopt},
      {SketchPen::CurveAutomaticPen, std::nullopt}, {SketchPen::CurveLinePen, B::Line},
      {SketchPen::EllipsePen, std::nullopt}, {SketchPen::EllipseThreePointsPen, std::nullopt},
      {SketchPen::PolygonHexagonPen, std::nullopt}, {SketchPen::PolygonOctagonPen, std::nullopt},
      {SketchPen::PolygonPentagonPen, std::nullopt}, {SketchPen::PolygonTrianglePen, std::nullopt},
      {SketchPen::RectangleCenterPen, B::Rectangle}, {SketchPen::RectangleDiagonalPen, B::Rectangle},
      {SketchPen::RectangleThreePointsDirectPen, B::Rectangle}, {SketchPen::RectangleThreePointsFittingPen, B::Rectangle},
      {SketchPen::SplineControlPen, std::nullopt}, {SketchPen::SplineFitPen, std::nullopt}};
  // Guards the table against a lost row. It does not look at the enum, so a new pen has to be
  // added here by hand together with the count.
  ASSERT_EQ(pens.size(), 17u);
  for (const auto& [pen, button] : pens) EXPECT_EQ(OnboardingViewModel::ButtonOf(pen), button) << static_cast<int>(pen);
  EXPECT_EQ(OnboardingViewModel::ButtonOf(std::nullopt), std::nullopt);
}

// A pen button starts the default tool with its pen while none runs, and switches the running
// default tool's pen otherwise, leaving the sketch as it is; the tool's pen shows on both menus.
TEST_F(OnboardingViewModelTest, PenButtonsDriveTheDefaultToolAndFollowItsPen) {
  Start();
  vm->OnSketchMenuButtonSelected(OnboardingSketchMenuButtons::Line);
  // No default tool is installed yet, so the press starts one, with CurveLinePen as 4. The fake
  // only records that, so the active button checked next comes from the press itself.
  EXPECT_EQ(tools->Calls, std::vector<std::string>{"BeginDefaultTool 4"});
  EXPECT_EQ(vm->ActiveSketchButton(), OnboardingSketchMenuButtons::Line);

  int activeChanges = 0;
  auto counted = vm->ActiveSketchButtonChanged.Subscribe([&] { ++activeChanges; });
  auto tool = InstallDefaultTool();
  // From here a default tool is the main tool, so presses go to it as pen switches: Circle as 1,
  // no button as "none". The list of starts stays at one entry.
  vm->OnSketchMenuButtonSelected(OnboardingSketchMenuButtons::Circle);
  vm->OnSketchMenuButtonSelected(std::nullopt);
  EXPECT_EQ(defaultTool->Calls, (std::vector<std::string>{"SwitchPenTo 1", "SwitchPenTo none"}));
  EXPECT_EQ(tools->Calls.size(), 1u);
  EXPECT_EQ(vm->ActiveSketchButton(), std::nullopt);

  // The two presses above may have counted as changes; only the states raised below should.
  activeChanges = 0;
  // The state enters at the component's tool and reaches the view model through the installed
  // controller. A three point rectangle pen toggles the general Rectangle button.
  defaultTool->DefaultToolStateChanged.Raise(ModelCore::MTDefaultToolState{SketchPen::RectangleThreePointsFittingPen});
  EXPECT_EQ(vm->ActiveSketchButton(), OnboardingSketchMenuButtons::Rectangle);
  EXPECT_TRUE(Menu()->MenuItems().rectangle->IsToggled());
  EXPECT_FALSE(Menu()->MenuItems().line->IsToggled());
  defaultTool->DefaultToolStateChanged.Raise(ModelCore::MTDefaultToolState{SketchPen::RectangleDiagonalPen});
  EXPECT_EQ(activeChanges, 1) << "the same button again is no change";

  // Once the tutorial's menu is no longer shown the tool's pen is not followed.
  vm->Deactivate();
  defaultTool->DefaultToolStateChanged.Raise(ModelCore::MTDefaultToolState{SketchPen::CirclePen});
  EXPECT_EQ(vm->ActiveSketchButton(), OnboardingSketchMenuButtons::Rectangle);
  // The default tool is still installed, yet after Deactivate the press takes the starting path
  // again, with ArcThreePointsPen as 0.
  vm->OnSketchMenuButtonSelected(OnboardingSketchMenuButtons::Arc);
  EXPECT_EQ(tools->Calls.back(), "BeginDefaultTool 0");

  // Written out instead of EXPECT_THROW because the message is checked too: it has to carry the
  // number of the unknown button.
  try {
    vm->OnSketchMenuButtonSelected(static_cast<OnboardingSketchMenuButtons>(9));
    ADD_FAILURE() << "no error";
  } catch (const std::out_of_range& error) {
    EXPECT_STREQ(error.what(), "Unhandled onboarding sketch button: 9");
  }
}

// A video of a type with videos opens in the panel (a new step's maximised and loud, after the
// handler made ready for it); the same video replayed rewinds; another one replayed opens
// minimised and muted; without videos, or hidden by the admin switch, only the completion runs.
TEST_F(OnboardingViewModelTest, VideosOpenRewindOrAreLeftOut) {
  Start();
  // Removes the entries of Start, so SetupForVideo can be compared as the only call.
  handler->Calls.clear();
  int completions = 0;
  const auto complete = [&] { ++completions; };
  vm->ShowVideo("Draw", TutorialType::EngineerOnboardingWithMouse, false, complete);
  auto first = vm->VideoPlayerViewModel();
  ASSERT_NE(first, nullptr);
  // Both addresses are built from the tutorial type's name and the video's name; the subtitles are
  // looked for in the folder that holds the video.
  EXPECT_EQ(first->VideoInfo()->VideoUri(), "ms-appx:///Assets/Tutorials/EngineerOnboardingWithMouse/Draw/video.mp4");
  EXPECT_EQ(first->VideoInfo()->SubtitleFolderUri(), "ms-appx:///Assets/Tutorials/EngineerOnboardingWithMouse/Draw/");
  EXPECT_TRUE(first->IsMaximized());
  EXPECT_FALSE(first->IsMuted());
  EXPECT_FALSE(first->CanUserClose());
  EXPECT_FALSE(first->ControlsAlwaysVisible());
  EXPECT_TRUE(page->IsShown(first));
  EXPECT_EQ(handler->Calls, std::vector<std::string>{"SetupForVideo"});
  // The completion has run by the time ShowVideo returns, so it does not wait for the video to
  // play through.
  EXPECT_EQ(completions, 1);

  int rewound = 0;
  auto seek = first->DidSeekToBeginning.Subscribe([&] { ++rewound; });
  // Minimised by hand first, so that the replay can be seen to maximise the panel again.
  first->SetIsMaximized(false);
  vm->ShowVideo("Draw", TutorialType::EngineerOnboardingWithMouse, true, complete);
  EXPECT_EQ(vm->VideoPlayerViewModel(), first);
  EXPECT_EQ(rewound, 1);
  EXPECT_TRUE(first->IsMaximized());
  // Still the one entry from the first showing: neither this replay nor the next one asks the
  // handler to set up for a video.
  EXPECT_EQ(handler->Calls.size(), 1u);
  EXPECT_EQ(completions, 2);

  // A replay of a video that is not the open one cannot rewind, so a second panel replaces the
  // first, which is taken off the page.
  vm->ShowVideo("Extrude", TutorialType::EngineerOnboardingWithMouse, true, complete);
  auto second = vm->VideoPlayerViewModel();
  ASSERT_NE(second, first);
  EXPECT_FALSE(page->IsShown(first));
  EXPECT_TRUE(page->IsShown(second));
  EXPECT_FALSE(second->IsMaximized());
  EXPECT_TRUE(second->IsMuted());
  EXPECT_EQ(handler->Calls.size(), 1u);
  EXPECT_EQ(completions, 3);

  // This type has no videos. The open panel is left alone, and the completion still runs so that
  // the caller can go on.
  vm->ShowVideo("Draw", TutorialType::EngineerOnboardingWithTrackpad, false, complete);
  EXPECT_EQ(vm->VideoPlayerViewModel(), second);
  EXPECT_EQ(completions, 4);
  // A null completion is accepted. The count stays at 4, so the final 5 comes from the hidden
  // video alone.
  vm->ShowVideo("Draw", TutorialType::EngineerOnboarding, false, nullptr);

  vm->CloseVideo();
  EXPECT_EQ(vm->VideoPlayerViewModel(), nullptr);
  // Set after CloseVideo, so the null checked below means that no new panel was opened rather than
  // that an old one was closed.
  UserPreferences::SetHideOnboardingVideos(true);
  vm->ShowVideo("Draw", TutorialType::EngineerOnboarding, false, complete);
  EXPECT_EQ(vm->VideoPlayerViewModel(), nullptr);
  EXPECT_EQ(completions, 5);
}

}  // namespace
}  // namespace Korvane::Onboarding::Testing
