/*
 * Opens a dashboard item and reports the opening to analytics. PresentContent first settles what
 * the UI should do, awaiting the item's action if it has one, and then records a story or course
 * open using the mapping functions below it. Those translate the list an item sits in, and its
 * type, into analytics values: an empty optional means that the combination is not recorded, while
 * a value outside the known ones throws std::out_of_range.
 */
#include "AppLogic/Dashboard/DashboardItemExtension.h"

#include <stdexcept>
#include <string>
#include <variant>

#include "AppLogic/Dashboard/DashboardActionExtension.h"
#include "AppLogic/Foundation/EnumExtensions.h"

namespace Korvane::Dashboard {

namespace {

using Analytics::AnalyticsHelper;
using ItemPresentedOn = DashboardContentItem::ItemPresentedOn;
using ItemType = DashboardContentItem::ItemType;

// Falls back to the number when the enum has no name for the value, so that a value cast from an
// unlisted integer, say 42, still appears in the error text as "42".
template <typename E>
std::string NameOrNumber(E value) {
  auto name = Foundation::EnumExtensions::NameOf(value);
  return name.empty() ? std::to_string(static_cast<std::int32_t>(value)) : std::string(name);
}

[[noreturn]] void UnknownPresentedOn(ItemPresentedOn value) {
  throw std::out_of_range("Unknown dashboard item presented on value: " + NameOrNumber(value));
}

[[noreturn]] void UnknownType(ItemType value) {
  throw std::out_of_range("Unknown dashboard item type value: " + NameOrNumber(value));
}

}  // namespace

// The item is taken by value because the coroutine may suspend while the action runs and needs an
// item of its own until tracking is done.
Task<RequestedUIAction> DashboardItemExtension::PresentContent(DashboardContentItem item) {
  auto presentation = item.Presentation();
  if (!presentation) co_return RequestedUIAction::None;
  RequestedUIAction result = RequestedUIAction::LaunchSublinkDialog;
  // The pointer refers into the local presentation, which lives in the coroutine frame and so
  // stays valid across the await. Tracking follows the action, so an action that throws is not
  // recorded as an open.
  if (const auto* action = std::get_if<DashboardContentItem::ActionPresentation>(&*presentation))
    result = co_await DashboardActionExtension::DoAction(action->DashboardAction, item, std::nullopt);
  const std::string title = item.Title ? item.Title->OriginalString : std::string();
  switch (item.Type) {
    case ItemType::Story:
      if (auto from = DashboardItemPresentedOnExtension::ToStoryOpenedFrom(item.PresentedOn))
        AnalyticsHelper::TrackLearnOpenStory(title, *from);
      break;
    case ItemType::Tutorial:
    case ItemType::Workflow:
      if (auto from = DashboardItemPresentedOnExtension::ToCourseOpenedFrom(item.PresentedOn))
        AnalyticsHelper::TrackLearnOpenCourse(title, DashboardItemTypeExtension::ToCourseType(item.Type), *from);
      break;
    default:
      UnknownType(item.Type);
  }
  co_return result;
}

// Courses and workflows both count as Learn. A course placed among the stories gives an empty
// optional, and PresentContent then skips the tracking but still returns its result.
// UnknownPresentedOn does not return, so the switch needs no value after it.
std::optional<AnalyticsHelper::CourseOpenedFrom> DashboardItemPresentedOnExtension::ToCourseOpenedFrom(ItemPresentedOn presentedOn) {
  switch (presentedOn) {
    case ItemPresentedOn::Courses:
    case ItemPresentedOn::Workflows:
      return AnalyticsHelper::CourseOpenedFrom::Learn;
    case ItemPresentedOn::RecentsWhatsNew:
      return AnalyticsHelper::CourseOpenedFrom::RecentsWhatsNew;
    case ItemPresentedOn::Stories:
      return std::nullopt;
    default:
      UnknownPresentedOn(presentedOn);
  }
}

// Unlike the course mapping, this keeps Courses and Stories apart, as Tutorials and Stories; here
// it is Workflows that goes unrecorded.
std::optional<AnalyticsHelper::StoryOpenedFrom> DashboardItemPresentedOnExtension::ToStoryOpenedFrom(ItemPresentedOn presentedOn) {
  switch (presentedOn) {
    case ItemPresentedOn::Courses:
      return AnalyticsHelper::StoryOpenedFrom::Tutorials;
    case ItemPresentedOn::RecentsWhatsNew:
      return AnalyticsHelper::StoryOpenedFrom::RecentsWhatsNew;
    case ItemPresentedOn::Stories:
      return AnalyticsHelper::StoryOpenedFrom::Stories;
    case ItemPresentedOn::Workflows:
      return std::nullopt;
    default:
      UnknownPresentedOn(presentedOn);
  }
}

// Has an answer for each of the four lists, so it returns a plain value and callers have no
// unrecorded case to handle.
AnalyticsHelper::VideoOpenedFrom DashboardItemPresentedOnExtension::ToVideoOpenedFrom(ItemPresentedOn presentedOn) {
  switch (presentedOn) {
    case ItemPresentedOn::RecentsWhatsNew:
      return AnalyticsHelper::VideoOpenedFrom::RecentsWhatsNew;
    case ItemPresentedOn::Courses:
    case ItemPresentedOn::Stories:
    case ItemPresentedOn::Workflows:
      return AnalyticsHelper::VideoOpenedFrom::Learn;
    default:
      UnknownPresentedOn(presentedOn);
  }
}

AnalyticsHelper::CourseType DashboardItemTypeExtension::ToCourseType(ItemType type) {
  switch (type) {
    case ItemType::Story:
      return AnalyticsHelper::CourseType::Story;
    case ItemType::Tutorial:
      return AnalyticsHelper::CourseType::Tutorial;
    case ItemType::Workflow:
      return AnalyticsHelper::CourseType::Workflow;
    default:
      UnknownType(type);
  }
}

}  // namespace Korvane::Dashboard
