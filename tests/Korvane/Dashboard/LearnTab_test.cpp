/*
 * Checks what acting on a learn item leads to and which items each learn list shows.
 * PerformDashboardItemAction is first run against a RecordingFrame, which keeps the requested
 * pages and parameters instead of showing them, so an outcome is read from those lists, the
 * recorded events and the fake launcher. The second test goes through the real page and frame,
 * from the store's lists to the shown grids and on to a tap. StartRecording follows Start in both,
 * which keeps start-up out of the recorded events.
 */
#include "tests/Korvane/Dashboard/DashboardTestFixture.h"

namespace Korvane::Testing {
namespace {

TEST_F(LearnContentTest, PerformDashboardItemActionOutcomes) {
  Start(0);
  StartRecording();
  RecordingFrame frame;
  DashboardContentItem bracket;
  bracket.Id = ItemId::PostOnboardingVideoBracketMount;
  bracket.Type = DashboardContentItem::ItemType::Tutorial;
  bracket.PresentedOn = DashboardContentItem::ItemPresentedOn::Courses;
  bracket.Title = DashboardLocalizableString{"Learn.BracketMount.title"};
  bracket.Action = LearnAction(DashboardAction::ActionType::ModelingTask);
  Await(LearnTab::PerformDashboardItemAction(bracket, &frame));
  ASSERT_EQ(frame.pages, std::vector<std::string>{App::kEditorPage});
  // any_cast throws on another type, so this also checks that the editor is given an
  // OpenEditorSource and not something that merely converts to one.
  EXPECT_EQ(std::any_cast<App::NavigationHelper::OpenEditorSource>(frame.parameters[0]),
            App::NavigationHelper::OpenEditorSource::TutorialVideoFromLearn);

  DashboardContentItem restart = bracket;
  restart.Id = ItemId::NewUpdates1_Windows;
  restart.Action = LearnAction(DashboardAction::ActionType::OnboardingTask);
  Await(LearnTab::PerformDashboardItemAction(restart, &frame));
  ASSERT_EQ(frame.pages.size(), 2u);
  EXPECT_EQ((std::any_cast<Onboarding::OnboardingData>(frame.parameters[1])),
            (Onboarding::OnboardingData{ModelCore::OnboardingTypeEnum::Manual, ModelCore::ModelingSetupEnum::Pencil, false}));

  DashboardContentItem nothing = bracket;
  // Without an action nothing is navigated to and no event is sent: the counts stay at the 2 of
  // the calls before.
  nothing.Action.reset();
  Await(LearnTab::PerformDashboardItemAction(nothing, &frame));
  EXPECT_EQ(frame.pages.size(), 2u);
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"onboarding_tutorial_course_opened", "onboarding_tutorial_course_opened"}));

  // Sub-links replace an open dialog and the wait ends when the dialog closes.
  auto other = Platform::UI::MakeDialog<UI::Controls::ConfirmDialog>("other", "");
  App::DialogManager::ShowAsync(other, App::DialogMode::Replace);
  ProcessEventsUntil([&] { return OpenDialog() == other.get(); });
  auto shown = LearnTab::PerformDashboardItemAction(CourseWithSubLinks(), &frame);
  ASSERT_TRUE(ProcessEventsUntil([&] { return qobject_cast<SubLinksDialog*>(OpenDialog()) != nullptr; }));
  EXPECT_FALSE(other->IsOpen());
  // The task stays open as long as its dialog does, so it is checked on both sides of the close
  // click.
  EXPECT_FALSE(shown.IsCompleted());
  OpenDialog()->CloseButton()->click();
  EXPECT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
  EXPECT_EQ(frame.pages.size(), 2u);
  EXPECT_TRUE(launcher->launched.empty());
}

TEST_F(LearnContentTest, LearnTabsShowTheirListsAndWhatsNewActsThroughThePagesFrame) {
  Start(0);
  StartRecording();
  // Guards the comparison below, for an empty course list would match an empty grid.
  ASSERT_FALSE(DashboardContentStore::CourseItems().empty());
  struct Case {
    DashboardTab tab;
    std::vector<Dashboard::DashboardContentItemPtr> items;
    const char* header;
  };
  for (const auto& c : std::vector<Case>{{DashboardTab::Tutorials, DashboardContentStore::CourseItems(), "Dashboard.Learn.Tabs.tutorials"},
                                         {DashboardTab::Workflows, DashboardContentStore::WebinarItems(), "Dashboard.Learn.Tabs.webinars"},
                                         {DashboardTab::Stories, DashboardContentStore::StoryItems(), "Dashboard.Learn.Tabs.stories"}}) {
    Await(page->HandleNavMenuItemClick(c.tab));
    auto* learn = page->ShownLearnTab();
    ASSERT_NE(learn, nullptr);
    EXPECT_EQ(learn->HeaderText->text(), Platform::UI::Tr(c.header));
    EXPECT_EQ(learn->GridView->ItemsModel()->Rows(), c.items);
    EXPECT_FALSE(learn->GridView->ShouldDisplayCardType());
  }
  // A click on the first story opens its address.
  auto* stories = page->ShownLearnTab();
  // Stories is the last row of the table, so its tab is still the shown one here.
  stories->OnGridViewItemClick(stories->GridView->ItemsModel()->At(0));
  EXPECT_TRUE(ProcessEventsUntil([&] { return !launcher->launched.empty(); }));
  // Taking the first event also shows that switching tabs recorded none before the click.
  EXPECT_EQ(EventNames().front(), "onboarding_tutorial_story_opened");

  // What's new on the recents tab: the labelled cards of the store; a tap acts through the page.
  Await(page->HandleNavMenuItemClick(DashboardTab::Recents));
  auto* recents = page->ShownRecentsTab();
  ASSERT_NE(recents, nullptr);
  EXPECT_EQ(recents->WhatsNewGrid->ItemsModel()->Rows(), DashboardContentStore::RecentsItems());
  EXPECT_TRUE(recents->WhatsNewGrid->ShouldDisplayCardType());
  const auto whatsNew = DashboardContentStore::RecentsItems();
  // The item to tap is looked up by id, so the test does not hang on its place in the catalogue.
  auto onboarding = std::find_if(whatsNew.begin(), whatsNew.end(), [](const auto& item) { return item->Id == ItemId::NewUpdates1_Windows; });
  ASSERT_NE(onboarding, whatsNew.end());
  recents->ViewModel()->HandleDashboardContentItemTapped(*onboarding);
  EXPECT_TRUE(ProcessEventsUntil([&] { return CurrentPage() == App::kEditorPage; }));
}

}  // namespace
}  // namespace Korvane::Testing
