#pragma once

#include "ModelCore/AntiAliasingQuality.h"

namespace ModelCore {

// The render panel's drawing quality, kept across launches; a set applies at once.
class IMTRenderPanelSettings {
public:
  virtual ~IMTRenderPanelSettings() = default;
  virtual AntiAliasingQuality GetAntiAliasingQuality() const = 0;
  virtual bool SupportsAntiAliasingQuality(AntiAliasingQuality quality) const = 0;
  virtual void SetAntiAliasingQuality(AntiAliasingQuality quality) = 0;
  // The render resolution over the panel's own, 0.5 to 2.0.
  virtual float GetResolutionScale() const = 0;
  virtual void SetResolutionScale(float scale) = 0;
};

// The stored values, as any panel reads them: a quality the panel lacks reads kNone, a scale
// outside [0.5, 2.0] or not finite reads 1.0.
class MTRenderPanelDefaults {
public:
  static constexpr float kMinResolutionScale = 0.5f;
  static constexpr float kMaxResolutionScale = 2.0f;

  static AntiAliasingQuality StoredAntiAliasingQuality();
  static void StoreAntiAliasingQuality(AntiAliasingQuality quality);
  static float StoredResolutionScale();
  static void StoreResolutionScale(float scale);
  // What a stored or asked-for scale becomes.
  static float ValidResolutionScale(float scale);
};

}  // namespace ModelCore
