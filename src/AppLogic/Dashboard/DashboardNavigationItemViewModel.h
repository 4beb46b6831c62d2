#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "AppLogic/Workspace/DesignCards.h"
#include "AppLogic/Workspace/FolderPath.h"
#include "AppLogic/Dashboard/NavigationItem.h"
#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/UI.Controls/ObservableVector.h"

namespace Korvane::Dashboard {

using NavigationRows = UI::Controls::ObservableVector<std::shared_ptr<NavigationRow>>;

// One folder row of the dashboard's folder tree.
class DashboardNavigationItemViewModel final : public Foundation::BindableBase,
                                               public NavigationRow,
                                               public Workspace::IFolderRow {
public:
  explicit DashboardNavigationItemViewModel(Workspace::FolderPath folder) : _folder(std::move(folder)) {}

  const Workspace::FolderPath& Folder() const override { return _folder; }
  int Depth() const { return static_cast<int>(_folder.PathParts().size()); }

  bool IsExpanded() const { return _isExpanded; }
  void SetIsExpanded(bool value) { SetProperty(_isExpanded, value, "IsExpanded"); }

  bool HasChildren() const override { return _hasChildren; }
  // A folder without sub-folders is never expanded.
  void SetHasChildren(bool value) override {
    if (SetProperty(_hasChildren, value, "HasChildren") && !value) SetIsExpanded(false);
  }

  // Brings the rows of `target` from `targetOffset` on in line with the displayed rows of `source`
  // (every folder row in path order, each folder directly after its ancestors): the rows inside a
  // collapsed folder are left out. Only what differs is inserted or removed.
  static void UpdateCollection(const std::vector<std::shared_ptr<DashboardNavigationItemViewModel>>& source,
                               NavigationRows& target, std::uint32_t targetOffset);

private:
  Workspace::FolderPath _folder;
  bool _isExpanded = false;
  bool _hasChildren = false;
};

}  // namespace Korvane::Dashboard
