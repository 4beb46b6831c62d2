#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "AppLogic/Overlay/NewSideMenu/Flyouts/ModeSelectionSideMenuFlyoutViewModel.h"
#include "Korvane/Overlay/IPopoverUI.h"
#include "Korvane/Overlay/NewSideMenu/ISideMenuFlyoutContent.h"
#include "Platform.UI/Bindings.h"

class QAbstractButton;
class QLabel;

namespace Korvane::Overlay::NewSideMenu::Flyouts {

// The modes of a tool in titled groups; the current one marked. A pick reports itself through the
// view model, which then asks to be closed; tapping the mode that was current on opening closes
// the flyout without a pick.
class ModeSelectionSideMenuFlyout : public QWidget, public IPopoverUI, public ISideMenuFlyoutContent {
  Q_OBJECT
public:
  explicit ModeSelectionSideMenuFlyout(std::shared_ptr<ModeSelectionSideMenuFlyoutViewModel> viewModel,
                                       QWidget* parent = nullptr);
  ~ModeSelectionSideMenuFlyout() override;

  const std::shared_ptr<ModeSelectionSideMenuFlyoutViewModel>& ViewModel() const { return _viewModel; }
  VerticalPosition FlyoutPosition() const override { return VerticalPosition::Above; }
  double PopoverWidth() const { return ModeSelectionSideMenuFlyoutViewModel::InitialPopoverWidth; }

  // Per group, its title and one row per mode, in the view model's order.
  std::vector<QLabel*> groupTitles;
  std::vector<std::vector<QAbstractButton*>> modeRows;

private:
  void OnModeTapped(const std::shared_ptr<ModeGroupViewModel>& group, const std::shared_ptr<ModeViewModel>& mode);

  std::shared_ptr<ModeSelectionSideMenuFlyoutViewModel> _viewModel;
  std::shared_ptr<ModeViewModel> _initialMode;
  Platform::UI::Bindings _bindings;
};

}  // namespace Korvane::Overlay::NewSideMenu::Flyouts
