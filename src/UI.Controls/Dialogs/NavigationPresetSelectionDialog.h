#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "AppLogic/Dialogs/NavigationPresetDialogViewModel.h"
#include "Platform.UI/Bindings.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace Korvane::UI::Controls {

class NavigationPresetView;

// Lists the navigation presets in two groups and shows the gestures of the selected one; Apply
// hands it to the component. Opened from onboarding it cannot be left without applying.
class NavigationPresetSelectionDialog : public ContentDialogBase {
  Q_OBJECT
public:
  enum class OpenedFrom : std::int32_t { Onboarding = 0, Settings = 1 };

  NavigationPresetSelectionDialog(std::shared_ptr<Dialogs::NavigationPresetDialogViewModel> viewModel,
                                  OpenedFrom openedFrom);

  const std::shared_ptr<Dialogs::NavigationPresetDialogViewModel>& ViewModel() const { return _viewModel; }
  bool OpenedFromOnboarding() const { return _openedFrom == OpenedFrom::Onboarding; }

  static std::string GetPresetImage(Dialogs::ViewNavigationPreset preset);
  static QString GetPresetImageAutomationId(Dialogs::ViewNavigationPreset preset);
  static bool GetNewBadgeVisibility(Dialogs::ViewNavigationPreset preset);
  static bool GetRecommendedTagVisibility(Dialogs::ViewNavigationPreset preset);
  static QString GetCaptionText(Dialogs::ViewNavigationPreset preset);
  static QString GetGroupTitle(Dialogs::NavigationPresetCategory category);
  static QString GetPresetName(Dialogs::ViewNavigationPreset preset);

  // The list row of a preset index and back; group headers are rows of no preset (−1).
  int RowOfPresetIndex(int presetIndex) const;
  int PresetIndexOfRow(int row) const;

  QLabel* DialogTitle;
  QLabel* DialogSubtitle = nullptr;  // only when opened from onboarding
  QListWidget* PresetList;
  NavigationPresetView* DetailsView;
  QPushButton* ApplyButton;
  QPushButton* CancelButton;

private:
  QWidget* MakeEntry(const Dialogs::NavigationPresetInfo& info);

  std::shared_ptr<Dialogs::NavigationPresetDialogViewModel> _viewModel;
  OpenedFrom _openedFrom;
  bool _hasResult = false;
  std::vector<int> _presetIndexOfRow;
  Subscription _closing;
  Platform::UI::Bindings _bindings;  // last: ends first
};

}  // namespace Korvane::UI::Controls
