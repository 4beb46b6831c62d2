#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "AppLogic/Dashboard/DashboardContentItem.h"
#include "AppLogic/Dashboard/IDashboardContentService.h"
#include "Core/Event.h"
#include "Core/Task.h"

namespace Korvane::Dashboard {

// The fixed choice and order of the items of each list (built in code, never read from the file).
struct LearnLayout {
  std::vector<DashboardContentItem::ItemId> CourseItemIds;
  std::vector<DashboardContentItem::ItemId> WebinarItemIds;
  std::vector<DashboardContentItem::ItemId> StoryItemIds;
};

struct RecentsLayout {
  std::vector<DashboardContentItem::ItemId> ItemIds;
  std::vector<DashboardContentItem::ItemId> UpdaterItemIds;
};

struct DashboardLayout {
  Dashboard::RecentsLayout RecentsLayout;
  Dashboard::LearnLayout LearnLayout;
};

using DashboardContentItemPtr = std::shared_ptr<DashboardContentItem>;

// The learn content: read once at start-up, then four lists that stay as built. UI thread only.
class DashboardContentStore {
public:
  static constexpr const char* kDashboardContentDataUri = "ms-appx:///Assets/DashboardContentData.json";

  // Fails when the file is missing, unreadable or not a catalogue; JSON null is an empty one.
  static Task<void> Initialize();
  // Builds the lists from the loaded catalogue and raises ContentStoreChanged. A laid-out id the
  // catalogue lacks is left out; of a repeated id the first item counts.
  static void Setup(bool isUpdatedUser);

  static std::vector<DashboardContentItemPtr> CourseItems();
  static std::vector<DashboardContentItemPtr> WebinarItems();
  static std::vector<DashboardContentItemPtr> StoryItems();
  static std::vector<DashboardContentItemPtr> RecentsItems();
  static Event<>& ContentStoreChanged();

  static Task<std::optional<DashboardContentData>> ReadData();
  // One entry per id found, in the order of `ids`: the catalogue's record the first time it is
  // placed, a copy of its own after that.
  static std::vector<DashboardContentItemPtr> FilterItemsByIdAndSetPresentedOn(
      const std::vector<DashboardContentItem::ItemId>& ids, DashboardContentItem::ItemPresentedOn presentedOn);
  static DashboardLayout GetDashboardLayout();

#if KORVANE_INTERNAL_BUILD
  // Back to the state before Initialize (no catalogue, empty lists); handlers stay.
  static void ResetForTesting();
  static void SetContentDataForTesting(DashboardContentData data);
#endif
};

// The store as the start-up sequence calls it: a broken catalogue is logged and leaves the lists
// empty instead of ending start-up before the first page.
class DashboardContentService : public IDashboardContentService {
public:
  Task<void> Initialize() override;
  void Setup(bool isUpdatedUser) override;
};

}  // namespace Korvane::Dashboard
