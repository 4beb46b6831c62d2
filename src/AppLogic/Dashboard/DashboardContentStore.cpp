/*
 * Turns the packaged JSON catalogue into four lists of learn items, in two steps: an asynchronous
 * load, then a synchronous Setup that picks items by the ids laid out in code. Both steps work on
 * one process-wide state, so the load has to finish before Setup; otherwise Setup finds no
 * catalogue and produces empty lists. Items are held by shared pointer, so the catalogue and a
 * list can hold the same object, and an item placed a second time gets a copy because PresentedOn
 * names a single list. One event tells listeners when the lists are complete.
 */
#include "AppLogic/Dashboard/DashboardContentStore.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <string>

#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "AppLogic/Foundation/EnumExtensions.h"
#include "AppLogic/Foundation/FileStreamReader.h"
#include "ModelCore/MTDebugLogger.h"

namespace Korvane::Dashboard {

namespace {

using ItemId = DashboardContentItem::ItemId;
using ItemPresentedOn = DashboardContentItem::ItemPresentedOn;

// An unset contentData means no load has succeeded and differs from an empty catalogue: unset
// gives one warning in Setup and no lookups, while empty gives a warning for each of the 50
// laid-out ids (15 courses, 9 recents, 18 webinars, 8 stories).
struct StoreState {
  std::optional<std::vector<DashboardContentItemPtr>> contentData;
  std::vector<DashboardContentItemPtr> courseItems;
  std::vector<DashboardContentItemPtr> webinarItems;
  std::vector<DashboardContentItemPtr> storyItems;
  std::vector<DashboardContentItemPtr> recentsItems;
};

StoreState& State() {
  static StoreState state;
  return state;
}

// Builds the new vector aside and assigns it last, so an exception on the way leaves the previous
// catalogue in place. The four lists are not touched and still hold the old items until the next
// Setup.
void Keep(DashboardContentData data) {
  std::vector<DashboardContentItemPtr> items;
  items.reserve(data.Items.size());
  for (auto& item : data.Items) items.push_back(std::make_shared<DashboardContentItem>(std::move(item)));
  State().contentData = std::move(items);
}

// An exception_ptr gives no direct access to its exception, so it is rethrown and caught by type
// here. The pointer must not be null.
std::string Describe(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace

Task<std::optional<DashboardContentData>> DashboardContentStore::ReadData() {
  auto reader = co_await Foundation::FileStreamReader::FromUriAsync(kDashboardContentDataUri);
  // The reader is disposed by its owner on every path out of here.
  std::string text((std::istreambuf_iterator<char>(reader->Reader())), std::istreambuf_iterator<char>());
  // The text is complete at this point, so the stream is released before the parsing starts.
  reader->Dispose();
  co_return Foundation::JsonSerializer::Deserialize<std::optional<DashboardContentData>>(
      text, Foundation::CommonJsonSerializerOptions::JsonSerializerOptions());
}

Task<void> DashboardContentStore::Initialize() {
  auto data = co_await ReadData();
  Keep(data ? std::move(*data) : DashboardContentData{});
}

std::vector<DashboardContentItemPtr> DashboardContentStore::FilterItemsByIdAndSetPresentedOn(
    const std::vector<ItemId>& ids, ItemPresentedOn presentedOn) {
  std::vector<DashboardContentItemPtr> result;
  const auto& catalogue = State().contentData;
  if (!catalogue) return result;
  for (ItemId id : ids) {
    auto matches = [id](const DashboardContentItemPtr& item) { return item->Id == id; };
    auto found = std::find_if(catalogue->begin(), catalogue->end(), matches);
    if (found == catalogue->end()) {
      ModelCore::MTDebugLogger::Logger()->warn("Learn content lacks the item {}; it is left out",
                                               Foundation::EnumExtensions::NameOf(id));
      continue;
    }
    // The count starts at the first match and includes it, so a unique item gives 1 and stays
    // silent; matches at positions 2 and 5 give 2 and a warning, and position 2 is used.
    if (std::count_if(found, catalogue->end(), matches) > 1)
      ModelCore::MTDebugLogger::Logger()->warn("Learn content holds the item {} more than once; the first is used",
                                               Foundation::EnumExtensions::NameOf(id));
    DashboardContentItemPtr entry = *found;
    // PresentedOn doubles as the mark that a record is already placed. TutorialElectricmotor is
    // laid out for the courses and for the recents of a user who has not updated: the courses take
    // the record itself, the recents a copy. Without the copy, the next line would change the
    // course entry to RecentsWhatsNew as well.
    if (entry->PresentedOn != ItemPresentedOn::Unknown) entry = std::make_shared<DashboardContentItem>(entry->Clone());
    entry->PresentedOn = presentedOn;
    result.push_back(std::move(entry));
  }
  return result;
}

// The order of the four calls decides which list gets the catalogue's own record and which a copy:
// recents run before webinars and stories, so StoryFoundationsOfCAD goes to recents as the record.
// Running Setup again on the same catalogue puts copies in the lists, since the records are
// already marked. The event comes last so that handlers read four finished lists.
void DashboardContentStore::Setup(bool isUpdatedUser) {
  auto& state = State();
  if (!state.contentData) ModelCore::MTDebugLogger::Logger()->warn("Learn content was not loaded; its lists stay empty");
  const auto layout = GetDashboardLayout();
  state.courseItems = FilterItemsByIdAndSetPresentedOn(layout.LearnLayout.CourseItemIds, ItemPresentedOn::Courses);
  state.recentsItems = FilterItemsByIdAndSetPresentedOn(
      isUpdatedUser ? layout.RecentsLayout.UpdaterItemIds : layout.RecentsLayout.ItemIds, ItemPresentedOn::RecentsWhatsNew);
  state.webinarItems = FilterItemsByIdAndSetPresentedOn(layout.LearnLayout.WebinarItemIds, ItemPresentedOn::Workflows);
  state.storyItems = FilterItemsByIdAndSetPresentedOn(layout.LearnLayout.StoryItemIds, ItemPresentedOn::Stories);
  ContentStoreChanged().Raise();
}

// The getters return a copy of the vector but share its items: a later Setup does not alter a list
// the caller already holds, while a change to an item shows in it.
std::vector<DashboardContentItemPtr> DashboardContentStore::CourseItems() { return State().courseItems; }
std::vector<DashboardContentItemPtr> DashboardContentStore::WebinarItems() { return State().webinarItems; }
std::vector<DashboardContentItemPtr> DashboardContentStore::StoryItems() { return State().storyItems; }
std::vector<DashboardContentItemPtr> DashboardContentStore::RecentsItems() { return State().recentsItems; }

// Kept outside StoreState, so replacing the state does not drop the subscribed handlers.
Event<>& DashboardContentStore::ContentStoreChanged() {
  static Event<> changed;
  return changed;
}

DashboardLayout DashboardContentStore::GetDashboardLayout() {
  DashboardLayout layout;
  layout.LearnLayout.CourseItemIds = {
      ItemId::TutorialBeginnersCourse1,  ItemId::TutorialBeginnersCourse2, ItemId::TutorialBeginnersCourse3,
      ItemId::PostOnboardingVideoBracketMount, ItemId::TutorialElectricmotor, ItemId::TutorialEarBuds,
      ItemId::TutorialBench,             ItemId::TutorialKettle,           ItemId::TutorialStylus,
      ItemId::TutorialToaster,           ItemId::TutorialTorqueLimiter,    ItemId::TutorialBurjAlArab,
      ItemId::TutorialKitchenCabinet,    ItemId::ExtraRedoTheBasicsIndustrialDesigner, ItemId::ExtraCommunity};
  layout.LearnLayout.WebinarItemIds = {
      ItemId::WorkflowWaterPurification,   ItemId::WorkflowManufactureCustomFurniture,
      ItemId::WorkflowRCJets,              ItemId::WorkflowCaseStudy1,
      ItemId::WorkflowCaseStudy2,          ItemId::WorkflowSimplifyIndustrialDesign,
      ItemId::WorkflowCaseStudy3,          ItemId::Workflow3DPrintingMetalAndComposites,
      ItemId::WorkflowFaceShield,          ItemId::WorkflowDesignForAdditiveManufacturing,
      ItemId::WorkflowCoatHangers,         ItemId::WorkflowFloorPlans,
      ItemId::WorkflowCaseStudy4,          ItemId::WorkflowSketchesFromMesh,
      ItemId::WorkflowManufacturingFurniture, ItemId::WorkflowFurnitureDXF,
      ItemId::WorkflowBasicRendering,      ItemId::WorkflowReverseEngineer};
  layout.LearnLayout.StoryItemIds = {
      ItemId::StoryFoundationsOfCAD,      ItemId::StoryCaseStudy5,
      ItemId::StoryProtoEndOfArmTooling,  ItemId::StoryMovementForEVehicles,
      ItemId::StoryDesigningConsumerProductPackaging, ItemId::StoryHotRodCaseStudy6,
      ItemId::StoryWhitePaper,            ItemId::StoryConceptualSolidModelingForDesignTeams};
  layout.RecentsLayout.ItemIds = {
      ItemId::NewUpdates1_Windows,   ItemId::NewUpdates2_Windows, ItemId::NewUpdates3_Windows,
      ItemId::StoryFoundationsOfCAD, ItemId::StoryCaseStudy5,     ItemId::TutorialElectricmotor,
      ItemId::WorkflowCaseStudy3,    ItemId::ShowcaseDiskBrake,   ItemId::Workflow3DPrintingMetalAndComposites};
  // Shares seven ids with ItemIds; TutorialTorqueLimiter and WorkflowWaterPurification stand in
  // for TutorialElectricmotor and WorkflowCaseStudy3, and the last two ids are in swapped order.
  layout.RecentsLayout.UpdaterItemIds = {
      ItemId::NewUpdates1_Windows,   ItemId::NewUpdates2_Windows, ItemId::NewUpdates3_Windows,
      ItemId::StoryFoundationsOfCAD, ItemId::StoryCaseStudy5,     ItemId::TutorialTorqueLimiter,
      ItemId::WorkflowWaterPurification, ItemId::Workflow3DPrintingMetalAndComposites, ItemId::ShowcaseDiskBrake};
  return layout;
}

#if KORVANE_INTERNAL_BUILD
void DashboardContentStore::ResetForTesting() { State() = StoreState{}; }
void DashboardContentStore::SetContentDataForTesting(DashboardContentData data) { Keep(std::move(data)); }
#endif

Task<void> DashboardContentService::Initialize() {
  std::exception_ptr error;
  try {
    co_await DashboardContentStore::Initialize();
  } catch (...) {
    error = std::current_exception();
  }
  // After a failed first load contentData is still unset, so Setup can run as usual: it warns,
  // leaves the lists empty and raises the event.
  if (error) {
    auto text = Describe(error);
    ModelCore::MTDebugLogger::Logger()->error("Learn content could not be loaded: {}", text);
    Diagnostics::BreadCrumbCollector::Instance()->AddAppLifeCycleBreadcrumb("Learn content not loaded: " + text);
  }
}

void DashboardContentService::Setup(bool isUpdatedUser) { DashboardContentStore::Setup(isUpdatedUser); }

}  // namespace Korvane::Dashboard
