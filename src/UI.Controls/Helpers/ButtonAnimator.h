#pragma once

#include <cstdint>
#include <vector>

#include <QAnimationGroup>
#include <QVariantAnimation>
#include <QWidget>

#include "UI.Controls/KorvaButton.h"

namespace Korvane::UI::Controls {

enum class TranslateDirection : std::int32_t { Up = 0, Down = 1 };

// Slides a classic menu's neighbouring buttons when one of them is shown or hidden, closing or
// opening its gap from both sides while it fades.
class ButtonAnimator {
public:
  // A vertical slide of the element from where it stands, eased in and out: appearing, it starts
  // displaced (below when it moves up) and ends in place; disappearing, it starts in place.
  static QVariantAnimation* CreateSlideAnimation(QWidget* element, TranslateDirection direction, bool buttonAppeared,
                                                 int durationMs, double translationAmount);
  // The buttons above the hidden one move down by half its gap, those below up by half; collapsed
  // elements are left alone.
  static void AddButtonHideAnimationsToStoryboard(KorvaButton* buttonToHide, const std::vector<QWidget*>& elements,
                                                  QAnimationGroup* storyboard, int durationMs);
  static void AddButtonShowAnimationsToStoryboard(KorvaButton* buttonToShow, const std::vector<QWidget*>& elements,
                                                  QAnimationGroup* storyboard, int durationMs);

private:
  static void AddAnimations(KorvaButton* button, const std::vector<QWidget*>& elements, QAnimationGroup* storyboard,
                            int durationMs, bool appearing);
};

}  // namespace Korvane::UI::Controls
