#pragma once

#include <memory>
#include <string>

#include <QWidget>

#include "AppLogic/Overlay/NewSideMenu/Flyouts/ConstraintSettingsFlyoutViewModel.h"
#include "Korvane/Overlay/NewSideMenu/ISideMenuFlyoutContent.h"
#include "Platform.UI/Bindings.h"

class QLabel;

namespace Korvane::Platform::UI {
class ToggleSwitch;
}

namespace Korvane::Overlay::NewSideMenu::Flyouts {

class FlyoutRow;

// The sketch's constraint settings: automatic constraining, and whether constraints show for the
// selection or all of them. Built for each opening: the options read the preferences then and
// follow only the user's taps.
class ConstraintSettingsFlyout : public QWidget, public ISideMenuFlyoutContent {
  Q_OBJECT
public:
  explicit ConstraintSettingsFlyout(std::shared_ptr<ConstraintSettingsFlyoutViewModel> viewModel, QWidget* parent = nullptr);
  ~ConstraintSettingsFlyout() override;

  const std::shared_ptr<ConstraintSettingsFlyoutViewModel>& ViewModel() const { return _viewModel; }
  VerticalPosition FlyoutPosition() const override { return VerticalPosition::Center; }

  static std::string AutoConstrainingText();
  static std::string VisibilitySectionTitleText();
  static std::string SelectionBasedVisibilityText();
  static std::string ShowAllVisibilityText();

  Platform::UI::ToggleSwitch* autoConstraintsSwitch;
  QLabel* visibilityTitle;
  // Index 0: for the selection; 1: all.
  FlyoutRow* visibilityOptions[2];

private:
  void OnVisibilityOptionTapped(int index);

  std::shared_ptr<ConstraintSettingsFlyoutViewModel> _viewModel;
  Subscription _switchToggled;
  Platform::UI::Bindings _bindings;
};

}  // namespace Korvane::Overlay::NewSideMenu::Flyouts
