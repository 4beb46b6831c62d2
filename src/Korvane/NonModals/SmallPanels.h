#pragma once

#include <memory>

#include <QCheckBox>
#include <QLabel>

#include "AppLogic/NonModals/CheckBoxWithTextViewModel.h"
#include "AppLogic/NonModals/LineToolTipViewModel.h"
#include "AppLogic/Overlay/NewSideMenu/Flyouts/OpacitySliderSideMenuFlyoutViewModel.h"
#include "Core/Event.h"
#include "Korvane/Layout/INonModalContentGenerator.h"
#include "Korvane/Layout/NonModalContent.h"
#include "Platform.UI/Bindings.h"

namespace Korvane::Overlay::InfoBubble::InfoBubbleContentControl {
class BubbleBackground;
}

namespace Korvane::Overlay::NewSideMenu::Flyouts {
class OpacitySliderSideMenuFlyout;
}

namespace Korvane::NonModals {

// A floating panel's bubble background, which casts the shadow itself: the panel becomes
// translucent, keeps room around the bubble for that shadow and takes the bubble's size.
Overlay::InfoBubble::InfoBubbleContentControl::BubbleBackground* MakePanelBubble(Layout::NonModalContent* panel);

// The placed image's opacity while the classic side menu is in use: the side menu's opacity
// flyout, on a bubble of its own at the bottom centre.
class OpacitySlider : public Layout::NonModalContent {
  Q_OBJECT
public:
  explicit OpacitySlider(QWidget* parent = nullptr);

  const std::shared_ptr<Overlay::NewSideMenu::Flyouts::OpacitySliderSideMenuFlyoutViewModel>& ViewModel() const;
  void SetViewModel(std::shared_ptr<Overlay::NewSideMenu::Flyouts::OpacitySliderSideMenuFlyoutViewModel> viewModel);

  Overlay::NewSideMenu::Flyouts::OpacitySliderSideMenuFlyout* slider;
};

// A tool's one option, as a titled check box below the model view's middle.
class CheckBoxWithText : public Layout::NonModalContent {
  Q_OBJECT
public:
  explicit CheckBoxWithText(QWidget* parent = nullptr);

  const std::shared_ptr<CheckBoxWithTextViewModel>& ViewModel() const { return _viewModel; }
  void SetViewModel(std::shared_ptr<CheckBoxWithTextViewModel> viewModel);

  QCheckBox* checkBox;

private:
  Overlay::InfoBubble::InfoBubbleContentControl::BubbleBackground* _border;
  std::shared_ptr<CheckBoxWithTextViewModel> _viewModel;
  Platform::UI::Bindings _bindings;
};

// The hint over the point a line is being drawn to: centred above it, below it near the layer's
// top, and always inside the layer.
class LineToolTip : public Layout::NonModalContent {
  Q_OBJECT
public:
  static constexpr int kLineTooltipSpacing = 24;

  explicit LineToolTip(QWidget* parent = nullptr);

  const std::shared_ptr<LineToolTipViewModel>& ViewModel() const { return _viewModel; }
  // Leaves the previous view model; none only leaves it.
  void SetViewModel(std::shared_ptr<LineToolTipViewModel> viewModel);

  void OnAddedToParent() override;

  QLabel* hintText;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void UpdateToolTipPosition();

  std::shared_ptr<LineToolTipViewModel> _viewModel;
  Subscription _propertyChanged;
};

class OpacitySliderNonModalGenerator : public Layout::INonModalContentGenerator {
public:
  Layout::NonModalContent* CreateContent(const std::shared_ptr<Layout::INonModalViewModel>& viewModel) override;
};

class CheckBoxWithTextNonModalGenerator : public Layout::INonModalContentGenerator {
public:
  Layout::NonModalContent* CreateContent(const std::shared_ptr<Layout::INonModalViewModel>& viewModel) override;
};

class LineToolTipNonModalGenerator : public Layout::INonModalContentGenerator {
public:
  Layout::NonModalContent* CreateContent(const std::shared_ptr<Layout::INonModalViewModel>& viewModel) override;
};

}  // namespace Korvane::NonModals
