#pragma once
// What the render panel draws for the running tool: the label of the value its phase sets, shown
// in the design's unit, and badges for its modes and switches.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ModelCore/MTModellingTools.h"
#include "ModelCore/Units.h"

namespace ModelCore {

struct MTToolLabel {
  std::string Text;                                   // "2 mm"
  double Value = 0;                                   // in the tool's unit (lengths in millimetres)
  MTToolValueUnit Unit = MTToolValueUnit::Millimeter;
  std::string_view Name;                              // the value's name in its phase: "radius"
};

// The label of the value the tool's current phase sets, or the next one's while its parts are
// picked (a fillet's radius beside its edges); none when no phase from here on has a value.
std::optional<MTToolLabel> LabelOfTool(const MTToolRun& run, Unit designUnit);

// A value of the tool's unit as the label shows it: a length in the design's unit ("2 mm",
// "0.079 in"), an angle in degrees, a count, a factor.
std::string FormatToolValue(double value, MTToolValueUnit unit, Unit designUnit);
// What the user typed into the label ("2.5", "2,5"; in the design's unit for lengths) in the
// tool's unit; none for text that is no number.
std::optional<double> ParseToolValue(std::string_view typed, MTToolValueUnit unit, Unit designUnit);

// Combine and FilletOptions open a chooser in the application rather than switching in place.
enum class MTToolBadgeKind : std::int32_t {
  Fillet = 0,
  TwoDistanceChamfer = 1,
  KeepOriginals = 2,
  Copy = 3,
  Combine = 4,
  FilletOptions = 5
};
struct MTToolBadge {
  MTToolBadgeKind Kind = MTToolBadgeKind::Fillet;
  std::string Text;
  bool On = false;
  friend bool operator==(const MTToolBadge&, const MTToolBadge&) = default;
};

// The modes (one of them on) and switches the tool offers as badges; none for most kinds.
std::vector<MTToolBadge> BadgesOfTool(const MTToolRun& run);
// A click on a badge: a mode badge switches the tool to that mode, a switch flips. Answers whether
// the badge is on afterwards.
bool SwitchToolBadge(MTToolRun& run, MTToolBadgeKind kind);

// How the running extrusion meets its body: as picked, else a union.
AnnotationBooleanOption CombineOfTool(const MTToolRun& run);
// What the choosers opened from the Combine and FilletOptions badges pick.
void SetToolCombine(MTToolRun& run, AnnotationBooleanOption combine);
void SetToolFilletOptions(MTToolRun& run, AnnotationFilletContinuityOption continuity, AnnotationFilletCornerOption corner);

}  // namespace ModelCore
