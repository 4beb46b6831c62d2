/*
 * Keeps the render panel's anti-aliasing quality and resolution scale in the user defaults,
 * falling back to no anti-aliasing and a scale of 1 when nothing usable is stored.
 */
#include <charconv>
#include <cmath>
#include <string>

#include "ModelCore/IMTRenderPanelSettings.h"
#include "ModelCore/UserDefaults.h"

namespace ModelCore {

namespace {
constexpr std::string_view kAntiAliasingQuality = "renderPanel.antiAliasingQuality";
constexpr std::string_view kResolutionScale = "renderPanel.resolutionScale";
}  // namespace

AntiAliasingQuality MTRenderPanelDefaults::StoredAntiAliasingQuality() {
  return UserDefaults::GetEnum<AntiAliasingQuality>(kAntiAliasingQuality).value_or(AntiAliasingQuality::kNone);
}

void MTRenderPanelDefaults::StoreAntiAliasingQuality(AntiAliasingQuality quality) {
  UserDefaults::SetEnum(kAntiAliasingQuality, quality);
}

// An unusable scale becomes 1 rather than the nearest limit, both when it is stored and when it is
// read. The finite test is needed because a NaN passes both range comparisons.
float MTRenderPanelDefaults::ValidResolutionScale(float scale) {
  if (!std::isfinite(scale) || scale < kMinResolutionScale || scale > kMaxResolutionScale) return 1.0f;
  return scale;
}

float MTRenderPanelDefaults::StoredResolutionScale() {
  auto text = UserDefaults::GetString(kResolutionScale);
  if (!text) return 1.0f;
  float scale = 1.0f;
  auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), scale);
  // The whole text has to be a number: "1.5x" stops from_chars at the x and gives 1, not 1.5.
  if (error != std::errc() || end != text->data() + text->size()) return 1.0f;
  return ValidResolutionScale(scale);
}

void MTRenderPanelDefaults::StoreResolutionScale(float scale) {
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, ValidResolutionScale(scale));
  if (error == std::errc()) UserDefaults::SetString(kResolutionScale, std::string(buffer, end));
}

}  // namespace ModelCore
