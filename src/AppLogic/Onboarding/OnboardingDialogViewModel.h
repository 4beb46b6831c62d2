#pragma once

#include <cstdint>
#include <memory>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Onboarding/OnboardingDialogViewModelBase.h"
#include "AppLogic/UI.Controls/ObservableVector.h"
#include "Core/Event.h"
#include "ModelCore/ModelingSetupEnum.h"
#include "ModelCore/OnboardingTypeEnum.h"

namespace Korvane::Onboarding {

class IOnboardingFlowService;

// The first-run dialog's pages, starting at `initialPage`: one page more on each continue, one less
// on a step back; no next page asks the dialog to hide. The editor shows it when it is opened with
// this as its navigation parameter.
class OnboardingDialogViewModel : public Foundation::BindableBase {
public:
  using Page = std::shared_ptr<OnboardingDialogViewModelBase>;

  // Start pages are Welcome, DeviceSelection, Congrats and Survey (others throw
  // std::invalid_argument). `flow` records the survey's answers.
  OnboardingDialogViewModel(OnboardingPageType initialPage, ModelCore::OnboardingTypeEnum onboardingType,
                            std::shared_ptr<IOnboardingFlowService> flow = nullptr);
  ~OnboardingDialogViewModel() override;

  OnboardingPageType InitialPage() const { return _initialPage; }
  ModelCore::OnboardingTypeEnum OnboardingType() const { return _onboardingType; }
  UI::Controls::ObservableVector<Page>& Pages() { return _pages; }
  const UI::Controls::ObservableVector<Page>& Pages() const { return _pages; }
  ModelCore::ModelingSetupEnum ModelingDevice() const { return _modelingDevice; }
  std::int32_t CurrentPageIndex() const { return _currentPageIndex; }
  bool IsProgressBarVisible() const { return _isProgressBarVisible; }
  std::int32_t Progress() const { return _progress; }
  static constexpr std::int32_t MaxProgress() { return kOnboardingPageTypeCount + 4; }
  Page CurrentPage() const;

  void Continue();
  void Previous();

  // Raised when there is no next page.
  Event<> HideRequested;

private:
  // The continue callback of a page: acts only while that page is the one shown, so a second
  // click on a page already left does not skip the next one.
  std::function<void()> ContinueFrom(std::shared_ptr<std::weak_ptr<OnboardingDialogViewModelBase>> page);
  template <typename T, typename... Args>
  Page MakePage(Args&&... args);
  Page NextPage();
  void SetCurrentPageIndex(std::int32_t value) { SetProperty(_currentPageIndex, value, "CurrentPageIndex"); }
  void SetProgress(std::int32_t value) { SetProperty(_progress, value, "Progress"); }
  void SetIsProgressBarVisible(bool value) { SetProperty(_isProgressBarVisible, value, "IsProgressBarVisible"); }

  OnboardingPageType _initialPage;
  ModelCore::OnboardingTypeEnum _onboardingType;
  std::shared_ptr<IOnboardingFlowService> _flow;
  UI::Controls::ObservableVector<Page> _pages;
  ModelCore::ModelingSetupEnum _modelingDevice = ModelCore::ModelingSetupEnum::Pencil;
  std::int32_t _currentPageIndex = 0;
  bool _isProgressBarVisible = false;
  std::int32_t _progress = 0;
  // Pages may outlive the dialog in their views; their callbacks then do nothing.
  std::shared_ptr<OnboardingDialogViewModel*> _alive;
};

}  // namespace Korvane::Onboarding
