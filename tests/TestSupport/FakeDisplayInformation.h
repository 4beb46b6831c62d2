/*
 * Answers the display questions from public fields that can be assigned between reads. The getters
 * compute nothing and the fields are independent, so changing one leaves the others as they were
 * and a test must set matching values together.
 */
#pragma once

#include "Platform/AppModel/DisplayInformation.h"

namespace Korvane::Platform::AppModel::Fakes {

// A display whose geometry a test sets field by field.
class FakeDisplayInformation : public IDisplayInformation {
public:
  DisplayOrientations CurrentOrientation() const override { return currentOrientation; }
  DisplayOrientations NativeOrientation() const override { return nativeOrientation; }
  std::optional<double> DiagonalSizeInInches() const override { return diagonalSizeInInches; }
  float LogicalDpi() const override { return logicalDpi; }
  float RawDpiX() const override { return rawDpiX; }
  float RawDpiY() const override { return rawDpiY; }
  std::uint32_t ScreenHeightInRawPixels() const override { return screenHeightInRawPixels; }
  std::uint32_t ScreenWidthInRawPixels() const override { return screenWidthInRawPixels; }
  ResolutionScale GetResolutionScale() const override { return resolutionScale; }

  DisplayOrientations currentOrientation = DisplayOrientations::Landscape;
  DisplayOrientations nativeOrientation = DisplayOrientations::Landscape;
  // Clear this optional to play a display that reports no diagonal.
  std::optional<double> diagonalSizeInInches = 13.3;
  // Goes with the 150 in resolutionScale: 144 / 96 = 1.5, or 150 percent. Change both when testing
  // another scale.
  float logicalDpi = 144;
  float rawDpiX = 165.9f;
  float rawDpiY = 165.9f;
  std::uint32_t screenHeightInRawPixels = 1800;
  std::uint32_t screenWidthInRawPixels = 2880;
  ResolutionScale resolutionScale = static_cast<ResolutionScale>(150);
};

}  // namespace Korvane::Platform::AppModel::Fakes
