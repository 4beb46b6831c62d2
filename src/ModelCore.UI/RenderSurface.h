#pragma once

#include <AIS_ColoredShape.hxx>
#include <AIS_Manipulator.hxx>
#include <AIS_InteractiveContext.hxx>
#include <AIS_RubberBand.hxx>
#include <AIS_Shape.hxx>
#include <AIS_ViewController.hxx>
#include <AIS_ViewCube.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <Bnd_Box.hxx>
#include <Graphic3d_ArrayOfSegments.hxx>
#include <Graphic3d_ClipPlane.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>

#include <QImage>
#include <QRectF>
#include <QOpenGLWidget>

#include <cstddef>
#include <functional>

#include <gp_Ax3.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ModelCore.UI/RenderBodies.h"
#include "ModelCore/MTAreaSelection.h"
#include "ModelCore/MTSelection.h"
#include "ModelCore/MTCameraState.h"
#include "ModelCore/MTViewState.h"
#include "ModelCore/ViewOrientation.h"
#include "ModelCore/MTCanvasSnapshotConfiguration.h"
#include "ModelCore/MTSpaceMouseHandler.h"
#include "Platform/AppModel/InputEvents.h"

class OpenGl_Context;
class OpenGl_View;

namespace ModelCore {

// The GL side of the render panel: OpenCASCADE draws the bodies, with a view cube and a grid, into
// an sRGB buffer of the panel's that each frame is copied into Qt's framebuffer (straight into Qt's
// where the context has no sRGB buffers); pointer input orbits, pans and zooms through
// AIS_ViewController.
// Made only where GLX is available; Create answers null otherwise.
class RenderSurface : public QOpenGLWidget, protected AIS_ViewController {
public:
  static RenderSurface* Create(QWidget* parent);
  ~RenderSurface() override;

  void SetBodySource(const std::shared_ptr<RenderBodies>& source);
  void FitAll();
  // Frames these parts of the shown bodies (all of it when none of them shows).
  void FitTo(const std::vector<MTSelectedPart>& parts);
  // The front-right view from above, framing every body.
  void ResetToDefaultView();
  // From a standard direction, Z up (from above and below: Y up), framing every body.
  void ShowView(ViewOrientation view);
  void TurnView(bool clockwise);
  // Where set, the grid's step for a view `viewWidth` model units wide; else the panel's own rule.
  void SetGridStepRule(std::function<double(double viewWidth)> rule);
  void SetRenderingEnabled(bool enabled);
  void SetDarkMode(bool dark);
  void SetSectionView(bool enabled);
  void SetHorizontalShift(double shift);
  void SetOrientationCubeOffset(double x, double y);
  void ApplySpaceMouse(const MTSpaceMouseMotion& motion);
  // The view state shown: a perspective of that vertical angle, two fingers turning the view
  // about its axis or not, the grid in that plane, every body's hidden edges dashed or none.
  void SetFieldOfView(int degrees);
  void SetTwoFingerRotation(bool allowed) { SetAllowTouchZRotation(allowed); }
  void SetGridPlane(BasePlane plane);
  void SetHiddenEdgesVisible(bool visible);
  // Zebra stripes reflected on every body (horizontal or vertical bands), or the plain shading.
  void SetZebra(bool enabled, bool horizontal);
  bool IsZebraShown() const { return _zebra; }
  // Multisampling (samples per pixel, 0 for none) and the render resolution over the window's.
  // OpenCASCADE cannot do both: while the scale is not 1 the view draws without multisampling.
  void SetRenderQuality(int msaaSamples, float resolutionScale);
  // The most samples the GL context offers; 0 before the context was met.
  int MaxMsaaSamples() const { return _maxMsaaSamples; }
  // Turns the camera about its direction until the grid plane's normal points up on the screen.
  void AlignToGridPlane();
  // Looks straight at `plane` from the side its normal faces, its Y direction up, framing the bodies.
  void LookAtPlane(const gp_Ax3& plane);
  // While set, the grid lies on this plane (a sketch's, a hair over its face) instead of the ground.
  void SetSketchPlane(std::optional<gp_Ax3> plane);
  // The direction the camera looks along.
  gp_Dir ViewDirection() const;
  // Where the camera stands; none before the view first met its window.
  std::optional<MTCameraState> CameraState() const;
  // Moves the camera there at once (up made square to the line of sight; a perspective keeps
  // the scale its eye's distance gives), instead of a framing to come.
  void SetCameraState(const MTCameraState& state);

