#pragma once

#include <QImage>
#include <QPointF>
#include <QTimer>
#include <QWidget>

#include <gp_Trsf.hxx>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Core/Event.h"
#include "ModelCore.UI/RenderBodies.h"
#include "ModelCore/IKorvaAppInterface.h"
#include "ModelCore/IMTRenderPanelSettings.h"
#include "ModelCore/KorvaAppInterface.h"
#include "ModelCore/MTCameraController.h"
#include "ModelCore/MTAreaSelection.h"
#include "ModelCore/MTCanvasSnapshotConfiguration.h"
#include "ModelCore/MTSelection.h"
#include "ModelCore/MTViewState.h"
#include "ModelCore/ViewOrientation.h"
#include "ModelCore/MTSpaceMouseHandler.h"
#include "ModelCore/MTToolAnnotations.h"
#include "Platform/AppModel/InputEvents.h"

class QPushButton;

namespace ModelCore {

class IMTModelEditor;
class MTEditorController;
class MTToolsController;
class RenderSurface;

// A right click (or the context-menu key) on the panel.
struct RenderPanelContextMenuArgs {
  std::optional<QPointF> ClickPos;          // panel coordinates; none for the context-menu key
  std::optional<std::string> PickedBodyId;  // the body under the click
  std::optional<MTBodyPartID> PickedPart;   // the part under it, as the selection numbers it
};

// The modelling view the editor page hosts: the open design's bodies, shaded, on a grid with a
// view cube; mouse, touch, pen and 3D mouse orbit, pan and zoom. Where the platform offers no
// OpenGL (the offscreen platform) the panel is headless: it keeps its state, paints a plain
// background and answers snapshots with plain pictures.
class RenderPanel : public QWidget {
  Q_OBJECT

public:
  // A 3D-mouse reading of `value` held for one second turns the view by value × this (radians),
  // moves it by value × this view heights, or zooms it by exp(value × this).
  static constexpr double kSpaceMouseRadiansPerUnitSecond = 0.0045;
  static constexpr double kSpaceMouseViewHeightsPerUnitSecond = 0.003;
  static constexpr double kSpaceMouseZoomPerUnitSecond = 0.002;
  // A reading without its period counts as one frame at 60 Hz.
  static constexpr unsigned kSpaceMouseDefaultPeriodMs = 16;
  // A press that moves less than this (device-independent pixels) is a click, not a drag.
  static constexpr double kDragThreshold = 4.0;
  // The grid's cell is the first 1, 2, 5 × 10^n model units at least this many pixels wide.
  static constexpr double kGridCellMinPixels = 40.0;
  // The transforming tools' manipulator is this many device-independent pixels across.
  static constexpr double kManipulatorPixels = 90.0;

  explicit RenderPanel(QWidget* parent = nullptr);
  ~RenderPanel() override;

  bool IsHeadless() const { return _surface == nullptr; }

  // The one call that ties the panel to the component the editor page runs: the editor
  // controller's open design is drawn (its bodies copied on the controller's worker after every
  // change and handed over), the model editor's section view, default view and grid scale
  // follow the panel and it them, and theme, view-cube offset, camera shift and canvas input go
  // as SetAppInterface and SetCameraController say. Null unbinds; so does the panel's end.
  void BindToEditor(std::shared_ptr<IKorvaAppInterface> app);

  // The bodies to draw; the panel follows their BodiesChanged.
  void SetBodySource(std::shared_ptr<RenderBodies> source);
  const std::shared_ptr<RenderBodies>& BodySource() const { return _source; }

  // The selection a click, a Shift click (toggling), a double click (the whole body) and a drag
  // from empty space (an area: a rectangle with the mouse, a lasso with the pen; to the right
  // what lies inside, to the left what it crosses) write, and the bodies show; the area
  // selection reports the drag's state. Hovering lights the part under the pointer. Drags that
  // start on a body orbit. BindToEditor sets the model editor's.
  void SetSelection(std::shared_ptr<MTSelection> selection, std::shared_ptr<MTAreaSelection> area);
  const std::shared_ptr<MTSelection>& Selection() const { return _selection; }
  // The pointer picks the kinds of part the selection's SelectableKinds name (a tool's phase sets them).

