#pragma once

#include "ModelCore/ModelingSetupEnum.h"
#include "ModelCore/OnboardingTypeEnum.h"

namespace Korvane::Onboarding {

// The tutorial the editor runs when it is opened with this as its navigation parameter.
struct OnboardingData {
  ModelCore::OnboardingTypeEnum OnboardingType{};
  ModelCore::ModelingSetupEnum ModelingSetup{};
  bool SkipNavigationSteps = false;

  friend bool operator==(const OnboardingData&, const OnboardingData&) = default;
};

}  // namespace Korvane::Onboarding
