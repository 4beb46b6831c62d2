#pragma once
// The tools of the open design over the editor controller's worker.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <TopoDS_Shape.hxx>

#include "ModelCore/IMTToolsController.h"
#include "ModelCore/MTModellingTools.h"

namespace ModelCore {

class MTEditorSession;
class MTModelEditor;

// What a shown preview draws: its result's shapes, meshed, in place of the bodies it replaces or
// removes. Numbered as the previews are asked for.
struct MTToolPreviewShapes {
  std::uint64_t Number = 0;
  std::vector<std::string> Hidden;  // body ids
  std::vector<TopoDS_Shape> Shapes;
};

// The tools of the open design: the import tools, the default tool and the modelling tools of
// MTModellingTools in the main slot, one modelling tool beside the default tool in the side slot.
// Begins reach the delegate through the UI dispatcher after the call; ends come inside Finish,
// Dismiss and CloseTools (a confirmed tool's once its result is stored), and after a main tool's
// end the default tool begins.
class MTToolsController : public IMTToolsController,
                          public IMTToolHost,
                          public std::enable_shared_from_this<MTToolsController> {
public:
  explicit MTToolsController(std::weak_ptr<MTEditorSession> session) : _session(std::move(session)) {}

  void SetToolsHandlerDelegate(std::weak_ptr<IToolsHandlerDelegate> delegate) override { _delegate = delegate; }
  void SetUIToolsControllerDelegate(std::weak_ptr<IUIToolsControllerDelegate> delegate) override {
    _uiDelegate = std::move(delegate);
  }
  void SetSBIHandlerDelegate(std::weak_ptr<ISBIHandlerDelegate> delegate) override;
  void BeginDefaultTool(std::optional<SketchPen> pen) override;
  // A modal request for a kind that the selection offers as its primary side tool begins that
  // tool beside the default tool (non-modal).
  void BeginTool(const MTToolRequest& request, std::optional<MTCommandContext> context) override;
  void BeginDrawingExportTool(std::optional<CommandOpenFrom> openFrom) override;
  // Begins, then fails at once: no drawing reader.
  void BeginDrawingImportTool(std::string path, std::string name) override;
  void BeginSTLImportTool(std::string path) override;
  // Checks the text is base64 of a PNG whose header gives `width` × `height`; input that does not
  // check out dismisses the tool at once. The picture joins the open design when the tool is
  // finished; dismissed, it is dropped.
  void BeginImageTool(std::string pngBase64, std::int32_t width, std::int32_t height) override;
  std::shared_ptr<IMTGroupsToolController> MakeGroupsTool() override;
  // A tool that cannot be confirmed yet is left as it is; one whose result is being computed ends
  // once it is stored.
  void FinishToolBasedOnModality(ToolModality modality) override;
  void DismissToolBasedOnModality(ToolModality modality) override;
  // Ends the side and the main tool; no default tool begins (the design is about to close).
  void CloseTools() override;

  // The design's one selection: the running tool picks from its parts, and its selectable kinds
  // follow the running tool's phase (the render panel's selection modes follow those).
  void SetSelection(std::shared_ptr<MTSelection> selection);
  // The selection's parts changed: the running tool picks from them, and the delegate hears what
  // they offer.
  void SelectionChanged(std::vector<MTSelectedPart> selection);
  // The running tool's value label was set (the side tool's when one runs): its result with the
  // new value is previewed. False: refused.
  bool UpdateSelectedAnnotation(double value);
  // A drag moved the running transform's bodies by (x, y, z) mm: it moves along that direction by
  // that length. False: refused, or no tool that moves along a direction runs.
  bool UpdateSelectedMove(double x, double y, double z);
  // Return and Escape in the render panel: the UI delegate's, or Done and Cancel of the tool.
  void ReturnPressed();
  void EscapePressed();
  // What the render panel lets the user pick for the running tool's phase: the selection's
  // default kinds under the default tool or an import tool.
  std::vector<MTBodyPartKind> PickKinds() const;
  std::shared_ptr<MTToolRun> MainTool() const { return _main; }
  std::shared_ptr<MTToolRun> SideTool() const { return _side; }
  // A tool other than the default one runs, in either slot (an import tool too).
  bool IsToolRunning() const;

  // Computes and stores a confirmed tool's result; calls `stored` on the UI thread with whether the
  // design took it. None set: the kinds that keep states only end, the others are refused.
  using Operation = std::function<void(MTToolCommit commit, std::function<void(bool stored)> stored)>;
  void SetOperation(Operation operation) { _operation = std::move(operation); }
  // Computes a tool's result without storing it; calls `previewed` on the UI thread with whether
  // it was done. Only the latest preview asked for is shown (PreviewShown): one answered after a
  // newer was asked is dropped. A confirm of the commit the latest shown preview was computed for
  // names that preview (MTToolCommit::Preview), so its result is taken rather than computed again.
  using Preview =
      std::function<void(MTToolCommit commit, std::function<void(bool done, MTToolPreviewShapes shapes)> previewed)>;
  void SetPreview(Preview preview) { _preview = std::move(preview); }
  using ExtentMeasurer = std::function<void(std::vector<std::string>, std::function<void(std::optional<std::array<double, 3>>)>)>;
  void SetExtentMeasurer(ExtentMeasurer measurer) { _extentMeasurer = std::move(measurer); }
  void MeasureExtent(std::vector<std::string> bodies, std::function<void(std::optional<std::array<double, 3>>)> answer) override {
    if (_extentMeasurer) _extentMeasurer(std::move(bodies), std::move(answer));
    else answer(std::nullopt);
  }
  Korvane::Event<const MTToolCommit&, bool> PreviewShown;
  // What the latest shown preview draws while the tool it was computed for runs with the same
  // picks, kind and options (its value may have changed since: a newer preview is on its way);
  // null otherwise. ToolsChanged follows a change.
  const MTToolPreviewShapes* ShownPreviewShapes() const;
  // Says why a value the label was set to is refused (a text key).
  void SetErrorReport(std::function<void(const char* key)> report) { _reportError = std::move(report); }

  void Announce(std::function<void()> raise) override;
  void Confirm(MTToolRun& tool) override;
  void ZoomToParts(const std::vector<MTSelectedPart>& parts) override { ZoomToPartsRequested.Raise(parts); }
  void ClearSelection() override;
  void ShowPreview(MTToolRun& tool) override { RequestPreview(tool.shared_from_this(), true); }
  std::shared_ptr<MTSketchEditor> Sketching() const override { return _sketching; }
  // The default tool draws with it from now on.
  void SetSketchEditor(std::shared_ptr<MTSketchEditor> sketching) { _sketching = std::move(sketching); }
  // The groups tool changes the model editor's items.
  void SetModelEditor(std::weak_ptr<MTModelEditor> editor) { _modelEditor = std::move(editor); }

  // On the UI thread after a tool began, changed or ended (what the render panel draws for it).
  Korvane::Event<> ToolsChanged;
  // Whether the running tool's value label is in the view (true too while no tool shows one);
  // IsAnnotationOnScreenChanged follows a change, through the UI dispatcher.
  void SetAnnotationOnScreen(bool onScreen);
  // A running tool asked for the view to frame these parts (its zoom-to-selection button).
  Korvane::Event<const std::vector<MTSelectedPart>&> ZoomToPartsRequested;

#if KORVANE_INTERNAL_BUILD
  // Begins and states reach the delegate inside the call that caused them.
  void AnnounceAtOnceForTesting(bool atOnce) { _announceAtOnce = atOnce; }
  // The next confirmed tool's result fails, whatever its operation would have done.
  void FailNextConfirmForTesting() { _failNext = true; }
  // While held, stored results wait (their tools still computing); letting go delivers them in order.
  void HoldResultsForTesting(bool hold);
#endif

  struct PendingPicture {
    std::vector<std::uint8_t> png;
    std::int32_t width = 0, height = 0;
    std::shared_ptr<double> alpha;  // the image tool's last opacity
  };

private:
  // The delegate hears of the tool after the Begin call has returned.
  void Begin(std::function<void(IToolsHandlerDelegate&)> announce);
  void EndMainTool(bool finished);
  void EndModellingTool(ToolModality modality);
  void StartRun(const MTToolRequest& request);
  void UpdateSelectionBasedTools();
  // The tool whose phase decides what the pointer picks: the side tool, or a main tool other than
  // the default one; none under the default tool or an import tool.
  const MTToolRun* PickingRun() const;
  void UpdateSelectableKinds();
  // A tool that begins or ends has nothing out of sight: only the render panel, which sees where a
  // label's part lies, says otherwise.
  void UpdateAnnotationOnScreen() { SetAnnotationOnScreen(true); }
  void RequestPreview(const std::shared_ptr<MTToolRun>& run, bool unconfirmable = false);

  std::weak_ptr<MTEditorSession> _session;
  std::shared_ptr<MTSketchEditor> _sketching;
  std::weak_ptr<MTModelEditor> _modelEditor;
  std::weak_ptr<IToolsHandlerDelegate> _delegate;
  std::weak_ptr<IUIToolsControllerDelegate> _uiDelegate;
  std::weak_ptr<ISBIHandlerDelegate> _sbiDelegate;
  bool _mainToolActive = false;
  std::optional<PendingPicture> _picture;
  std::shared_ptr<MTToolRun> _main;
  std::shared_ptr<MTToolRun> _side;
  bool _endMainWhenStored = false;
  bool _endSideWhenStored = false;
  std::vector<MTSelectedPart> _selection;
  std::shared_ptr<MTSelection> _designSelection;
  Korvane::Subscription _designSelectionChanged;
  Operation _operation;
  Preview _preview;
  ExtentMeasurer _extentMeasurer;
  std::function<void(const char*)> _reportError;
  std::uint64_t _previewAsked = 0;  // the latest preview's number
  std::uint64_t _previewShown = 0;  // the latest preview once shown, when it was done
  MTToolCommit _previewCommit;
  std::weak_ptr<MTToolRun> _previewRun;
  std::optional<MTToolPreviewShapes> _previewShapes;
  bool _annotationOnScreen = true;
  bool _announceAtOnce = false;
  bool _failNext = false;
  bool _holdResults = false;
  std::vector<std::function<void()>> _heldResults;
};

}  // namespace ModelCore
