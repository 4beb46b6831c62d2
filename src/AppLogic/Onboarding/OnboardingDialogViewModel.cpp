/*
 * Leads the user through the onboarding pages, building each one only when it is reached. _pages
 * holds the path so far and _currentPageIndex the page shown: Continue appends what NextPage
 * returns and Previous takes the last page off. When NextPage has nothing to offer, Continue asks
 * for the dialog to be hidden. Pages call back through functions that act only while the dialog
 * lives and the calling page is the one shown.
 */
#include "AppLogic/Onboarding/OnboardingDialogViewModel.h"

#include <stdexcept>

#include "AppLogic/Onboarding/InputDeviceSelectionViewModel.h"
#include "AppLogic/Onboarding/OnboardingSurveyViewModel.h"
#include "AppLogic/Onboarding/PenAndTouchVerificationViewModel.h"

namespace Korvane::Onboarding {

using ModelCore::ModelingSetupEnum;
using ModelCore::OnboardingTypeEnum;

OnboardingDialogViewModel::OnboardingDialogViewModel(OnboardingPageType initialPage, OnboardingTypeEnum onboardingType,
                                                     std::shared_ptr<IOnboardingFlowService> flow)
    : _initialPage(initialPage),
      _onboardingType(onboardingType),
      _flow(std::move(flow)),
      _alive(std::make_shared<OnboardingDialogViewModel*>(this)) {
  _isProgressBarVisible = onboardingType == OnboardingTypeEnum::Initial;
  switch (initialPage) {
    case OnboardingPageType::Welcome:
      _pages.Append(MakePage<OnboardingWelcomeViewModel>());
      // Hidden on the welcome page even for the Initial type; Continue shows it again on the next
      // page.
      _isProgressBarVisible = false;
      break;
    case OnboardingPageType::DeviceSelection: _pages.Append(MakePage<InputDeviceSelectionViewModel>()); break;
    case OnboardingPageType::Congrats:
      _pages.Append(MakePage<OnboardingCongratsViewModel>());
      _progress = kOnboardingPageTypeCount + 2;
      break;
    case OnboardingPageType::Survey:
      _pages.Append(MakePage<OnboardingSurveyViewModel>(_flow));
      _progress = kOnboardingPageTypeCount + 3;
      break;
    // Pages such as DeviceVerification are reached only through NextPage, so starting on one is a
    // caller's error.
    default: throw std::invalid_argument("The onboarding dialog cannot start on that page");
  }
}

// A callback that can still reach the shared pointer finds null in it and returns.
OnboardingDialogViewModel::~OnboardingDialogViewModel() { *_alive = nullptr; }

std::function<void()> OnboardingDialogViewModel::ContinueFrom(
    std::shared_ptr<std::weak_ptr<OnboardingDialogViewModelBase>> page) {
  std::weak_ptr<OnboardingDialogViewModel*> alive = _alive;
  return [alive, page] {
    auto self = alive.lock();
    if (!self || !*self) return;
    auto dialog = *self;
    auto current = dialog->CurrentPage();
    // A second click on a page already left is dropped here, so it cannot skip a page.
    if (!current || current != page->lock()) return;
    dialog->Continue();
  };
}

template <typename T, typename... Args>
OnboardingDialogViewModel::Page OnboardingDialogViewModel::MakePage(Args&&... args) {
  // The page needs its callback before it exists, so the callback gets this empty slot, filled
  // once the page is made. The slot holds the page weakly, because a page that keeps its callback
  // would otherwise keep itself alive.
  auto slot = std::make_shared<std::weak_ptr<OnboardingDialogViewModelBase>>();
  std::shared_ptr<T> page;
  // This page takes a second callback, cancel, which goes back one page under the same checks as
  // continuing.
  if constexpr (std::is_same_v<T, PenAndTouchVerificationViewModel>) {
    std::weak_ptr<OnboardingDialogViewModel*> alive = _alive;
    auto cancel = [alive, slot] {
      auto self = alive.lock();
      if (!self || !*self) return;
      if ((*self)->CurrentPage() == slot->lock()) (*self)->Previous();
    };
    page = std::make_shared<T>(ContinueFrom(slot), cancel);
  } else {
    page = std::make_shared<T>(ContinueFrom(slot), std::forward<Args>(args)...);
  }
  *slot = page;
  return page;
}

OnboardingDialogViewModel::Page OnboardingDialogViewModel::CurrentPage() const {
  if (_currentPageIndex < 0 || static_cast<std::uint32_t>(_currentPageIndex) >= _pages.Count()) return nullptr;
  return _pages.GetAt(static_cast<std::uint32_t>(_currentPageIndex));
}

OnboardingDialogViewModel::Page OnboardingDialogViewModel::NextPage() {
  auto current = CurrentPage();
  if (!current) return nullptr;
  // Only the Initial type goes on to the loader page; for the others null ends the dialog.
  auto afterVerification = [this]() -> Page {
    if (_onboardingType == OnboardingTypeEnum::Initial) return MakePage<OnboardingFakeLoaderViewModel>();
    return nullptr;
  };
  switch (current->PageType()) {
    case OnboardingPageType::Welcome: return MakePage<InputDeviceSelectionViewModel>();
    case OnboardingPageType::DeviceSelection:
      // The choice is copied as the page is left, and decides whether the pen-and-touch page comes
      // next.
      SetProperty(_modelingDevice, static_cast<InputDeviceSelectionViewModel&>(*current).ModelingDevice(), "ModelingDevice");
      if (_modelingDevice == ModelingSetupEnum::Pencil) return MakePage<PenAndTouchVerificationViewModel>();
      return afterVerification();
    case OnboardingPageType::DeviceVerification: return afterVerification();
    default: return nullptr;
  }
}

void OnboardingDialogViewModel::Continue() {
  // Must come before the progress is worked out, since NextPage updates _modelingDevice, which the
  // test below reads.
  auto next = NextPage();
  if (!next) {
    if (HideRequested.HasHandlers()) HideRequested.Raise();
    return;
  }
  auto current = CurrentPage();
  _pages.Append(std::move(next));
  SetIsProgressBarVisible(_onboardingType == OnboardingTypeEnum::Initial);
  // The pen-and-touch position is skipped.
  if (_modelingDevice != ModelingSetupEnum::Pencil && current->PageType() == OnboardingPageType::DeviceSelection)
    SetProgress(_progress + 1);
  // The page is appended before the index moves, so CurrentPage finds it. Leaving device selection
  // at progress 1 gives 2 with Pencil and 3 with any other device.
  SetCurrentPageIndex(_currentPageIndex + 1);
  SetProgress(_progress + 1);
}

void OnboardingDialogViewModel::Previous() {
  // The first page stays: there is nothing before it to show.
  if (_pages.Count() <= 1) return;
  // With two pages and index 1, one page is left after this and CurrentPage returns null until the
  // index becomes 0.
  _pages.RemoveAt(static_cast<std::uint32_t>(_currentPageIndex));
  SetCurrentPageIndex(_currentPageIndex - 1);
  SetProgress(_progress - 1);
}

}  // namespace Korvane::Onboarding
