/*
 * Declares the general settings page, whose controls are public members so that other code can
 * reach them by name. They are null until the first navigation that brings a view model, and the
 * graphics ones can stay null after it. Qt's parent tree owns the widgets, so the raw pointers are
 * not deleted here.
 */
#pragma once

#include <memory>

#include "AppLogic/Settings/SettingsViewModel.h"
#include "Platform.UI/Bindings.h"
#include "Platform.UI/Page.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace Korvane::Platform::UI {
class Slider;
class ToggleSwitch;
}  // namespace Korvane::Platform::UI

namespace Korvane::Settings {

// The General tab: about line, tutorial mode, graphics (only with a render panel), language,
// theme, navigation and input preferences. Each control writes its value at once.
class GeneralSettingsTab : public Platform::UI::Page {
  Q_OBJECT
public:
  // The key under which the page is registered with the frame and by which it is navigated to.
  static constexpr const char* kPageType = "GeneralSettingsTab";
  static constexpr double kMinResolutionScale = 0.5;
  static constexpr double kMaxResolutionScale = 2.0;
  // From 0.5 to 2.0 in steps of 0.05 makes 30 steps, or 31 positions.
  static constexpr double kResolutionScaleStep = 0.05;

  explicit GeneralSettingsTab(QWidget* parent = nullptr);

  const std::shared_ptr<SettingsViewModel>& ViewModel() const { return _viewModel; }

  QWidget* PreferencesStackPanel = nullptr;
  QLabel* BuildInfoText = nullptr;
  QLabel* tutorialModeLabel = nullptr;
  QCheckBox* displayClicks = nullptr;
  QCheckBox* displayKeyboardPresses = nullptr;
  QWidget* GfxSettings = nullptr;  // only with a render panel
  QComboBox* MultisampleCombo = nullptr;
  Platform::UI::Slider* ResolutionScaleSlider = nullptr;
  QComboBox* LanguageCombo = nullptr;
  QWidget* LanguageRestartNote = nullptr;
  QPushButton* RestartNowButton = nullptr;
  QComboBox* ThemeCombo = nullptr;
  QLabel* ThemeRestartNote = nullptr;
  QPushButton* ViewNavigationButton = nullptr;
  Platform::UI::ToggleSwitch* ReverseZoomScrollDirectionToggleSwitch = nullptr;
  QListWidget* SingleKeysInvokeListView = nullptr;
  QLabel* SideMenuLabelVisibilityLabel = nullptr;
  QComboBox* SideMenuLabelVisibilityCombo = nullptr;

protected:
  void OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) override;
  void OnNavigatedFrom(const Platform::UI::NavigationEventArgs& args) override;

private:
  void Build();
  void BuildGraphics(QWidget* parent);

  std::shared_ptr<SettingsViewModel> _viewModel;
  // Holds the slider's handler, which captures this; it is replaced by an empty subscription when
  // the page is left.
  Subscription _sliderChanged;
  Platform::UI::Bindings _bindings;  // last: ends first
};

}  // namespace Korvane::Settings