  // Pointer input already read by the panel, in device-independent pixels.
  void HandlePointer(const Korvane::Platform::AppModel::PointerEvent& pointer);
  std::optional<std::string> PickBodyAt(QPointF position);
  // The press Qt reports next is the second of a double click.
  void NoteDoubleClick() { _doubleClick = true; }
  // The part of a body under `position` that the active kinds offer; none over empty space.
  std::optional<MTSelectedPart> PickPartAt(QPointF position);

  // A sketch's constraint glyph: drawn over the view beside its place, and picked as the sketch's
  // part of kind Constraint while the active kinds offer that kind.
  struct ConstraintGlyph {
    gp_Pnt At;
    std::string Symbol;
    std::int32_t Constraint = 0;
    std::int32_t Slot = 0;  // glyphs at one place stand side by side, in this order
  };
  // The glyphs shown, all of the body `bodyId` (a sketch's id); none for an empty list.
  void SetConstraintGlyphs(std::string bodyId, std::vector<ConstraintGlyph> glyphs);
  // Where each glyph stands now, in panel pixels, in the order given; none before the first frame.
  std::vector<QRectF> ConstraintGlyphRects() const;
  // The glyph under `position`, as the part it picks.
  std::optional<MTSelectedPart> ConstraintGlyphAt(QPointF position) const;

  // The selection clicks and areas write and the bodies show, and the area selection's state;
  // null for none.
  void SetSelection(std::shared_ptr<MTSelection> selection, std::shared_ptr<MTAreaSelection> area);
  // A click of the left button as a ray into the design (its point on the near plane, and the
  // direction the view looks along), and whether it met nothing drawn: answered true, the click
  // was taken and selects nothing.
  using ClickTaker = std::function<bool(const gp_Pnt& from, const gp_Dir& along, bool onEmptySpace)>;
  void SetClickTaker(ClickTaker taker) { _clickTaker = std::move(taker); }
  // The kinds of part the pointer picks (several at once): the selection's.
  void SetSelectableKinds(std::vector<MTBodyPartKind> kinds);
  // The current view rendered off screen; null before the view first met its window.
  QImage Snapshot(const MTCanvasSnapshotConfiguration& configuration);

  // Where the running tool's label stands for `part`: a vertex, an edge's middle, a face's centre, a
  // body's box centre, in panel pixels; none for a part not shown or before the first frame.
  std::optional<QPointF> AnchorOf(const MTSelectedPart& part) const;
  // A manipulator on the body `bodyId` (its arrows move it, its rings turn it); none takes it away
  // and puts the body back where it was. Let go after a drag, ManipulatorDragged gets the body's
  // move since it was attached.
  void SetManipulatedBody(std::optional<std::string> bodyId);
  bool HasManipulator() const { return !_manipulator.IsNull() && _manipulator->IsAttached(); }
  // The running tool's previewed result: `shapes` drawn in place of the bodies `hidden`, not
  // picked; empty for none.
  void SetPreview(std::vector<TopoDS_Shape> shapes, std::vector<std::string> hidden);
  // While not empty, only these bodies are drawn (the model editor's isolation).
  void SetIsolatedBodies(std::set<std::string> bodies);
  // The orientation cube is drawn only while visible (a tool such as the visualization hides it).
  void SetViewCubeVisible(bool visible);
  bool IsViewCubeVisible() const { return _viewCubeVisible; }
  std::size_t PreviewShapeCount() const { return _previewShown.size(); }
  std::function<void(const gp_Trsf&)> ManipulatorDragged;
  // Called after every frame drawn.
  std::function<void()> FrameRendered;
  // Called after a frame in which the grid's step changed.
  std::function<void(double)> GridStepChanged;
  // Called after a frame whose view is wider or narrower (model units) than the last one.
  std::function<void(double)> ViewExtentChanged;

