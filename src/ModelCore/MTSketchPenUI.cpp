/*
 * Turns a sketch pen into the text shown for it, by way of a constant table of localization keys.
 * Both public methods fetch the pen's row through one bounds-checked lookup, pick a key from it
 * and hand that key to Localization; a pen without a row gives an empty string. Rows are found by
 * position alone, so their order has to follow the SketchPen values.
 */
#include "ModelCore/MTSketchPenUI.h"

#include <array>

#include "ModelCore/Localization.h"

namespace ModelCore {

namespace {

struct PenTexts {
  // Must be set in each row: it is the fallback key and goes to LocalizedString without a null
  // check.
  const char* name;
  const char* pointerName;  // null: the pencil's name serves
  const char* multiOptionName;  // null: no family
};

// By SketchPen value.
constexpr std::array<PenTexts, 17> kPenTexts{{
    {"SketchPens.ArcThreePoints.name", nullptr, nullptr},
    {"SketchPens.Circle.name", nullptr, nullptr},
    {"SketchPens.CurveArc.name", nullptr, "SketchPens.CurveArc.option"},
    {"SketchPens.CurveAutomatic.name", "SketchPens.CurveAutomatic.pointerName", "SketchPens.CurveAutomatic.option"},
    {"SketchPens.CurveLine.name", nullptr, "SketchPens.CurveLine.option"},
    {"SketchPens.Ellipse.name", nullptr, nullptr},
    {"SketchPens.EllipseThreePoints.name", nullptr, nullptr},
    {"SketchPens.PolygonHexagon.name", nullptr, "SketchPens.PolygonHexagon.option"},
    {"SketchPens.PolygonOctagon.name", nullptr, "SketchPens.PolygonOctagon.option"},
    {"SketchPens.PolygonPentagon.name", nullptr, "SketchPens.PolygonPentagon.option"},
    {"SketchPens.PolygonTriangle.name", nullptr, "SketchPens.PolygonTriangle.option"},
    {"SketchPens.RectangleCenter.name", nullptr, "SketchPens.RectangleCenter.option"},
    {"SketchPens.RectangleDiagonal.name", nullptr, "SketchPens.RectangleDiagonal.option"},
    {"SketchPens.RectangleThreePointsDirect.name", nullptr, "SketchPens.RectangleThreePointsDirect.option"},
    {"SketchPens.RectangleThreePointsFitting.name", nullptr, "SketchPens.RectangleThreePointsFitting.option"},
    {"SketchPens.SplineControl.name", "SketchPens.SplineControl.pointerName", "SketchPens.SplineControl.option"},
    {"SketchPens.SplineFit.name", "SketchPens.SplineFit.pointerName", "SketchPens.SplineFit.option"},
}};

const PenTexts* TextsOf(SketchPen pen) {
  // A negative value would wrap to a huge index here, so the single upper bound below rejects it
  // too.
  const auto index = static_cast<std::size_t>(pen);
  return index < kPenTexts.size() ? &kPenTexts[index] : nullptr;
}

}  // namespace

std::string MTSketchPenUI::GetLocalizedSketchPenName(SketchPen pen, SketchPenInputDeviceVariant variant) {
  const PenTexts* texts = TextsOf(pen);
  if (!texts) return {};
  // Of the rows, just CurveAutomatic, SplineControl and SplineFit have a pointer key; Circle with
  // the Pointer variant still gives "SketchPens.Circle.name".
  const char* key = variant == SketchPenInputDeviceVariant::Pointer && texts->pointerName ? texts->pointerName : texts->name;
  return Localization::LocalizedString(key);
}

std::string MTSketchPenUI::GetLocalizedSketchPenMultiOptionName(SketchPen pen) {
  const PenTexts* texts = TextsOf(pen);
  // Empty both for a pen outside the table and for one without a family, such as Ellipse, so
  // callers cannot tell the two apart.
  return texts && texts->multiOptionName ? Localization::LocalizedString(texts->multiOptionName) : std::string();
}

}  // namespace ModelCore
