#pragma once

#include <cstdint>
#include <functional>

#include "AppLogic/Foundation/BindableBase.h"

namespace Korvane::Onboarding {

enum class OnboardingPageType : std::int32_t {
  Welcome = 0,
  DeviceSelection = 1,
  DeviceVerification = 2,
  FakeLoader = 3,
  Congrats = 4,
  Survey = 5,
};
inline constexpr std::int32_t kOnboardingPageTypeCount = 6;

// A page of the first-run dialog; the dialog picks its view by PageType.
class OnboardingDialogViewModelBase : public Foundation::BindableBase {
public:
  OnboardingPageType PageType() const { return _pageType; }
  virtual bool IsContinueEnabled() const = 0;

protected:
  explicit OnboardingDialogViewModelBase(OnboardingPageType pageType) : _pageType(pageType) {}

private:
  OnboardingPageType _pageType;
};

// A page that only asks to continue.
class OnboardingSimplePageViewModel : public OnboardingDialogViewModelBase {
public:
  bool IsContinueEnabled() const override { return true; }
  const std::function<void()>& ContinueRequested() const { return _continueRequested; }
  // The continue button: does nothing without a callback.
  void RequestContinue() const {
    if (_continueRequested) _continueRequested();
  }

protected:
  OnboardingSimplePageViewModel(OnboardingPageType pageType, std::function<void()> continueRequested)
      : OnboardingDialogViewModelBase(pageType), _continueRequested(std::move(continueRequested)) {}

private:
  std::function<void()> _continueRequested;
};

class OnboardingWelcomeViewModel : public OnboardingSimplePageViewModel {
public:
  explicit OnboardingWelcomeViewModel(std::function<void()> continueRequested)
      : OnboardingSimplePageViewModel(OnboardingPageType::Welcome, std::move(continueRequested)) {}
};

// Shown for a few seconds before the tutorial starts; its view continues on a timer.
class OnboardingFakeLoaderViewModel : public OnboardingSimplePageViewModel {
public:
  static constexpr int kSecondsFakeLoaderDialogIsShown = 6;
  explicit OnboardingFakeLoaderViewModel(std::function<void()> continueRequested)
      : OnboardingSimplePageViewModel(OnboardingPageType::FakeLoader, std::move(continueRequested)) {}
};

class OnboardingCongratsViewModel : public OnboardingSimplePageViewModel {
public:
  explicit OnboardingCongratsViewModel(std::function<void()> continueRequested)
      : OnboardingSimplePageViewModel(OnboardingPageType::Congrats, std::move(continueRequested)) {}
};

}  // namespace Korvane::Onboarding
