#pragma once

#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <AIS_ViewController.hxx>
#include <AIS_ViewCube.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <Graphic3d_ClipPlane.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>

#include <QImage>
#include <QOpenGLWidget>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ModelCore.UI/RenderBodies.h"
#include "ModelCore/MTCanvasSnapshotConfiguration.h"
#include "ModelCore/MTSpaceMouseHandler.h"
#include "Platform/AppModel/InputEvents.h"

namespace ModelCore {

// The GL side of the render panel: OpenCASCADE draws the bodies into Qt's framebuffer, with a
// view cube and a grid; pointer input orbits, pans and zooms through AIS_ViewController.
// Made only where GLX is available; Create answers null otherwise.
class RenderSurface : public QOpenGLWidget, protected AIS_ViewController {
public:
  static RenderSurface* Create(QWidget* parent);
  ~RenderSurface() override;

  void SetBodySource(const std::shared_ptr<RenderBodies>& source);
  void FitAll();
  // The front-right view from above, framing every body.
  void ResetToDefaultView();
  // Where set, the grid's step for a view `viewWidth` model units wide; else the panel's own rule.
  void SetGridStepRule(std::function<double(double viewWidth)> rule);
  void SetRenderingEnabled(bool enabled);
  void SetDarkMode(bool dark);
  void SetSectionView(bool enabled);
  void SetHorizontalShift(double shift);
  void SetOrientationCubeOffset(double x, double y);
  void ApplySpaceMouse(const MTSpaceMouseMotion& motion);

  // Pointer input already read by the panel, in device-independent pixels.
  void HandlePointer(const Korvane::Platform::AppModel::PointerEvent& pointer);
  std::optional<std::string> PickBodyAt(QPointF position);
  // The current view rendered off screen; null before the view first met its window.
  QImage Snapshot(const MTCanvasSnapshotConfiguration& configuration);

  // Called after a frame in which the grid's step changed.
  std::function<void(double)> GridStepChanged;
  // Called after a frame whose view is wider or narrower (model units) than the last one.
  std::function<void(double)> ViewExtentChanged;

  const Handle(V3d_View)& View() const { return _view; }
  std::size_t DisplayedBodyCount() const { return _shapes.size(); }
  std::size_t RenderedFrameCount() const { return _renderedFrames; }

protected:
  void initializeGL() override;
  void paintGL() override;
  void wheelEvent(QWheelEvent* event) override;

  void handleViewRedraw(const Handle(AIS_InteractiveContext)& context, const Handle(V3d_View)& view) override;

private:
  explicit RenderSurface(QWidget* parent);
  bool CreateViewer();
  bool WrapQtFrameBuffer();
  void SyncBodies();
  void ApplyTheme(bool dark, bool flatBackground, const Quantity_Color& flat);
  void UpdateGridStep();
  void RebuildGrid();
  void UpdateSectionPlane();
  Graphic3d_Vec2i ToPixels(QPointF position) const;
  double WindowPixelHeight() const;
  QImage Render(int width, int height);
  void ReleaseViewer();
  // Qt is about to destroy the widget's GL context (a move to another window): the viewer goes
  // with it, while that context is current, and the next initializeGL builds it again.
  void OnContextAboutToBeDestroyed();

  bool _released = false;
  bool _contextLost = false;
  QMetaObject::Connection _contextGoing;
  bool _keepCameraOnSync = false;
  Handle(Graphic3d_Camera) _keptCamera;
  std::pair<double, double> _cubeOffset{0, 0};
  bool _bodiesDirty = false;
  bool _fitPending = false;
  bool _renderingEnabled = true;
  bool _darkMode = false;
  bool _sectionView = false;
  bool _sectionApplied = false;
  double _wantedShift = 0;
  double _appliedShift = 0;
  double _gridStep = 0;
  double _reportedViewWidth = 0;
  std::function<double(double)> _gridStepRule;
  std::size_t _renderedFrames = 0;
  std::shared_ptr<RenderBodies> _source;

  Handle(Aspect_DisplayConnection) _display;
  Handle(V3d_Viewer) _viewer;
  Handle(V3d_View) _view;
  Handle(AIS_InteractiveContext) _context;
  Handle(AIS_ViewCube) _viewCube;
  Handle(Graphic3d_ClipPlane) _sectionPlane;
  Handle(AIS_Shape) _grid;
  Graphic3d_ZLayerId _gridLayer = Graphic3d_ZLayerId_Default;
  bool _gridWanted = true;  // shown from the first build on
  std::vector<std::pair<Handle(AIS_Shape), std::string>> _shapes;
};

}  // namespace ModelCore
