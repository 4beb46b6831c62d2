/*
 * Declares a page whose widgets exist from construction while its view model arrives by
 * navigation. The bindings join the two and are renewed on each navigation.
 */
#pragma once

#include <memory>

#include "AppLogic/AdminMenu/DeveloperAdminPageViewModel.h"
#include "Platform.UI/Bindings.h"
#include "Platform.UI/Page.h"

// Only pointers to these types appear here, so forward declarations are enough.
class QComboBox;
class QLabel;
class QPushButton;

namespace Korvane::Platform::UI {
class ToggleSwitch;
}

namespace Korvane::AdminMenu::Pages {

// Developer switches, the engine mode, the crash tests and the service environment override.
class DeveloperAdminPage : public Platform::UI::Page {
  Q_OBJECT
public:
  // The same text as the object name set in the constructor.
  static constexpr const char* kPageType = "DeveloperAdminPage";
  explicit DeveloperAdminPage(QWidget* parent = nullptr);

  // Null until a navigation has brought a view model; a later navigation can replace it.
  const std::shared_ptr<DeveloperAdminPageViewModel>& ViewModel() const { return _viewModel; }

  // The widgets are made in the constructor and belong to their Qt parents, so they must not be
  // deleted through these pointers.
  Platform::UI::ToggleSwitch* CapturingUserEventsSwitch;
  Platform::UI::ToggleSwitch* ShouldUploadCrashesSwitch;
  Platform::UI::ToggleSwitch* EnableAdvancedFilletsSwitch;
  Platform::UI::ToggleSwitch* VerboseDebugLoggingSwitch;
  Platform::UI::ToggleSwitch* GltfExportSwitch;
  Platform::UI::ToggleSwitch* UsdzExportSwitch;
  Platform::UI::ToggleSwitch* HoverVisualFeedbackDisabledSwitch;
  Platform::UI::ToggleSwitch* NewSideMenuSwitch;
  QComboBox* ModelingEngineModeList;
  QPushButton* GenerateExceptionButton;
  QPushButton* GenerateCrashButton;
  QPushButton* GenerateFastFailCrashButton;
  QPushButton* GenerateNonFatalErrorButton;
  QPushButton* GenerateMultipleContentDialogOpenedExceptionButton;
  QComboBox* ServiceEnvironmentList;
  QLabel* EnvironmentChangeErrorText;

protected:
  void OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) override;

private:
  // Static, so the running coroutine holds no pointer to the page and can outlast it.
  static FireAndForget GenerateMultipleContentDialogOpenedException();

  std::shared_ptr<DeveloperAdminPageViewModel> _viewModel;
  Platform::UI::Bindings _bindings;  // last: ends first
};

}  // namespace Korvane::AdminMenu::Pages
