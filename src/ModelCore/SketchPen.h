/*
 * Gives the sketch pens fixed numbers and pairs each with its name as text. The enum holds the
 * values, and the Korvane::EnumTable specialization below lists them for generic code that goes
 * between value and text. The two are kept in step by hand: a new pen needs an enumerator, a row
 * and a larger array count.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Core/EnumInfo.h"

namespace ModelCore {

enum class SketchPen : std::int32_t {
  ArcThreePointsPen = 0,
  CirclePen = 1,
  CurveArcPen = 2,
  CurveAutomaticPen = 3,
  CurveLinePen = 4,
  EllipsePen = 5,
  EllipseThreePointsPen = 6,
  PolygonHexagonPen = 7,
  PolygonOctagonPen = 8,
  PolygonPentagonPen = 9,
  PolygonTrianglePen = 10,
  RectangleCenterPen = 11,
  RectangleDiagonalPen = 12,
  RectangleThreePointsDirectPen = 13,
  RectangleThreePointsFittingPen = 14,
  SplineControlPen = 15,
  SplineFitPen = 16,
};

}  // namespace ModelCore

// Stands outside ModelCore because the primary template belongs to Korvane, and a specialization
// has to be declared in a namespace that encloses it.
template <>
struct Korvane::EnumTable<ModelCore::SketchPen> {
  static constexpr std::string_view TypeName = "ModelCore.SketchPen";
  // The count is written out, so an eighteenth row does not compile until 17 is raised. Rows
  // follow the numbering, from row 0 to row 16.
  static constexpr std::array<EnumMember<ModelCore::SketchPen>, 17> Members{{
      {ModelCore::SketchPen::ArcThreePointsPen, "ArcThreePointsPen"},
      {ModelCore::SketchPen::CirclePen, "CirclePen"},
      {ModelCore::SketchPen::CurveArcPen, "CurveArcPen"},
      {ModelCore::SketchPen::CurveAutomaticPen, "CurveAutomaticPen"},
      {ModelCore::SketchPen::CurveLinePen, "CurveLinePen"},
      {ModelCore::SketchPen::EllipsePen, "EllipsePen"},
      {ModelCore::SketchPen::EllipseThreePointsPen, "EllipseThreePointsPen"},
      {ModelCore::SketchPen::PolygonHexagonPen, "PolygonHexagonPen"},
      {ModelCore::SketchPen::PolygonOctagonPen, "PolygonOctagonPen"},
      {ModelCore::SketchPen::PolygonPentagonPen, "PolygonPentagonPen"},
      {ModelCore::SketchPen::PolygonTrianglePen, "PolygonTrianglePen"},
      {ModelCore::SketchPen::RectangleCenterPen, "RectangleCenterPen"},
      {ModelCore::SketchPen::RectangleDiagonalPen, "RectangleDiagonalPen"},
      {ModelCore::SketchPen::RectangleThreePointsDirectPen, "RectangleThreePointsDirectPen"},
      {ModelCore::SketchPen::RectangleThreePointsFittingPen, "RectangleThreePointsFittingPen"},
      {ModelCore::SketchPen::SplineControlPen, "SplineControlPen"},
      {ModelCore::SketchPen::SplineFitPen, "SplineFitPen"},
  }};
  // Has to move when a pen is numbered after SplineFitPen.
  static constexpr ModelCore::SketchPen Last = ModelCore::SketchPen::SplineFitPen;
};
