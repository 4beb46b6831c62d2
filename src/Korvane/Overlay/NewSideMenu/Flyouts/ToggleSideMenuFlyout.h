/*
 * Declares a small side menu flyout: a widget that shares its view model and holds the bindings
 * and the subscription joining it to a switch and a caption.
 */
#pragma once

#include <memory>

#include <QWidget>

#include "AppLogic/Overlay/NewSideMenu/Flyouts/ToggleSideMenuFlyoutViewModel.h"
#include "Korvane/Overlay/NewSideMenu/ISideMenuFlyoutContent.h"
#include "Platform.UI/Bindings.h"

class QLabel;

namespace Korvane::Platform::UI {
class ToggleSwitch;
}

namespace Korvane::Overlay::NewSideMenu::Flyouts {

// One on/off switch, captioned after its state.
class ToggleSideMenuFlyout : public QWidget, public ISideMenuFlyoutContent {
  Q_OBJECT
public:
  explicit ToggleSideMenuFlyout(std::shared_ptr<ToggleSideMenuFlyoutViewModel> viewModel, QWidget* parent = nullptr);
  ~ToggleSideMenuFlyout() override;

  const std::shared_ptr<ToggleSideMenuFlyoutViewModel>& ViewModel() const { return _viewModel; }
  VerticalPosition FlyoutPosition() const override { return VerticalPosition::Center; }

  // Both widgets are children of this one, which deletes them; the pointers are for access only.
  Platform::UI::ToggleSwitch* toggleSwitch;
  QLabel* caption;

private:
  void UpdateCaption();

  std::shared_ptr<ToggleSideMenuFlyoutViewModel> _viewModel;
  // Its callback uses _viewModel, so the destructor drops it while that is still held.
  Subscription _toggled;
  Platform::UI::Bindings _bindings;
};

}  // namespace Korvane::Overlay::NewSideMenu::Flyouts
