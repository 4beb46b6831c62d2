#pragma once

#include <cstdint>

namespace Korvane::Onboarding {

enum class OnboardingFlowStep : std::int32_t { Tutorial = 0, SignUpPrompt = 1, WorkSurvey = 2, GetStartedPrompt = 3 };

// The entry point that asks for the next step.
enum class OnboardingFlowStepSource : std::int32_t { Welcome = 0, Dashboard = 1, Overlay = 2 };

}  // namespace Korvane::Onboarding
