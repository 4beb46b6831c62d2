#pragma once

#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <AIS_ViewController.hxx>
#include <AIS_ViewCube.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>

#include <QOpenGLWidget>

#include <cstddef>
#include <memory>
#include <vector>

#include "ModelCore.UI/RenderBodies.h"

namespace ModelCore {

// The GL side of the render panel: OpenCASCADE draws the bodies into Qt's framebuffer, with a
// view cube and a grid; mouse input orbits, pans and zooms through AIS_ViewController.
// Made only where GLX is available; Create answers null otherwise.
class RenderSurface : public QOpenGLWidget, protected AIS_ViewController {
public:
  static RenderSurface* Create(QWidget* parent);
  ~RenderSurface() override;

  void SetBodySource(const std::shared_ptr<RenderBodies>& source);
  void FitAll();

  const Handle(V3d_View)& View() const { return _view; }
  std::size_t DisplayedBodyCount() const { return _shapes.size(); }

protected:
  void initializeGL() override;
  void paintGL() override;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

  void handleViewRedraw(const Handle(AIS_InteractiveContext)& context, const Handle(V3d_View)& view) override;

private:
  explicit RenderSurface(QWidget* parent);
  bool CreateViewer();
  void SyncBodies();
  void ReleaseViewer();

  bool _released = false;
  bool _bodiesDirty = false;
  bool _fitPending = false;
  std::shared_ptr<RenderBodies> _source;

  Handle(Aspect_DisplayConnection) _display;
  Handle(V3d_Viewer) _viewer;
  Handle(V3d_View) _view;
  Handle(AIS_InteractiveContext) _context;
  Handle(AIS_ViewCube) _viewCube;
  std::vector<Handle(AIS_Shape)> _shapes;
};

}  // namespace ModelCore
