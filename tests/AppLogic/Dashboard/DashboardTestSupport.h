#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AppLogic/Dashboard/DashboardItemFolderViewModel.h"
#include "AppLogic/Dashboard/DashboardItemProjectViewModel.h"
#include "AppLogic/Dashboard/DesignsTabViewModel.h"
#include "AppLogic/UI.Controls/ObservableVector.h"
#include "Core/DateTimeOffset.h"

namespace Korvane::Dashboard::Testing {

inline std::shared_ptr<DashboardItemProjectViewModel> Design(
    const std::string& id, std::int64_t modifiedMs,
    ModelCore::ProjectCompatibility compatibility = ModelCore::ProjectCompatibility::Compatible) {
  return std::make_shared<DashboardItemProjectViewModel>(ModelCore::MTProjectID{id}, id,
                                                         DateTimeOffset::FromUnixMilliseconds(modifiedMs), compatibility);
}

inline std::shared_ptr<DashboardItemFolderViewModel> Folder(const std::string& path) {
  return std::make_shared<DashboardItemFolderViewModel>(Workspace::FolderPath(path));
}

// The names of a bindable's change notifications, in order.
struct PropertyLog {
  explicit PropertyLog(Foundation::BindableBase& source)
      : subscription(source.PropertyChanged.Subscribe([this](const std::string& name) { names.push_back(name); })) {}
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& entry : names) n += entry == name;
    return n;
  }
  std::vector<std::string> names;
  Subscription subscription;
};

// An observable vector's changes as "+i", "-i", "=i" or "reset".
struct VectorLog {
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
  std::vector<std::string> entries;
  Subscription subscription;
};

}  // namespace Korvane::Dashboard::Testing
