/*
 * Gives a panel's anti-aliasing and resolution scale to callers through a settings object. The
 * values live in MTRenderPanelDefaults, not in the object: a setter stores first, then
 * ApplyRenderQuality reads the store back and passes it to the surface.
 */
#include <QPointer>

#include "ModelCore.UI/RenderPanel.h"
#include "ModelCore.UI/RenderSurface.h"

namespace ModelCore {

namespace {

int SamplesOf(AntiAliasingQuality quality) {
  switch (quality) {
    case AntiAliasingQuality::kNone: return 0;
    case AntiAliasingQuality::kMSAA2x: return 2;
    case AntiAliasingQuality::kMSAA4x: return 4;
  }
  return 0;
}

bool Supports(int maxSamples, AntiAliasingQuality quality) {
  // The test for more than 0 samples refuses values SamplesOf doesn't list. With a maximum of 2,
  // kMSAA2x passes and kMSAA4x doesn't.
  return quality == AntiAliasingQuality::kNone || (SamplesOf(quality) > 0 && SamplesOf(quality) <= maxSamples);
}

// Answers for one panel while it lives; afterwards it reads the stored values and sets nothing.
class RenderPanelSettings : public IMTRenderPanelSettings {
public:
  explicit RenderPanelSettings(RenderPanel* panel) : _panel(panel) {}

  AntiAliasingQuality GetAntiAliasingQuality() const override {
    const auto stored = MTRenderPanelDefaults::StoredAntiAliasingQuality();
    // A stored quality this panel can't show reads as kNone, but the store keeps it.
    return SupportsAntiAliasingQuality(stored) ? stored : AntiAliasingQuality::kNone;
  }
  bool SupportsAntiAliasingQuality(AntiAliasingQuality quality) const override {
    return Supports(_panel ? _panel->MaxMsaaSamples() : 0, quality);
  }
  void SetAntiAliasingQuality(AntiAliasingQuality quality) override {
    if (!_panel || !SupportsAntiAliasingQuality(quality)) return;
    MTRenderPanelDefaults::StoreAntiAliasingQuality(quality);
    _panel->ApplyRenderQuality();
  }
  float GetResolutionScale() const override { return MTRenderPanelDefaults::StoredResolutionScale(); }
  void SetResolutionScale(float scale) override {
    if (!_panel) return;
    MTRenderPanelDefaults::StoreResolutionScale(scale);
    _panel->ApplyRenderQuality();
  }

private:
  // Turns null when the panel is destroyed, which the methods above test for.
  QPointer<RenderPanel> _panel;
};

}  // namespace

std::shared_ptr<IMTRenderPanelSettings> RenderPanel::Settings() { return std::make_shared<RenderPanelSettings>(this); }

// Until there is a surface the answer is 0, so kNone is the one quality supported.
int RenderPanel::MaxMsaaSamples() const { return _surface ? _surface->MaxMsaaSamples() : 0; }

void RenderPanel::ApplyRenderQuality() {
  // Without a surface nothing is applied, though a setter has stored its value by then.
  if (!_surface) return;
  const auto stored = MTRenderPanelDefaults::StoredAntiAliasingQuality();
  _surface->SetRenderQuality(SamplesOf(stored), MTRenderPanelDefaults::StoredResolutionScale());
}

}  // namespace ModelCore