  // The view state the panel shows (field of view, two-finger rotation, grid plane and its
  // levelling, hidden edges); BindToEditor sets the model editor's. Null keeps what is shown.
  void SetViewState(std::shared_ptr<MTViewState> state);

  // The tools whose running tool the panel labels, over the view at the tool's parts: the value its
  // phase sets, in the model editor's unit, and its modes and switches as badges. A click on the
  // label raises the editor's DimensionAnnotationValueTapped and takes typed keys (digits, a
  // decimal point, Backspace; Return sets the value through UpdateSelectedAnnotation, Escape drops
  // it); a click on a badge switches it. BindToEditor sets the editor's; null for none.
  void SetTools(std::shared_ptr<MTToolsController> tools, std::shared_ptr<IMTModelEditor> editor);

  // The component's application interface: the panel follows its theme and view-cube offset and
  // reports its input (OnCanvasInput) and drags (UserInteractivityChanged) to it.
  void SetAppInterface(std::shared_ptr<KorvaAppInterface> app);
  // The camera controller whose horizontal shift the panel applies. The panel tells it where the
  // view stands after each frame, moves to a camera it loaded, and marks the camera's centre for
  // its target point duration after the view moved, and through a gesture.
  void SetCameraController(std::shared_ptr<IMTCameraController> camera);
  // 3D-mouse readings move the camera while the panel renders.
  void SetSpaceMouseHandler(std::shared_ptr<MTSpaceMouseHandler> handler);

  // The application is suspended or resumed; the page is left or shown. The panel draws only
  // while neither holds it.
  void OnSuspending();
  void OnResuming();
  void SuspendRendering();
  void ResumeRendering();
  bool IsRendering() const { return !_applicationSuspended && !_renderingSuspended; }

  // While set, keys reaching the panel are dropped.
  void SetIgnoreKeyboardEvents(bool ignore) { _ignoreKeyboardEvents = ignore; }
  bool IsIgnoringKeyboardEvents() const { return _ignoreKeyboardEvents; }
  // A key of the window handed over by its page: the keyboard is the panel's wherever the focus is,
  // as for keys reaching the panel itself (dropped while ignored).
  void ReceiveKey(const Korvane::Platform::AppModel::KeyEvent& key);

  void SetDarkMode(bool dark);
  bool IsDarkMode() const { return _darkMode; }
  // The drawing quality, kept across launches: multisampling as far as the GL context offers it
  // (none headless) and the render resolution scale; a set redraws. Inert once the panel is gone.
  std::shared_ptr<IMTRenderPanelSettings> Settings();
  int MaxMsaaSamples() const;
  // Draws with the stored quality.
  void ApplyRenderQuality();
  // Cuts the bodies by a plane through their middle, facing the front view; the cut is capped.
  void SetSectionView(bool enabled);
  bool IsSectionViewEnabled() const { return _sectionView; }
  // Zebra stripes on the bodies, in horizontal or vertical bands; BindToEditor follows the model
  // editor's curvature visualization.
  void SetZebra(bool enabled, bool horizontal);
  bool IsZebraEnabled() const { return _zebra; }
  // Moves the scene sideways by `shift` device-independent pixels (positive: right).
  void SetHorizontalShift(double shift, bool animate);
  double HorizontalShift() const { return _horizontalShift; }
  // Moves the view cube from its place in the top-right corner by (x, y).
  void SetOrientationCubeOffset(double x, double y);
  std::pair<double, double> OrientationCubeOffset() const { return _cubeOffset; }
  // The grid's cell size in model units, following the zoom.
  double GridStep() const { return _gridStep; }

  // Frames every body in the view.
  void FitAll();
  // The default view: from the front right, above, framing every body.
  void ResetToDefaultView();
  // Looks at the design from a standard direction, framing every body.
  void ShowView(ViewOrientation view);
  // A quarter turn of the view about its direction of sight.
  void TurnView(bool clockwise);

