#pragma once

#include <optional>

#include "ModelCore/AnnotationTypes.h"
#include "ModelCore/MTExportOptions.h"
#include "ModelCore/Units.h"

namespace Korvane::ImportExport {

// The open design's length unit and number formats as the export dialog found them, in the forms
// the drawing exports take.
class FormatPreferences {
public:
  ModelCore::ImperialFormatType CurrentImperialFormat = ModelCore::ImperialFormatType::Fractional;
  ModelCore::Unit CurrentUnit = ModelCore::Unit::Millimeter;
  ModelCore::DegreeFormatType CurrentDegreeFormat = ModelCore::DegreeFormatType::Decimal;

  // None for a value outside the known formats.
  std::optional<ModelCore::DrawingImperialLengthFormat> GetDrawingImperialLengthFormat() const {
    using F = ModelCore::ImperialFormatType;
    using D = ModelCore::DrawingImperialLengthFormat;
    switch (CurrentImperialFormat) {
      case F::Architectural: return D::Architectural;
      case F::Fractional: return D::Fractional;
      case F::Decimal: return D::Decimal;
    }
    return std::nullopt;
  }
  std::optional<ModelCore::DrawingDegreeFormat> GetDrawingDegreeFormat() const {
    using F = ModelCore::DegreeFormatType;
    using D = ModelCore::DrawingDegreeFormat;
    switch (CurrentDegreeFormat) {
      case F::Fractional: return D::Fractional;
      case F::Decimal: return D::Decimal;
    }
    return std::nullopt;
  }
};

}  // namespace Korvane::ImportExport
