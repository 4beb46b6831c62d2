/*
 * Declares the tutorial's side menu, a widget whose inner panel moves sideways through the
 * animated TranslateX property. GetCurrentMenuState tells what the view model wants and MenuState
 * what has settled on screen; the private update methods bring the second to the first. Showing
 * the widget starts its listening to the view model and hiding it ends that.
 */
#pragma once

#include <map>
#include <memory>

#include <QPointer>
#include <QWidget>

#include "AppLogic/Foundation/ThemedImageConfiguration.h"
#include "AppLogic/Onboarding/OnboardingViewModel.h"
#include "Core/Event.h"

class QPropertyAnimation;

namespace Korvane::UI::Controls {
class KorvaButton;
}

namespace Korvane::Onboarding {

// The reduced classic side menu while the tutorial runs: nothing, one main-menu button, or a
// column of pen and confirm buttons. It slides out and back in whenever its look changes.
class OnboardingMenu : public QWidget {
  Q_OBJECT
  Q_PROPERTY(double TranslateX READ TranslateX WRITE SetTranslateX)
public:
  // ConfirmAndSketch covers any mix of the two lists, so going from pen buttons to confirm buttons
  // is no change of state.
  enum class OnboardingMenuStates { None = 0, Main = 1, ConfirmAndSketch = 2 };
  static constexpr double kMarginOffset = 12.0;
  static constexpr int kSlideDurationMs = 150;

  explicit OnboardingMenu(std::shared_ptr<OnboardingViewModel> viewModel, QWidget* parent = nullptr);
  ~OnboardingMenu() override;

  const std::shared_ptr<OnboardingViewModel>& ViewModel() const { return _viewModel; }
  OnboardingMenuStates GetCurrentMenuState() const;
  // Lags behind during a slide: still None while sliding in, still the old state while sliding
  // out.
  OnboardingMenuStates MenuState() const { return _menuState; }
  static Foundation::ThemedImageConfiguration GetImageForVisualizationButton();

  double TranslateX() const { return _translateX; }
  void SetTranslateX(double value);
  // Just past the left edge: a width of 68 gives -80. Before the first show the width is 0 and
  // this gives -12.
  double HiddenOffset() const { return -(_buttonStackPanelWidth + kMarginOffset); }

  // The order here is the order of creation and so of the column. The panel must stay first, as
  // the buttons are made inside it.
  QWidget* const ButtonsStackPanel;
  UI::Controls::KorvaButton* const SketchMenuButton;
  UI::Controls::KorvaButton* const VisualizationMenuButton;
  UI::Controls::KorvaButton* const LineButton;
  UI::Controls::KorvaButton* const ArcButton;
  UI::Controls::KorvaButton* const RectangleButton;
  UI::Controls::KorvaButton* const CircleButton;
  UI::Controls::KorvaButton* const ContinueButton;
  UI::Controls::KorvaButton* const DoAgainButton;
  UI::Controls::KorvaButton* const RetryButton;
  UI::Controls::KorvaButton* const SkipButton;

  QSize sizeHint() const override;

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void OnLoaded();
  void OnUnloaded();
  void UpdateMenu();
  void ApplyAndShow();
  void UpdateActiveButton();
  void OnMainMenuButtonClicked();
  void OnSketchMenuButtonClicked(UI::Controls::KorvaButton* sender);
  void OnSketchMenuButtonDeselected();
  void Place();

  std::shared_ptr<OnboardingViewModel> _viewModel;
  std::map<OnboardingSketchMenuButtons, UI::Controls::KorvaButton*> _sketchButtons;
  std::map<OnboardingConfirmMenuButtons, UI::Controls::KorvaButton*> _confirmButtons;
  QPointer<QPropertyAnimation> _slideInAnimation, _slideOutAnimation;
  OnboardingMenuStates _menuState = OnboardingMenuStates::None;
  // Measured once, at the first show, while all the buttons still count.
  double _buttonStackPanelWidth = 0;
  double _translateX = 0;
  // _everLoaded stays true after the first show, while _subscribed falls back to false at each
  // hide.
  bool _everLoaded = false;
  bool _subscribed = false;
  Subscription _menuButtonsChanged, _activeSketchButtonChanged;
};

}  // namespace Korvane::Onboarding
