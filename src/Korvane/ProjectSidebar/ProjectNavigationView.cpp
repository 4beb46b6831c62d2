#include "Korvane/ProjectSidebar/ProjectNavigationView.h"

#include <QResizeEvent>

#include "AppLogic/Overlay/Items/Drawings/DrawingsSidebarViewModel.h"
#include "Platform.UI/HitTest.h"

namespace Korvane::ProjectSidebar {

namespace {
constexpr int kPaneWidth = 320;
}

ProjectNavigationView::ProjectNavigationView(QWidget* parent) : QWidget(parent), _pane(new QWidget(this)) {
  setObjectName("projectSidebar");
  _pane->setObjectName("ProjectSidebarPane");
  _pane->setAutoFillBackground(true);
  _pane->hide();
  // Only the open pane takes input; the rest of the view lets it through to the editor.
  Platform::UI::HitTest::SetHasContent(this, false);
}

void ProjectNavigationView::Initialize(std::shared_ptr<DrawingsSidebarViewModel> drawingsSidebarViewModel) {
  _drawingsSidebarViewModel = std::move(drawingsSidebarViewModel);
}

void ProjectNavigationView::SetIsPaneOpen(bool open) {
  if (_isPaneOpen == open) return;
  _isPaneOpen = open;
  _pane->setVisible(open);
  Platform::UI::HitTest::SetHasContent(this, open);
  if (open) {
    _pane->raise();
    PaneOpened.Raise();
  } else {
    PaneClosed.Raise();
  }
}

void ProjectNavigationView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _pane->setGeometry(0, 0, std::min(kPaneWidth, width()), height());
}

}  // namespace Korvane::ProjectSidebar
