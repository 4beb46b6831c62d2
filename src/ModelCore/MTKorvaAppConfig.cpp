/*
 * Keeps the component's remembered settings and its process-wide entry objects. Side menu, sketch
 * pen and tool mode choices are read from and written to UserDefaults on each call, with a default
 * when nothing is stored, so these classes hold no copy of their own. The configuration and the
 * application interface are made on first use under gMutex, which also guards the initialized and
 * running flags. Run marks the component as running before it calls OnRun on the interface, and
 * Shutdown hands the wait to that same interface.
 */
#include "ModelCore/MTKorvaAppConfig.h"

#include <mutex>
#include <string>

#include "ModelCore/KorvaAppInterface.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTDebugLogger.h"
#include "ModelCore/MTModelEditor.h"
#include "ModelCore/UserDefaults.h"
#include "ModelCore/NativeCallLog.h"

namespace ModelCore {

namespace {

constexpr std::string_view kSideMenuLabelVisibilityMode = "editor.sideMenuLabelVisibilityMode";

// The key ends in the pen type's name from the enum table, so renaming a member there loses track
// of the pen saved under the old name. A type outside the table falls back to its number.
std::string RecentPenName(MultiOptionSketchPenType type) {
  for (const auto& member : Korvane::EnumInfo<MultiOptionSketchPenType>::Members)
    if (member.value == type) return "sketch.recentPen." + std::string(member.name);
  return "sketch.recentPen." + std::to_string(static_cast<int>(type));
}

SketchPen DefaultPen(MultiOptionSketchPenType type) {
  switch (type) {
    case MultiOptionSketchPenType::Curve: return SketchPen::CurveAutomaticPen;
    case MultiOptionSketchPenType::Polygon: return SketchPen::PolygonPentagonPen;
    case MultiOptionSketchPenType::Rectangle: return SketchPen::RectangleDiagonalPen;
    case MultiOptionSketchPenType::Spline: return SketchPen::SplineFitPen;
  }
  return SketchPen::CurveAutomaticPen;
}

std::mutex gMutex;
std::shared_ptr<MTKorvaAppConfig> gInstance;
std::shared_ptr<KorvaAppInterface> gAppInterface;
bool gInitialized = false;
bool gRunning = false;

}  // namespace

bool MTEditorSettings::SideMenuLabelVisibilityModeHasBeenSet() const {
  return UserDefaults::GetEnum<SideMenuLabelVisibilityMode>(kSideMenuLabelVisibilityMode).has_value();
}

SideMenuLabelVisibilityMode MTEditorSettings::GetSideMenuLabelVisibilityMode() const {
  return UserDefaults::GetEnum<SideMenuLabelVisibilityMode>(kSideMenuLabelVisibilityMode)
      .value_or(SideMenuLabelVisibilityMode::Always);
}

void MTEditorSettings::SetSideMenuLabelVisibilityMode(SideMenuLabelVisibilityMode mode) {
  // Worked out before the write, which would make both tests false. The first explicit choice
  // counts as a change even when it equals the default: setting Always with nothing stored still
  // raises the event.
  const bool changed = !SideMenuLabelVisibilityModeHasBeenSet() || GetSideMenuLabelVisibilityMode() != mode;
  UserDefaults::SetEnum(kSideMenuLabelVisibilityMode, mode);
  if (!changed) return;
  // The weak pointer lets the settings object go while the task waits; the event is then dropped.
  MTAsyncQueue::RunOnUIThread([weak = weak_from_this()] {
    if (auto self = weak.lock()) self->SideMenuLabelVisibilityModeChanged.Raise();
  });
}

SketchPen MTSketchPenHandler::GetRecentMultiOptionPen(MultiOptionSketchPenType type) const {
  return UserDefaults::GetEnum<SketchPen>(RecentPenName(type)).value_or(DefaultPen(type));
}

void MTSketchPenHandler::SetRecentMultiOptionPen(MultiOptionSketchPenType type, SketchPen pen) {
  UserDefaults::SetEnum(RecentPenName(type), pen);
}

// Each getter and setter pair below repeats its key as a literal, so both must change together or
// the getter no longer sees what the setter stores.
FilletChamferToolSubtype MTRecentToolModeHandler::GetRecentFilletChamferSubtype() const {
  return UserDefaults::GetEnum<FilletChamferToolSubtype>("tools.recent.filletChamferSubtype")
      .value_or(FilletChamferToolSubtype::Auto);
}
void MTRecentToolModeHandler::SetRecentFilletChamferSubtype(FilletChamferToolSubtype subtype) {
  UserDefaults::SetEnum("tools.recent.filletChamferSubtype", subtype);
}
OffsetToolMode MTRecentToolModeHandler::GetRecentOffsetMode() const {
  return UserDefaults::GetEnum<OffsetToolMode>("tools.recent.offsetMode").value_or(OffsetToolMode::Single);
}
void MTRecentToolModeHandler::SetRecentOffsetMode(OffsetToolMode mode) {
  UserDefaults::SetEnum("tools.recent.offsetMode", mode);
}
PatternMode MTRecentToolModeHandler::GetRecentPatternMode() const {
  return UserDefaults::GetEnum<PatternMode>("tools.recent.patternMode").value_or(PatternMode::Linear);
}
void MTRecentToolModeHandler::SetRecentPatternMode(PatternMode mode) {
  UserDefaults::SetEnum("tools.recent.patternMode", mode);
}
ScaleToolMode MTRecentToolModeHandler::GetRecentScaleMode() const {
  return UserDefaults::GetEnum<ScaleToolMode>("tools.recent.scaleMode").value_or(ScaleToolMode::Uniform);
}
void MTRecentToolModeHandler::SetRecentScaleMode(ScaleToolMode mode) {
  UserDefaults::SetEnum("tools.recent.scaleMode", mode);
}
ProjectToolResultType MTRecentToolModeHandler::GetRecentProjectResultType() const {
  return UserDefaults::GetEnum<ProjectToolResultType>("tools.recent.projectResultType")
      .value_or(ProjectToolResultType::ImprintedEdges);
}
void MTRecentToolModeHandler::SetRecentProjectResultType(ProjectToolResultType type) {
  UserDefaults::SetEnum("tools.recent.projectResultType", type);
}
MeasureMode MTRecentToolModeHandler::GetRecentMeasureMode() const {
  return UserDefaults::GetEnum<MeasureMode>("tools.recent.measureMode").value_or(MeasureMode::TwoPointDistance);
}
void MTRecentToolModeHandler::SetRecentMeasureMode(MeasureMode mode) {
  UserDefaults::SetEnum("tools.recent.measureMode", mode);
}

// Creates the instance, with its command store and handlers, unless GetInstance has done so
// already. The flag is set last: if construction throws, IsInitialized stays false and a later
// call tries again.
void MTKorvaAppConfig::Init() {
  NativeCallLog::Record("MTKorvaAppConfig.Init");
  std::lock_guard lock(gMutex);
  if (!gInstance) gInstance = std::make_shared<MTKorvaAppConfig>();
  gInitialized = true;
}

// Leaves the initialized flag alone, so IsInitialized can be false while an instance exists.
std::shared_ptr<MTKorvaAppConfig> MTKorvaAppConfig::GetInstance() {
  std::lock_guard lock(gMutex);
  if (!gInstance) gInstance = std::make_shared<MTKorvaAppConfig>();
  return gInstance;
}

bool MTKorvaAppConfig::IsInitialized() {
  std::lock_guard lock(gMutex);
  return gInitialized;
}

#if KORVANE_INTERNAL_BUILD
void MTKorvaAppConfig::ResetForTesting() {
  std::lock_guard lock(gMutex);
  gInstance.reset();
  gInitialized = false;
}
#endif

std::shared_ptr<IKorvaAppInterface> MTKorvaAppEntryPoint::GetAppInterface() { return GetKorvaAppInterface(); }

std::shared_ptr<KorvaAppInterface> MTKorvaAppEntryPoint::GetKorvaAppInterface() {
  std::lock_guard lock(gMutex);
  if (!gAppInterface) gAppInterface = std::make_shared<KorvaAppInterface>();
  return gAppInterface;
}

void MTKorvaAppEntryPoint::Run() {
  NativeCallLog::Record("MTKorvaAppEntryPoint.Run");
  {
    // The lock ends with this block because GetKorvaAppInterface below takes the same
    // non-recursive mutex. Testing and setting the flag under one lock lets just one of two
    // simultaneous callers reach OnRun.
    std::lock_guard lock(gMutex);
    if (gRunning) {
      MTDebugLogger::Logger()->warn("MTKorvaAppEntryPoint::Run called again; the component is already running");
      return;
    }
    gRunning = true;
  }
  MTDebugLogger::Logger()->info("Component started");
  GetKorvaAppInterface()->OnRun();
}

bool MTKorvaAppEntryPoint::IsRunning() {
  std::lock_guard lock(gMutex);
  return gRunning;
}

// Copies the pointer under the lock and waits outside it, so IsRunning and the getters are not
// held up while the editor controller ends. With no interface made yet there is nothing to stop
// and the result is true at once. The running flag is left as it was.
bool MTKorvaAppEntryPoint::Shutdown(std::chrono::milliseconds patience) {
  std::shared_ptr<KorvaAppInterface> app;
  {
    std::lock_guard lock(gMutex);
    app = gAppInterface;
  }
  return !app || app->ShutdownEditorController(patience);
}

#if KORVANE_INTERNAL_BUILD
void MTKorvaAppEntryPoint::ResetForTesting() {
  std::lock_guard lock(gMutex);
  gRunning = false;
  gAppInterface.reset();
}
#endif

}  // namespace ModelCore
