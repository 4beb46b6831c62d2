/*
 * Shows and hides the two rotate buttons as the view model reports a locked plane, and passes
 * their clicks on to it. A lock change sets _doesLockedPlaneExist and starts a fade; when the fade
 * ends, OnAnimationCompleted sets the final opacity and, for a locked plane, turns input on.
 * Separately, the cube's visibility shows or hides buttonGrid. InputChanged is raised along the
 * way so that listeners can ask AreButtonsShown again.
 */
#include "Korvane/Overlay/OrientationCubeMenu.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QParallelAnimationGroup>

#include "Platform.UI/HitTest.h"
#include "Platform.UI/UIHelper.h"
#include "UI.Controls/KorvaButton.h"
#include "UI.Controls/ThemedImage.h"

namespace Korvane::Overlay {

using Platform::UI::AnimationCreator;
using Platform::UI::HitTest;
using UI::Controls::KorvaButton;
using UI::Controls::ThemedImage;

namespace {

constexpr int kButtonSize = 40;

// Returns the button and hands its icon back through the image reference, so that the menu can
// keep both.
KorvaButton* MakeRotateButton(QWidget* parent, const char* name, ThemedImage*& image, const char* imageKey) {
  auto* button = new KorvaButton(parent);
  button->setObjectName(name);
  button->SetButtonWidth(kButtonSize);
  button->SetButtonHeight(kButtonSize);
  // Half of 40 gives a radius of 20, which makes the square button a circle.
  button->SetButtonCornerRadius(kButtonSize / 2.0);
  image = new ThemedImage();
  image->setFixedSize(22, 22);
  image->SetImageConfiguration(Foundation::ThemedImageConfiguration(imageKey, Foundation::EnumImageType::BaseOnly));
  button->SetContent(image);
  return button;
}

}  // namespace

OrientationCubeMenu::OrientationCubeMenu(QWidget* parent)
    : QWidget(parent), buttonGrid(new QWidget(this)), _storyboardAnimation(new QParallelAnimationGroup(this)) {
  setObjectName("orientationCubeMenu");
  setAttribute(Qt::WA_TranslucentBackground);
  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->addWidget(buttonGrid);
  buttonGrid->setObjectName("buttonGrid");
  buttonGrid->setFixedWidth(static_cast<int>(kOrientationCubeButtonsMenuWidth));
  auto* row = new QHBoxLayout(buttonGrid);
  row->setContentsMargins(0, 0, 0, 0);
  RotateCCWButton = MakeRotateButton(buttonGrid, "RotateCCWButton", RotateCCWButtonImage, "overlay_orientationCubeRotationArrowCCW");
  RotateCWButton = MakeRotateButton(buttonGrid, "RotateCWButton", RotateCWButtonImage, "overlay_orientationCubeRotationArrowCW");
  row->addWidget(RotateCCWButton, 0, Qt::AlignLeft | Qt::AlignVCenter);
  row->addStretch(1);
  row->addWidget(RotateCWButton, 0, Qt::AlignRight | Qt::AlignVCenter);

  // Without a locked plane: transparent and taking no input.
  _ccwOpacity = new QGraphicsOpacityEffect(RotateCCWButton);
  _cwOpacity = new QGraphicsOpacityEffect(RotateCWButton);
  // Qt's windowOpacity works only for top-level windows, so each button gets an effect whose
  // opacity property the fades can drive.
  RotateCCWButton->setGraphicsEffect(_ccwOpacity);
  RotateCWButton->setGraphicsEffect(_cwOpacity);
  SetButtonsOpacity(0.0);
  SetButtonsHitTestVisible(false);

  // The four fades are made once and parented to the menu, since only two of them are in the group
  // at a time.
  const auto fade = [this](QGraphicsOpacityEffect* target, double from, double to) {
    QAbstractAnimation* animation = AnimationCreator::CreateDoubleAnimation(target, "opacity", from, to, kAnimationDurationMs);
    animation->setParent(this);
    return animation;
  };
  _ccwButtonFadeInAnimation = fade(_ccwOpacity, 0.0, 1.0);
  _ccwButtonFadeOutAnimation = fade(_ccwOpacity, 1.0, 0.0);
  _cwButtonFadeInAnimation = fade(_cwOpacity, 0.0, 1.0);
  _cwButtonFadeOutAnimation = fade(_cwOpacity, 1.0, 0.0);
  connect(_storyboardAnimation, &QAbstractAnimation::finished, this, [this] { OnAnimationCompleted(); });

  // The handler looks up _viewModel at the time of the click, so it needs no new connection when
  // SetViewModel swaps it; without one the click does nothing.
  RotateCCWButton->Click.Add([this](KorvaButton*) {
    if (_viewModel) _viewModel->RotateCameraCCW();
  });
  RotateCWButton->Click.Add([this](KorvaButton*) {
    if (_viewModel) _viewModel->RotateCameraCW();
  });
}

// Stops a running fade while the opacity effects still exist; the child objects are destroyed only
// later, in the base class destructor.
OrientationCubeMenu::~OrientationCubeMenu() { _storyboardAnimation->stop(); }

void OrientationCubeMenu::SetViewModel(std::shared_ptr<OrientationCubeMenuViewModel> viewModel) {
  if (viewModel == _viewModel) return;
  // The old subscriptions go first, so the previous view model can no longer change this menu.
  // _doesLockedPlaneExist keeps its value across the swap.
  _lockedPlaneChanged.Reset();
  _propertyChanged.Reset();
  _viewModel = std::move(viewModel);
  if (_viewModel) {
    _lockedPlaneChanged = _viewModel->LockedPlaneChanged.Subscribe([this](bool value) { OnDoesLockedPlaneExistChanged(value); });
    _propertyChanged = _viewModel->PropertyChanged.Subscribe([this](const std::string& name) {
      // An empty name is taken to mean that any property may have changed.
      if (name.empty() || name == "IsOrientationCubeVisible") UpdateVisibility();
    });
  }
  // The visibility binding is read again at once; the lock waits for its next change.
  UpdateVisibility();
}

bool OrientationCubeMenu::AreButtonsShown() const {
  // isVisibleTo ignores whether the menu itself is on screen. The lock flag covers the start of a
  // fade-in, when the opacity is still 0; the opacities cover a fade-out, when the flag is already
  // false.
  return buttonGrid->isVisibleTo(this) && (_doesLockedPlaneExist || _ccwOpacity->opacity() > 0 || _cwOpacity->opacity() > 0);
}

double OrientationCubeMenu::OpacityOf(const KorvaButton* button) const {
  return button == RotateCCWButton ? _ccwOpacity->opacity() : _cwOpacity->opacity();
}

void OrientationCubeMenu::UpdateVisibility() {
  // With no view model the grid counts as visible, though its buttons may still be fully
  // transparent.
  buttonGrid->setVisible(!_viewModel || _viewModel->IsOrientationCubeVisible());
  InputChanged.Raise();
}

void OrientationCubeMenu::OnDoesLockedPlaneExistChanged(bool doesLockedPlaneExist) {
  // A repeated report of the same value must not restart the fade.
  if (doesLockedPlaneExist == _doesLockedPlaneExist) return;
  _doesLockedPlaneExist = doesLockedPlaneExist;
  if (doesLockedPlaneExist) {
    BeginFade(true);
  } else {
    // Input ends before the fade-out begins, so a button that is fading away cannot be clicked.
    SetButtonsHitTestVisible(false);
    BeginFade(false);
  }
}

void OrientationCubeMenu::BeginFade(bool fadeIn) {
  if (_storyboardAnimation->state() != QAbstractAnimation::Stopped) {
    // Cut off: it must not complete.
    QSignalBlocker blocker(_storyboardAnimation);
    _storyboardAnimation->stop();
  }
  // Taken back, the animations stay ours: the group only runs them.
  while (_storyboardAnimation->animationCount() > 0) _storyboardAnimation->takeAnimation(0)->setParent(this);
  // Both buttons fade in parallel for 150 ms, so the group finishes once for the pair and
  // OnAnimationCompleted runs once.
  _storyboardAnimation->addAnimation(fadeIn ? _ccwButtonFadeInAnimation : _ccwButtonFadeOutAnimation);
  _storyboardAnimation->addAnimation(fadeIn ? _cwButtonFadeInAnimation : _cwButtonFadeOutAnimation);
  _storyboardAnimation->start();
  InputChanged.Raise();
}

void OrientationCubeMenu::OnAnimationCompleted() {
  // The end state comes from the lock as it is now, not from the fade that ran.
  if (_doesLockedPlaneExist) {
    SetButtonsHitTestVisible(true);
    SetButtonsOpacity(1.0);
  } else {
    // The opacity must be 0 before the event is raised, because a listener may call
    // AreButtonsShown, which reads it. Input was already turned off when the lock went.
    SetButtonsOpacity(0.0);
    InputChanged.Raise();
  }
}

void OrientationCubeMenu::SetButtonsHitTestVisible(bool visible) {
  HitTest::SetIsHitTestVisible(RotateCCWButton, visible);
  HitTest::SetIsHitTestVisible(RotateCWButton, visible);
  // Raised once, after both buttons have changed, so listeners never see only one of them
  // switched.
  InputChanged.Raise();
}

void OrientationCubeMenu::SetButtonsOpacity(double opacity) {
  _ccwOpacity->setOpacity(opacity);
  _cwOpacity->setOpacity(opacity);
}

}  // namespace Korvane::Overlay