  // Renders the current view off screen at the panel's size, hidden too; `created` is called
  // once, on the UI thread, after this returns. Headless: a plain picture.
  void CreateSnapshot(const MTCanvasSnapshotConfiguration& configuration, RenderPanelSnapshotCreatedDelegate created);
  // The panel's current frame at its size (a plain background when headless).
  QImage GrabFrame();

  // The component plays a tutorial with a simulated pointer at `position` (panel coordinates);
  // none hides it.
  void SetFakePointerPosition(std::optional<QPointF> position);

  Korvane::Event<const RenderPanelContextMenuArgs&> ContextMenuRequested;
  Korvane::Event<bool> UserInteractivityChanged;
  Korvane::Event<std::optional<QPointF>> FakePointerPositionChanged;
  // Pointer input on the panel, in panel coordinates.
  Korvane::Event<const Korvane::Platform::AppModel::PointerEvent&> RenderPanelPointerPressed;
  Korvane::Event<const Korvane::Platform::AppModel::PointerEvent&> RenderPanelPointerReleased;
  Korvane::Event<const Korvane::Platform::AppModel::PointerEvent&> RenderPanelPointerMoved;
  Korvane::Event<const Korvane::Platform::AppModel::PointerEvent&> RenderPanelPointerExited;
  // Keys the panel takes, none while keys are ignored. Bound to an editor, Return and Escape go to a
  // running tool (MTToolsController::ReturnPressed, EscapePressed), and other keys that go down perform the
  // command whose shortcut they are (MTCommandStore::PerformShortcutOfKey).
  Korvane::Event<const Korvane::Platform::AppModel::KeyEvent&> KeyReceived;
  Korvane::Event<double> GridStepChanged;
  // The view's width in model units (millimetres) after a frame that changed it.
  Korvane::Event<double> ViewExtentChanged;

#if KORVANE_INTERNAL_BUILD
  std::size_t DisplayedBodyCountForTesting() const;
  std::size_t RenderedFrameCountForTesting() const;
  // How many bodies the last change of the bodies displayed anew.
  std::size_t RedisplayedBodyCountForTesting() const;
  // Where a model point appears in the panel (GL only).
  std::optional<QPointF> PanelPointForTesting(double x, double y, double z) const;
  // The camera's eye, centre and up direction (GL only; zeros when headless).
  struct CameraForTesting {
    double eye[3], center[3], up[3];
  };
  CameraForTesting CameraStateForTesting() const;
  // Where the camera's centre is marked; none while it is not.
  std::optional<QPointF> TargetPointForTesting() const;
  // The mark's clock, and its check of that clock (its timer's, run at once).
  void SetTargetPointClockForTesting(std::function<std::chrono::steady_clock::time_point()> clock);
  void UpdateTargetPointForTesting();
  // Whether the transforming tool's manipulator is on a body (GL only).
  bool HasManipulatorForTesting() const;
  std::size_t PreviewShapeCountForTesting() const;
  // The running tool's value label and badges as drawn (null, empty: none shown).
  QPushButton* ToolLabelForTesting() const;
  std::vector<QPushButton*> ToolBadgesForTesting() const;
#endif

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  struct Press {
    QPointF at;
    bool right = false;
    bool dragged = false;
    bool heldForMenu = false;  // a touch held still: its menu was asked for
  };

