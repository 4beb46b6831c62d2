#pragma once

#include <functional>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Layout/INonModalViewModel.h"
#include "AppLogic/Overlay/IPopoverViewModel.h"

namespace Korvane::Overlay::NewSideMenu::Flyouts {

// The opacity of the reference image being edited, in whole percent. The image tool routes the
// callbacks to its native tool; both receive a fraction (1.0 for 100). With the classic side menu
// it is shown as a floating panel.
class OpacitySliderSideMenuFlyoutViewModel : public Foundation::BindableBase,
                                             public IPopoverViewModel,
                                             public Layout::INonModalViewModel {
public:
  int Percentage() const { return _percentage; }
  // A changed value reaches SetImageAlpha; an equal one nothing.
  void SetPercentage(int value) {
    if (SetProperty(_percentage, value, "Percentage") && SetImageAlpha) SetImageAlpha(_percentage / 100.0);
  }
  // The slider's value, truncated toward zero.
  void SetSliderValue(double value) { SetPercentage(static_cast<int>(value)); }
  // The user let go of the slider.
  void OnManipulationComplete() {
    if (SetFinalImageAlpha) SetFinalImageAlpha(_percentage / 100.0);
  }

  OpacitySliderSideMenuFlyoutViewModel() = default;

  std::function<void(double)> SetImageAlpha;
  std::function<void(double)> SetFinalImageAlpha;

private:
  int _percentage = 100;
};

}  // namespace Korvane::Overlay::NewSideMenu::Flyouts
