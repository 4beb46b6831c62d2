/*
 * Checks how the static content store turns a catalogue into the four dashboard lists. Data enters
 * either directly through SetContentDataForTesting or from a file that the start-up service reads,
 * and Setup then picks the items for each list by the ids in the layout tables. Because the
 * store's state is shared by the whole process, the fixture resets it around each test, and loops
 * reset it again for each round. A counter on the change event checks that one set-up raises one
 * notification, even if the lists come out empty.
 */
#include "AppLogic/Dashboard/DashboardContentStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "Core/ManualDispatcher.h"
#include "TestSupport/Await.h"
#include "TestSupport/ScopedEnvironment.h"
#include "TestSupport/TemporaryFolder.h"

namespace Korvane::Testing {
namespace {

using Dashboard::DashboardContentData;
using Dashboard::DashboardContentItem;
using Dashboard::DashboardContentItemPtr;
using Dashboard::DashboardContentStore;
using ItemId = DashboardContentItem::ItemId;
using ItemPresentedOn = DashboardContentItem::ItemPresentedOn;

// Gives the item a title made from its enumerator name, leaving PresentedOn and ImageName at their
// defaults. Tests rely on the empty ImageName to tell records apart.
DashboardContentItem Item(ItemId id) {
  DashboardContentItem item;
  item.Id = id;
  item.Title = Dashboard::DashboardLocalizableString{"title." + std::string(Foundation::EnumExtensions::NameOf(id))};
  return item;
}

// Every member of the enumeration once: every laid-out id and the unlisted ones.
DashboardContentData EveryId() {
  DashboardContentData data;
  // Some tests below find an item at the position given by its id's numeric value. That works only
  // while the enumeration counts up from 0 without gaps and ToArray returns it in that order.
  for (ItemId id : Foundation::EnumExtensions::ToArray<ItemId>()) data.Items.push_back(Item(id));
  return data;
}

// Keeps order and repeats, so the result can be compared directly with a layout table.
std::vector<ItemId> IdsOf(const std::vector<DashboardContentItemPtr>& items) {
  std::vector<ItemId> ids;
  for (const auto& item : items) ids.push_back(item->Id);
  return ids;
}

class DashboardContentStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    DashboardContentStore::ResetForTesting();
    // The handler captures the fixture, so it must not be called once the fixture is gone. Tests
    // that reset the store again still expect to be notified, so the subscription has to survive
    // ResetForTesting.
    changed = DashboardContentStore::ContentStoreChanged().Subscribe([this] { ++changes; });
  }
  void TearDown() override { DashboardContentStore::ResetForTesting(); }

  void WriteCatalogue(const std::string& text) {
    // The folder has to exist first, as an ofstream does not create directories and would fail
    // silently.
    std::filesystem::create_directories(assets.Path());
    // Binary mode keeps the bytes as given, including the line ending in the non-JSON case. The
    // temporary stream is closed at the end of the statement, so the file is complete before it is
    // read.
    std::ofstream(assets.Path() / "DashboardContentData.json", std::ios::binary) << text;
  }
  // Initialize through the start-up's service, then Setup.
  void StartUp(bool isUpdatedUser = false) {
    // The variable must be set before Initialize, which finds the catalogue through it. Setup
    // comes last because it builds the lists from what Initialize has loaded.
    environment.Set("KORVANE_ASSETS", assets.Path().c_str());
    Dashboard::DashboardContentService service;
    Testing::Await(dispatcher, service.Initialize());
    service.Setup(isUpdatedUser);
  }
  static void ExpectEmptyLists() {
    EXPECT_TRUE(DashboardContentStore::CourseItems().empty());
    EXPECT_TRUE(DashboardContentStore::WebinarItems().empty());
    EXPECT_TRUE(DashboardContentStore::StoryItems().empty());
    EXPECT_TRUE(DashboardContentStore::RecentsItems().empty());
  }

  ManualDispatcher dispatcher;
  Testing::TemporaryFolder assets;
  Testing::ScopedEnvironment environment;
  Subscription changed;
  int changes = 0;
};

