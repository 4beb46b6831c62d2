#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <optional>
#include <string_view>

#include "Core/EnumInfo.h"
#include "Core/Event.h"
#include "ModelCore/CommandOpenFrom.h"
#include "ModelCore/IMTToolControllers.h"
#include "ModelCore/MTCommandContext.h"

namespace ModelCore {


// Main tool (modal) or a side tool running beside it.
enum class ToolModality : std::int32_t {
  Modal = 0,
  NonModal = 1,
};

// The kinds of tool the component runs; a command's action names one (with its modality and mode).
enum class MTToolKind : std::int32_t {
  Default = 0,
  FaceOffset = 1,
  FilletChamfer = 2,
  Symmetry = 3,
  Trim = 4,
  Text = 5,
  ConstructionGeometry = 6,
  Align = 7,
  Mirror = 8,
  Pattern = 9,
  Rotate = 10,
  Scale = 11,
  Transform = 12,
  Translate = 13,
  BooleanIntersection = 14,
  BooleanSubtract = 15,
  BooleanUnion = 16,
  Extrude = 17,
  HistoryStepTopolPicker = 18,
  Loft = 19,
  Offset = 20,
  Project = 21,
  ReplaceFace = 22,
  Revolve = 23,
  Shell = 24,
  Split = 25,
  Sweep = 26,
  Visualization = 27,
  Measure = 28,
  DrawingExport = 29,
};

// A tool to begin. `Mode` is the kind's sub-mode as its number (fillet subtype, pattern, offset,
// scale, project result or measure mode, construction type), kRecentMode for the mode the kind
// ran in last; `OnSketch` picks the sketch form of pattern, offset, project and transform.
struct MTToolRequest {
  static constexpr std::int32_t kRecentMode = -1;
  MTToolKind Kind = MTToolKind::Default;
  ToolModality Modality = ToolModality::Modal;
  std::int32_t Mode = 0;
  bool OnSketch = false;
  friend bool operator==(const MTToolRequest&, const MTToolRequest&) = default;
};

// What the component tells the application about its tools, on the UI thread, after the call that
// caused it has returned. Until the application installs a controller for a kind, its begin
// only logs.
class IToolsHandlerDelegate {
public:
  virtual ~IToolsHandlerDelegate() = default;
  virtual void DidBeginDefaultTool(std::shared_ptr<IMTDefaultToolController> toolController, SketchState sketchState);
  virtual void DidBeginFaceOffsetTool(std::shared_ptr<IMTFaceOffsetToolController> toolController,
                                      ToolModality modality);
  virtual void DidBeginFilletChamferTool(std::shared_ptr<IMTFilletChamferToolController> toolController,
                                         ToolModality modality, FilletChamferToolSubtype subtype);
  virtual void DidBeginSymmetryTool(std::shared_ptr<IMTSymmetryToolController> toolController);
  virtual void DidBeginTrimTool(std::shared_ptr<IMTTrimToolController> toolController);
  virtual void DidBeginTextTool(std::shared_ptr<IMTTextToolController> toolController);
  virtual void DidBeginConstructionGeometryTool(std::shared_ptr<IMTConstructionGeometryToolController> toolController,
                                                ToolModality modality, ConstructionGeometryToolType type);
  virtual void DidBeginAlignTool(std::shared_ptr<IMTAlignToolController> toolController);
  virtual void DidBeginMirrorTool(std::shared_ptr<IMTMirrorToolController> toolController);
  virtual void DidBeginPatternTool(std::shared_ptr<IMTPatternToolController> toolController,
                                   PatternToolControllerKind kind, ToolModality modality, PatternMode mode);
  virtual void DidBeginRotateTool(std::shared_ptr<IMTRotateToolController> toolController, ToolModality modality);
  virtual void DidBeginScaleTool(std::shared_ptr<IMTScaleToolController> toolController, ToolModality modality,
                                 ScaleToolMode mode);
  virtual void DidBeginTransformTool(std::shared_ptr<IMTTransformToolController> toolController,
                                     ToolModality modality, TransformToolMode mode);
  virtual void DidBeginTranslateTool(std::shared_ptr<IMTTranslateToolController> toolController,
                                     ToolModality modality);
  virtual void DidBeginBooleanIntersectionTool(std::shared_ptr<IMTBooleanIntersectionToolController> toolController);
  virtual void DidBeginBooleanSubtractTool(std::shared_ptr<IMTBooleanSubtractToolController> toolController);
  virtual void DidBeginBooleanUnionTool(std::shared_ptr<IMTBooleanUnionToolController> toolController);
  virtual void DidBeginExtrudeTool(std::shared_ptr<IMTExtrudeToolController> toolController, ToolModality modality);
  virtual void DidBeginHistoryStepTopolPickerTool(
      std::shared_ptr<IMTHistoryStepTopolPickerToolController> toolController);
  virtual void DidBeginLoftTool(std::shared_ptr<IMTLoftToolController> toolController, ToolModality modality);
  virtual void DidBeginOffsetTool(std::shared_ptr<IMTOffsetToolController> toolController,
                                  OffsetToolControllerKind kind, ToolModality modality, OffsetToolMode mode);
  virtual void DidBeginProjectTool(std::shared_ptr<IMTProjectToolController> toolController, ProjectToolMode mode);
  virtual void DidBeginReplaceFaceTool(std::shared_ptr<IMTReplaceFaceToolController> toolController);
  virtual void DidBeginRevolveTool(std::shared_ptr<IMTRevolveToolController> toolController, ToolModality modality);
  virtual void DidBeginShellTool(std::shared_ptr<IMTShellToolController> toolController, ToolModality modality);
  virtual void DidBeginSplitTool(std::shared_ptr<IMTSplitToolController> toolController);
  virtual void DidBeginSweepTool(std::shared_ptr<IMTSweepToolController> toolController, ToolModality modality);
  virtual void DidBeginVisualizationTool(std::shared_ptr<IMTVisualizationToolController> toolController);
  virtual void DidBeginMeasureTool(std::shared_ptr<IMTMeasureToolController> toolController);
  virtual void DidBeginDrawingImportTool(std::shared_ptr<IMTDrawingImportToolController> toolController) = 0;
  virtual void DidBeginImageTool(std::shared_ptr<IMTImageToolController> toolController) = 0;
  virtual void DidBeginSTLImportTool(std::shared_ptr<IMTSTLImportToolController> toolController) = 0;
  virtual void DidBeginDrawingExportTool(std::shared_ptr<IMTDrawingExportToolController> toolController,
                                         ToolModality modality, bool isToolForChangeBodies);
  virtual void DidEndMainTool() = 0;
  virtual void DidEndSideTool() = 0;
  // Whether the running side tool has changed the design since it began.
  virtual void NotifyUIOfToolChangesMade(bool hasMadeChanges);
};

// Return and Escape while a tool runs; with no delegate set they are the tool's Done and Cancel.
class IUIToolsControllerDelegate {
public:
  virtual ~IUIToolsControllerDelegate() = default;
  virtual void DidHitReturn() = 0;
  virtual void DidHitEscape() = 0;
};

// What the current selection offers, told after every selection or tool change.
class ISBIHandlerDelegate {
public:
  virtual ~ISBIHandlerDelegate() = default;
  virtual void UpdateSelectionBasedAndActiveTools(const SelectionBasedTools& tools, const ActiveTools& activeTools) = 0;
};

// The component's tools of the model editor: starting and ending them.
class IMTToolsController {
public:
  virtual ~IMTToolsController() = default;

