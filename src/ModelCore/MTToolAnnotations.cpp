/*
 * Turns the running tool's state into the label and badges to draw, and turns typed text and badge
 * clicks back into values and option changes. LabelOfTool reads the run's phase and commit and
 * words the number with FormatToolValue; ParseToolValue goes the other way with the same unit
 * factor. BadgesOfTool only reads, while SwitchToolBadge and the two setters change the run. No
 * state is kept here: it lives in the MTToolRun passed in.
 */
#include "ModelCore/MTToolAnnotations.h"

#include <charconv>
#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "ModelCore/Localization.h"
#include "ModelCore/UnitConverter.h"

namespace ModelCore {
namespace {

double MillimetersIn(Unit unit) { return UnitConverter::MetersPerUnit(unit) * 1000.0; }

// Up to three decimals, without trailing zeros.
std::string Number(double value) {
  // Three fixed decimals put a point in every finite number, so the loop below stops there: 10
  // becomes "10.000", then "10.", then "10".
  std::string text = fmt::format("{:.3f}", value);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  // -0.0004 rounds to "-0.000" and is cut to "-0".
  if (text == "-0") text = "0";
  return text;
}

// Null when the run does not implement the interface. The const is cast away so that setters can
// be called; callers here hold a mutable run.
template <class Interface>
Interface* As(const MTToolRun& run) {
  return dynamic_cast<Interface*>(const_cast<MTToolRun*>(&run));
}

std::string CombineText(AnnotationBooleanOption combine) {
  switch (combine) {
    case AnnotationBooleanOption::NewBody: return Localization::LocalizedString("BooleanExtrude.newBody");
    case AnnotationBooleanOption::Union: return Localization::LocalizedString("Overlay.ToolsSubMenu.booleanUnion");
    case AnnotationBooleanOption::Subtract: return Localization::LocalizedString("Overlay.ToolsSubMenu.booleanSubtract");
    case AnnotationBooleanOption::Intersect: return Localization::LocalizedString("Overlay.ToolsSubMenu.booleanIntersect");
  }
  return {};
}

std::string FilletOptionsText(const MTToolOptions& options) {
  const bool g2 = options.Continuity == AnnotationFilletContinuityOption::G2;
  const bool setback = options.Corner == AnnotationFilletCornerOption::Setback;
  return Localization::LocalizedString(g2 ? "Overlay.FilletOption.continuity.g2" : "Overlay.FilletOption.continuity.g1") +
         " \u00B7 " +
         Localization::LocalizedString(setback ? "Overlay.FilletOption.corners.setback"
                                               : "Overlay.FilletOption.corners.rollingball");
}

// Each kind here needs its controller in the KeepOriginals chain of SwitchToolBadge; without one
// its badge shows, but a click changes nothing.
bool TakesKeepOriginals(MTToolKind kind) {
  switch (kind) {
    case MTToolKind::BooleanUnion:
    case MTToolKind::BooleanIntersection:
    case MTToolKind::Mirror:
    case MTToolKind::Split: return true;
    default: return false;
  }
}

}  // namespace

std::optional<MTToolLabel> LabelOfTool(const MTToolRun& run, Unit designUnit) {
  const std::vector<MTToolPhase>& phases = run.Phases();
  const MTToolCommit commit = run.Commit();
  // The search only goes forward from the current phase, so a value set in an earlier phase is not
  // shown again.
  for (std::size_t i = run.Phase(); i < phases.size(); ++i) {
    if (!phases[i].Value) continue;
    const MTToolValue& value = *phases[i].Value;
    // The commit can hold fewer values than there are phases; the phase's default stands in.
    const double current = i < commit.Values.size() ? commit.Values[i] : value.Default;
    return MTToolLabel{FormatToolValue(current, value.Unit, designUnit), current, value.Unit, value.Name};
  }
  return std::nullopt;
}

std::string FormatToolValue(double value, MTToolValueUnit unit, Unit designUnit) {
  switch (unit) {
    // Lengths are held in millimetres: 50.8 with inches as the design unit is divided by 25.4 and
    // shows as 2.
    case MTToolValueUnit::Millimeter: return Number(value / MillimetersIn(designUnit)) + " " + std::string(Units::Symbol(designUnit));
    case MTToolValueUnit::Degree: return Number(value) + "\u00B0";
    case MTToolValueUnit::Count: return Number(std::round(value));
    case MTToolValueUnit::Factor: return Number(value) + "\u00D7";
  }
  return Number(value);
}

std::optional<double> ParseToolValue(std::string_view typed, MTToolValueUnit unit, Unit designUnit) {
  std::string text;
  for (char c : typed) {
    // Spaces go and commas become points, so "1 234,5" reads as 1234.5, while "1,234.5" gets two
    // points and is refused below.
    if (c == ' ') continue;
    text.push_back(c == ',' ? '.' : c);
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be used, so a typed unit such as "2 mm" is refused. from_chars also
  // reads "inf" and "nan", which isfinite keeps out.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return unit == MTToolValueUnit::Millimeter ? value * MillimetersIn(designUnit) : value;
}

std::vector<MTToolBadge> BadgesOfTool(const MTToolRun& run) {
  const MTToolKind kind = run.Request().Kind;
  if (kind == MTToolKind::FilletChamfer) {
    const bool chamfer = run.Request().Mode == static_cast<std::int32_t>(FilletChamferToolSubtype::TwoDistanceChamfer);
    std::vector<MTToolBadge> badges{
        {MTToolBadgeKind::Fillet, Localization::LocalizedString("Commands.ToolFilletChamferAuto"), !chamfer},
        {MTToolBadgeKind::TwoDistanceChamfer, Localization::LocalizedString("Commands.ToolFilletChamferTwoDistanceChamfer"),
         chamfer}};
    // Continuity and corners belong to the round only, so the chooser badge goes away in chamfer
    // mode.
    if (!chamfer) badges.push_back({MTToolBadgeKind::FilletOptions, FilletOptionsText(run.Options()), false});
    return badges;
  }
  if (kind == MTToolKind::Extrude) return {{MTToolBadgeKind::Combine, CombineText(CombineOfTool(run)), false}};
  if (TakesKeepOriginals(kind))
    return {{MTToolBadgeKind::KeepOriginals, Localization::LocalizedString("Tools.Badges.keepOriginals"),
             run.Options().KeepOriginals}};
  if (kind == MTToolKind::Translate)
    return {{MTToolBadgeKind::Copy, Localization::LocalizedString("Tools.Badges.copy"), run.Options().Copy}};
  return {};
}

bool SwitchToolBadge(MTToolRun& run, MTToolBadgeKind kind) {
  const MTToolOptions& options = run.Options();
  switch (kind) {
    case MTToolBadgeKind::Fillet:
    case MTToolBadgeKind::TwoDistanceChamfer:
      if (auto* tool = As<IMTFilletChamferToolController>(run)) {
        tool->SetSubtype(kind == MTToolBadgeKind::Fillet ? FilletChamferToolSubtype::Auto
                                                         : FilletChamferToolSubtype::TwoDistanceChamfer);
        return true;
      }
      return false;
    case MTToolBadgeKind::KeepOriginals: {
      // Settled before the setter runs, and used for both the setter and the answer. A run with
      // none of these interfaces answers its old state without calling Changed.
      const bool keep = !options.KeepOriginals;
      if (auto* tool = As<IMTBooleanUnionToolController>(run)) tool->SetKeepOriginals(keep);
      else if (auto* tool = As<IMTBooleanIntersectionToolController>(run)) tool->SetKeepOriginals(keep);
      else if (auto* tool = As<IMTMirrorToolController>(run)) tool->SetKeepOriginals(keep);
      else if (auto* tool = As<IMTSplitToolController>(run)) tool->SetKeepOriginals(keep);
      else return options.KeepOriginals;
      run.Changed();
      return keep;
    }
    case MTToolBadgeKind::Combine:
    case MTToolBadgeKind::FilletOptions: return false;
    case MTToolBadgeKind::Copy: {
      auto* tool = As<IMTTranslateToolController>(run);
      if (!tool) return options.Copy;
      tool->SetShouldCopy(!options.Copy);
      run.Changed();
      return options.Copy;
    }
  }
  return false;
}

AnnotationBooleanOption CombineOfTool(const MTToolRun& run) {
  // The tool's distances are positive: unpicked, it sweeps out of the face and joins.
  return run.Options().Combine.value_or(AnnotationBooleanOption::Union);
}

void SetToolCombine(MTToolRun& run, AnnotationBooleanOption combine) {
  // An unset Combine differs from Union, so picking Union for the first time is stored and
  // reported, though CombineOfTool already answered Union.
  if (run.Options().Combine == combine) return;
  run.ChangeOptions().Combine = combine;
  run.Changed();
}

void SetToolFilletOptions(MTToolRun& run, AnnotationFilletContinuityOption continuity, AnnotationFilletCornerOption corner) {
  MTToolOptions& options = run.ChangeOptions();
  // Both are compared before either is written, so one choice gives at most one Changed call.
  if (options.Continuity == continuity && options.Corner == corner) return;
  options.Continuity = continuity;
  options.Corner = corner;
  run.Changed();
}

}  // namespace ModelCore
