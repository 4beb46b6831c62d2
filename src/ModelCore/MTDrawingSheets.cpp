/*
 * Picks the drawing scale for a box on a given sheet. OptimalScale takes the sheet as SheetSize
 * lays it out, subtracts the margins and one gap each way, and tests every ratio against the room
 * left. A scale's enum value is its index in the ratio table, both in Ratio and in the search, so
 * the enum and the table must change together.
 */
#include "ModelCore/MTDrawingSheets.h"

#include <algorithm>
#include <cmath>

namespace ModelCore {

namespace {

// 1:1, the reductions 1:2 … 1:1000, the enlargements 2:1 … 1000:1, in the scales' order.
constexpr std::array<double, MTDrawingSheets::kScaleCount> kRatios = {
    1,         1.0 / 2,   1.0 / 3,   1.0 / 4,   1.0 / 5,   1.0 / 6,   1.0 / 7,   1.0 / 8,   1.0 / 9,  1.0 / 10,
    1.0 / 12,  1.0 / 16,  1.0 / 20,  1.0 / 25,  1.0 / 32,  1.0 / 40,  1.0 / 50,  1.0 / 75,  1.0 / 100, 1.0 / 200,
    1.0 / 500, 1.0 / 1000, 2,        3,         4,         5,         6,         7,         8,         9,
    10,        12,        16,        20,        50,        100,       200,       500,       1000};

constexpr double kMargin = 10;   // each edge of the sheet
constexpr double kViewGap = 20;  // between the views, on paper

}  // namespace

double MTDrawingSheets::Ratio(DrawingScale scale) {
  const auto index = static_cast<std::size_t>(scale);
  // A negative value wraps to a huge index, so it also yields 0.
  return index < kRatios.size() ? kRatios[index] : 0;
}

std::array<double, 2> MTDrawingSheets::SheetSize(DrawingSheetSize size, DrawingOrientation orientation) {
  // A size outside the cases stays 0 by 0, which leaves negative room and so no scale.
  std::array<double, 2> portrait{};
  switch (size) {
    case DrawingSheetSize::ANSI_A: portrait = {215.9, 279.4}; break;
    case DrawingSheetSize::ANSI_B: portrait = {279.4, 431.8}; break;
    case DrawingSheetSize::ANSI_C: portrait = {431.8, 558.8}; break;
    case DrawingSheetSize::ANSI_D: portrait = {558.8, 863.6}; break;
    case DrawingSheetSize::ANSI_E: portrait = {863.6, 1117.6}; break;
    case DrawingSheetSize::ISO_A4: portrait = {210, 297}; break;
    case DrawingSheetSize::ISO_A3: portrait = {297, 420}; break;
    case DrawingSheetSize::ISO_A2: portrait = {420, 594}; break;
    case DrawingSheetSize::ISO_A1: portrait = {594, 841}; break;
    case DrawingSheetSize::ISO_A0: portrait = {841, 1189}; break;
  }
  if (orientation == DrawingOrientation::Landscape) std::swap(portrait[0], portrait[1]);
  return portrait;
}

std::optional<DrawingScale> MTDrawingSheets::OptimalScale(DrawingSheetSize size, DrawingOrientation orientation,
                                                          const std::array<double, 3>& extent) {
  const auto [x, y, z] = extent;
  // The negated test also rejects NaN; a flat box with one zero side passes.
  if (!(x >= 0 && y >= 0 && z >= 0) || !std::isfinite(x + y + z) || x + y + z <= 0) return std::nullopt;
  const auto [width, height] = SheetSize(size, orientation);
  // Front (x by z) with the top (x by y) above it and the side (y by z) beside it.
  const double needWidth = x + y, needHeight = z + y;
  // Margins and gap are paper lengths, so they are not scaled: A4 portrait leaves 170 by 257, and
  // a 300, 200, 100 box needing 500 by 300 gets 1:3.
  const double roomWidth = width - 2 * kMargin - kViewGap, roomHeight = height - 2 * kMargin - kViewGap;
  std::optional<DrawingScale> best;
  for (int i = 0; i < kScaleCount; ++i) {
    const double ratio = kRatios[static_cast<std::size_t>(i)];
    if (needWidth * ratio > roomWidth || needHeight * ratio > roomHeight) continue;
    // Ratios fall and then rise along the table, so the first fit may not be the largest.
    if (!best || ratio > Ratio(*best)) best = static_cast<DrawingScale>(i);
  }
  return best;
}

}  // namespace ModelCore
