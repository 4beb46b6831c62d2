#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "AppLogic/Onboarding/InputDeviceSelectionViewModel.h"
#include "AppLogic/Onboarding/OnboardingDialogViewModelBase.h"
#include "AppLogic/Onboarding/OnboardingSurveyViewModel.h"
#include "AppLogic/Onboarding/PenAndTouchVerificationViewModel.h"
#include "Core/Dispatcher.h"
#include "Platform/AppModel/InputEvents.h"
#include "Platform.UI/Bindings.h"
#include "Platform.UI/ViewLifetime.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace Korvane::Platform::UI {
class ProgressRing;
}

namespace Korvane::Onboarding {

// The welcome page: what is about to happen, and a button to begin.
class OnboardingWelcomeUserControl : public QWidget {
  Q_OBJECT
public:
  explicit OnboardingWelcomeUserControl(std::shared_ptr<OnboardingWelcomeViewModel> viewModel, QWidget* parent = nullptr);

  QLabel* Title;
  QLabel* Description;
  QLabel* Footnote;
  QPushButton* ContinueButton;

private:
  std::shared_ptr<OnboardingWelcomeViewModel> _viewModel;
};

// Shown after the tutorial was finished.
class OnboardingCongratsUserControl : public QWidget {
  Q_OBJECT
public:
  explicit OnboardingCongratsUserControl(std::shared_ptr<OnboardingCongratsViewModel> viewModel, QWidget* parent = nullptr);

  QLabel* Title;
  QLabel* Subtitle;
  QLabel* Description;
  QPushButton* ContinueButton;

private:
  std::shared_ptr<OnboardingCongratsViewModel> _viewModel;
};

// A spinning ring for a few seconds; then the page continues by itself, once.
class OnboardingFakeLoaderUserControl : public QWidget {
  Q_OBJECT
public:
  explicit OnboardingFakeLoaderUserControl(std::shared_ptr<OnboardingFakeLoaderViewModel> viewModel,
                                           QWidget* parent = nullptr);
  ~OnboardingFakeLoaderUserControl() override;

  QLabel* Title;
  QLabel* Description;
  QLabel* Duration;
  Platform::UI::ProgressRing* ProgressBar;

private:
  std::shared_ptr<OnboardingFakeLoaderViewModel> _viewModel;
  TimerId _autoContinueTimer{};
  Platform::UI::ViewLifetime _lifetime;
};

// The choice of input device: one button per set-up, each continuing with its own.
class InputDeviceSelectorUserControl : public QWidget {
  Q_OBJECT
public:
  explicit InputDeviceSelectorUserControl(std::shared_ptr<InputDeviceSelectionViewModel> viewModel,
                                          QWidget* parent = nullptr);

  void OnContinueButtonClicked(ModelCore::ModelingSetupEnum setup);

  QLabel* Title;
  QPushButton* MouseButton;
  QPushButton* PenAndTouchButton;
  QPushButton* WacomButton;

private:
  std::shared_ptr<InputDeviceSelectionViewModel> _viewModel;
};

// Waits for a pen tap and a multi-touch finger anywhere on the page (on its buttons too); other
// input, or the timeout with a device missing, shows the error with its help link.
class PenAndTouchVerificationUserControl : public QWidget {
  Q_OBJECT
public:
  explicit PenAndTouchVerificationUserControl(std::shared_ptr<PenAndTouchVerificationViewModel> viewModel,
                                              QWidget* parent = nullptr);
  ~PenAndTouchVerificationUserControl() override;

  void OnPointerPressed(const Platform::AppModel::PointerEvent& pointer);

  QLabel* Title;
  QLabel* Information;
  QWidget* PenArea;
  QWidget* TouchArea;
  QLabel* PenTap;
  QLabel* FingerTap;
  QLabel* PenDetected;
  QLabel* TouchDetected;
  QWidget* ErrorBox;
  QLabel* ErrorText;
  QPushButton* LearnMoreButton;
  QPushButton* BackButton;
  QPushButton* ContinueButton;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

private:
  void OnLoaded();
  void StopTimer();

  std::shared_ptr<PenAndTouchVerificationViewModel> _viewModel;
  TimerId _timer{};
  bool _loaded = false;
  Platform::UI::ViewLifetime _lifetime;
  Platform::UI::Bindings _bindings;
};

// The work survey: questions appear as earlier ones are answered.
class OnboardingSurveyUserControl : public QWidget {
  Q_OBJECT
public:
  explicit OnboardingSurveyUserControl(std::shared_ptr<OnboardingSurveyViewModel> viewModel, QWidget* parent = nullptr);

  QLabel* Title;
  QLabel* Subtitle;
  QWidget* AppUsageQuestion;
  std::vector<QRadioButton*> AppUsageAnswers;
  QWidget* Work3DUsageBlock;
  QComboBox* Work3DUsageQuestion;
  QWidget* CompanyScopeBlock;
  QComboBox* CompanyScopeQuestion;
  QWidget* HeardAboutUsBlock;
  QComboBox* HeardAboutUsQuestion;
  QPushButton* FinishButton;

private:
  std::shared_ptr<OnboardingSurveyViewModel> _viewModel;
  QButtonGroup* _appUsageGroup;
  Platform::UI::Bindings _bindings;
};

// The view of each page type.
class OnboardingPageItemTemplateSelector {
public:
  // The page's view; a plain empty widget for anything that is no page.
  static QWidget* SelectTemplateCore(const std::shared_ptr<OnboardingDialogViewModelBase>& item);
};

}  // namespace Korvane::Onboarding
