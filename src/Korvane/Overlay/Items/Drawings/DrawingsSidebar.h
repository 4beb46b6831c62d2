#pragma once

#include <memory>

#include "AppLogic/Overlay/Items/Drawings/DrawingsSidebarViewModel.h"
#include "Korvane/Layout/SidebarContent.h"

class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace Korvane::Overlay::Items::Drawings {

class DrawingItemsList;

// The drawings sidebar of the classic layout: title, a button that makes a drawing, the list, and
// an options menu that renames or deletes the open drawing.
class DrawingsSidebar : public Layout::SidebarContent {
  Q_OBJECT
public:
  explicit DrawingsSidebar(std::shared_ptr<DrawingsSidebarViewModel> viewModel, QWidget* parent = nullptr);

  const std::shared_ptr<DrawingsSidebarViewModel>& ViewModel() const { return _viewModel; }
  std::shared_ptr<Layout::ISidebarViewModel> SidebarViewModel() const override { return _viewModel; }

  QLabel* const TitleTextBlock;
  QToolButton* const CreateButton;
  DrawingItemsList* const ItemsList;
  QToolButton* const OptionMenuButton;
  QMenu* const OptionsFlyout;
  QAction* const RenameAction;
  QAction* const DeleteAction;

private:
  std::shared_ptr<DrawingsSidebarViewModel> _viewModel;
};

class DrawingsSidebarGenerator : public Layout::ISidebarContentViewGenerator {
public:
  Layout::SidebarContent* CreateView(const std::shared_ptr<Layout::ISidebarViewModel>& viewModel) override;
};

}  // namespace Korvane::Overlay::Items::Drawings
