#pragma once

#include <array>

#include <QString>

#include "AppLogic/Foundation/ThemedImageConfiguration.h"
#include "AppLogic/Preferences/AppVersion.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace Korvane::Platform::UI {
class PipsPager;
}

namespace Korvane::UI::Controls {

// Four illustrated pages about the side menu, with a page indicator, Skip, and Next that becomes
// Finish once the last page was reached. Opening it counts as seeing it.
class NewSideMenuTourDialog : public ContentDialogBase {
  Q_OBJECT
public:
  struct TourData {
    Foundation::ThemedImageConfiguration Image;
    QString Title;
    QString Subtitle;
  };

  // The first version with the side menu for everyone: users who first opened an older one are
  // offered the tour.
  static const Preferences::AppVersion FirstVersion;

  NewSideMenuTourDialog();

  const std::array<TourData, 4>& TourItems() const { return _tourItems; }
  int TourItemsLength() const { return static_cast<int>(_tourItems.size()); }
  int SelectedIndex() const { return _selectedIndex; }
  void SetSelectedIndex(int index);
  bool IsFinished() const { return _isFinished; }

  QStackedWidget* flipView;
  Platform::UI::PipsPager* pipsPager;
  QPushButton* NextButton;
  QPushButton* CancelButton;

private:
  void OnOpened();
  void OnNextButtonClick();
  void OnCancelButtonClick();
  void OnSelectedIndexChanged();
  void UpdateButtons();

  std::array<TourData, 4> _tourItems;
  int _selectedIndex = 0;
  bool _isFinished = false;
  Subscription _opened;
  Subscription _pipsChanged;
};

}  // namespace Korvane::UI::Controls
