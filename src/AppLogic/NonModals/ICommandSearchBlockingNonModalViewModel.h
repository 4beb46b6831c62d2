#pragma once

#include "AppLogic/Layout/INonModalViewModel.h"

namespace Korvane::NonModals {

// A floating panel that keeps command search closed while it is shown (text and note editing).
class ICommandSearchBlockingNonModalViewModel : public Layout::INonModalViewModel {};

}  // namespace Korvane::NonModals
