#pragma once

#include <memory>

#include <QLabel>

#include "AppLogic/NonModals/OnboardingProgressRingViewModel.h"
#include "Core/Async.h"
#include "Korvane/Layout/INonModalContentGenerator.h"
#include "Korvane/Layout/NonModalContent.h"
#include "Platform.UI/Bindings.h"

namespace Korvane::Platform::UI {
class ProgressRing;
}
namespace Korvane::Overlay::InfoBubble::InfoBubbleContentControl {
class BubbleBackground;
}

namespace Korvane::NonModals {

// The tutorial's progress as a ring, beside the new side menu (its header names the step and
// quits).
class OnboardingProgressRing : public Layout::NonModalContent {
  Q_OBJECT
public:
  explicit OnboardingProgressRing(std::shared_ptr<OnboardingProgressRingViewModel> viewModel, QWidget* parent = nullptr);

  const std::shared_ptr<OnboardingProgressRingViewModel>& ViewModel() const { return _viewModel; }

  Platform::UI::ProgressRing* progressRing;

private:
  std::shared_ptr<OnboardingProgressRingViewModel> _viewModel;
  Platform::UI::Bindings _bindings;
};

// The tutorial's progress with the classic side menu: the ring and the step's text; while the
// tutorial allows it, a tap asks whether to quit.
class OldOnboardingProgressRing : public Layout::NonModalContent {
  Q_OBJECT
public:
  explicit OldOnboardingProgressRing(QWidget* parent = nullptr);

  const std::shared_ptr<OnboardingProgressRingViewModel>& ViewModel() const { return _viewModel; }
  void SetViewModel(std::shared_ptr<OnboardingProgressRingViewModel> viewModel);

  Overlay::InfoBubble::InfoBubbleContentControl::BubbleBackground* rootGrid;
  Platform::UI::ProgressRing* progressRing;
  QLabel* progressText;

private:
  FireAndForget OnTapped();

  std::shared_ptr<OnboardingProgressRingViewModel> _viewModel;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  Platform::UI::Bindings _bindings;
};

// The new side menu's ring or the classic one's, as the user's side menu is.
class OnboardingProgressRingGenerator : public Layout::INonModalContentGenerator {
public:
  Layout::NonModalContent* CreateContent(const std::shared_ptr<Layout::INonModalViewModel>& viewModel) override;
};

}  // namespace Korvane::NonModals
