#pragma once

#include <optional>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Dashboard/DashboardContentItem.h"
#include "Core/Task.h"

namespace Korvane::Dashboard {

struct DashboardItemExtension {
  // Performs the item's own action, or answers LaunchSublinkDialog for an item with sub-links;
  // records the course or story open. None, and nothing recorded, for an item without either.
  static Task<RequestedUIAction> PresentContent(DashboardContentItem item);
};

// The analytics opening places of a list; Unknown fails.
struct DashboardItemPresentedOnExtension {
  static std::optional<Analytics::AnalyticsHelper::CourseOpenedFrom> ToCourseOpenedFrom(DashboardContentItem::ItemPresentedOn presentedOn);
  static std::optional<Analytics::AnalyticsHelper::StoryOpenedFrom> ToStoryOpenedFrom(DashboardContentItem::ItemPresentedOn presentedOn);
  static Analytics::AnalyticsHelper::VideoOpenedFrom ToVideoOpenedFrom(DashboardContentItem::ItemPresentedOn presentedOn);
};

struct DashboardItemTypeExtension {
  static Analytics::AnalyticsHelper::CourseType ToCourseType(DashboardContentItem::ItemType type);
};

}  // namespace Korvane::Dashboard
