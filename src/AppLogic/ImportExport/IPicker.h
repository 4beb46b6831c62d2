#pragma once

#include "Core/Event.h"

namespace Korvane::ImportExport {

// A file or folder picker of the application: raises Closed once after each pick, whether
// something was chosen or not.
class IPicker {
public:
  virtual ~IPicker() = default;

  Event<> Closed;
};

}  // namespace Korvane::ImportExport