  const Handle(V3d_View)& View() const { return _view; }
  std::size_t DisplayedBodyCount() const { return _shapes.size(); }
  std::size_t RenderedFrameCount() const { return _renderedFrames; }
  // The bodies the last change of the bodies displayed anew (the others kept their presentation).
  std::size_t RedisplayedBodyCount() const { return _redisplayed; }
  // Where a model point lies in the panel, in device-independent pixels; none before the first frame.
  std::optional<QPointF> PanelPointOf(double x, double y, double z) const;

protected:
  void initializeGL() override;
  void paintGL() override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  void handleViewRedraw(const Handle(AIS_InteractiveContext)& context, const Handle(V3d_View)& view) override;
  bool UpdateMouseClick(const Graphic3d_Vec2i& point, Aspect_VKeyMouse button, Aspect_VKeyFlags modifiers,
                        bool isDoubleClick) override;
  void OnObjectDragged(const Handle(AIS_InteractiveContext)& context, const Handle(V3d_View)& view,
                       AIS_DragAction action) override;

private:
  // One body as displayed.
  struct Shown {
    Handle(AIS_ColoredShape) shape;
    RenderBody body;
    Handle(AIS_Shape) hiddenEdges;  // while hidden edges show
    // Its faces' boundaries, drawn with every other body's (none: it draws its own).
    Handle(Graphic3d_ArrayOfSegments) boundaries;
    bool selectable = false;  // its parts' picking computed (see MakeSelectable)
  };
  class BodyShape;
  class FaceBoundaries;
  // A drag from empty space: the area it draws (a rectangle with the mouse, a lasso with the pen).
  struct AreaDrag {
    bool pen = false;
    std::vector<Graphic3d_Vec2i> points;  // the press first
    bool begun = false;
    AreaSelectionLogic penLogic = AreaSelectionLogic::Undecided;  // a lasso keeps its first direction
  };

  class GlyphLayer;
  friend class GlyphLayer;