TEST_F(DashboardContentStoreTest, SetupBuildsTheFourListsInLayoutOrder) {
  for (bool isUpdatedUser : {false, true}) {
    SCOPED_TRACE(isUpdatedUser ? "updater" : "new user");
    DashboardContentStore::ResetForTesting();
    DashboardContentStore::SetContentDataForTesting(EveryId());
    // Cleared after the reset and the data change, so that only what Setup raises is counted.
    changes = 0;
    DashboardContentStore::Setup(isUpdatedUser);
    const auto layout = DashboardContentStore::GetDashboardLayout();
    EXPECT_EQ(DashboardContentStore::CourseItems().size(), 15u);
    EXPECT_EQ(DashboardContentStore::WebinarItems().size(), 18u);
    EXPECT_EQ(DashboardContentStore::StoryItems().size(), 8u);
    EXPECT_EQ(DashboardContentStore::RecentsItems().size(), 9u);
    EXPECT_EQ(IdsOf(DashboardContentStore::CourseItems()), layout.LearnLayout.CourseItemIds);
    EXPECT_EQ(IdsOf(DashboardContentStore::WebinarItems()), layout.LearnLayout.WebinarItemIds);
    EXPECT_EQ(IdsOf(DashboardContentStore::StoryItems()), layout.LearnLayout.StoryItemIds);
    // The user kind changes only the recents list. The three learn lists come from the same tables
    // in both rounds.
    EXPECT_EQ(IdsOf(DashboardContentStore::RecentsItems()),
              isUpdatedUser ? layout.RecentsLayout.UpdaterItemIds : layout.RecentsLayout.ItemIds);
    EXPECT_EQ(changes, 1);
  }
}

// A record carries a single PresentedOn mark, so an item shown in two lists needs two objects. The
// list built first takes the stored record and a later one gets a copy with its own mark.
TEST_F(DashboardContentStoreTest, AnItemInTwoListsIsTwoRecordsEachMarkedWithItsList) {
  DashboardContentStore::SetContentDataForTesting(EveryId());
  DashboardContentStore::Setup(false);
  auto recents = DashboardContentStore::RecentsItems();
  auto stories = DashboardContentStore::StoryItems();
  auto courses = DashboardContentStore::CourseItems();
  // StoryFoundationsOfCAD: first placed in recents, then copied for stories.
  auto& recentStory = recents[3];
  auto& story = stories[0];
  ASSERT_EQ(recentStory->Id, ItemId::StoryFoundationsOfCAD);
  ASSERT_EQ(story->Id, ItemId::StoryFoundationsOfCAD);
  EXPECT_NE(recentStory.get(), story.get());
  EXPECT_EQ(recentStory->PresentedOn, ItemPresentedOn::RecentsWhatsNew);
  EXPECT_EQ(story->PresentedOn, ItemPresentedOn::Stories);
  EXPECT_EQ(story->Title->OriginalString, recentStory->Title->OriginalString);
  // Written through one pointer to show that the other record does not share the change.
  story->ImageName = "changed";
  EXPECT_TRUE(recentStory->ImageName.empty());
  // TutorialElectricmotor: the course list holds the record, recents a copy.
  auto& course = courses[4];
  auto& recentCourse = recents[5];
  ASSERT_EQ(recentCourse->Id, ItemId::TutorialElectricmotor);
  EXPECT_NE(course.get(), recentCourse.get());
  EXPECT_EQ(course->PresentedOn, ItemPresentedOn::Courses);
  EXPECT_EQ(recentCourse->PresentedOn, ItemPresentedOn::RecentsWhatsNew);
}

TEST_F(DashboardContentStoreTest, AnItemMarkedInTheFileIsCopiedEvenTheFirstTime) {
  auto data = EveryId();
  // The mark is set before Setup runs, so the record already counts as placed, and two requests
  // for the same id and the same list must yield two different objects.
  data.Items[static_cast<std::size_t>(ItemId::TutorialBench)].PresentedOn = ItemPresentedOn::Stories;
  DashboardContentStore::SetContentDataForTesting(data);
  DashboardContentStore::Setup(false);
  auto first = DashboardContentStore::FilterItemsByIdAndSetPresentedOn({ItemId::TutorialBench}, ItemPresentedOn::Courses);
  auto second = DashboardContentStore::FilterItemsByIdAndSetPresentedOn({ItemId::TutorialBench}, ItemPresentedOn::Courses);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_NE(first[0].get(), second[0].get());
}

