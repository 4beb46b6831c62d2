#pragma once

#include <memory>
#include <vector>

#include "AppLogic/Overlay/NewSideMenu/Flyouts/OpacitySliderSideMenuFlyoutViewModel.h"
#include "Korvane/Layout/NonModalContent.h"
#include "Korvane/Overlay/NewSideMenu/ISideMenuFlyoutContent.h"
#include "Platform.UI/Bindings.h"

class QLabel;

namespace Korvane::UI::Controls {
class KorvaSlider;
}

namespace Korvane::Overlay::NewSideMenu::Flyouts {

// The opacity of the reference image being edited, in whole percent: every value reaches the
// image while the slider moves, the last one once more when it is let go. Also the content of
// the floating opacity panel, which sets its view model later.
class OpacitySliderSideMenuFlyout : public Layout::NonModalContent, public ISideMenuFlyoutContent {
  Q_OBJECT
public:
  explicit OpacitySliderSideMenuFlyout(QWidget* parent = nullptr);
  explicit OpacitySliderSideMenuFlyout(std::shared_ptr<OpacitySliderSideMenuFlyoutViewModel> viewModel,
                                       QWidget* parent = nullptr);
  ~OpacitySliderSideMenuFlyout() override;

  const std::shared_ptr<OpacitySliderSideMenuFlyoutViewModel>& ViewModel() const { return _viewModel; }
  void SetViewModel(std::shared_ptr<OpacitySliderSideMenuFlyoutViewModel> value);
  VerticalPosition FlyoutPosition() const override { return VerticalPosition::Center; }

  QLabel* caption;
  QLabel* percentageText;
  UI::Controls::KorvaSlider* slider;

private:
  std::shared_ptr<OpacitySliderSideMenuFlyoutViewModel> _viewModel;
  std::vector<Subscription> _sliderSubscriptions;
  Platform::UI::Bindings _bindings;
};

}  // namespace Korvane::Overlay::NewSideMenu::Flyouts
