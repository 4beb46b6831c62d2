#pragma once

#include <memory>

#include <QWidget>

#include "AppLogic/Overlay/OrientationCubeMenuViewModel.h"
#include "Core/Event.h"

class QAbstractAnimation;
class QGraphicsOpacityEffect;
class QParallelAnimationGroup;

namespace Korvane::UI::Controls {
class KorvaButton;
class ThemedImage;
}  // namespace Korvane::UI::Controls

namespace Korvane::Overlay {

// The two rotate buttons beside the orientation cube. They fade in while the component reports a
// locked plane and take input only once the fade has ended; they stop taking it the moment the
// lock goes. The whole menu follows the cube's visibility.
class OrientationCubeMenu : public QWidget {
  Q_OBJECT
public:
  // The menu's right margin beside the new side menu.
  static constexpr double kOrientationCubeOffsetFromMenu = 52.0;
  static constexpr double kOrientationCubeButtonsMenuWidth = 130.0;
  static constexpr int kAnimationDurationMs = 150;

  explicit OrientationCubeMenu(QWidget* parent = nullptr);
  ~OrientationCubeMenu() override;

  // The lock is taken from the next change the view model reports.
  void SetViewModel(std::shared_ptr<OrientationCubeMenuViewModel> viewModel);

  // The opacity a button shows now (for its fade).
  double OpacityOf(const UI::Controls::KorvaButton* button) const;

  // Whether the buttons are drawn at all: while a plane is locked and while they fade out.
  bool AreButtonsShown() const;
  // The buttons began or stopped taking input or being drawn, or the menu was shown or hidden.
  Event<> InputChanged;

  QWidget* buttonGrid;
  UI::Controls::KorvaButton* RotateCCWButton;
  UI::Controls::KorvaButton* RotateCWButton;
  UI::Controls::ThemedImage* RotateCWButtonImage;
  UI::Controls::ThemedImage* RotateCCWButtonImage;

private:
  void OnDoesLockedPlaneExistChanged(bool doesLockedPlaneExist);
  void BeginFade(bool fadeIn);
  void OnAnimationCompleted();
  void UpdateVisibility();
  void SetButtonsHitTestVisible(bool visible);
  void SetButtonsOpacity(double opacity);

  std::shared_ptr<OrientationCubeMenuViewModel> _viewModel;
  Subscription _lockedPlaneChanged;
  Subscription _propertyChanged;
  bool _doesLockedPlaneExist = false;
  QGraphicsOpacityEffect* _ccwOpacity;
  QGraphicsOpacityEffect* _cwOpacity;
  // One storyboard, reused for every fade: a running fade is cut off by the next.
  QParallelAnimationGroup* _storyboardAnimation;
  QAbstractAnimation* _ccwButtonFadeInAnimation;
  QAbstractAnimation* _ccwButtonFadeOutAnimation;
  QAbstractAnimation* _cwButtonFadeInAnimation;
  QAbstractAnimation* _cwButtonFadeOutAnimation;
};

}  // namespace Korvane::Overlay
