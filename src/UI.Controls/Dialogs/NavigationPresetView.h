#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "AppLogic/Foundation/ThemedImageConfiguration.h"
#include "AppLogic/Dialogs/NavigationPresetDialogViewModel.h"
#include "Platform.UI/Bindings.h"

class QFrame;
class QLabel;

namespace Korvane::UI::Controls {

// Which gestures pan, orbit and zoom in the selected preset: a mouse column, and for the
// product's own presets a trackpad column.
class NavigationPresetView : public QWidget {
  Q_OBJECT
public:
  explicit NavigationPresetView(QWidget* parent = nullptr);

  const std::shared_ptr<Dialogs::NavigationPresetDialogViewModel>& ViewModel() const { return _viewModel; }
  // Set once, by the dialog.
  void SetViewModel(std::shared_ptr<Dialogs::NavigationPresetDialogViewModel> viewModel);

  static Foundation::ThemedImageConfiguration GetButtonImage(Dialogs::NavigationButtonOption buttons);
  // None for no modifier: no icon is drawn.
  static std::optional<Foundation::ThemedImageConfiguration> GetModifierImage(Dialogs::NavigationModifierOption modifier);

  QWidget* PanMouseList;
  QWidget* OrbitMouseList;
  QWidget* ZoomMouseList;
  QWidget* PanTrackPadList;
  QWidget* OrbitTrackPadList;
  QWidget* ZoomTrackPadList;
  QWidget* TrackPadColumn;
  QFrame* TrackPadSeparator;

private:
  void ShowGestures();
  static void Fill(QWidget* list, const std::vector<Dialogs::NavigationConfiguration>& gestures);

  std::shared_ptr<Dialogs::NavigationPresetDialogViewModel> _viewModel;
  Platform::UI::Bindings _bindings;  // last: ends first
};

}  // namespace Korvane::UI::Controls
