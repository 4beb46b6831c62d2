/*
 * Declares the three onboarding admin pages, which differ in how much they show. The flow page
 * edits stored flags through lists, the tutorial page mixes lists with buttons and a progress
 * label, and the last page has buttons only. Each holds a shared view model that stays empty until
 * a navigation brings one. The two pages with lists also own bindings between view model and
 * controls, which have to go before the things they refer to.
 */
#pragma once

#include <memory>

#include "AppLogic/AdminMenu/OnboardingAdminPageViewModels.h"
#include "Platform.UI/Bindings.h"
#include "Platform.UI/Page.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace Korvane::AdminMenu::Pages {

// The user's onboarding flags, each a list.
class OnboardingFlowAdminPage : public Platform::UI::Page {
  Q_OBJECT
public:
  static constexpr const char* kPageType = "OnboardingFlowAdminPage";
  explicit OnboardingFlowAdminPage(QWidget* parent = nullptr);

  const std::shared_ptr<OnboardingFlowAdminPageViewModel>& ViewModel() const { return _viewModel; }

  QComboBox* StudentTeacherList;
  QComboBox* WorkSurveyCompleteList;
  QComboBox* PencilTutorialCompleteList;
  QComboBox* MouseTutorialCompleteList;
  QComboBox* TrackPadTutorialCompleteList;
  QComboBox* WacomTutorialCompleteList;
  QComboBox* GetStartedDialogList;

protected:
  void OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) override;

private:
  // Parent of all the lists, so enabling or disabling it switches the whole page at once.
  QWidget* _panel;
  std::shared_ptr<OnboardingFlowAdminPageViewModel> _viewModel;
  Platform::UI::Bindings _bindings;  // last: ends first
};

// The tutorial's switches and step, and the buttons that drive the running tutorial.
class OnboardingTutorialAdminPage : public Platform::UI::Page {
  Q_OBJECT
public:
  static constexpr const char* kPageType = "OnboardingTutorialAdminPage";
  explicit OnboardingTutorialAdminPage(QWidget* parent = nullptr);

  const std::shared_ptr<OnboardingTutorialAdminPageViewModel>& ViewModel() const { return _viewModel; }
  // Asks for two things: that the page has a view model, and that this view model has a running
  // tutorial behind it. The first test guards the second, so it can be called before any
  // navigation.
  bool IsOnboardingViewModelPresent() const { return _viewModel && _viewModel->IsOnboardingViewModelPresent(); }

  // Holds every control of the page and is disabled while IsOnboardingViewModelPresent answers
  // false.
  QWidget* Panel;
  QComboBox* HideOnboardingVideoList;
  QComboBox* HideOnboardingUIForContentList;
  QComboBox* OnboardingStepIndexList;
  QPushButton* ResetCurrentStepButton;
  QPushButton* ShowNextStepButton;
  QPushButton* FinishButton;
  QPushButton* PlayOnboardingVideoButton;
  QPushButton* CloseVideoButton;
  QLabel* VideoWatchedText;
  QPushButton* ResetVideoWatchedButton;

protected:
  void OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) override;

private:
  // Declared before _bindings, so it is destroyed after them.
  std::shared_ptr<OnboardingTutorialAdminPageViewModel> _viewModel;
  Platform::UI::Bindings _bindings;  // last: ends first
};

// Four buttons that bring one-time hints and the new side-menu tour back.
class PostOnboardingAdminPage : public Platform::UI::Page {
  Q_OBJECT
public:
  static constexpr const char* kPageType = "PostOnboardingAdminPage";
  explicit PostOnboardingAdminPage(QWidget* parent = nullptr);

  const std::shared_ptr<PostOnboardingAdminPageViewModel>& ViewModel() const { return _viewModel; }

  QPushButton* ResetDrawingTooltipButton;
  QPushButton* ResetConstraintMenuTeachingTipButton;
  QPushButton* ResetRadiusDiameterPreferenceButton;
  QPushButton* ResetNewUITourButton;

protected:
  void OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) override;

private:
  // Read by the buttons on each click; no bindings accompany it, as nothing on this page reflects
  // the view model's state.
  std::shared_ptr<PostOnboardingAdminPageViewModel> _viewModel;
};

}  // namespace Korvane::AdminMenu::Pages
