/*
 * Fallback bodies for a delegate told when a modelling tool starts. Each DidBegin method ignores
 * its arguments and passes a fixed tool label to NoController, which writes one info line saying
 * that no application controller exists for that tool. The tool controller arrives as a shared
 * pointer and is not stored, so these bodies do not extend its life. Nothing is returned or thrown
 * back to the caller as a sign that the tool went unhandled; the log line is the one trace. The
 * notice of tool changes is dropped without a log line.
 */
#include "ModelCore/IMTToolsController.h"
#include "ModelCore/MTDebugLogger.h"

namespace ModelCore {

namespace {
// The label replaces the braces in the message, so "fillet and chamfer" logs "tools: no
// application controller for the fillet and chamfer tool; it runs unseen". Labels are therefore
// written as words that read well before "tool".
void NoController(const char* tool) {
  MTDebugLogger::Logger()->info("tools: no application controller for the {} tool; it runs unseen", tool);
}
}  // namespace

// The parameters are unnamed because nothing reads them. The pointer is taken by value, so this
// call's share of the controller ends when the call does.
void IToolsHandlerDelegate::DidBeginDefaultTool(std::shared_ptr<IMTDefaultToolController>, SketchState) {
  NoController("default");
}
void IToolsHandlerDelegate::DidBeginFaceOffsetTool(std::shared_ptr<IMTFaceOffsetToolController>, ToolModality) {
  NoController("face offset");
}
void IToolsHandlerDelegate::DidBeginFilletChamferTool(std::shared_ptr<IMTFilletChamferToolController>, ToolModality,
                                                      FilletChamferToolSubtype) {
  NoController("fillet and chamfer");
}
void IToolsHandlerDelegate::DidBeginSymmetryTool(std::shared_ptr<IMTSymmetryToolController>) { NoController("symmetry"); }
void IToolsHandlerDelegate::DidBeginTrimTool(std::shared_ptr<IMTTrimToolController>) { NoController("trim"); }
void IToolsHandlerDelegate::DidBeginTextTool(std::shared_ptr<IMTTextToolController>) { NoController("text"); }
// Modality and geometry type are not logged, so starting this tool for an axis or for a plane
// leaves the same line.
void IToolsHandlerDelegate::DidBeginConstructionGeometryTool(std::shared_ptr<IMTConstructionGeometryToolController>,
                                                             ToolModality, ConstructionGeometryToolType) {
  NoController("construction geometry");
}
void IToolsHandlerDelegate::DidBeginAlignTool(std::shared_ptr<IMTAlignToolController>) { NoController("align"); }
void IToolsHandlerDelegate::DidBeginMirrorTool(std::shared_ptr<IMTMirrorToolController>) { NoController("mirror"); }
void IToolsHandlerDelegate::DidBeginPatternTool(std::shared_ptr<IMTPatternToolController>, PatternToolControllerKind,
                                                ToolModality, PatternMode) {
  NoController("pattern");
}
void IToolsHandlerDelegate::DidBeginRotateTool(std::shared_ptr<IMTRotateToolController>, ToolModality) {
  NoController("rotate");
}
void IToolsHandlerDelegate::DidBeginScaleTool(std::shared_ptr<IMTScaleToolController>, ToolModality, ScaleToolMode) {
  NoController("scale");
}
void IToolsHandlerDelegate::DidBeginTransformTool(std::shared_ptr<IMTTransformToolController>, ToolModality,
                                                  TransformToolMode) {
  NoController("transform");
}
void IToolsHandlerDelegate::DidBeginTranslateTool(std::shared_ptr<IMTTranslateToolController>, ToolModality) {
  NoController("translate");
}
// The three boolean tools log as "intersect", "subtract" and "union", without the word boolean;
// search the log for these labels and not for the method names.
void IToolsHandlerDelegate::DidBeginBooleanIntersectionTool(std::shared_ptr<IMTBooleanIntersectionToolController>) {
  NoController("intersect");
}
void IToolsHandlerDelegate::DidBeginBooleanSubtractTool(std::shared_ptr<IMTBooleanSubtractToolController>) {
  NoController("subtract");
}
void IToolsHandlerDelegate::DidBeginBooleanUnionTool(std::shared_ptr<IMTBooleanUnionToolController>) {
  NoController("union");
}
void IToolsHandlerDelegate::DidBeginExtrudeTool(std::shared_ptr<IMTExtrudeToolController>, ToolModality) {
  NoController("extrude");
}
void IToolsHandlerDelegate::DidBeginHistoryStepTopolPickerTool(std::shared_ptr<IMTHistoryStepTopolPickerToolController>) {
  NoController("history step picker");
}
void IToolsHandlerDelegate::DidBeginLoftTool(std::shared_ptr<IMTLoftToolController>, ToolModality) {
  NoController("loft");
}
void IToolsHandlerDelegate::DidBeginOffsetTool(std::shared_ptr<IMTOffsetToolController>, OffsetToolControllerKind,
                                               ToolModality, OffsetToolMode) {
  NoController("offset");
}
void IToolsHandlerDelegate::DidBeginProjectTool(std::shared_ptr<IMTProjectToolController>, ProjectToolMode) {
  NoController("project");
}
void IToolsHandlerDelegate::DidBeginReplaceFaceTool(std::shared_ptr<IMTReplaceFaceToolController>) {
  NoController("replace face");
}
void IToolsHandlerDelegate::DidBeginRevolveTool(std::shared_ptr<IMTRevolveToolController>, ToolModality) {
  NoController("revolve");
}
void IToolsHandlerDelegate::DidBeginShellTool(std::shared_ptr<IMTShellToolController>, ToolModality) {
  NoController("shell");
}
void IToolsHandlerDelegate::DidBeginSplitTool(std::shared_ptr<IMTSplitToolController>) { NoController("split"); }
void IToolsHandlerDelegate::DidBeginSweepTool(std::shared_ptr<IMTSweepToolController>, ToolModality) {
  NoController("sweep");
}
void IToolsHandlerDelegate::DidBeginVisualizationTool(std::shared_ptr<IMTVisualizationToolController>) {
  NoController("visualization");
}
void IToolsHandlerDelegate::DidBeginMeasureTool(std::shared_ptr<IMTMeasureToolController>) { NoController("measure"); }
void IToolsHandlerDelegate::DidBeginDrawingExportTool(std::shared_ptr<IMTDrawingExportToolController>, ToolModality,
                                                      bool) {
  NoController("drawing export");
}
// Silent on purpose of its empty body: with no interface attached there is nothing to refresh,
// whichever flag is passed.
void IToolsHandlerDelegate::NotifyUIOfToolChangesMade(bool) {}

}  // namespace ModelCore
