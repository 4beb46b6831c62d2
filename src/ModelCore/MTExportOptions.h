/*
 * Describes one export request as plain data: the target format, a file name, switches common to
 * the formats, and a variant with the options of at most one format. The format and the variant
 * are set separately, so whoever fills the request must keep them matched.
 */
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "ModelCore/ExportFormat.h"
#include "ModelCore/Units.h"

namespace ModelCore {

enum class STEPFileFormat : std::int32_t { AP203 = 0, AP214 = 1, AP242 = 2 };
enum class XTOutputFormat : std::int32_t { Binary = 0, Text = 1 };
// Binary is 1 here but 0 in the XT and DXF enums, so a number must not be carried from one to
// another.
enum class STLOutputFormat : std::int32_t { ASCII = 0, Binary = 1 };
enum class DXFOutputFormat : std::int32_t { Binary = 0, Text = 1 };
enum class OBJColorExportMode : std::int32_t { None = 0, AsPerVertexColors = 1, AsMaterials = 2 };
// How the drawing formats (DWG, DXF, SVG) write imperial lengths and angles.
enum class DrawingImperialLengthFormat : std::int32_t { Architectural = 0, Fractional = 1, Decimal = 2 };
// Decimal is 1 here and 2 for lengths, so the two settings need separate conversions.
enum class DrawingDegreeFormat : std::int32_t { Fractional = 0, Decimal = 1 };
enum class ExportTessellationResolutionPresetType : std::int32_t { Low = 0, High = 1, Custom = 2 };

// Choosing a preset does not fill in the tolerances: a fresh value is Low with both at 0, and they
// stay 0 until set.
struct ExportTessellationResolution {
  ExportTessellationResolutionPresetType Preset = ExportTessellationResolutionPresetType::Low;
  double DeviationTolerance = 0;
  double AngleTolerance = 0;
};

struct MTSTEPExportOptions {
  STEPFileFormat OutputFormat = STEPFileFormat::AP214;
};
struct MTXTExportOptions {
  XTOutputFormat OutputFormat = XTOutputFormat::Text;
};
struct MTSTLExportOptions {
  ExportTessellationResolution TessellationResolution;
  STLOutputFormat OutputFormat = STLOutputFormat::Binary;
  Unit ExportUnitType = Unit::Millimeter;
};
struct MTThreeMFExportOptions {
  ExportTessellationResolution TessellationResolution;
};
struct MTOBJExportOptions {
  OBJColorExportMode ColorExportMode = OBJColorExportMode::AsPerVertexColors;
};
// The DXF options without the output format; a type of its own lets the variant tell the two
// apart.
struct MTDWGExportOptions {
  bool IncludeAnnotations = false;
  Unit ExportUnitType = Unit::Millimeter;
  DrawingImperialLengthFormat ImperialLengthFormat = DrawingImperialLengthFormat::Decimal;
  DrawingDegreeFormat DegreeFormat = DrawingDegreeFormat::Decimal;
};
struct MTDXFExportOptions {
  bool IncludeAnnotations = false;
  DXFOutputFormat OutputFormat = DXFOutputFormat::Text;
  Unit ExportUnitType = Unit::Millimeter;
  DrawingImperialLengthFormat ImperialLengthFormat = DrawingImperialLengthFormat::Decimal;
  DrawingDegreeFormat DegreeFormat = DrawingDegreeFormat::Decimal;
};
// At the default DPI an inch, 25.4 mm, takes 96 user units, so 10 mm takes about 37.8.
struct MTSVGExportOptions {
  bool JoinSegments = false;
  Unit ExportUnitType = Unit::Millimeter;
  DrawingImperialLengthFormat ImperialLengthFormat = DrawingImperialLengthFormat::Decimal;
  DrawingDegreeFormat DegreeFormat = DrawingDegreeFormat::Decimal;
  // User units per inch, and points per spline or ellipse.
  double DPI = 96;
  // A count per curve, not per length: at the same value, a curve ten times larger gets chords
  // about ten times longer.
  double Resolution = 100;
};

// The format's own options (only the fields the application reads so far); empty for the formats
// that have none.
using MTFormatSpecificExportOptions =
    std::variant<std::monostate, MTSTEPExportOptions, MTXTExportOptions, MTSTLExportOptions, MTThreeMFExportOptions,
                 MTOBJExportOptions, MTDWGExportOptions, MTDXFExportOptions, MTSVGExportOptions>;

// One export request.
struct MTExportOptions {
  // The only way to start a request from nothing, so a format and a name are required; the
  // switches start false.
  MTExportOptions(ExportFormat fileType, std::string fileName) : FileType(fileType), FileName(std::move(fileName)) {}

  ExportFormat FileType;
  std::string FileName;
  bool IncludeHiddenShapes = false;
  bool IncludeMeshBodies = false;
  bool EachGroupIntoSeparateFile = false;
  bool IgnorePartialFailures = false;
  bool IncludeVisualizationMaterials = false;
  // Starts as std::monostate even for a format that has options, so a STEP request holds no
  // MTSTEPExportOptions until they are assigned, and std::get for them would throw.
  MTFormatSpecificExportOptions FormatSpecific;
};

}  // namespace ModelCore
