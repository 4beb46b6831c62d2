#pragma once

#include <cstdint>

#include "AppLogic/Foundation/BindableBase.h"
#include "ModelCore/OnboardingTypeEnum.h"

namespace Korvane::Onboarding {

enum class OnboardingPageType : std::int32_t {
  Welcome = 0,
  DeviceSelection = 1,
  DeviceVerification = 2,
  FakeLoader = 3,
  Congrats = 4,
  Survey = 5,
};

// The first-run dialog's pages, starting at `initialPage`. The editor shows it when it is opened
// with this as its navigation parameter.
class OnboardingDialogViewModel : public Foundation::BindableBase {
public:
  OnboardingDialogViewModel(OnboardingPageType initialPage, ModelCore::OnboardingTypeEnum onboardingType)
      : _initialPage(initialPage), _onboardingType(onboardingType) {}

  OnboardingPageType InitialPage() const { return _initialPage; }
  ModelCore::OnboardingTypeEnum OnboardingType() const { return _onboardingType; }

private:
  OnboardingPageType _initialPage;
  ModelCore::OnboardingTypeEnum _onboardingType;
};

}  // namespace Korvane::Onboarding
