#pragma once

#include <memory>
#include <optional>

#include "AppLogic/Onboarding/OnboardingDialogViewModel.h"
#include "ModelCore/ModelingSetupEnum.h"
#include "Platform.UI/Bindings.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"

class QProgressBar;

namespace Korvane::Platform::UI {
class KeyPreview;
}
namespace Korvane::UI::Controls {
class FlipViewWithoutUserControls;
}

namespace Korvane::Onboarding {

// The first-run dialog: one page at a time, flipping on as the pages continue. The user cannot
// close it (Escape and any other close request are refused); it closes when its view model has no
// next page. Tab never moves the focus inside it.
class OnboardingDialog : public UI::Controls::ContentDialogBase {
  Q_OBJECT
public:
  explicit OnboardingDialog(std::shared_ptr<OnboardingDialogViewModel> viewModel);
  ~OnboardingDialog() override;

  const std::shared_ptr<OnboardingDialogViewModel>& ViewModel() const { return _viewModel; }
  // The set-up chosen so far (Pencil before any choice).
  std::optional<ModelCore::ModelingSetupEnum> Result() const { return _viewModel->ModelingDevice(); }

  UI::Controls::FlipViewWithoutUserControls* flipView;
  QProgressBar* ProgressBar;

private:
  void OnPagesChanged();
  void OnHideRequested();

  std::shared_ptr<OnboardingDialogViewModel> _viewModel;
  bool _canCloseDialog = false;
  Platform::UI::KeyPreview* _keyPreview;
  std::vector<Subscription> _subscriptions;
  Platform::UI::Bindings _bindings;
};

}  // namespace Korvane::Onboarding
