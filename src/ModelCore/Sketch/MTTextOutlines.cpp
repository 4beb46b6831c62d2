/*
 * Draws a text with a system font and flattens its glyphs into polygons. The lines are joined into
 * one string, the text builder turns that into faces, and each wire of those faces is walked edge
 * by edge into corners, slanted on the way when the style is oblique. Font lookup, building and
 * flattening all run under one lock, and an Open CASCADE failure on the way gives no outlines
 * instead of an exception.
 */
#include "ModelCore/Sketch/MTTextOutlines.h"

#include <cmath>
#include <mutex>
#include <numbers>
#include <string>

#include <BRepAdaptor_Curve.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <Font_BRepFont.hxx>
#include <Font_BRepTextBuilder.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <NCollection_String.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>

#include "ModelCore/Sketch/MTSketch.h"

namespace ModelCore {

namespace {

// An oblique face is the upright one slanted by this much.
constexpr double kObliqueSlant = 12.0 * std::numbers::pi / 180.0;

// Oblique counts as upright here because OutlineOf slants those outlines itself; an italic face
// would lean them twice.
Font_FontAspect AspectOf(const MTAttributedText& text) {
  const bool bold = text.weight == FontWeightFlags::Semibold || text.weight == FontWeightFlags::Bold ||
                    text.weight == FontWeightFlags::Black;
  const bool italic = text.style == FontStyleFlags::Italic;
  if (bold && italic) return Font_FA_BoldItalic;
  if (bold) return Font_FA_Bold;
  if (italic) return Font_FA_Italic;
  return Font_FA_Regular;
}

Graphic3d_HorizontalTextAlignment AlignmentOf(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::Center: return Graphic3d_HTA_CENTER;
    case TextAlignment::Right: return Graphic3d_HTA_RIGHT;
    case TextAlignment::Left: break;
  }
  return Graphic3d_HTA_LEFT;
}

// One outline of a glyph, its curves taken in the wire's order, as corners `deflection` apart from
// the curves at most.
MTTextOutline OutlineOf(const TopoDS_Wire& wire, double deflection, double slant) {
  MTTextOutline corners;
  auto add = [&](const gp_Pnt& point) {
    // Shears along X: the baseline stays put, and at 12 degrees (tangent about 0.213) a corner 10
    // mm up moves right by about 2.13 mm.
    const gp_Pnt2d corner(point.X() + point.Y() * slant, point.Y());
    // Neighbouring edges share an end, which would otherwise come in twice.
    if (corners.empty() || corners.back().Distance(corner) > MTSketch::kMinLength * 10) corners.push_back(corner);
  };
  for (BRepTools_WireExplorer edges(wire); edges.More(); edges.Next()) {
    const TopoDS_Edge& edge = edges.Current();
    if (BRep_Tool::Degenerated(edge)) continue;
    BRepAdaptor_Curve curve(edge);
    GCPnts_QuasiUniformDeflection points(curve, deflection);
    if (!points.IsDone() || points.NbPoints() < 2) continue;
    // The points follow the curve's own direction whatever the edge's orientation, so a reversed
    // edge is read backwards: of 5 points, i = 1 takes the fifth.
    const bool reversed = edge.Orientation() == TopAbs_REVERSED;
    const int count = points.NbPoints();
    for (int i = 1; i <= count; ++i) add(points.Value(reversed ? count - i + 1 : i));
  }
  // The closing side is implied, so a last corner that repeats the first is dropped.
  if (corners.size() > 1 && corners.front().Distance(corners.back()) <= MTSketch::kMinLength * 10) corners.pop_back();
  return corners;
}

}  // namespace

std::optional<std::vector<MTTextOutline>> TextOutlines(const MTAttributedText& text) {
  const double height = text.heightInMeters * 1000.0;
  // Written as a negation so that NaN is refused along with zero and negative heights.
  if (!(height > 0) || !std::isfinite(height)) return std::nullopt;
  std::string joined;
  for (const std::string& line : text.lines) joined += (joined.empty() ? "" : "\n") + line;
  if (joined.empty()) return std::nullopt;
  // The font library keeps one registry for the process.
  static std::mutex fonts;
  const std::lock_guard lock(fonts);
  try {
    Font_BRepFont font;
    // A font the system has not stands in with another: the text is drawn all the same.
    if (!font.FindAndInit(text.fontName.c_str(), AspectOf(text), height, Font_StrictLevel_Any)) return std::nullopt;
    Font_BRepTextBuilder builder;
    const TopoDS_Shape shape =
        builder.Perform(font, NCollection_String(joined.c_str()), gp_Ax3(), AlignmentOf(text.alignment), Graphic3d_VTA_BOTTOM);
    const double slant = text.style == FontStyleFlags::Oblique ? std::tan(kObliqueSlant) : 0.0;
    std::vector<MTTextOutline> outlines;
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next())
      for (TopExp_Explorer wires(faces.Current(), TopAbs_WIRE); wires.More(); wires.Next()) {
        // The tolerance follows the text's size: 0.025 mm for a height of 5 mm. A face's holes are
        // wires too and come out as outlines of their own, with nothing to mark them.
        MTTextOutline outline = OutlineOf(TopoDS::Wire(wires.Current()), height / 200.0, slant);
        if (outline.size() >= 3) outlines.push_back(std::move(outline));
      }
    if (outlines.empty()) return std::nullopt;
    return outlines;
  } catch (const Standard_Failure&) {
    return std::nullopt;
  }
}

}  // namespace ModelCore
