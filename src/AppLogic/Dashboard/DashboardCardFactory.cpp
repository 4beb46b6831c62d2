/*
 * Supplies the design storage with a factory that makes the dashboard's view models behind the
 * storage's card and row interfaces.
 */
#include "AppLogic/Dashboard/DashboardCardFactory.h"

#include "AppLogic/Workspace/WorkspaceStorage.h"

namespace Korvane::Dashboard {

namespace {

// The static casts in ViewModelOf depend on these concrete types: returning an unrelated class
// from one of these methods would make those casts undefined behaviour.
class CardFactory final : public Workspace::ICardFactory {
public:
  std::shared_ptr<Workspace::IDesignCard> MakeDesignCard(ModelCore::MTProjectID projectID, std::string title,
                                                         DateTimeOffset lastModifiedAt,
                                                         ModelCore::ProjectCompatibility compatibility) const override {
    return std::make_shared<DashboardItemProjectViewModel>(std::move(projectID), std::move(title), lastModifiedAt,
                                                           compatibility);
  }
  // A folder's card and its row are separate objects even for the same path, each built afresh per
  // call.
  std::shared_ptr<Workspace::IFolderCard> MakeFolderCard(const Workspace::FolderPath& folder) const override {
    return std::make_shared<DashboardItemFolderViewModel>(folder);
  }
  std::shared_ptr<Workspace::IFolderRow> MakeFolderRow(const Workspace::FolderPath& folder) const override {
    return std::make_shared<DashboardNavigationItemViewModel>(folder);
  }
};

}  // namespace

void InstallCardFactory() { Workspace::WorkspaceStorage::SetCardFactory(std::make_shared<CardFactory>()); }

}  // namespace Korvane::Dashboard
