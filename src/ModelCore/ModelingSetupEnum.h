#pragma once

#include <cstdint>

namespace ModelCore {

// How the user models: the device set-up chosen in onboarding or the editor.
enum class ModelingSetupEnum : std::int32_t { Pencil = 0, KeyboardAndMouse = 1, KeyboardAndTrackpad = 2, Wacom = 3 };

}  // namespace ModelCore
