/*
 * Merges the folder tree's rows into the shown list in one pass, with one cursor on each side, so
 * that row objects already in place stay where they are.
 */
#include "AppLogic/Dashboard/DashboardNavigationItemViewModel.h"

#include <optional>

namespace Korvane::Dashboard {

void DashboardNavigationItemViewModel::UpdateCollection(
    const std::vector<std::shared_ptr<DashboardNavigationItemViewModel>>& source, NavigationRows& target,
    std::uint32_t targetOffset) {
  std::uint32_t i = targetOffset;
  std::optional<int> collapsedDepth;
  auto next = source.begin();
  while (true) {
    if (next == source.end()) {
      if (i >= target.Count()) return;
      target.RemoveAt(i);
      continue;
    }
    const auto& row = *next;
    // With a row of depth 1 collapsed, the rows of depth 2 and more after it are skipped until the
    // next row of depth 1.
    if (collapsedDepth) {
      if (row->Depth() > *collapsedDepth) {
        ++next;
        continue;
      }
      collapsedDepth.reset();
    }
    if (i == target.Count()) {
      // The source cursor stays put, so the next pass matches this row and notes whether it is
      // collapsed.
      target.InsertAt(i, row);
      continue;
    }
    auto shown = std::dynamic_pointer_cast<DashboardNavigationItemViewModel>(target.GetAt(i));
    if (shown == row) {
      if (!row->IsExpanded()) collapsedDepth = row->Depth();
      ++next;
      ++i;
      continue;
    }
    // The same order as the storage's folder list, component by component.
    if (!shown || &shown->Folder() == &row->Folder() ||
        !Workspace::FolderPath::ComponentwiseLess(shown->Folder().Path(), row->Folder().Path()))
      target.InsertAt(i, row);
    else
      target.RemoveAt(i);
  }
}

}  // namespace Korvane::Dashboard
