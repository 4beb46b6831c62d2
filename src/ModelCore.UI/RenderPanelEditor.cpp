// The render panel bound to the component's editor: the open design handed over from the
// controller's worker, and the model editor's view members.
#include "ModelCore.UI/DocumentBodies.h"
#include "ModelCore.UI/RenderPanel.h"
#include "ModelCore.UI/RenderSurface.h"
#include "ModelCore/Items/MTItemStore.h"
#include "ModelCore/MTCommandStore.h"
#include "ModelCore/MTConstructionGeometry.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTToolsController.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTModelEditor.h"
#include "ModelCore/Sketch/MTSketchEditor.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <TopLoc_Location.hxx>
#include <gp_Trsf.hxx>

#include <cmath>

#include <utility>

namespace ModelCore {

namespace {
constexpr double kSketchLift = 0.02;  // mm
}  // namespace

void RenderPanel::BindToEditor(std::shared_ptr<IKorvaAppInterface> app) {
  UnbindEditor();
  SetAppInterface(std::dynamic_pointer_cast<KorvaAppInterface>(app));
  if (!app) {
    SetCameraController(nullptr);
    return;
  }
  const std::shared_ptr<IMTEditorController> controller = app->GetEditorController();
  const std::shared_ptr<IMTModelEditor> modelEditor = controller ? controller->GetModelEditor() : nullptr;
  SetCameraController(modelEditor ? modelEditor->GetCameraController() : nullptr);

  if (modelEditor) {
    // Keys the panel takes: Return and Escape are a running tool's, the rest the shortcuts'.
    std::weak_ptr<IMTModelEditor> weakEditor = modelEditor;
    _shortcutSubscription = KeyReceived.Subscribe([weakEditor](const Korvane::Platform::AppModel::KeyEvent& key) {
      using Korvane::Platform::AppModel::KeyModifiers;
      using Korvane::Platform::AppModel::VirtualKey;
      const auto editor = weakEditor.lock();
      const auto tools = std::dynamic_pointer_cast<MTToolsController>(editor ? editor->GetToolsController() : nullptr);
      const bool plainPress = key.isPressed && !key.isRepeat && key.modifiers == KeyModifiers::None;
      if (tools && plainPress && key.key == VirtualKey::Enter) return tools->ReturnPressed();
      if (tools && plainPress && key.key == VirtualKey::Escape) return tools->EscapePressed();
      if (auto store = std::dynamic_pointer_cast<MTCommandStore>(MTKorvaAppConfig::GetInstance()->GetCommandStore()))
        store->PerformShortcutOfKey(key);
    });
    _sectionViewSubscription = modelEditor->IsSectionViewEnabledChanged.Subscribe([this](bool on) { SetSectionView(on); });
    _zebraSubscription = modelEditor->CurvatureVisualizationChanged.Subscribe(
        [this](bool on, bool horizontal) { SetZebra(on, horizontal); });
  }
  if (auto editor = std::dynamic_pointer_cast<MTModelEditor>(modelEditor)) {
    SetSectionView(editor->IsSectionViewEnabled());
    const auto [zebra, horizontal] = editor->CurvatureVisualization();
    SetZebra(zebra, horizontal);
    SetSelection(editor->GetSelection(), editor->AreaSelection());
    _selectionOfEditor = true;
    SetTools(std::dynamic_pointer_cast<MTToolsController>(editor->GetToolsController()), editor);
    SetViewState(editor->ViewState());
    _defaultViewSubscription = editor->DefaultViewRequested.Subscribe([this] { ResetToDefaultView(); });
    _viewOrientationSubscription = editor->ViewOrientationRequested.Subscribe([this](ViewOrientation view) { ShowView(view); });
    _cameraRotationSubscription = editor->CameraRotationRequested.Subscribe([this](bool clockwise) { TurnView(clockwise); });
    if (_surface) _surface->SetViewCubeVisible(editor->IsOrientationCubeVisible());
    _orientationCubeSubscription = editor->OrientationCubeVisibilityChanged.Subscribe([this](bool visible) {
      if (_surface) _surface->SetViewCubeVisible(visible);
    });
    // Isolating shows only the isolated bodies.
    if (_surface) _surface->SetIsolatedBodies(editor->IsolatedBodies());
    _isolationSubscription = editor->IsolationChanged.Subscribe(
        [this, weak = std::weak_ptr<MTModelEditor>(editor)](const std::vector<MTFolderItemIndex>&, const std::vector<std::uint64_t>&) {
          if (auto alive = weak.lock(); alive && _surface) _surface->SetIsolatedBodies(alive->IsolatedBodies());
        });
    // The grid drawn is the one whose scale the editor shows.
    if (_surface) _surface->SetGridStepRule([](double viewWidth) { return MTModelEditor::GridStepForViewExtent(viewWidth); });
    std::weak_ptr<MTModelEditor> weakEditor = editor;
    _viewExtentSubscription = ViewExtentChanged.Subscribe([weakEditor](double width) {
      if (auto editor = weakEditor.lock()) editor->OnViewExtentChanged(width);
    });
  }

  _editorController = std::dynamic_pointer_cast<MTEditorController>(controller);
  if (!_editorController) return;
  // While a pen draws on a sketch's plane, a click is a point of the drawing.
  if (_surface)
    _surface->SetClickTaker([weak = std::weak_ptr<MTSketchEditor>(_editorController->SketchEditor())](
                                const gp_Pnt& from, const gp_Dir& along, bool onEmptySpace) {
      const auto sketches = weak.lock();
      if (!sketches) return false;
      // Waiting for a plane, a click on nothing drawn takes the ground the grid lies on, as a
      // planar face picked would take its plane: an empty design can be sketched on.
      if (sketches->State() == SketchState::WaitingForPlane && onEmptySpace) {
        sketches->SketchOnPlane(gp_Ax3());
        return true;
      }
      if (sketches->State() != SketchState::On || !sketches->Sketch()) return false;
      const gp_Ax3& plane = sketches->Sketch()->Plane();
      const double facing = gp_Vec(along).Dot(gp_Vec(plane.Direction()));
      if (std::abs(facing) < 1e-9) return false;  // looking along the plane
      const double t = gp_Vec(from, plane.Location()).Dot(gp_Vec(plane.Direction())) / facing;
      const gp_Pnt onPlane = from.Translated(gp_Vec(along) * t);
      sketches->NoteClick(onPlane);
      // Without a pen the click selects as always.
      if (!sketches->Pen()) return false;
      sketches->Click(onPlane);
      return true;
    });
  // A sketch begun turns the view to its plane, and the grid lies on that plane while it is drawn.
  if (const auto sketches = _editorController->SketchEditor()) {
    const auto showPlane = [this, weak = std::weak_ptr<MTSketchEditor>(sketches)] {
      const auto editor = weak.lock();
      const bool on = editor && editor->State() == SketchState::On && editor->Sketch();
      if (_surface) _surface->SetSketchPlane(on ? std::optional<gp_Ax3>(editor->Sketch()->Plane()) : std::nullopt);
    };
    _sketchSubscriptions.push_back(sketches->SketchStateChanged.Subscribe([showPlane](SketchState) { showPlane(); }));
    _sketchSubscriptions.push_back(sketches->SketchChanged.Subscribe(showPlane));
    _sketchSubscriptions.push_back(RenderPanelPointerMoved.Subscribe(
        [weak = std::weak_ptr<MTSketchEditor>(sketches)](const Korvane::Platform::AppModel::PointerEvent& pointer) {
          if (const auto editor = weak.lock())
            editor->PointerMoved({static_cast<float>(pointer.position.x), static_cast<float>(pointer.position.y)});
        }));
    _sketchSubscriptions.push_back(sketches->ViewToPlaneRequested.Subscribe([this](const gp_Ax3& plane) {
      if (_surface) _surface->LookAtPlane(plane);
    }));
    showPlane();
    // The constraints' glyphs of the sketch being drawn, as its preference and the selection say.
    const auto modelEditor = _editorController->GetModelEditor();
    const auto showGlyphs = [this, weak = std::weak_ptr<MTSketchEditor>(sketches),
                             weakModel = std::weak_ptr<IMTModelEditor>(modelEditor)] {
      const auto editor = weak.lock();
      const auto model = weakModel.lock();
      if (!_surface || !editor || !model || !model->GetSelection()) return;
      std::vector<RenderSurface::ConstraintGlyph> glyphs;
      const auto active = editor->ActiveSketch();
      if (active && editor->Sketch())
        for (const MTConstraintGlyph& glyph : editor->ShownConstraintGlyphs(model->GetSelection()->Parts(), model->GetWorkspaceUnit())) {
          const gp_Pnt at = editor->Sketch()->Placed(glyph.At).Translated(gp_Vec(editor->Sketch()->Plane().Direction()) * kSketchLift);
          glyphs.push_back({at, glyph.Symbol, glyph.Constraint, glyph.Slot});
        }
      _surface->SetConstraintGlyphs(active ? MTDesignSketches::IdOf(*active) : std::string(), std::move(glyphs));
    };
    _sketchSubscriptions.push_back(sketches->SketchStateChanged.Subscribe([showGlyphs](SketchState) { showGlyphs(); }));
    _sketchSubscriptions.push_back(sketches->SketchChanged.Subscribe(showGlyphs));
    if (const auto selection = modelEditor->GetSelection()) _sketchSubscriptions.push_back(selection->Changed.Subscribe(showGlyphs));
    _sketchSubscriptions.push_back(modelEditor->WorkspaceUnitChanged.Subscribe([showGlyphs](Unit) { showGlyphs(); }));
    _sketchSubscriptions.push_back(modelEditor->KernelPreferenceChanged.Subscribe(
        [showGlyphs](Preference, bool, const std::string&) { showGlyphs(); }));
    showGlyphs();
  }
  auto bodies = std::make_shared<RenderBodies>();
  SetBodySource(bodies);
  // The feed runs on the controller's worker, where the document lives: the bodies it hands
  // over are copies, so the UI thread never shares a shape with the document.
  // Bodies the design keeps unchanged are handed over as the same copies, which the panel keeps
  // showing as they are.
  auto live = _editorFeedLive = std::make_shared<bool>(true);
  std::weak_ptr<RenderBodies> target = bodies;
  auto copies = std::make_shared<DocumentBodyCopies>();  // the worker's only
  _editorController->SetDesignFeed([live, target, copies](const Handle(TDocStd_Document)& document) -> std::function<void()> {
    auto taken = std::make_shared<std::vector<RenderBody>>(BodiesOfDocument(document, 0.1, copies.get()));
    // The sketches after the bodies: their curves and regions, picked as their parts.
    for (std::int32_t i = 0; i < MTDesignSketches::Count(document); ++i) {
      const auto sketch = MTDesignSketches::Read(document, i);
      if (!sketch) continue;
      RenderBody body;
      body.Id = MTDesignSketches::IdOf(i);
      // Drawn a hair above its plane, so that a region on a face shows over the face.
      gp_Trsf lift;
      lift.SetTranslation(gp_Vec(sketch->Plane().Direction()) * kSketchLift);
      body.Shape = sketch->Shape().Moved(TopLoc_Location(lift));
      BRepMesh_IncrementalMesh(body.Shape, 0.1);
      body.Red = 0.55, body.Green = 0.75, body.Blue = 0.95;
      taken->push_back(std::move(body));
    }
    // Then the construction axes and planes, picked as a body's edge or face.
    for (std::int32_t i = 0; i < MTDesignConstruction::Count(document); ++i) {
      const auto item = MTDesignConstruction::Read(document, i);
      if (!item) continue;
      RenderBody body;
      body.Id = MTDesignConstruction::IdOf(i);
      body.Shape = item->Shape();
      BRepMesh_IncrementalMesh(body.Shape, 0.1);
      body.Red = 0.95, body.Green = 0.7, body.Blue = 0.35;
      body.Transparency = 0.7;  // a plane must not hide the bodies it passes
      taken->push_back(std::move(body));
    }
    // What the model tree hides is not drawn.
    std::erase_if(*taken, [hidden = MTItemStore::HiddenTest(document)](const RenderBody& body) { return hidden(body.Id); });
    return [live, target, taken] {
      if (!*live) return;
      if (auto bodies = target.lock()) bodies->SetBodies(std::move(*taken));
    };
  });
}

void RenderPanel::UnbindEditor() {
  if (std::exchange(_selectionOfEditor, false)) {
    SetSelection(nullptr, nullptr);
    SetViewState(nullptr);
    SetTools(nullptr, nullptr);
  }
  _shortcutSubscription.Reset();
  _sectionViewSubscription.Reset();
  _zebraSubscription.Reset();
  _isolationSubscription.Reset();
  if (_surface) _surface->SetIsolatedBodies({});
  _orientationCubeSubscription.Reset();
  if (_surface) _surface->SetViewCubeVisible(true);
  _defaultViewSubscription.Reset();
  _viewOrientationSubscription.Reset();
  _cameraRotationSubscription.Reset();
  _viewExtentSubscription.Reset();
  _sketchSubscriptions.clear();
  if (_surface) _surface->SetSketchPlane(std::nullopt);
  if (_surface) _surface->SetConstraintGlyphs({}, {});
  if (_surface) _surface->SetGridStepRule(nullptr);
  if (_surface) _surface->SetClickTaker(nullptr);
  if (_editorFeedLive) *_editorFeedLive = false;
  _editorFeedLive.reset();
  if (_editorController) _editorController->SetDesignFeed(nullptr);
  _editorController.reset();
}

void RenderPanel::WatchSketchNormal() {
  const auto sketches = _editorController && _surface ? _editorController->SketchEditor() : nullptr;
  if (sketches) sketches->OnViewDirectionChanged(_surface->ViewDirection());
}

}  // namespace ModelCore
