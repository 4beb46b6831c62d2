#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "AppLogic/Overlay/Items/Drawings/DrawingItemsViewModel.h"
#include "AppLogic/Overlay/SpaceNavigation.h"
#include "Core/Event.h"
#include "Korvane/ProjectSidebar/ProjectSidebarItems.h"
#include "ModelCore/MTCommandContext.h"

class QListWidget;
class QListWidgetItem;

namespace Korvane::Overlay::Items::Drawings {
class DrawingsSidebarViewModel;
class DrawingItemsListItem;
struct DrawingRowBinding;
}  // namespace Korvane::Overlay::Items::Drawings

namespace Korvane::ProjectSidebar {

using Overlay::Items::Drawings::DrawingItemCellViewModel;
using Overlay::Items::Drawings::DrawingsSidebarViewModel;

class ProjectMenuHeader;

// How an entry of the pane is shown.
enum class ProjectMenuItemTemplate { MainMenuItem, DrawingsHeader, DrawingsItem };

// The editor's navigation pane, over the left of the editor: the modelling and visualization
// spaces and, under a Drawings header with a plus button, the design's drawings. A click goes
// there through the space navigation and closes the pane; the selection shows where the editor
// is, not what was clicked. Only with the new side menu; otherwise the pane stays empty.
class ProjectNavigationView : public QWidget {
  Q_OBJECT
public:
  explicit ProjectNavigationView(QWidget* parent = nullptr);
  ~ProjectNavigationView() override;

  void Initialize(std::shared_ptr<Overlay::SpaceNavigation> spaceNavigation,
                  std::shared_ptr<DrawingsSidebarViewModel> drawingsSidebarViewModel);

  bool IsPaneOpen() const { return _isPaneOpen; }
  // Opening raises PaneOpened, closing PaneClosed, each once the pane has changed.
  void SetIsPaneOpen(bool open);

  QWidget* Pane() const { return _pane; }
  QListWidget* NavigationItemList() const { return _navigationItemList; }
  ProjectMenuHeader* Header() const;
  // The drawing row shown at the pane's `index`; null for another entry.
  Overlay::Items::Drawings::DrawingItemsListItem* DrawingRowView(int index) const;
  ProjectSidebarHeaderItem& DrawingsHeaderItem() { return _drawingsHeaderItem; }

  Event<> PaneOpened;
  Event<> PaneClosed;

protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct Entry {
    const ProjectSidebarMenuItem* space = nullptr;
    std::shared_ptr<DrawingItemCellViewModel> drawing;
    QListWidgetItem* item = nullptr;
    QWidget* view = nullptr;
    std::unique_ptr<Overlay::Items::Drawings::DrawingRowBinding> binding;
    ProjectMenuItemTemplate Template() const;
  };
  static Entry SpaceEntry(const ProjectSidebarMenuItem* space);
  static Entry DrawingEntry(std::shared_ptr<DrawingItemCellViewModel> drawing);

  void InsertEntry(int index, Entry entry);
  void RemoveEntry(int index);
  int IndexOfDrawing(const std::shared_ptr<DrawingItemCellViewModel>& drawing) const;
  void SetProjectMenuItems();
  void AppendDrawingRows();
  void OnDrawingItemsChanged(const Overlay::Items::Drawings::DrawingRows::Args& change);
  void ToggleExpanded();
  void UpdateSelectedItem(std::optional<Overlay::Space> space, const std::optional<ModelCore::MTDrawingID>& drawing);
  void OnSelectionChanged();
  void OnItemClicked(QListWidgetItem* item);
  void CreateDrawing();
  bool HandleKey(QKeyEvent* event);
  void MoveFocusByTab(bool backwards);
  int FocusedEntryIndex() const;

  QWidget* _pane;
  QListWidget* _navigationItemList;
  bool _isPaneOpen = false;
  bool _isWired = false;
  bool _updatingSelection = false;
  ProjectSidebarMenuItem _modelingMenuItem;
  ProjectSidebarMenuItem _visualizationMenuItem;
  ProjectSidebarHeaderItem _drawingsHeaderItem;
  ModelCore::MTCommandContext _commandContext;
  std::vector<Entry> _entries;
  std::shared_ptr<Overlay::SpaceNavigation> _spaceNavigation;
  std::shared_ptr<DrawingsSidebarViewModel> _drawingsSidebarVM;
  Subscription _drawingsChanged, _navigated, _headerChanged;
};

}  // namespace Korvane::ProjectSidebar
