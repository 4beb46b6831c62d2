#pragma once

#include <memory>

#include <QWidget>

#include "Core/Event.h"

namespace Korvane::Overlay::Items::Drawings {
class DrawingsSidebarViewModel;
}  // namespace Korvane::Overlay::Items::Drawings

namespace Korvane::ProjectSidebar {

using Overlay::Items::Drawings::DrawingsSidebarViewModel;

// The editor's project sidebar: a pane over the left of the editor that opens and closes. Its
// contents (the project's designs and drawings) come with the project navigation; until then the
// pane is empty.
class ProjectNavigationView : public QWidget {
  Q_OBJECT
public:
  explicit ProjectNavigationView(QWidget* parent = nullptr);

  void Initialize(std::shared_ptr<DrawingsSidebarViewModel> drawingsSidebarViewModel);

  bool IsPaneOpen() const { return _isPaneOpen; }
  // Opening raises PaneOpened, closing PaneClosed, each once the pane has changed.
  void SetIsPaneOpen(bool open);

  QWidget* Pane() const { return _pane; }

  Event<> PaneOpened;
  Event<> PaneClosed;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  QWidget* _pane;
  bool _isPaneOpen = false;
  std::shared_ptr<DrawingsSidebarViewModel> _drawingsSidebarViewModel;
};

}  // namespace Korvane::ProjectSidebar
