#pragma once

#include <cstdint>

namespace ModelCore {

// Which onboarding the component runs.
enum class OnboardingTypeEnum : std::int32_t { Initial = 0, Manual = 1, Reonboarding = 2 };

}  // namespace ModelCore
