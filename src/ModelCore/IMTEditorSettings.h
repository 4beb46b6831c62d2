#pragma once

#include "Core/Event.h"
#include "ModelCore/SideMenuLabelVisibilityMode.h"

namespace ModelCore {

// Settings of the modelling editor that the component remembers.
class IMTEditorSettings {
public:
  virtual ~IMTEditorSettings() = default;
  virtual bool SideMenuLabelVisibilityModeHasBeenSet() const = 0;
  virtual SideMenuLabelVisibilityMode GetSideMenuLabelVisibilityMode() const = 0;
  virtual void SetSideMenuLabelVisibilityMode(SideMenuLabelVisibilityMode mode) = 0;

  Korvane::Event<> SideMenuLabelVisibilityModeChanged;
};

}  // namespace ModelCore
