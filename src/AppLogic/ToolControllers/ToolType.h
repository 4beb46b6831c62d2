/*
 * Numbers the kinds of tool controller in a fixed 32-bit type, with each value written out so that
 * a new name does not shift the others.
 */
#pragma once

#include <cstdint>

namespace Korvane::ToolControllers {

// The kind of an installed tool controller, set once by its constructor.
enum class ToolType : std::int32_t {
  Align = 0,
  BooleanIntersection = 1,
  BooleanSubtract = 2,
  BooleanUnion = 3,
  FilletChamfer = 4,
  ConstructionGeometryAxis = 5,
  ConstructionGeometryPlane = 6,
  Default = 7,
  DrawingExport = 8,
  DrawingImport = 9,
  Extrude = 10,
  FaceOffset = 11,
  HistoryStepTopolPicker = 12,
  Image = 13,
  Loft = 14,
  Measure = 15,
  Mirror = 16,
  // An ordinary value, not zero: a zero-initialized ToolType reads as Align, so absence has to be
  // set explicitly.
  None = 17,
  OffsetFromSketch = 18,
  OffsetFromTools = 19,
  PatternFromSketch = 20,
  PatternFromTools = 21,
  Project = 22,
  ReplaceFace = 23,
  Revolve = 24,
  Rotate = 25,
  Scale = 26,
  Shell = 27,
  Split = 28,
  STLImport = 29,
  Sweep = 30,
  Symmetry = 31,
  Text = 32,
  Transform = 33,
  Translate = 34,
  Trim = 35,
  Visualization = 36,
};

}  // namespace Korvane::ToolControllers
