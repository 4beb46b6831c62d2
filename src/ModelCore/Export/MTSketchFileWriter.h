#pragma once
// The design's sketches as flat drawings of their lines, circles and arcs: DXF (text) for other
// CAD programs, SVG for drawing programs and cutters. Worker thread of the editor controller.

#include <filesystem>
#include <vector>

#include <TDocStd_Document.hxx>

#include "ModelCore/MTExportOptions.h"
#include "ModelCore/Sketch/MTSketch.h"

namespace ModelCore {

class MTSketchFileWriter {
public:
  // The design's sketches, those lying in one plane together, in the order of each plane's first
  // sketch. Empty when the design has none.
  static std::vector<std::vector<MTSketch>> SketchesByPlane(const Handle(TDocStd_Document)& document);

  // Every regular curve in the design's space (construction curves are helpers, not drawn), in
  // the options' unit; with annotations, the distance and radius constraints as texts and lines
  // on a layer of their own. Arcs and circles are in the object coordinates of their plane, as
  // the format has them.
  static bool WriteDxf(const std::vector<MTSketch>& sketches, const MTDXFExportOptions& options, const std::filesystem::path& file);

  // One plane's curves seen from the plane's normal, the picture as large as the curves in the
  // options' unit, DPI user units per inch. With JoinSegments, lines meeting end to end become one
  // polyline.
  static bool WriteSvg(const std::vector<MTSketch>& plane, const MTSVGExportOptions& options, const std::filesystem::path& file);
};

}  // namespace ModelCore
