#pragma once

#include "Core/Task.h"

namespace Korvane::Dashboard {

// The dashboard's content as the start-up sequence calls it.
class IDashboardContentService {
public:
  virtual ~IDashboardContentService() = default;
  virtual Task<void> Initialize() = 0;
  virtual void Setup(bool isUpdatedUser) = 0;
};

}  // namespace Korvane::Dashboard
