#include "ModelCore/MTKorvaAppConfig.h"

#include <mutex>
#include <string>

#include "ModelCore/MTDebugLogger.h"
#include "ModelCore/UserDefaults.h"
#include "ModelCore/NativeCallLog.h"

namespace ModelCore {

namespace {

constexpr std::string_view kSingleKeyHotkeys = "commands.shouldSingleKeysTriggerHotkeys";
constexpr std::string_view kSideMenuLabelVisibilityMode = "editor.sideMenuLabelVisibilityMode";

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
bool gInitialized = false;
bool gRunning = false;

}  // namespace

void MTCommandStore::SetShouldSingleKeysTriggerHotkeys(bool enabled) { UserDefaults::SetBool(kSingleKeyHotkeys, enabled); }

bool MTCommandStore::GetShouldSingleKeysTriggerHotkeys() const {
  return UserDefaults::GetBool(kSingleKeyHotkeys).value_or(false);
}

bool MTEditorSettings::SideMenuLabelVisibilityModeHasBeenSet() const {
  return UserDefaults::GetEnum<SideMenuLabelVisibilityMode>(kSideMenuLabelVisibilityMode).has_value();
}

SideMenuLabelVisibilityMode MTEditorSettings::GetSideMenuLabelVisibilityMode() const {
  return UserDefaults::GetEnum<SideMenuLabelVisibilityMode>(kSideMenuLabelVisibilityMode)
      .value_or(SideMenuLabelVisibilityMode::Always);
}

void MTEditorSettings::SetSideMenuLabelVisibilityMode(SideMenuLabelVisibilityMode mode) {
  UserDefaults::SetEnum(kSideMenuLabelVisibilityMode, mode);
}

SketchPen MTSketchPenHandler::GetRecentMultiOptionPen(MultiOptionSketchPenType type) const {
  return UserDefaults::GetEnum<SketchPen>(RecentPenName(type)).value_or(DefaultPen(type));
}

void MTSketchPenHandler::SetRecentMultiOptionPen(MultiOptionSketchPenType type, SketchPen pen) {
  UserDefaults::SetEnum(RecentPenName(type), pen);
}

void MTKorvaAppConfig::Init() {
  NativeCallLog::Record("MTKorvaAppConfig.Init");
  std::lock_guard lock(gMutex);
  if (!gInstance) gInstance = std::make_shared<MTKorvaAppConfig>();
  gInitialized = true;
}

std::shared_ptr<MTKorvaAppConfig> MTKorvaAppConfig::GetInstance() {
  std::lock_guard lock(gMutex);
  if (!gInstance) gInstance = std::make_shared<MTKorvaAppConfig>();
  return gInstance;
}

bool MTKorvaAppConfig::IsInitialized() {
  std::lock_guard lock(gMutex);
  return gInitialized;
}

void MTKorvaAppConfig::Reset() {
  std::lock_guard lock(gMutex);
  gInstance.reset();
  gInitialized = false;
}

void MTKorvaAppEntryPoint::Run() {
  NativeCallLog::Record("MTKorvaAppEntryPoint.Run");
  std::lock_guard lock(gMutex);
  if (gRunning) {
    MTDebugLogger::Logger()->warn("MTKorvaAppEntryPoint::Run called again; the component is already running");
    return;
  }
  gRunning = true;
  MTDebugLogger::Logger()->info("Component started");
}

bool MTKorvaAppEntryPoint::IsRunning() {
  std::lock_guard lock(gMutex);
  return gRunning;
}

void MTKorvaAppEntryPoint::Reset() {
  std::lock_guard lock(gMutex);
  gRunning = false;
}

}  // namespace ModelCore
