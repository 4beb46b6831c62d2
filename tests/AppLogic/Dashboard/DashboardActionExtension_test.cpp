/*
 * Checks what happens when a dashboard card or one of its links is opened. DoAction takes an
 * action with its card and may launch an address, record an analytics event, and return a request
 * that the user interface has to carry out. PresentContent works on a whole card: it records that
 * the card was opened, where its type and list call for it, and either requests the link dialog or
 * runs the card's action. The fixture supplies the dispatcher that completes the tasks, a
 * recording launcher and a fixed language environment. Each test compares these three outcomes.
 */
#include "AppLogic/Dashboard/DashboardActionExtension.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Dashboard/DashboardItemExtension.h"
#include "Core/ManualDispatcher.h"
#include "TestSupport/Await.h"
#include "TestSupport/FakeLauncher.h"
#include "TestSupport/RecordingAnalyticsTool.h"
#include "TestSupport/ScopedEnvironment.h"

namespace Korvane::Testing {
namespace {

using Analytics::Testing::TextOf;
using Dashboard::DashboardAction;
using Dashboard::DashboardActionExtension;
using Dashboard::DashboardContentItem;
using Dashboard::DashboardItemExtension;
using Dashboard::DashboardLocalizableString;
using Dashboard::DashboardModalItem;
using Dashboard::RequestedUIAction;
using ActionType = DashboardAction::ActionType;
using ItemId = DashboardContentItem::ItemId;
using ItemPresentedOn = DashboardContentItem::ItemPresentedOn;
using ItemType = DashboardContentItem::ItemType;

// An action holds its general and its Chinese address in different fields for online videos than
// for the other types. Filling the pair by type lets the tests pass both the same way.
DashboardAction Action(ActionType type, std::string general = {}, std::string chinese = {}) {
  DashboardAction action;
  action.Type = type;
  if (type == ActionType::OnlineVideo) {
    action.YoutubeURL = std::move(general);
    action.YoukuURL = std::move(chinese);
  } else {
    action.Url = std::move(general);
    action.WechatURL = std::move(chinese);
  }
  return action;
}

// The defaults make a card that DoAction accepts: it has a title and a known list. Taking away
// either makes the task fail, as FailuresOpenNothing shows. There is no action and no modal
// content until a test adds them.
DashboardContentItem Card(ItemId id = ItemId::TutorialKettle, ItemType type = ItemType::Tutorial,
                          ItemPresentedOn presentedOn = ItemPresentedOn::Courses) {
  DashboardContentItem item;
  item.Id = id;
  item.Type = type;
  item.PresentedOn = presentedOn;
  item.Title = DashboardLocalizableString{"Learn.card.title"};
  return item;
}

// Without a key the link has no title at all, which the tracking name test needs for its last
// case.
DashboardModalItem Link(std::optional<std::string> titleKey) {
  DashboardModalItem link;
  if (titleKey) link.Title = DashboardLocalizableString{*titleKey};
  return link;
}

class DashboardActionTest : public Analytics::Testing::AnalyticsTest {
protected:
  void SetUp() override {
    AnalyticsTest::SetUp();
    Platform::AppModel::Launcher::SetCurrent(launcher);
    // These variables are fixed so that the preferred language does not depend on the machine
    // running the tests. Tests that need another language set LANGUAGE themselves.
    environment.Set("LANGUAGE", nullptr);
    environment.Set("LC_ALL", nullptr);
    environment.Set("LC_MESSAGES", nullptr);
    environment.Set("LANG", "en_US.UTF-8");
  }
  void TearDown() override {
    Platform::AppModel::Launcher::SetCurrent(nullptr);
    AnalyticsTest::TearDown();
  }

  // Runs DoAction to its end on the fixture's dispatcher and returns the request. Tests of failing
  // actions keep the task instead, because they have to look at its state.
  RequestedUIAction Do(const DashboardAction& action, const DashboardContentItem& item,
                       std::optional<DashboardModalItem> link = std::nullopt) {
    return Testing::Await(dispatcher, DashboardActionExtension::DoAction(action, item, std::move(link)));
  }