  // The delegates are held weakly; the application keeps them alive.
  virtual void SetToolsHandlerDelegate(std::weak_ptr<IToolsHandlerDelegate> delegate) = 0;
  virtual void SetUIToolsControllerDelegate(std::weak_ptr<IUIToolsControllerDelegate>) {}
  virtual void SetSBIHandlerDelegate(std::weak_ptr<ISBIHandlerDelegate>) {}

  // Ends the running main tool and begins the default tool with the pen (none: selecting).
  virtual void BeginDefaultTool(std::optional<SketchPen>) {}
  // Begins a tool of a kind, as a command's action does.
  virtual void BeginTool(const MTToolRequest&, std::optional<MTCommandContext>) {}
  virtual void BeginDrawingExportTool(std::optional<CommandOpenFrom>) {}
  // `path` is the copy the component reads, `name` the user's own name of the file.
  virtual void BeginDrawingImportTool(std::string path, std::string name) = 0;
  virtual void BeginSTLImportTool(std::string path) = 0;
  virtual void BeginImageTool(std::string pngBase64, std::int32_t width, std::int32_t height) = 0;
  virtual std::shared_ptr<IMTGroupsToolController> MakeGroupsTool() { return nullptr; }

  // Done and Cancel of the tool in the given slot; the end comes back through DidEnd…, and after
  // a main tool's end the default tool begins.
  virtual void FinishToolBasedOnModality(ToolModality modality) = 0;
  virtual void DismissToolBasedOnModality(ToolModality modality) = 0;
  virtual void CloseTools() = 0;

  // Whether the value label of the running tool is inside the view.
  Korvane::Event<bool> IsAnnotationOnScreenChanged;
};

}  // namespace ModelCore

template <>
struct Korvane::EnumTable<ModelCore::ToolModality> {
  static constexpr std::string_view TypeName = "ModelCore.ToolModality";
  static constexpr std::array<EnumMember<ModelCore::ToolModality>, 2> Members{{
      {ModelCore::ToolModality::Modal, "Modal"},
      {ModelCore::ToolModality::NonModal, "NonModal"},
  }};
  static constexpr ModelCore::ToolModality Last = ModelCore::ToolModality::NonModal;
};

template <>
struct Korvane::EnumTable<ModelCore::MTToolKind> {
  using E = ModelCore::MTToolKind;
  static constexpr std::string_view TypeName = "ModelCore.MTToolKind";
  static constexpr std::array<EnumMember<E>, 30> Members{{
      {E::Default, "Default"},
      {E::FaceOffset, "FaceOffset"},
      {E::FilletChamfer, "FilletChamfer"},
      {E::Symmetry, "Symmetry"},
      {E::Trim, "Trim"},
      {E::Text, "Text"},
      {E::ConstructionGeometry, "ConstructionGeometry"},
      {E::Align, "Align"},
      {E::Mirror, "Mirror"},
      {E::Pattern, "Pattern"},
      {E::Rotate, "Rotate"},
      {E::Scale, "Scale"},
      {E::Transform, "Transform"},
      {E::Translate, "Translate"},
      {E::BooleanIntersection, "BooleanIntersection"},
      {E::BooleanSubtract, "BooleanSubtract"},
      {E::BooleanUnion, "BooleanUnion"},
      {E::Extrude, "Extrude"},
      {E::HistoryStepTopolPicker, "HistoryStepTopolPicker"},
      {E::Loft, "Loft"},
      {E::Offset, "Offset"},
      {E::Project, "Project"},
      {E::ReplaceFace, "ReplaceFace"},
      {E::Revolve, "Revolve"},
      {E::Shell, "Shell"},
      {E::Split, "Split"},
      {E::Sweep, "Sweep"},
      {E::Visualization, "Visualization"},
      {E::Measure, "Measure"},
      {E::DrawingExport, "DrawingExport"},
  }};
  static constexpr E Last = E::DrawingExport;
};
