#pragma once

#include <memory>
#include <vector>

#include "AppLogic/Foundation/ThemedImageConfiguration.h"
#include "AppLogic/Overlay/NewSideMenu/ViewsSideMenuFlyoutViewModel.h"
#include "Core/Event.h"
#include "Platform.UI/Page.h"

class QAbstractButton;
class QFrame;
class QLabel;
class QVBoxLayout;

namespace Korvane::Platform::UI {
class ToggleSwitch;
}

namespace Korvane::Overlay::TitleBar {

class OptionListView;

// The Views tab of the views popover: the default view, the six standard orientations, the
// grid's plane and, while a 3D-mouse driver runs, its navigation options. Its sections are built
// when the host hands it its view model; the 3D-mouse group comes and goes with the driver.
class ViewsMenu : public Platform::UI::Page {
  Q_OBJECT
public:
  static constexpr const char* kPageType = "Korvane.Overlay.TitleBar.ViewsMenu";
  using ViewModelType = NewSideMenu::ViewsSideMenuFlyoutViewModel;

  ViewsMenu();

  const std::shared_ptr<ViewModelType>& ViewModel() const { return _viewModel; }
  void SetViewModel(std::shared_ptr<ViewModelType> viewModel);
  static Foundation::ThemedImageConfiguration DefaultViewImageConfiguration();
  // Selects the stored navigation mode while the 3D-mouse group is there.
  void UpdateSelectedSpaceMouseNavigationMode();

  // None while their section is absent.
  QAbstractButton* DefaultViewSection = nullptr;
  OptionListView* ViewsSection = nullptr;
  QFrame* GridsSectionSeparator = nullptr;
  QWidget* GridsSection = nullptr;
  OptionListView* gridList = nullptr;
  QFrame* SpaceMouseSeparator = nullptr;
  QWidget* SpaceMouseGroup = nullptr;
  OptionListView* spaceMouseNavigationModeList = nullptr;
  Platform::UI::ToggleSwitch* keepHorizonLevelSwitch = nullptr;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void Build();
  void UpdateSpaceMouseGroup();
  void UpdateSpaceMouseEnabled();
  void OnViewsSectionSelectionChanged(int index);
  void OnGridsSectionSelectionChanged(int index);
  void OnSpaceMouseNavigationModeChanged(int index);
  void KeepHorizonLevelToggled(bool isOn);

  std::shared_ptr<ViewModelType> _viewModel;
  std::shared_ptr<IOverlayEditorPage> _page;
  QVBoxLayout* _column;
  Subscription _modeChanged;  // the 3D-mouse list's, gone with it
  std::vector<Subscription> _subscriptions;
};

}  // namespace Korvane::Overlay::TitleBar