  // Every input of the panel (its GL surface's included) passes here first; true drops it.
  bool HandleInput(QEvent* event, QWidget* receiver);
  void HandlePointer(const Korvane::Platform::AppModel::PointerEvent& pointer);
  void SetInteracting(bool interacting);
  void OnLongPress();
  void UnbindEditor();
  void RequestContextMenu(QPointF at);
  void UpdateRendering();
  void OnGridStepChanged(double step);
  // After a frame: the sketch editor hears where the view looks, to offer the way back to its normal.
  void WatchSketchNormal();
  // The camera controller hears where the view stands after each change, and moves it to a
  // camera loaded from text.
  void PushCameraState();
  // The mark at the camera's centre (RenderPanelCamera.cpp).
  struct TargetPoint;
  void BindTargetPoint();
  void ShowTargetPoint();
  void UpdateTargetPoint();
  void HideTargetPoint();
  QImage PlainPicture(const MTCanvasSnapshotConfiguration& configuration) const;
  // The running tool's label and badges (RenderPanelTools.cpp).
  std::shared_ptr<MTToolRun> RunningTool() const;
  void RefreshToolAnnotations();
  void PlaceToolAnnotations();
  void OnToolLabelClicked();
  void OnToolBadgeClicked(MTToolBadgeKind kind);
  // The Combine and fillet-options badges ask the application for a chooser at the badge.
  void OfferToolOptions(MTToolBadgeKind kind, const std::shared_ptr<MTToolRun>& run);
  // The transforming tools' manipulator on the picked body; a drag of it sets the tool's value.
  void UpdateManipulator();
  void UpdatePreview();
  void OnManipulatorDragged(const gp_Trsf& moved);
  // A key while the label takes typing; false when it is not the label's.
  bool TypeIntoToolLabel(const Korvane::Platform::AppModel::KeyEvent& key);

  RenderSurface* _surface = nullptr;
  std::shared_ptr<RenderBodies> _source;
  std::shared_ptr<KorvaAppInterface> _app;
  std::shared_ptr<IMTCameraController> _camera;
  std::shared_ptr<MTSpaceMouseHandler> _spaceMouse;
  std::shared_ptr<MTSelection> _selection;
  bool _selectionOfEditor = false;  // set by BindToEditor
  std::shared_ptr<MTViewState> _viewState;
  std::vector<Korvane::Subscription> _viewStateSubscriptions;
  Korvane::Subscription _sourceSubscription;
  Korvane::Subscription _themeSubscription;
  Korvane::Subscription _cubeOffsetSubscription;
  Korvane::Subscription _shiftSubscription;
  Korvane::Subscription _cameraLoadSubscription;
  std::shared_ptr<TargetPoint> _targetPoint;  // made with the first camera controller
  Korvane::Subscription _spaceMouseSubscription;
  // What BindToEditor follows.
  std::shared_ptr<MTEditorController> _editorController;
  std::shared_ptr<bool> _editorFeedLive;
  Korvane::Subscription _sectionViewSubscription;
  Korvane::Subscription _zebraSubscription;
  Korvane::Subscription _isolationSubscription;
  Korvane::Subscription _orientationCubeSubscription;
  Korvane::Subscription _shortcutSubscription;
  Korvane::Subscription _defaultViewSubscription;
  Korvane::Subscription _viewOrientationSubscription;
  Korvane::Subscription _cameraRotationSubscription;
  Korvane::Subscription _viewExtentSubscription;
  std::vector<Korvane::Subscription> _sketchSubscriptions;
  // A touch held still this long asks for the context menu, as a right click does.
  QTimer* _longPress = nullptr;
  std::uint32_t _longPressId = 0;

  bool _applicationSuspended = false;
  bool _renderingSuspended = false;
  bool _ignoreKeyboardEvents = false;
  bool _darkMode = false;
  bool _sectionView = false;
  bool _zebra = false;
  bool _interacting = false;
  double _horizontalShift = 0;
  std::pair<double, double> _cubeOffset{0, 0};
  double _gridStep = 10.0;
  std::map<std::uint32_t, Press> _presses;

  std::shared_ptr<MTToolsController> _tools;
  std::weak_ptr<IMTModelEditor> _toolsEditor;
  Korvane::Subscription _toolsSubscription;
  Korvane::Subscription _zoomToPartsSubscription;
  std::uint64_t _previewNumber = 0;  // of the preview the surface draws; 0 for none
  Korvane::Subscription _toolSelectionSubscription;
  QPushButton* _toolLabel = nullptr;
  std::optional<MTToolLabel> _shownLabel;
  std::vector<std::pair<QPushButton*, MTToolBadgeKind>> _toolBadges;
  std::optional<std::string> _typedValue;  // while the label takes typing
  double _typedOverValue = 0;               // the label's value when typing began
};

}  // namespace ModelCore