  ManualDispatcher dispatcher;
  Testing::ScopedEnvironment environment;
  // The test framework builds a new fixture for each test, so the list of launched addresses
  // starts empty.
  std::shared_ptr<Platform::AppModel::Fakes::FakeLauncher> launcher = std::make_shared<Platform::AppModel::Fakes::FakeLauncher>();
};

TEST_F(DashboardActionTest, OnboardingTaskAsksForTheRestartAndOpensNothing) {
  // An address is given on purpose, to show that this type ignores it.
  EXPECT_EQ(Do(Action(ActionType::OnboardingTask, "https://example.org"), Card()), RequestedUIAction::RestartOnboarding);
  EXPECT_TRUE(launcher->launched.empty());
  EXPECT_TRUE(tool->events.empty());
}

TEST_F(DashboardActionTest, UrlOpensTheAddressOfTheFirstPreferredLanguageWithoutAnalytics) {
  struct Case {
    const char* language;
    std::string chinese;
    std::string expected;
  };
  // The Chinese address is used when zh_CN is the first language and the address is not empty.
  // Other Chinese variants and zh_CN in second place get the general address.
  const Case cases[] = {
      {"zh_CN", "https://example.org/cn", "https://example.org/cn"},
      {"zh_CN:en_US", "", "https://example.org/page"},  // no alternative
      {"zh_TW", "https://example.org/cn", "https://example.org/page"},
      {"zh-Hans-CN", "https://example.org/cn", "https://example.org/page"},
      {"en_US:zh_CN", "https://example.org/cn", "https://example.org/page"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    environment.Set("LANGUAGE", c.language);
    // The launcher is shared by all rounds, so earlier addresses have to go before the exact
    // comparison below.
    launcher->launched.clear();
    EXPECT_EQ(Do(Action(ActionType::Url, "https://example.org/page", c.chinese), Card()), RequestedUIAction::None);
    EXPECT_EQ(launcher->launched, std::vector<std::string>{c.expected});
  }
  EXPECT_TRUE(tool->events.empty());
}

TEST_F(DashboardActionTest, OnlineVideoRecordsTheStartEvenWithoutAddresses) {
  auto card = Card(ItemId::WorkflowRCJets, ItemType::Workflow, ItemPresentedOn::RecentsWhatsNew);
  // With no address there is nothing to launch, but the action still succeeds and its start event
  // is recorded.
  EXPECT_EQ(Do(Action(ActionType::OnlineVideo), card), RequestedUIAction::None);
  EXPECT_TRUE(launcher->launched.empty());
  const auto& e = OnlyEvent();
  EXPECT_EQ(e.Name(), "onboarding_tutorial_video_started");
  EXPECT_EQ(TextOf(e, "video"), "Learn.card.title");
  // No link was opened, so the video and its parent course both carry the card's title key.
  EXPECT_EQ(TextOf(e, "parent_course"), "Learn.card.title");
  EXPECT_EQ(TextOf(e, "opened_from"), "what_is_new");

  // OnlyEvent is for a single recorded event, so the first one has to be removed before the second
  // action runs.
  tool->ClearEvents();
  EXPECT_EQ(Do(Action(ActionType::OnlineVideo, "https://example.org/video"), Card()), RequestedUIAction::None);
  EXPECT_EQ(launcher->launched, std::vector<std::string>{"https://example.org/video"});
  // The list decides the wording: a card in Courses reports "learn", while the card in
  // RecentsWhatsNew above reported "what_is_new".
  EXPECT_EQ(TextOf(OnlyEvent(), "opened_from"), "learn");
}

TEST_F(DashboardActionTest, ModelingTaskStartsTheTutorialOnlyForTheBracketMount) {
  // The card's id picks the tutorial, not the action, which is the same in both calls.
  EXPECT_EQ(Do(Action(ActionType::ModelingTask), Card(ItemId::PostOnboardingVideoBracketMount)),
            RequestedUIAction::LaunchBracketMountTutorial);
  EXPECT_EQ(Do(Action(ActionType::ModelingTask), Card(ItemId::TutorialBench)), RequestedUIAction::None);
  EXPECT_TRUE(launcher->launched.empty());
}

TEST_F(DashboardActionTest, FailuresOpenNothing) {
  struct Case {
    const char* name;
    DashboardAction action;
    DashboardContentItem item;
  };
  auto untitled = Card();
  untitled.Title.reset();
  // The first entry fails although an onboarding task needs no address, so an unknown list is
  // refused whatever the action. The address entries each break one rule: scheme, absolute form,
  // host or blanks.
  const Case cases[] = {
      {"not yet placed in a list", Action(ActionType::OnboardingTask), Card(ItemId::TutorialBench, ItemType::Tutorial, ItemPresentedOn::Unknown)},
      {"no title", Action(ActionType::Url, "https://example.org"), untitled},
      {"another scheme", Action(ActionType::Url, "file:///etc/passwd"), Card()},
      {"a custom protocol", Action(ActionType::OnlineVideo, "korvane://open?x"), Card()},
      {"not absolute", Action(ActionType::Url, "example.org/page"), Card()},
      {"no host", Action(ActionType::Url, "https:///page"), Card()},
      {"blank inside", Action(ActionType::Url, "https://example.org/a b"), Card()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto task = DashboardActionExtension::DoAction(c.action, c.item, std::nullopt);
    // The call itself does not throw; the failure is kept in the task, so the task has to finish
    // before its state is read.
    ASSERT_TRUE(Testing::RunUntilComplete(dispatcher, task));
    EXPECT_TRUE(task.IsFaulted());
  }
  EXPECT_TRUE(launcher->launched.empty());
  // One of the cases is an online video, whose start event must not be recorded when its address
  // is refused.
  EXPECT_TRUE(tool->events.empty());
}

TEST_F(DashboardActionTest, TrackingNameOfCardsAndSubLinks) {
  auto card = Card();
  // Without modal content there are no sections to search, and the card's own key is the name.
  EXPECT_EQ(DashboardActionExtension::GetTrackingName(card, std::nullopt), "Learn.card.title");
  card.ModalContent.emplace();
  Dashboard::DashboardModalSectionContent first, second, untitled;
  first.Title = DashboardLocalizableString{"Section.one"};
  // "Link.a" appears in two sections, so the expected name shows which one wins. Links are found
  // by their title.
  first.Items = {Link("Link.a")};
  second.Title = DashboardLocalizableString{"Section.two"};
  second.Items = {Link("Link.b"), Link("Link.a")};
  untitled.Items = {Link("Link.c"), Link(std::nullopt)};
  card.ModalContent->Sections = {first, second, untitled};
  EXPECT_EQ(DashboardActionExtension::GetTrackingName(card, Link("Link.a")), "Section.one - Link.a");  // the first section
  EXPECT_EQ(DashboardActionExtension::GetTrackingName(card, Link("Link.b")), "Section.two - Link.b");
  // The section has no title, so the link's key stands alone without a prefix.
  EXPECT_EQ(DashboardActionExtension::GetTrackingName(card, Link("Link.c")), "Link.c");
  // A link found in no section still gives its own key.
  EXPECT_EQ(DashboardActionExtension::GetTrackingName(card, Link("Link.none")), "Link.none");
  // No link: the untitled link of the untitled section matches, which gives the card's key alone.
  EXPECT_EQ(DashboardActionExtension::GetTrackingName(card, std::nullopt), "Learn.card.title");
}

TEST_F(DashboardActionTest, PresentContentByPresentationAndList) {
  struct Case {
    const char* name;
    ItemType type;
    ItemPresentedOn presentedOn;
    bool modal;
    RequestedUIAction expected;
    const char* event;  // nullptr: none
    const char* openedFrom;
  };
  // The reported place depends on type and list together: Courses is "tutorials" for a story but
  // "learn" for a tutorial. Two pairings, a story on Workflows and a tutorial on Stories, record
  // no event yet still run the card's action.
  const Case cases[] = {
      {"story on stories", ItemType::Story, ItemPresentedOn::Stories, false, RequestedUIAction::None, "onboarding_tutorial_story_opened", "stories"},
      {"story on recents", ItemType::Story, ItemPresentedOn::RecentsWhatsNew, false, RequestedUIAction::None, "onboarding_tutorial_story_opened", "what_is_new"},
      {"story on courses", ItemType::Story, ItemPresentedOn::Courses, false, RequestedUIAction::None, "onboarding_tutorial_story_opened", "tutorials"},
      {"story on workflows", ItemType::Story, ItemPresentedOn::Workflows, false, RequestedUIAction::None, nullptr, nullptr},
      {"workflow on workflows", ItemType::Workflow, ItemPresentedOn::Workflows, false, RequestedUIAction::None, "onboarding_tutorial_course_opened", "learn"},
      {"tutorial on courses", ItemType::Tutorial, ItemPresentedOn::Courses, false, RequestedUIAction::None, "onboarding_tutorial_course_opened", "learn"},
      {"tutorial on stories", ItemType::Tutorial, ItemPresentedOn::Stories, false, RequestedUIAction::None, nullptr, nullptr},
      {"modal tutorial on recents", ItemType::Tutorial, ItemPresentedOn::RecentsWhatsNew, true, RequestedUIAction::LaunchSublinkDialog, "onboarding_tutorial_course_opened", "what_is_new"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tool->ClearEvents();
    launcher->launched.clear();
    auto item = Card(ItemId::TutorialBench, c.type, c.presentedOn);
    // A Url action records nothing itself, so the one event expected below can come just from
    // opening the card.
    item.Action = Action(ActionType::Url, "https://example.org/page");
    // Modal content counts by its presence; even without sections it leads to the dialog, and the
    // card's address is not launched.
    if (c.modal) item.ModalContent.emplace();
    EXPECT_EQ(Testing::Await(dispatcher, DashboardItemExtension::PresentContent(item)), c.expected);
    EXPECT_EQ(launcher->launched.size(), c.modal ? 0u : 1u);
    // These rows have no expected name or place, so the loop must move on before the null pointers
    // are used in a comparison.
    if (!c.event) {
      EXPECT_TRUE(tool->events.empty());
      continue;
    }
    const auto& e = OnlyEvent();
    EXPECT_EQ(e.Name(), c.event);
    EXPECT_EQ(TextOf(e, "opened_from"), c.openedFrom);
  }
}

TEST_F(DashboardActionTest, PresentContentWithoutPresentationDoesNothing) {
  // This card has neither an action nor modal content. It is on Courses, where the table above
  // expects an event, so the missing content is what keeps it silent.
  EXPECT_EQ(Testing::Await(dispatcher, DashboardItemExtension::PresentContent(Card())), RequestedUIAction::None);
  EXPECT_TRUE(tool->events.empty());
  EXPECT_TRUE(launcher->launched.empty());
}

TEST(DashboardItemMappingTest, UnknownValuesFail) {
  // These mappings throw straight to the caller, unlike DoAction, which reports failure through
  // its task.
  EXPECT_THROW(Dashboard::DashboardItemPresentedOnExtension::ToVideoOpenedFrom(ItemPresentedOn::Unknown), std::out_of_range);
  EXPECT_THROW(Dashboard::DashboardItemPresentedOnExtension::ToCourseOpenedFrom(ItemPresentedOn::Unknown), std::out_of_range);
  EXPECT_THROW(Dashboard::DashboardItemPresentedOnExtension::ToStoryOpenedFrom(ItemPresentedOn::Unknown), std::out_of_range);
  EXPECT_THROW(Dashboard::DashboardItemTypeExtension::ToCourseType(static_cast<ItemType>(7)), std::out_of_range);
}

}  // namespace
}  // namespace Korvane::Testing
