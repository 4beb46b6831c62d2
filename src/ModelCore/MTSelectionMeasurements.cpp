/*
 * Measures one or two selected parts and writes the values as text. MeasureSelectedParts fetches
 * the bodies, narrows each to its picked part and hands the shapes to OfOne or OfTwo, which answer
 * numbers in millimetres to the power of their dimension. FormatMeasuredValue converts those
 * numbers when an item's ValueString is read, so a change of unit shows without measuring again.
 * MakeSelectionMeasurementInfo ties the values, the summary and the unit source together.
 */
#include "ModelCore/MTSelectionMeasurements.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GProp_GProps.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <fmt/format.h>

#include "ModelCore/Localization.h"
#include "ModelCore/MTShapeOperations.h"
#include "ModelCore/NumberFormatter.h"
#include "ModelCore/UnitConverter.h"

namespace ModelCore {
namespace {

using Type = MeasurementResultType;

// An index counts from 1 in MapShapes order, as the selection numbers it. An index past the end
// gives null, as does a null body, and MeasureSelectedParts then answers no values at all.
TopoDS_Shape PartIn(const TopoDS_Shape& body, const MTSelectedPart& part) {
  if (body.IsNull() || part.Kind == MTBodyPartKind::Body) return body;
  const TopAbs_ShapeEnum kind = part.Kind == MTBodyPartKind::Face   ? TopAbs_FACE
                                : part.Kind == MTBodyPartKind::Edge ? TopAbs_EDGE
                                                                    : TopAbs_VERTEX;
  TopTools_IndexedMapOfShape parts;
  TopExp::MapShapes(body, kind, parts);
  if (part.Index < 1 || part.Index > parts.Extent()) return {};
  return parts.FindKey(part.Index);
}

void AddRound(std::vector<MTMeasuredValue>& values, double radius) {
  values.push_back({Type::Radius, radius, 1});
  values.push_back({Type::Diameter, 2 * radius, 1});
}

// The type of the shape decides what is measured, so a whole body lands in the default branch,
// whether it is a solid or a compound. A vertex alone has nothing to measure and gives an empty
// list.
std::vector<MTMeasuredValue> OfOne(const TopoDS_Shape& shape) {
  std::vector<MTMeasuredValue> values;
  switch (shape.ShapeType()) {
    case TopAbs_FACE: {
      GProp_GProps props;
      BRepGProp::SurfaceProperties(shape, props);
      values.push_back({Type::Area, props.Mass(), 2});
      const BRepAdaptor_Surface surface(TopoDS::Face(shape));
      if (surface.GetType() == GeomAbs_Cylinder) AddRound(values, surface.Cylinder().Radius());
      break;
    }
    case TopAbs_EDGE: {
      const TopoDS_Edge& edge = TopoDS::Edge(shape);
      // A degenerated edge, such as a sphere's pole, has no curve in space to measure.
      if (BRep_Tool::Degenerated(edge)) break;
      const BRepAdaptor_Curve curve(edge);
      values.push_back({Type::Length, GCPnts_AbscissaPoint::Length(curve), 1});
      if (curve.GetType() == GeomAbs_Circle) AddRound(values, curve.Circle().Radius());
      break;
    }
    case TopAbs_VERTEX: break;
    default: {
      // A mesh import has faces and no solid: its volume would mean nothing.
      if (TopExp_Explorer(shape, TopAbs_SOLID).More()) {
        GProp_GProps volume;
        BRepGProp::VolumeProperties(shape, volume);
        // A solid whose faces point inwards integrates to a negative volume; its size is what is
        // shown.
        values.push_back({Type::Volume, std::abs(volume.Mass()), 3});
      }
      GProp_GProps surface;
      BRepGProp::SurfaceProperties(shape, surface);
      values.push_back({Type::SurfaceArea, surface.Mass(), 2});
    }
  }
  return values;
}

// Answers a distance only where one number describes the pair: two points, or two planes that run
// parallel. Other pairs give an empty list.
std::vector<MTMeasuredValue> OfTwo(const TopoDS_Shape& a, const TopoDS_Shape& b) {
  if (a.ShapeType() == TopAbs_VERTEX && b.ShapeType() == TopAbs_VERTEX) {
    const double distance = BRep_Tool::Pnt(TopoDS::Vertex(a)).Distance(BRep_Tool::Pnt(TopoDS::Vertex(b)));
    return {{Type::TwoPointDistance, distance, 1}};
  }
  if (a.ShapeType() != TopAbs_FACE || b.ShapeType() != TopAbs_FACE) return {};
  const BRepAdaptor_Surface first(TopoDS::Face(a)), second(TopoDS::Face(b));
  if (first.GetType() != GeomAbs_Plane || second.GetType() != GeomAbs_Plane) return {};
  const gp_Pln p = first.Plane(), q = second.Plane();
  // Planes facing opposite ways count as parallel too, so the two sides of a plate qualify.
  if (!p.Axis().IsParallel(q.Axis(), Precision::Angular())) return {};
  // With parallel planes each point of the second is equally far from the first, so its origin
  // will do: planes at z = 0 and z = 10 give 10 even when the faces do not overlap.
  return {{Type::ParallelDistance, p.Distance(q.Location()), 1}};
}

// Two decimals, more for values below one so that a small one keeps three digits; no trailing zeros.
std::string Number(double value) {
  const double magnitude = std::abs(value);
  // 0.01234 has a log10 of about -1.9, floored to -2, which makes 4 decimals and the text 0.0123.
  // The limit of 8 lets anything far smaller round to 0, and an exact zero skips the logarithm.
  const int decimals = magnitude > 0 && magnitude < 1 ? std::min(8, 2 - static_cast<int>(std::floor(std::log10(magnitude)))) : 2;
  // At least two decimals are written, so there is a point to stop the trimming below: 100 becomes
  // 100.00 and then 100, not 1.
  std::string text = fmt::format("{:.{}f}", value, decimals);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  if (text == "-0") text = "0";
  if (const auto dot = text.find('.'); dot != std::string::npos) text.replace(dot, 1, NumberFormatter::GetDecimalSeparator());
  return text;
}

class SelectionMeasurementInfoItem : public IMTSelectionMeasurementInfoItem {
public:
  SelectionMeasurementInfoItem(MTMeasuredValue value, std::function<Unit()> unit) : _value(value), _unit(std::move(unit)) {}
  MeasurementResultType Type() const override { return _value.type; }
  // The unit is asked for at each reading; without a source the text is in millimetres.
  std::string ValueString() const override { return FormatMeasuredValue(_value, _unit ? _unit() : Unit::Millimeter); }
  bool HasDelta() const override { return false; }

private:
  MTMeasuredValue _value;
  std::function<Unit()> _unit;
};

class SelectionMeasurementInfo : public IMTSelectionMeasurementInfo {
public:
  SelectionMeasurementInfo(std::string summary, MTSelectionMeasurementInfoItems items)
      : _summary(std::move(summary)), _items(std::move(items)) {}
  std::string SelectionString() const override { return _summary; }
  MTSelectionMeasurementInfoItems SelectionInfoItems() const override { return _items; }

private:
  std::string _summary;
  MTSelectionMeasurementInfoItems _items;
};

}  // namespace

std::vector<MTMeasuredValue> MeasureSelectedParts(const Handle(TDocStd_Document)& document,
                                                  const std::vector<MTSelectedPart>& parts) {
  if (document.IsNull() || parts.empty() || parts.size() > 2) return {};
  std::vector<MTBodyId> ids;
  for (const MTSelectedPart& part : parts) ids.push_back(part.BodyId);
  const std::vector<TopoDS_Shape> bodies = FindDesignBodies(document, ids);
  std::vector<TopoDS_Shape> shapes;
  for (std::size_t i = 0; i < parts.size() && i < bodies.size(); ++i) {
    TopoDS_Shape shape = PartIn(bodies[i], parts[i]);
    if (shape.IsNull()) return {};
    shapes.push_back(std::move(shape));
  }
  if (shapes.size() != parts.size()) return {};
  return shapes.size() == 1 ? OfOne(shapes[0]) : OfTwo(shapes[0], shapes[1]);
}

std::string SelectionSummary(const std::vector<MTSelectedPart>& parts) {
  static constexpr std::array<std::pair<MTBodyPartKind, std::string_view>, 5> kKinds{{
      {MTBodyPartKind::Body, "Measurements.Selection.bodies"},
      {MTBodyPartKind::Face, "Measurements.Selection.faces"},
      {MTBodyPartKind::Edge, "Measurements.Selection.edges"},
      {MTBodyPartKind::Vertex, "Measurements.Selection.vertices"},
      {MTBodyPartKind::Constraint, "Measurements.Selection.constraints"},
  }};
  std::string summary;
  for (const auto& [kind, key] : kKinds) {
    const auto count = std::count_if(parts.begin(), parts.end(), [kind](const MTSelectedPart& part) { return part.Kind == kind; });
    if (count == 0) continue;
    if (!summary.empty()) summary += ", ";
    summary += Localization::LocalizedPluralString(key, count);
  }
  return summary;
}

std::string FormatMeasuredValue(const MTMeasuredValue& value, Unit unit) {
  const double millimetresPerUnit = UnitConverter::MetersPerUnit(unit) * 1000.0;
  // The factor is raised to the dimension: in centimetres a unit is 10 mm, so 500 mm² is divided
  // by 100 and reads 5.
  const double inUnit = value.value / std::pow(millimetresPerUnit, value.dimension);
  std::string text = Number(inUnit) + " " + std::string(Units::Symbol(unit));
  if (value.dimension == 2) text += "\u00B2";
  if (value.dimension == 3) text += "\u00B3";
  return text;
}

std::shared_ptr<IMTSelectionMeasurementInfo> MakeSelectionMeasurementInfo(std::string summary,
                                                                           std::vector<MTMeasuredValue> values,
                                                                           std::function<Unit()> unit) {
  MTSelectionMeasurementInfoItems items;
  // Each item holds its own copy of the unit function, so what that function captures must live as
  // long as the items.
  for (const MTMeasuredValue& value : values) items.push_back(std::make_shared<SelectionMeasurementInfoItem>(value, unit));
  return std::make_shared<SelectionMeasurementInfo>(std::move(summary), std::move(items));
}

MTUnitString MTUnitStringHelper::GetUnitTextSplitToBaseAndDimension(std::string_view valueString) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kRaised{{
      {"\u00B2", "2"},
      {"\u00B3", "3"},
  }};
  // Cuts by the raised digit's length in bytes, which is more than one in UTF-8: "12.5 mm²" gives
  // "12.5 mm" and "2". Text without one, a length for instance, comes back whole with an empty
  // dimension.
  for (const auto& [raised, dimension] : kRaised)
    if (valueString.ends_with(raised))
      return {std::string(valueString.substr(0, valueString.size() - raised.size())), std::string(dimension)};
  return {std::string(valueString), {}};
}

}  // namespace ModelCore
