/*
 * Gives the dashboard tests short ways to build design and folder cards without going through
 * storage, and to record the edits made to an observable vector as short strings that compare
 * easily.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AppLogic/Dashboard/DashboardItemFolderViewModel.h"
#include "AppLogic/Dashboard/DashboardItemProjectViewModel.h"
#include "AppLogic/Dashboard/DesignsTabViewModel.h"
#include "AppLogic/UI.Controls/ObservableVector.h"
#include "Core/DateTimeOffset.h"
#include "TestSupport/PropertyLog.h"

namespace Korvane::Dashboard::Testing {

// The id serves as the title too, so one string is enough to build a card and recognise it later.
inline std::shared_ptr<DashboardItemProjectViewModel> Design(
    const std::string& id, std::int64_t modifiedMs,
    ModelCore::ProjectCompatibility compatibility = ModelCore::ProjectCompatibility::Compatible) {
  return std::make_shared<DashboardItemProjectViewModel>(ModelCore::MTProjectID{id}, id,
                                                         DateTimeOffset::FromUnixMilliseconds(modifiedMs), compatibility);
}

inline std::shared_ptr<DashboardItemFolderViewModel> Folder(const std::string& path) {
  return std::make_shared<DashboardItemFolderViewModel>(Workspace::FolderPath(path));
}

using Korvane::Testing::PropertyLog;

// An observable vector's changes as "+i", "-i", "=i" or "reset".
struct VectorLog {
  // The handler captures this, so a log has to stay where it was built: a copied or moved one
  // would leave the handler writing to the old object.
  template <typename T>
  explicit VectorLog(UI::Controls::ObservableVector<T>& vector)
      : subscription(vector.VectorChanged.Subscribe([this](auto&, const UI::Controls::VectorChangedEventArgs& e) {
          using UI::Controls::CollectionChange;
          switch (e.GetCollectionChange()) {
            case CollectionChange::Reset: entries.push_back("reset"); break;
            case CollectionChange::ItemInserted: entries.push_back("+" + std::to_string(e.Index())); break;
            case CollectionChange::ItemRemoved: entries.push_back("-" + std::to_string(e.Index())); break;
            case CollectionChange::ItemChanged: entries.push_back("=" + std::to_string(e.Index())); break;
          }
        })) {}
  // Declared before the subscription, so it exists before the handler can run and is destroyed
  // after the subscription has gone.
  std::vector<std::string> entries;
  Subscription subscription;
};

}  // namespace Korvane::Dashboard::Testing
