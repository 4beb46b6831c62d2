/*
 * Checks how the render panel's anti-aliasing quality and resolution scale survive being stored
 * and read back. Values go in through the store methods first, then as raw strings under the same
 * keys, so that the reading side alone has to turn bad text into the defaults, kNone and 1.0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ModelCore/IMTRenderPanelSettings.h"
#include "ModelCore/UserDefaults.h"
#include "TestSupport/TemporaryHome.h"

namespace ModelCore {
namespace {

TEST(MTRenderPanelDefaults, KeepsQualityAndScaleAndReadsBadValuesAsTheDefaults) {
  // Stands before the first read: the defaults expected below hold only if nothing was stored
  // earlier.
  Korvane::Testing::TemporaryHome home("korvane-renderdefaults");
  EXPECT_EQ(MTRenderPanelDefaults::StoredAntiAliasingQuality(), AntiAliasingQuality::kNone);
  EXPECT_EQ(MTRenderPanelDefaults::StoredResolutionScale(), 1.0f);
  MTRenderPanelDefaults::StoreAntiAliasingQuality(AntiAliasingQuality::kMSAA4x);
  MTRenderPanelDefaults::StoreResolutionScale(0.55f);
  EXPECT_EQ(MTRenderPanelDefaults::StoredAntiAliasingQuality(), AntiAliasingQuality::kMSAA4x);
  EXPECT_EQ(MTRenderPanelDefaults::StoredResolutionScale(), 0.55f);

  // What other writers or a damaged store leave behind.
  const struct {
    const char* name;
    const char* text;
    float scale;
  } cases[] = {{"edge low", "0.5", 0.5f}, {"edge high", "2", 2.0f},   {"below", "0.49", 1.0f}, {"above", "2.01", 1.0f},
               {"nan", "nan", 1.0f},      {"inf", "inf", 1.0f},       {"text", "high", 1.0f},  {"trailing", "1.5x", 1.0f},
               {"empty", "", 1.0f}};
  for (const auto& c : cases) {
    // Both ends belong to the range: 0.5 and 2 come back as they are, while 0.49 and 2.01 read as
    // 1.0.
    UserDefaults::SetString("renderPanel.resolutionScale", c.text);
    EXPECT_EQ(MTRenderPanelDefaults::StoredResolutionScale(), c.scale) << c.name;
  }
  UserDefaults::SetString("renderPanel.antiAliasingQuality", "kMSAA16x");
  EXPECT_EQ(MTRenderPanelDefaults::StoredAntiAliasingQuality(), AntiAliasingQuality::kNone);

  // A scale asked for outside the range is kept as 1.0.
  MTRenderPanelDefaults::StoreResolutionScale(std::numeric_limits<float>::infinity());
  EXPECT_EQ(MTRenderPanelDefaults::StoredResolutionScale(), 1.0f);
}

}  // namespace
}  // namespace ModelCore
