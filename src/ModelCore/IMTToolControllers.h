/*
 * Declares the contract between the application's tool user interface and the modelling tools:
 * commands go in through virtual methods, and results come back through events. A controller
 * raises its state as a small comparable record, together with the confirm actions on offer where
 * the tool has them, and the user interface follows that record, not the call it made. Stepping
 * and concluding are separate interfaces mixed in beside the tool's own, so a holder can find out
 * which commands a tool takes. The sub-mode enums link the setters, the store of recent modes and
 * the name tables at the end of the header.
 */
#pragma once
// The component's modelling tools as the application sees them: one interface per tool kind,
// the state record each raises with the confirm actions it offers now, and the sub-modes.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Core/EnumInfo.h"
#include "Core/Event.h"
#include "ModelCore/IMTImportToolControllers.h"
#include "ModelCore/IMTItem.h"
#include "ModelCore/MTIsolationInfo.h"
#include "ModelCore/ItemTypes.h"
#include "ModelCore/SketchPen.h"
#include "ModelCore/SubtractKeepOriginalsStrategy.h"
#include "ModelCore/TextAlignment.h"
#include "Platform/AppModel/Point.h"

namespace ModelCore {

enum class SketchState : std::int32_t { Off = 0, WaitingForPlane = 1, On = 2 };

// This and the next five enums are the sub-modes a user switches inside a running tool. Each is
// sent by that tool's SetSubtype, SetMode or SetResultType, remembered by IMTRecentToolModeHandler
// and given a name table at the end of the header, so a new value has to be carried through all of
// those.
enum class FilletChamferToolSubtype : std::int32_t { Auto = 0, TwoDistanceChamfer = 1 };
enum class PatternMode : std::int32_t { Linear = 0, Circular = 1 };
enum class OffsetToolMode : std::int32_t { Single = 0, Loop = 1 };
enum class ScaleToolMode : std::int32_t { Uniform = 0, NonUniform = 1 };
enum class ProjectToolResultType : std::int32_t { ImprintedEdges = 0, Sketches = 1 };
enum class MeasureMode : std::int32_t { TwoPointDistance = 0, ThreePointAngle = 1 };
// Full: the modelling tool; Sketch: the same tool on the active sketch plane.
enum class PatternToolControllerKind : std::int32_t { Full = 0, Sketch = 1 };
enum class OffsetToolControllerKind : std::int32_t { Full = 0, Sketch = 1 };
// Despite the name this is the full or sketch split, not a sub-mode; what the project tool
// produces is chosen with ProjectToolResultType. The four split enums share their numbers but are
// distinct types, so one cannot be passed for another without a cast.
enum class ProjectToolMode : std::int32_t { Full = 0, Sketch = 1 };
enum class TransformToolMode : std::int32_t { Full = 0, Sketch = 1 };

enum class ConstructionGeometryToolCategory : std::int32_t { Axis = 0, Plane = 1 };
// Values 0 to 4 build an axis and 5 to 11 a plane, the two groups of
// ConstructionGeometryToolCategory. A type added at the end also has to become Last in the name
// table below.
enum class ConstructionGeometryToolType : std::int32_t {
  AxisWithEdge = 0,
  AxisWithFaceAndPoint = 1,
  AxisWithRevolvedFace = 2,
  AxisWithTwoPoints = 3,
  AxisWithTwoFaces = 4,
  PlaneWithCurveAndPoint = 5,
  PlaneWithEdgeAndPoint = 6,
  PlaneWithFaceAndPoint = 7,
  PlaneWithFaceOffset = 8,
  PlaneWithLineAngle = 9,
  PlaneWithMidPlane = 10,
  PlaneWithThreePoints = 11,
};
// The steps of each type above, flattened into one list: types with a single step have one entry,
// the others two or three. The numbers therefore drift from those of ConstructionGeometryToolType:
// AxisWithRevolvedFace is type 2 but phase 4, so never cast one to the other. AxisWithFaceAndPoint
// owns phases 1, 2 and 3.
enum class ConstructionGeometryToolPhase : std::int32_t {
  AxisWithEdge = 0,
  AxisWithFaceAndPointSelectingFace = 1,
  AxisWithFaceAndPointAddingPoint = 2,
  AxisWithFaceAndPointAdjustingPoint = 3,
  AxisWithRevolvedFace = 4,
  AxisWithTwoPoints = 5,
  AxisWithTwoFaces = 6,
  PlaneWithCurveAndPoint = 7,
  PlaneWithEdgeAndPointSelectingEdge = 8,
  PlaneWithEdgeAndPointAddingPoint = 9,
  PlaneWithFaceAndPointSelectingFace = 10,
  PlaneWithFaceAndPointAddingPoint = 11,
  PlaneWithFaceOffsetSelectingFace = 12,
  PlaneWithFaceOffsetAdjustingOffsetValue = 13,
  PlaneWithLineAngleSelectingEdge = 14,
  PlaneWithLineAngleAdjustingAngleValue = 15,
  PlaneWithMidPlane = 16,
  PlaneWithThreePoints = 17,
};

// The tools a selection offers (flags), and the one tool a flag stands for.
enum class SelectionBasedToolType : std::uint32_t {
  None = 0,
  Sketch = 1,
  Transform = 2,
  Scale = 4,
  Translate = 8,
  Rotate = 16,
  Mirror = 32,
  FaceOffset = 64,
  FilletChamfer = 128,
  Extrude = 256,
  Shell = 512,
  Loft = 1024,
  Union = 2048,
  Subtract = 4096,
  Intersect = 8192,
  Split = 16384,
  Revolve = 32768,
  Sweep = 65536,
  ReplaceFace = 131072,
  EdgeOffset = 262144,
  Project = 524288,
  CGPlane = 1048576,
  CGAxis = 2097152,
  Visualization = 4194304,
  Align = 8388608,
  DrawingExport = 16777216,
  Text = 33554432,
  Pattern = 67108864,
};
using SelectionBasedToolTypeFlags = SelectionBasedToolType;
// A scoped enum has no built-in bit operators, so the values go through uint32_t and back. Scale |
// Union is 4 | 2048 = 2052, a value without an enumerator of its own; a switch over single tools
// will not match it.
constexpr SelectionBasedToolType operator|(SelectionBasedToolType a, SelectionBasedToolType b) {
  return static_cast<SelectionBasedToolType>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
// Gives the shared bits as flags, not a bool, and a scoped enum does not convert to bool by
// itself: compare the result with None. With 2052 from above, & Union leaves 2048 and & Scale
// leaves 4, while & Rotate leaves None.
constexpr SelectionBasedToolType operator&(SelectionBasedToolType a, SelectionBasedToolType b) {
  return static_cast<SelectionBasedToolType>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}

enum class DeleteSelectionBehavior : std::int32_t { Disabled = 0, Delete = 1, DeleteConstraints = 2 };

// What the current selection offers: the side menus build their tool buttons from it.
struct SelectionBasedTools {
  SelectionBasedToolTypeFlags PrimaryMainTools = SelectionBasedToolType::None;
  SelectionBasedToolTypeFlags PrimarySideTools = SelectionBasedToolType::None;
  SelectionBasedToolTypeFlags SecondaryMainTools = SelectionBasedToolType::None;
  // Optional because the first enumerator, AxisWithEdge, is 0 and a real choice: a bare enum would
  // have no value left for no type. The same holds for the two modes below, where Single and
  // Linear are 0.
  std::optional<ConstructionGeometryToolType> NonModalCGPlaneToolType;
  std::optional<ConstructionGeometryToolType> NonModalCGAxisToolType;
  std::optional<OffsetToolMode> RequiredOffsetToolMode;
  std::optional<PatternMode> NonModalPatternToolMode;
  DeleteSelectionBehavior DeleteBehavior = DeleteSelectionBehavior::Disabled;
  bool HasActiveSketchPlane = false;
  friend bool operator==(const SelectionBasedTools&, const SelectionBasedTools&) = default;
};

// Names at most one main and one side tool, each as a single tool and not as a mask. The empty
// optional stands for no tool; an optional holding None compares unequal to it, so two records
// that both mean nothing would look like a change if the two spellings were mixed.
struct ActiveTools {
  std::optional<SelectionBasedToolType> ActiveMainTool;
  std::optional<SelectionBasedToolType> ActiveSideTool;
  bool IsActiveSideToolLocked = false;
  friend bool operator==(const ActiveTools&, const ActiveTools&) = default;
};

// ---- state records, raised with the confirm actions on offer ----

enum class ExtrudeToolPhase : std::int32_t { FaceSelection = 0, Adjustments = 1 };
struct MTExtrudeToolState {
  ExtrudeToolPhase phase = ExtrudeToolPhase::FaceSelection;
  friend bool operator==(const MTExtrudeToolState&, const MTExtrudeToolState&) = default;
};

// Two independent flags in place of a phase, so an axis without faces can be told apart from faces
// without an axis; both are needed to describe how far the input has come.
struct MTRevolveToolState {
  bool hasAxis = false;
  bool hasFaces = false;
  friend bool operator==(const MTRevolveToolState&, const MTRevolveToolState&) = default;
};

enum class SweepToolPhase : std::int32_t { ProfileSelection = 0, SpineSelection = 1, Sweeping = 2 };
struct MTSweepToolState {
  SweepToolPhase phase = SweepToolPhase::ProfileSelection;
  bool didFinish = false;
  friend bool operator==(const MTSweepToolState&, const MTSweepToolState&) = default;
};

enum class LoftToolPhase : std::int32_t { ProfileSelection = 0, AdjustmentsOnly = 1 };
struct MTLoftToolState {
  LoftToolPhase phase = LoftToolPhase::ProfileSelection;
  bool isReady = false;
  friend bool operator==(const MTLoftToolState&, const MTLoftToolState&) = default;
};

enum class ShellToolPhase : std::int32_t { FaceSelection = 0, Adjustments = 1 };
struct MTShellToolState {
  ShellToolPhase phase = ShellToolPhase::FaceSelection;
  bool isReadyForNextPhase = false;
  friend bool operator==(const MTShellToolState&, const MTShellToolState&) = default;
};

enum class FaceOffsetToolPhase : std::int32_t { FaceSelection = 0, Adjustments = 1 };
struct MTFaceOffsetToolState {
  FaceOffsetToolPhase phase = FaceOffsetToolPhase::FaceSelection;
  bool isReadyForNextPhase = false;
  friend bool operator==(const MTFaceOffsetToolState&, const MTFaceOffsetToolState&) = default;
};

enum class RotateToolPhase : std::int32_t { PartSelection = 0, AxisSelection = 1, AngleSetting = 2 };
struct MTRotateToolState {
  RotateToolPhase phase = RotateToolPhase::PartSelection;
  bool isReadyForNextPhase = false;
  friend bool operator==(const MTRotateToolState&, const MTRotateToolState&) = default;
};

enum class AlignToolPhase : std::int32_t { PartSelection = 0, DepartureSelection = 1, ArrivalSelection = 2, FineTuning = 3 };
// The flag comes before the phase, the reverse of MTRotateToolState. A positional braced
// initialiser has to follow that order, as in {true, AlignToolPhase::FineTuning}.
struct MTAlignToolState {
  bool isReadyForNextPhase = false;
  AlignToolPhase phase = AlignToolPhase::PartSelection;
  friend bool operator==(const MTAlignToolState&, const MTAlignToolState&) = default;
};

enum class BooleanUnionToolPhase : std::int32_t { BodySelection = 0, Uniting = 1 };
struct MTBooleanUnionToolState {
  BooleanUnionToolPhase phase = BooleanUnionToolPhase::BodySelection;
  bool isReadyForNextPhase = false;
  friend bool operator==(const MTBooleanUnionToolState&, const MTBooleanUnionToolState&) = default;
};

// The tools that report only their end.
struct MTDidFinishToolState {
  // The six names below are aliases of this one type, not types of their own: they cannot select
  // different overloads, and a field added here appears in the records of all six tools.
  bool didFinish = false;
  friend bool operator==(const MTDidFinishToolState&, const MTDidFinishToolState&) = default;
};
using MTBooleanIntersectionToolState = MTDidFinishToolState;
using MTBooleanSubtractToolState = MTDidFinishToolState;
using MTMirrorToolState = MTDidFinishToolState;
using MTSplitToolState = MTDidFinishToolState;
using MTReplaceFaceToolState = MTDidFinishToolState;
using MTHistoryStepTopolPickerToolState = MTDidFinishToolState;

// The text tool: typed text turned into outlines (glyph generation), then placed (adjustment).
enum class TextToolPhase : std::int32_t { GlyphGeneration = 0, GlyphGenerationFailed = 1, TextAdjustment = 2 };
struct MTTextToolState {
  TextToolPhase phase = TextToolPhase::GlyphGeneration;
  // Shown as they are: already in the user's language.
  std::string errorMessage;
  std::string defaultActionOnError;
  bool didFinish = false;
  friend bool operator==(const MTTextToolState&, const MTTextToolState&) = default;
};
// Normal is 0 and has no bit, so test for it with ==; masking with it gives 0 whatever the style.
// This header defines no | for the enum, so combining styles would need casts.
enum class FontStyleFlags : std::int32_t { Normal = 0, Italic = 2, Oblique = 16 };
// The numbers do not follow the thickness of the strokes: Semibold is 2 but Regular 3 and Light 5,
// and 6 is not used. Compare for equality only; sorting or taking a range by number would put
// Semibold below Regular.
enum class FontWeightFlags : std::int32_t {
  UltraLight = 0, Thin = 1, Semibold = 2, Regular = 3, Medium = 4, Light = 5, Bold = 7, Black = 8,
};
// A text as the text tool draws it: its lines, the font and the height of a line.
struct MTAttributedText {
  std::vector<std::string> lines;
  std::string fontName;
  // In metres, unlike the annotation lengths of IMTModelEditor, which are in millimetres: a 5 mm
  // line is 0.005 here. The defaulted comparison below is exact, so the same height reached by
  // different arithmetic can count as a change.
  double heightInMeters = 0;
  FontStyleFlags style = FontStyleFlags::Normal;
  FontWeightFlags weight = FontWeightFlags::Regular;
  TextAlignment alignment = TextAlignment::Left;
  friend bool operator==(const MTAttributedText&, const MTAttributedText&) = default;
};

enum class FilletChamferToolPhase : std::int32_t { EdgeSelection = 0, Adjustments = 1 };
struct MTFilletChamferToolState {
  FilletChamferToolPhase phase = FilletChamferToolPhase::EdgeSelection;
  bool isReadyForNextPhase = false;
  friend bool operator==(const MTFilletChamferToolState&, const MTFilletChamferToolState&) = default;
};

struct MTOffsetToolState {
  OffsetToolMode mode = OffsetToolMode::Single;
  bool hasSelection = false;
  friend bool operator==(const MTOffsetToolState&, const MTOffsetToolState&) = default;
};

enum class PatternPhase : std::int32_t { Selection = 0, Start = 1, Definition = 2 };
// The mode set through SetMode is not part of this record, so a circular and a linear pattern in
// the same phase compare equal. Whoever shows the mode has to keep it separately; the offset,
// scale and measure records do carry theirs.
struct MTPatternToolState {
  bool hasSelection = false;
  PatternPhase phase = PatternPhase::Selection;
  friend bool operator==(const MTPatternToolState&, const MTPatternToolState&) = default;
};

struct MTScaleToolState {
  ScaleToolMode mode = ScaleToolMode::Uniform;
  bool hasSelection = false;
  friend bool operator==(const MTScaleToolState&, const MTScaleToolState&) = default;
};

struct MTProjectToolState {
  bool didFinish = false;
  ProjectToolResultType resultType = ProjectToolResultType::ImprintedEdges;
  bool canProjectEdges = true;
  bool canProjectSketches = true;
  friend bool operator==(const MTProjectToolState&, const MTProjectToolState&) = default;
};

// toolType and toolPhase describe the same tool and have to be set together: PlaneWithFaceOffset
// goes only with its two phases, 12 and 13. The defaults agree, since both are AxisWithEdge. The
// flags tell the user interface what kind of step this is without a table of its own over the
// phases.
struct MTConstructionGeometryToolState {
  ConstructionGeometryToolType toolType = ConstructionGeometryToolType::AxisWithEdge;
  ConstructionGeometryToolPhase toolPhase = ConstructionGeometryToolPhase::AxisWithEdge;
  bool isReady = false;
  bool isLastStep = false;
  bool isAdjustmentStep = false;
  friend bool operator==(const MTConstructionGeometryToolState&, const MTConstructionGeometryToolState&) = default;
};

enum class TranslateToolPhase : std::int32_t { PartSelection = 0, TranslateAdjustment = 1 };
struct MTTranslateToolState {
  TranslateToolPhase phase = TranslateToolPhase::PartSelection;
  bool isLastPhase = false;
  friend bool operator==(const MTTranslateToolState&, const MTTranslateToolState&) = default;
};

struct MTMeasureToolState {
  MeasureMode mode = MeasureMode::TwoPointDistance;
  friend bool operator==(const MTMeasureToolState&, const MTMeasureToolState&) = default;
};

// Sketch constraints and sketch-plane actions the default tool offers now (flags of the component).
enum class ConstraintTypeFlags : std::uint32_t {
  None = 0,
  Parallel = 1,
  Perpendicular = 2,
  HorizontalVertical = 4,
  Equal = 8,
  Concentric = 16,
  Tangent = 32,
  Symmetry = 64,
  Coincident = 128,
  Midpoint = 256,
  Pattern = 512,
};
// Builds a mask: Parallel | Equal is 1 | 8 = 9. Such a mask is tested with HasFlag, as no & is
// defined for this enum.
constexpr ConstraintTypeFlags operator|(ConstraintTypeFlags a, ConstraintTypeFlags b) {
  return static_cast<ConstraintTypeFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
// True when the two share at least one bit. With flags 9 from above, Equal gives 9 & 8 = 8 and
// true, Perpendicular gives 9 & 2 = 0 and false. None as the second argument gives false for any
// mask, so ask for an empty set with == None.
constexpr bool HasFlag(ConstraintTypeFlags flags, ConstraintTypeFlags flag) {
  return (static_cast<std::uint32_t>(flags) & static_cast<std::uint32_t>(flag)) != 0;
}
enum class SketchPlaneActionTypeFlags : std::uint32_t {
  None = 0,
  Lock = 1,
  Unlock = 2,
  Disconnect = 4,
  MakeConstruction = 8,
  MakeRegular = 16,
};
constexpr SketchPlaneActionTypeFlags operator|(SketchPlaneActionTypeFlags a, SketchPlaneActionTypeFlags b) {
  return static_cast<SketchPlaneActionTypeFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
// Also an any-bit test: with flags Lock and flag Lock | Unlock it computes 1 & 3 = 1 and answers
// true, though Unlock is absent. Pass one flag at a time when each must be present.
constexpr bool HasFlag(SketchPlaneActionTypeFlags flags, SketchPlaneActionTypeFlags flag) {
  return (static_cast<std::uint32_t>(flags) & static_cast<std::uint32_t>(flag)) != 0;
}
struct MTDefaultToolState {
  std::optional<SketchPen> Pen;
  ConstraintTypeFlags ApplicableConstraints = ConstraintTypeFlags::None;
  SketchPlaneActionTypeFlags ApplicableActions = SketchPlaneActionTypeFlags::None;
  friend bool operator==(const MTDefaultToolState&, const MTDefaultToolState&) = default;
};

// Within each family the sheet grows with the number: ANSI A to E are 0 to 4, ISO A4 to A0 are 5
// to 9. Across the families the numbers say nothing of size: ISO A4 is 5 and yet far smaller than
// ANSI E at 4.
enum class DrawingSheetSize : std::int32_t {
  ANSI_A = 0, ANSI_B = 1, ANSI_C = 2, ANSI_D = 3, ANSI_E = 4,
  ISO_A4 = 5, ISO_A3 = 6, ISO_A2 = 7, ISO_A1 = 8, ISO_A0 = 9,
};
enum class DrawingOrientation : std::int32_t { Portrait = 0, Landscape = 1 };
// One of the component's sheet scales; the application passes it through.
enum class DrawingScale : std::int32_t {};

struct MTDrawingExportOptions {
  std::string FileName;
  bool IncludeBaseViews = false;
  DrawingSheetSize SheetSize = DrawingSheetSize::ANSI_A;
  DrawingOrientation SheetOrientation = DrawingOrientation::Portrait;
  // The braces give the value 0, because DrawingScale has no enumerators to name. It is only a
  // starting value; a scale that suits the sheet is asked for with GetOptimalSheetScale.
  DrawingScale SheetScale{};
  bool IsToolForChangeBodies = false;
  bool HasInvalidBodies = false;
  friend bool operator==(const MTDrawingExportOptions&, const MTDrawingExportOptions&) = default;
};
struct MTDrawingExportToolState {
  bool DidFinish = false;
  friend bool operator==(const MTDrawingExportToolState&, const MTDrawingExportToolState&) = default;
};

struct MTVisualizationToolState {
  std::vector<std::string> UsedMaterials;
  bool HasSelection = false;
  friend bool operator==(const MTVisualizationToolState&, const MTVisualizationToolState&) = default;
};

// ---- interfaces ----

// Every tool: what the model tree lets the user pick while it runs (the answer comes through the
// UI dispatcher).
class IMTToolController {
public:
  virtual ~IMTToolController() = default;
  virtual void GetSelectableItemTypes(std::function<void(SelectableItemTypeFlags)> callback) = 0;
};

// A tool of the modelling kernel: pending edits are committed by FinishEditing.
class IMTKernelToolController : public IMTToolController {
public:
  // Not part of IMTToolController: the visualization tool derives from that base directly and has
  // no such call, so code that holds only the base has to cast first.
  virtual void FinishEditing() = 0;
};

class IMTKernelToolControllerWithZoomToSelectionButton {
public:
  virtual ~IMTKernelToolControllerWithZoomToSelectionButton() = default;
  virtual void ZoomToSelection() = 0;
};

// AdvanceTool leaves the current phase (committing the result in the last one); ConcludeTool
// commits. The outcome comes with the next StateChanged or the tool's end.
class IMTAdvancingTool {
public:
  virtual ~IMTAdvancingTool() = default;
  virtual void AdvanceTool() = 0;
};
// Kept apart from IMTAdvancingTool because a tool may take either command, both or none: the sweep
// only advances, the loft only concludes, the align tool does both and the extrude neither.
class IMTConcludingTool {
public:
  virtual ~IMTConcludingTool() = default;
  virtual void ConcludeTool() = 0;
};

// The tool that takes sketch pens and deletes selected constraints and entities. Its state event
// has a name of its own, DefaultToolStateChanged, and carries no confirm actions, so code written
// for the other tools' StateChanged does not cover it.
class IMTDefaultToolController : public IMTKernelToolController {
public:
  virtual void SwitchPenTo(std::optional<SketchPen> pen) = 0;
  virtual void StopSketching() = 0;
  virtual void CancelSketchingIfInProgress() = 0;
  virtual void DeleteSelectedConstraints() = 0;
  virtual void DeleteSelectedEntities() = 0;
  virtual void UpdateWithEmptySelection(bool keepsSelection) = 0;
  virtual ConstraintTypeFlags CurrentConstraints() const = 0;
  virtual SketchPlaneActionTypeFlags CurrentActions() const = 0;
  Korvane::Event<const MTDefaultToolState&> DefaultToolStateChanged;
  Korvane::Event<std::optional<Korvane::Platform::AppModel::Point>> TooltipLocationChanged;
  Korvane::Event<> DeleteSelectedEntitiesInitiated;
};

// Adds neither AdvanceTool nor ConcludeTool: pending edits are committed through FinishEditing,
// inherited from IMTKernelToolController. The revolve, offset, pattern, scale, transform and
// measure tools are built the same way.
class IMTExtrudeToolController : public IMTKernelToolController {
public:
  Korvane::Event<MTExtrudeToolState, ModalToolActionFlags> StateChanged;
};
class IMTRevolveToolController : public IMTKernelToolController {
public:
  Korvane::Event<MTRevolveToolState, ModalToolActionFlags> StateChanged;
};
// AdvanceTool comes from a second base with no link to the first, so a pointer to
// IMTKernelToolController reaches it by dynamic_cast, not by static_cast.
class IMTSweepToolController : public IMTKernelToolController, public IMTAdvancingTool {
public:
  Korvane::Event<MTSweepToolState, ModalToolActionFlags> StateChanged;
};
class IMTLoftToolController : public IMTKernelToolController, public IMTConcludingTool {
public:
  Korvane::Event<MTLoftToolState, ModalToolActionFlags> StateChanged;
};
class IMTShellToolController : public IMTKernelToolController, public IMTAdvancingTool {
public:
  Korvane::Event<MTShellToolState, ModalToolActionFlags> StateChanged;
};
class IMTFaceOffsetToolController : public IMTKernelToolController, public IMTAdvancingTool {
public:
  Korvane::Event<MTFaceOffsetToolState, ModalToolActionFlags> StateChanged;
};
class IMTRotateToolController : public IMTKernelToolController, public IMTAdvancingTool {
public:
  Korvane::Event<MTRotateToolState, ModalToolActionFlags> StateChanged;
};
// The one tool here with both step commands, so code that tests for IMTAdvancingTool and stops
// there would never offer ConcludeTool.
class IMTAlignToolController : public IMTKernelToolController, public IMTAdvancingTool, public IMTConcludingTool {
public:
  Korvane::Event<MTAlignToolState, ModalToolActionFlags> StateChanged;
};
// Reports only its end, by an event without arguments: there is no state record and there are no
// confirm actions, so handling built on StateChanged does not cover it.
class IMTSymmetryToolController : public IMTKernelToolController {
public:
  Korvane::Event<> Finished;
};
class IMTTrimToolController : public IMTKernelToolController {};
class IMTTextToolController : public IMTKernelToolController {
public:
  // Typing begins; each text set is previewed; the text ended with is the one placed.
  virtual void BeginSettingAttributedText() = 0;
  virtual void SetAttributedText(const MTAttributedText& text) = 0;
  // The text is passed again here, so what is placed does not depend on whether the last preview
  // was sent.
  virtual void EndSettingAttributedText(const MTAttributedText& text) = 0;
  // After a failed generation: back to typing, the text kept.
  virtual void ResetAfterFailure() = 0;
  Korvane::Event<MTTextToolState, ModalToolActionFlags> StateChanged;
};

class IMTBooleanUnionToolController : public IMTKernelToolController, public IMTConcludingTool {
public:
  virtual void SetKeepOriginals(bool keep) = 0;
  Korvane::Event<MTBooleanUnionToolState, ModalToolActionFlags> StateChanged;
};
class IMTBooleanIntersectionToolController : public IMTKernelToolController, public IMTConcludingTool {
public:
  virtual void SetKeepOriginals(bool keep) = 0;
  Korvane::Event<MTBooleanIntersectionToolState, ModalToolActionFlags> StateChanged;
};
class IMTBooleanSubtractToolController : public IMTKernelToolController, public IMTConcludingTool {
public:
  // An enum where the union and intersection tools take a bool, so the choice to keep originals
  // cannot be passed on unchanged from one Boolean tool to another.
  virtual void SetKeepOriginalsStrategy(SubtractKeepOriginalsStrategy strategy) = 0;
  Korvane::Event<MTBooleanSubtractToolState, ModalToolActionFlags> StateChanged;
};
class IMTMirrorToolController : public IMTKernelToolController, public IMTAdvancingTool {
public:
  virtual void SetKeepOriginals(bool keep) = 0;
  Korvane::Event<MTMirrorToolState, ModalToolActionFlags> StateChanged;
};
class IMTSplitToolController : public IMTKernelToolController, public IMTConcludingTool {
public:
  virtual void SetKeepOriginals(bool keep) = 0;
  Korvane::Event<MTSplitToolState, ModalToolActionFlags> StateChanged;
};
class IMTReplaceFaceToolController : public IMTKernelToolController, public IMTConcludingTool {
public:
  virtual void SetShouldReverseOrientation(bool reverse) = 0;
  Korvane::Event<MTReplaceFaceToolState, ModalToolActionFlags> StateChanged;
};

class IMTFilletChamferToolController : public IMTKernelToolController, public IMTAdvancingTool {
public:
  virtual void SetSubtype(FilletChamferToolSubtype subtype) = 0;
  Korvane::Event<MTFilletChamferToolState, ModalToolActionFlags> StateChanged;
};
class IMTOffsetToolController : public IMTKernelToolController {
public:
  virtual void SetMode(OffsetToolMode mode) = 0;
  Korvane::Event<MTOffsetToolState, ModalToolActionFlags> StateChanged;
};
class IMTPatternToolController : public IMTKernelToolController {
public:
  virtual void SetMode(PatternMode mode) = 0;
  Korvane::Event<MTPatternToolState, ModalToolActionFlags> StateChanged;
};
class IMTScaleToolController : public IMTKernelToolController {
public:
  virtual void SetMode(ScaleToolMode mode) = 0;
  Korvane::Event<MTScaleToolState, ModalToolActionFlags> StateChanged;
};
class IMTProjectToolController : public IMTKernelToolController, public IMTConcludingTool {
public:
  virtual void SetResultType(ProjectToolResultType type) = 0;
  Korvane::Event<MTProjectToolState, ModalToolActionFlags> StateChanged;
};

class IMTConstructionGeometryToolController : public IMTKernelToolController, public IMTAdvancingTool {
public:
  // Each type has its own phases, so a phase remembered from before the change no longer applies;
  // read toolType and toolPhase together from the next state.
  virtual void ChangeToolType(ConstructionGeometryToolType type) = 0;
  Korvane::Event<MTConstructionGeometryToolState, ModalToolActionFlags> StateChanged;
};

class IMTTransformToolController : public IMTKernelToolController {
public:
  virtual void SetShouldAutoAlign(bool autoAlign) = 0;
  Korvane::Event<bool, ModalToolActionFlags> StateChanged;  // has selection
};
class IMTTranslateToolController : public IMTKernelToolController, public IMTAdvancingTool {
public:
  virtual void SetShouldCopy(bool copy) = 0;
  Korvane::Event<MTTranslateToolState, ModalToolActionFlags> StateChanged;
};

class IMTMeasureToolController : public IMTKernelToolController {
public:
  virtual void SetMode(MeasureMode mode) = 0;
  Korvane::Event<MTMeasureToolState, ModalToolActionFlags> StateChanged;
};
class IMTHistoryStepTopolPickerToolController : public IMTKernelToolController, public IMTAdvancingTool {
public:
  Korvane::Event<MTHistoryStepTopolPickerToolState, ModalToolActionFlags> StateChanged;
};
// Not a kernel tool: there is no FinishEditing, and StateChanged passes the record alone, by
// reference and without confirm actions. A handler that needs the state after it returns takes a
// copy.
class IMTVisualizationToolController : public IMTToolController {
public:
  // A material dragged over the model tree: over an item's row, dropped on it, gone out.
  virtual void OnDragOverItemsList(std::shared_ptr<IMTItem>) {}
  virtual void OnDropOnItemsList(std::shared_ptr<IMTItem>) {}
  virtual void OnDragExit() {}
  // Clears what is picked in the design; the tool reports the new state.
  virtual void DeselectAll() = 0;
  Korvane::Event<const MTVisualizationToolState&> StateChanged;
};

class IMTDrawingExportToolController : public IMTKernelToolController {
public:
  // Not the AdvanceTool of IMTAdvancingTool: this class does not derive from it and the signature
  // has an argument, so a search for that interface passes the export tool by.
  virtual void AdvanceTool(bool shouldDeselect) = 0;
  virtual void CancelChangeBodies() = 0;
  virtual void GetDefaultOptions(std::function<void(MTDrawingExportOptions)> callback) = 0;
  // Depends on both the sheet and its orientation, so ask again when either changes. An empty
  // answer means there is no scale to propose, which is not the same as a scale of value 0.
  virtual void GetOptimalSheetScale(DrawingSheetSize size, DrawingOrientation orientation,
                                    std::function<void(std::optional<DrawingScale>)> callback) = 0;
  virtual void StartExportingAdvancedDrawing(MTDrawingExportOptions options, std::function<void(bool)> callback) = 0;
  virtual void ReopenDrawing() = 0;
  Korvane::Event<MTDrawingExportToolState, ModalToolActionFlags> StateChanged;
};

// The model tree's operations on items (visibility, names, opacity, isolation); valid until the
// next design loads.
// Each call is one undo step; its callback runs once, after the call has returned, whether the
// change was made or refused.
class IMTGroupsToolController {
public:
  virtual ~IMTGroupsToolController() = default;
  // The callback says whether the change hid the sketch being edited.
  virtual void ToggleVisibilityOnItem(std::shared_ptr<IMTItem> item, std::function<void(bool shouldExitSketching)> callback) = 0;
  // Has no callback, so the outcome is seen in the items themselves: IMTModelEditor raises
  // ItemsChanged after a name changes. The same goes for DeleteItem.
  virtual void SetNameOfItem(std::shared_ptr<IMTItem> item, std::string name) = 0;
  // Non-final values preview; the final one is stored.
  virtual void SetAlphaTo(std::uint64_t parentFolderID, std::uint32_t indexInParentFolder, float alpha, bool isFinal) = 0;
  // Answers the new folder's id.
  virtual void CreateFolderFromItems(MTItems items, std::uint64_t targetFolderID, std::uint32_t indexInTargetFolder,
                                     bool select, MTItemFilter itemFilter, std::function<void(std::uint64_t)> callback) = 0;
  virtual void MoveItems(MTItems items, std::uint64_t targetFolderID, std::function<void()> callback) = 0;
  virtual void MoveItemsBeforeIndex(MTItems items, std::uint64_t targetFolderID, std::uint32_t indexInTargetFolder,
                                    std::function<void()> callback) = 0;
  virtual void DeleteItem(std::shared_ptr<IMTItem> item) = 0;
  // The callback answers this request alone; whoever else shows isolation follows IsolationChanged
  // of IMTModelEditor, which also covers ExitIsolation, a call without a callback.
  virtual void IsolateSelection(std::function<void(MTIsolationInfo)> callback) = 0;
  virtual void ExitIsolation() = 0;
};

// The sub-mode each mode-carrying tool starts in next; kept by the component across runs.
class IMTRecentToolModeHandler {
public:
  virtual ~IMTRecentToolModeHandler() = default;
  // Each of the six modes has its own getter and setter pair, typed by its enum, so a mode cannot
  // be stored under the wrong tool. Setting one here concerns the next start; a running tool is
  // changed through its own controller.
  virtual FilletChamferToolSubtype GetRecentFilletChamferSubtype() const = 0;
  virtual void SetRecentFilletChamferSubtype(FilletChamferToolSubtype subtype) = 0;
  virtual OffsetToolMode GetRecentOffsetMode() const = 0;
  virtual void SetRecentOffsetMode(OffsetToolMode mode) = 0;
  virtual PatternMode GetRecentPatternMode() const = 0;
  virtual void SetRecentPatternMode(PatternMode mode) = 0;
  virtual ScaleToolMode GetRecentScaleMode() const = 0;
  virtual void SetRecentScaleMode(ScaleToolMode mode) = 0;
  virtual ProjectToolResultType GetRecentProjectResultType() const = 0;
  virtual void SetRecentProjectResultType(ProjectToolResultType type) = 0;
  virtual MeasureMode GetRecentMeasureMode() const = 0;
  virtual void SetRecentMeasureMode(MeasureMode mode) = 0;
};

}  // namespace ModelCore

// Specialised outside ModelCore because a template of Korvane can only be specialised from Korvane
// itself or a namespace around it, here the global one. It sits in the same header as the enum so
// that it is seen before the first use of EnumTable for that enum; a specialisation that comes
// after such a use makes the program ill-formed.
template <>
struct Korvane::EnumTable<ModelCore::FilletChamferToolSubtype> {
  using E = ModelCore::FilletChamferToolSubtype;
  static constexpr std::string_view TypeName = "ModelCore.FilletChamferToolSubtype";
  // The size is written by hand. One entry too many fails to compile, but a size raised without a
  // new entry compiles and leaves a blank at the end, so change both together.
  static constexpr std::array<EnumMember<E>, 2> Members{{{E::Auto, "Auto"}, {E::TwoDistanceChamfer, "TwoDistanceChamfer"}}};
  static constexpr E Last = E::TwoDistanceChamfer;
};
template <>
struct Korvane::EnumTable<ModelCore::PatternMode> {
  using E = ModelCore::PatternMode;
  static constexpr std::string_view TypeName = "ModelCore.PatternMode";
  static constexpr std::array<EnumMember<E>, 2> Members{{{E::Linear, "Linear"}, {E::Circular, "Circular"}}};
  static constexpr E Last = E::Circular;
};
template <>
struct Korvane::EnumTable<ModelCore::OffsetToolMode> {
  using E = ModelCore::OffsetToolMode;
  static constexpr std::string_view TypeName = "ModelCore.OffsetToolMode";
  static constexpr std::array<EnumMember<E>, 2> Members{{{E::Single, "Single"}, {E::Loop, "Loop"}}};
  static constexpr E Last = E::Loop;
};
template <>
struct Korvane::EnumTable<ModelCore::ScaleToolMode> {
  using E = ModelCore::ScaleToolMode;
  static constexpr std::string_view TypeName = "ModelCore.ScaleToolMode";
  static constexpr std::array<EnumMember<E>, 2> Members{{{E::Uniform, "Uniform"}, {E::NonUniform, "NonUniform"}}};
  static constexpr E Last = E::NonUniform;
};
template <>
struct Korvane::EnumTable<ModelCore::ProjectToolResultType> {
  using E = ModelCore::ProjectToolResultType;
  static constexpr std::string_view TypeName = "ModelCore.ProjectToolResultType";
  static constexpr std::array<EnumMember<E>, 2> Members{{{E::ImprintedEdges, "ImprintedEdges"}, {E::Sketches, "Sketches"}}};
  static constexpr E Last = E::Sketches;
};
template <>
struct Korvane::EnumTable<ModelCore::MeasureMode> {
  using E = ModelCore::MeasureMode;
  static constexpr std::string_view TypeName = "ModelCore.MeasureMode";
  static constexpr std::array<EnumMember<E>, 2> Members{{{E::TwoPointDistance, "TwoPointDistance"}, {E::ThreePointAngle, "ThreePointAngle"}}};
  static constexpr E Last = E::ThreePointAngle;
};

// A flag table marks itself with IsFlags and has no Last: its values are bits, running 1, 2, 4 up
// to 512, not a range of consecutive numbers.
template <>
struct Korvane::EnumTable<ModelCore::ConstraintTypeFlags> {
  using E = ModelCore::ConstraintTypeFlags;
  static constexpr std::string_view TypeName = "ModelCore.ConstraintTypeFlags";
  static constexpr bool IsFlags = true;
  static constexpr std::array<EnumMember<E>, 11> Members{{
      {E::None, "None"}, {E::Parallel, "Parallel"}, {E::Perpendicular, "Perpendicular"},
      {E::HorizontalVertical, "HorizontalVertical"}, {E::Equal, "Equal"}, {E::Concentric, "Concentric"},
      {E::Tangent, "Tangent"}, {E::Symmetry, "Symmetry"}, {E::Coincident, "Coincident"},
      {E::Midpoint, "Midpoint"}, {E::Pattern, "Pattern"},
  }};
};

template <>
struct Korvane::EnumTable<ModelCore::SketchPlaneActionTypeFlags> {
  using E = ModelCore::SketchPlaneActionTypeFlags;
  static constexpr std::string_view TypeName = "ModelCore.SketchPlaneActionTypeFlags";
  static constexpr bool IsFlags = true;
  static constexpr std::array<EnumMember<E>, 6> Members{{
      {E::None, "None"}, {E::Lock, "Lock"}, {E::Unlock, "Unlock"}, {E::Disconnect, "Disconnect"},
      {E::MakeConstruction, "MakeConstruction"}, {E::MakeRegular, "MakeRegular"},
  }};
};

template <>
struct Korvane::EnumTable<ModelCore::SelectionBasedToolType> {
  using E = ModelCore::SelectionBasedToolType;
  static constexpr std::string_view TypeName = "ModelCore.SelectionBasedToolType";
  static constexpr bool IsFlags = true;
  // Leaves out None, which the other two flag tables list: 28 enumerators, 27 entries. A search by
  // value for the empty set therefore finds nothing.
  static constexpr std::array<EnumMember<E>, 27> Members{{
      {E::Sketch, "Sketch"},
      {E::Transform, "Transform"},
      {E::Scale, "Scale"},
      {E::Translate, "Translate"},
      {E::Rotate, "Rotate"},
      {E::Mirror, "Mirror"},
      {E::FaceOffset, "FaceOffset"},
      {E::FilletChamfer, "FilletChamfer"},
      {E::Extrude, "Extrude"},
      {E::Shell, "Shell"},
      {E::Loft, "Loft"},
      {E::Union, "Union"},
      {E::Subtract, "Subtract"},
      {E::Intersect, "Intersect"},
      {E::Split, "Split"},
      {E::Revolve, "Revolve"},
      {E::Sweep, "Sweep"},
      {E::ReplaceFace, "ReplaceFace"},
      {E::EdgeOffset, "EdgeOffset"},
      {E::Project, "Project"},
      {E::CGPlane, "CGPlane"},
      {E::CGAxis, "CGAxis"},
      {E::Visualization, "Visualization"},
      {E::Align, "Align"},
      {E::DrawingExport, "DrawingExport"},
      {E::Text, "Text"},
      {E::Pattern, "Pattern"},
  }};
};

template <>
struct Korvane::EnumTable<ModelCore::ConstructionGeometryToolType> {
  using E = ModelCore::ConstructionGeometryToolType;
  static constexpr std::string_view TypeName = "ModelCore.ConstructionGeometryToolType";
  // The entries stand in enum order with values 0 to 11, so an entry's position equals its value.
  // A type added in the middle of the enum would shift the numbers of those after it.
  static constexpr std::array<EnumMember<E>, 12> Members{{
      {E::AxisWithEdge, "AxisWithEdge"},
      {E::AxisWithFaceAndPoint, "AxisWithFaceAndPoint"},
      {E::AxisWithRevolvedFace, "AxisWithRevolvedFace"},
      {E::AxisWithTwoPoints, "AxisWithTwoPoints"},
      {E::AxisWithTwoFaces, "AxisWithTwoFaces"},
      {E::PlaneWithCurveAndPoint, "PlaneWithCurveAndPoint"},
      {E::PlaneWithEdgeAndPoint, "PlaneWithEdgeAndPoint"},
      {E::PlaneWithFaceAndPoint, "PlaneWithFaceAndPoint"},
      {E::PlaneWithFaceOffset, "PlaneWithFaceOffset"},
      {E::PlaneWithLineAngle, "PlaneWithLineAngle"},
      {E::PlaneWithMidPlane, "PlaneWithMidPlane"},
      {E::PlaneWithThreePoints, "PlaneWithThreePoints"},
  }};
  static constexpr E Last = E::PlaneWithThreePoints;
};
