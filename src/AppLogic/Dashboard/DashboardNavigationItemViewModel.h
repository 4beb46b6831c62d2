#pragma once

#include "AppLogic/App/BindableBase.h"
#include "AppLogic/Dashboard/FolderPath.h"

namespace Korvane::Dashboard {

// One folder row of the dashboard's folder tree.
class DashboardNavigationItemViewModel : public App::BindableBase {
public:
  explicit DashboardNavigationItemViewModel(FolderPath folder) : _folder(std::move(folder)) {}

  const FolderPath& Folder() const { return _folder; }
  int Depth() const { return static_cast<int>(_folder.PathParts().size()); }

  bool IsExpanded() const { return _isExpanded; }
  void SetIsExpanded(bool value) { SetProperty(_isExpanded, value, "IsExpanded"); }

  bool HasChildren() const { return _hasChildren; }
  // A folder without sub-folders is never expanded.
  void SetHasChildren(bool value) {
    if (SetProperty(_hasChildren, value, "HasChildren") && !value) SetIsExpanded(false);
  }

private:
  FolderPath _folder;
  bool _isExpanded = false;
  bool _hasChildren = false;
};

}  // namespace Korvane::Dashboard