  explicit RenderSurface(QWidget* parent);
  bool OffersConstraints() const;
  void RepaintGlyphs();
  // The glyphs within an area of the view (a rectangle, or a lasso of 3 points or more), wholly or
  // only crossing it.
  std::vector<MTSelectedPart> ConstraintGlyphsIn(const std::vector<Graphic3d_Vec2i>& area, bool pen, bool crossing) const;
  void ActivateKinds(const Handle(AIS_ColoredShape)& shape, const std::vector<MTBodyPartKind>& kinds);
  // The selection of `mode` computed, whether that mode is active or not.
  void ComputeSelection(const Handle(AIS_ColoredShape)& shape, Standard_Integer mode);
  // Bodies are drawn before their parts can be picked: computing the picking of a design's every
  // face, edge and vertex would hold its first frame. It is computed once that frame is drawn, or
  // before anything picks, whichever comes first.
  void MakeSelectable();
  // What follows a frame that displayed bodies anew, once that frame is on screen.
  void AfterBodiesShown();
  const Shown* ShownOf(const Handle(SelectMgr_SelectableObject)& object) const;
  std::optional<MTSelectedPart> PartOfOwner(const Handle(SelectMgr_EntityOwner)& owner) const;
  // The context's highlight follows the selection.
  void ShowSelection();
  void DropVanishedParts();
  bool HandleAreaDrag(const Korvane::Platform::AppModel::PointerEvent& pointer, const Graphic3d_Vec2i& point);
  void UpdateRubberBand();
  static bool AreaIsCrossing(const AreaDrag& area);
  void FinishAreaDrag(bool adding);
  // Hands a click to the click taker, if one is set; true when it took it.
  bool OfferClick(const Graphic3d_Vec2i& point, bool onEmptySpace);
  bool CreateViewer();
  void StyleHighlights();
  bool WrapQtFrameBuffer();
  void UseSceneBuffer(const Handle(OpenGl_View)& glView, const Handle(OpenGl_Context)& glContext,
                      const Graphic3d_Vec2i& size);
  void CopySceneBuffer();
  void SyncBodies();
  // A body draws its boundaries itself, or leaves them to the shared array.
  void SetOwnBoundaries(Shown& shown, bool own);
  // The shared array again from the bodies displayed that leave their boundaries to it.
  void UpdateFaceBoundaries();
  void ApplyTheme(bool dark, bool flatBackground, const Quantity_Color& flat);
  void UpdateGridStep();
  void RebuildGrid();
  Handle(AIS_Shape) HiddenEdgesOf(const TopoDS_Shape& body);
  void ApplyZebra();
  void AttachManipulator();
  void ApplyPreview();
  void UpdateSectionPlane();
  void ApplyRenderQuality();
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
  std::optional<Bnd_Box> _fitBox;  // what the pending fit frames; none: everything
  bool _renderingEnabled = true;
  bool _darkMode = false;
  bool _viewCubeVisible = true;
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
  std::vector<Shown> _shapes;
  // The bodies' shared face boundaries, drawn in runs of consecutive bodies: a change of one body
  // joins its run's arrays again, not every body's.
  struct FaceBoundaryRun {
    std::vector<Handle(Graphic3d_ArrayOfSegments)> parts;  // what it holds, in order
    Handle(AIS_InteractiveObject) shown;
  };
  static constexpr std::size_t kBodiesPerBoundaryRun = 32;
  std::vector<FaceBoundaryRun> _faceBoundaries;
  bool _faceBoundariesDirty = false;
  // The frame goes to a buffer that is not Qt's: OpenCASCADE's own (multisampling or a scale) or
  // the panel's sRGB one.
  bool _drawsIntoOwnBuffer = false;
  std::size_t _redisplayed = 0;
  // A sync that shows this many bodies anew (a design opened, not an edit) frees enough to give back.
  static constexpr std::size_t kBodiesWorthReturningMemory = 50;
  bool _returnFreedMemoryAfterFrame = false;
  bool _selectablePending = false;  // some shown body is not selectable yet
  bool _afterBodiesShownPosted = false;
  std::shared_ptr<MTSelection> _selection;
  ClickTaker _clickTaker;
  std::shared_ptr<MTAreaSelection> _areaSelection;
  Korvane::Subscription _selectionChanged;
  Korvane::Subscription _kindsChanged;
  std::vector<MTBodyPartKind> _kinds = MTSelection::DefaultSelectableKinds();
  std::optional<AreaDrag> _area;
  BasePlane _gridPlane = BasePlane::XY;
  std::optional<gp_Ax3> _sketchPlane;
  bool _hiddenEdges = false;
  bool _zebra = false;
  bool _zebraHorizontal = false;
  int _msaaSamples = 0;
  float _resolutionScale = 1.0f;
  int _maxMsaaSamples = 0;
  Graphic3d_ZLayerId _hiddenEdgesLayer = Graphic3d_ZLayerId_Topmost;
  bool _doubleClick = false;
  Handle(AIS_RubberBand) _rubberBand;
  std::optional<std::string> _manipulatedBody;
  Handle(AIS_Manipulator) _manipulator;
  bool _manipulatorDragging = false;
  std::vector<TopoDS_Shape> _previewShapes;
  std::vector<std::string> _previewHidden;
  std::set<std::string> _isolatedBodies;
  std::vector<Handle(AIS_Shape)> _previewShown;
  bool _previewDirty = false;
  std::string _glyphBody;
  std::vector<ConstraintGlyph> _glyphs;
  GlyphLayer* _glyphLayer = nullptr;  // a child widget, over the view
};

}  // namespace ModelCore
