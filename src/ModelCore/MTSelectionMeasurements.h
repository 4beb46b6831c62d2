#pragma once
// What the info bar shows of the selection: a count of what is picked and a few values measured of
// it. The values are taken from the design on the worker; their texts are written on the UI thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <TDocStd_Document.hxx>

#include "ModelCore/IMTSelectionMeasurementInfo.h"
#include "ModelCore/MTSelection.h"
#include "ModelCore/Units.h"

namespace ModelCore {

// A value in millimetres raised to `dimension` (1 a length, 2 an area, 3 a volume).
struct MTMeasuredValue {
  MeasurementResultType type = MeasurementResultType::Length;
  double value = 0;
  int dimension = 1;
  friend bool operator==(const MTMeasuredValue&, const MTMeasuredValue&) = default;
};

// Worker thread. One face: its area, and a cylinder's radius and diameter; one edge: its length,
// and a circle's radius and diameter; one body: its volume (when it has a solid) and its surface
// area; two planar faces in parallel: the distance between their planes; two vertices: their
// distance. Any other selection, or a part the design does not hold: nothing.
std::vector<MTMeasuredValue> MeasureSelectedParts(const Handle(TDocStd_Document)& document,
                                                  const std::vector<MTSelectedPart>& parts);

// "1 face", "2 faces, 1 edge": the count of each kind, bodies first, then faces, edges, vertices, constraints;
// the empty text for no parts.
std::string SelectionSummary(const std::vector<MTSelectedPart>& parts);

// "12.5 mm²": the value in `unit`, with the UI language's decimal separator.
std::string FormatMeasuredValue(const MTMeasuredValue& value, Unit unit);

// What SelectionInfoUpdated carries: the summary as given, the values written each time they are
// read, in the unit `unit` answers then.
std::shared_ptr<IMTSelectionMeasurementInfo> MakeSelectionMeasurementInfo(std::string summary,
                                                                           std::vector<MTMeasuredValue> values,
                                                                           std::function<Unit()> unit);

}  // namespace ModelCore
