#pragma once

#include <functional>

#include "AppLogic/Onboarding/OnboardingDialogViewModelBase.h"
#include "ModelCore/ModelingSetupEnum.h"

namespace Korvane::Onboarding {

// The choice of how the user models; the page continues through its device buttons.
class InputDeviceSelectionViewModel : public OnboardingDialogViewModelBase {
public:
  explicit InputDeviceSelectionViewModel(std::function<void()> continueRequested);

  bool IsContinueEnabled() const override { return false; }
  ModelCore::ModelingSetupEnum ModelingDevice() const { return _modelingDevice; }
  void SetModelingDevice(ModelCore::ModelingSetupEnum value) { SetProperty(_modelingDevice, value, "ModelingDevice"); }

  // A device button: takes its set-up, continues, then reports the choice.
  void ChooseDevice(ModelCore::ModelingSetupEnum setup);

private:
  std::function<void()> _continueRequested;
  ModelCore::ModelingSetupEnum _modelingDevice = ModelCore::ModelingSetupEnum::Pencil;
};

}  // namespace Korvane::Onboarding