TEST_F(DashboardContentStoreTest, MissingIdsAreLeftOutAndRepeatedIdsTakeTheFirst) {
  auto data = EveryId();
  // Erasing shifts the later items, so positions no longer equal id values from here on. With the
  // second course gone, index 1 holds the third and 15 courses become 14.
  data.Items.erase(data.Items.begin() + static_cast<long>(ItemId::TutorialBeginnersCourse2));  // courses lose one
  auto duplicate = Item(ItemId::StoryWhitePaper);
  // The image name marks the later record. The empty name found in the stories list below then
  // proves that the first one was used.
  duplicate.ImageName = "second";
  data.Items.push_back(duplicate);
  DashboardContentStore::SetContentDataForTesting(data);
  DashboardContentStore::Setup(false);
  auto courses = IdsOf(DashboardContentStore::CourseItems());
  EXPECT_EQ(courses.size(), 14u);
  EXPECT_EQ(courses[1], ItemId::TutorialBeginnersCourse3);
  EXPECT_EQ(DashboardContentStore::WebinarItems().size(), 18u);  // later lists unharmed
  auto stories = DashboardContentStore::StoryItems();
  ASSERT_EQ(stories.size(), 8u);
  EXPECT_EQ(stories[6]->Id, ItemId::StoryWhitePaper);
  EXPECT_TRUE(stories[6]->ImageName.empty());
  EXPECT_EQ(changes, 1);
}

// The file mixes both member spellings, an enum name with blanks and an id given as digits. Only
// the first item belongs to the courses and none to the webinars, so ids absent from the catalogue
// simply leave gaps.
TEST_F(DashboardContentStoreTest, StartUpReadsThePackagedFile) {
  WriteCatalogue(R"({"items":[{"id":"TutorialBeginnersCourse1","title":{"originalString":"t1"}},)"
                 R"({"Id":"show case disk brake","Title":{"OriginalString":"t2"}},{"id":"10","title":{"originalString":"t3"}}]})");
  StartUp();
  EXPECT_EQ(IdsOf(DashboardContentStore::CourseItems()), std::vector<ItemId>{ItemId::TutorialBeginnersCourse1});
  EXPECT_TRUE(DashboardContentStore::WebinarItems().empty());
  EXPECT_EQ(changes, 1);
}

TEST_F(DashboardContentStoreTest, ABrokenCatalogueLeavesEveryListEmptyAndStartUpGoesOn) {
  struct Case {
    const char* name;
    std::optional<std::string> text;  // none: no file
  };
  const Case cases[] = {
      {"missing file", std::nullopt},
      {"not JSON", "\x89PNG\r\n"},
      {"truncated", R"({"items":[{"id":"TutorialBench")"},
      {"wrong type", R"({"items":"TutorialBench"})"},
      {"unknown enum text", R"({"items":[{"id":"TutorialBenchh"}]})"},
      {"JSON null", "null"},
      {"empty record", "{}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DashboardContentStore::ResetForTesting();
    // Removes the previous round's file, so a case without text really runs without one. Removing
    // a file that does not exist is no error.
    std::filesystem::remove(assets.Path() / "DashboardContentData.json");
    if (c.text) WriteCatalogue(*c.text);
    changes = 0;
    // The service must not let a read or parse error out, and Setup must still run and notify, so
    // listeners also learn of an empty catalogue.
    EXPECT_NO_THROW(StartUp());
    ExpectEmptyLists();
    EXPECT_EQ(changes, 1);
  }
}

// Calls the store without the service in between. Here the error stays visible as a faulted task,
// whereas start-up through the service carries on.
TEST_F(DashboardContentStoreTest, InitializeItselfReportsABrokenFile) {
  WriteCatalogue("not json");
  environment.Set("KORVANE_ASSETS", assets.Path().c_str());
  auto task = DashboardContentStore::Initialize();
  ASSERT_TRUE(Testing::RunUntilComplete(dispatcher, task));
  EXPECT_TRUE(task.IsFaulted());
}

TEST_F(DashboardContentStoreTest, LayoutTablesNameEachIdOncePerTable) {
  const auto layout = DashboardContentStore::GetDashboardLayout();
  // A set drops repeats, so equal sizes mean that there are none. The rule holds per table only:
  // StoryFoundationsOfCAD, for one, is in both recents and stories.
  for (const auto* table : {&layout.LearnLayout.CourseItemIds, &layout.LearnLayout.WebinarItemIds, &layout.LearnLayout.StoryItemIds,
                            &layout.RecentsLayout.ItemIds, &layout.RecentsLayout.UpdaterItemIds})
    EXPECT_EQ(std::set<ItemId>(table->begin(), table->end()).size(), table->size());
}

}  // namespace
}  // namespace Korvane::Testing
