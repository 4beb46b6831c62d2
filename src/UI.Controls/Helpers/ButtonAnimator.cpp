/*
 * Fills a caller's animation group with the movements for showing or hiding one button in a
 * column. The list of elements is walked in order: those before the button slide one way, the
 * button itself fades, and those after it slide the other way. Each slide covers half of the
 * button's height with its margins, so the two sides together account for the whole gap. The
 * caller starts the group, and the parts run at the same time only if it is a parallel one.
 */
#include "UI.Controls/Helpers/ButtonAnimator.h"

#include <memory>

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>

namespace Korvane::UI::Controls {

// With an amount of 24, Up runs from 24 to 0 when appearing and from 0 to -24 when disappearing;
// Down has the signs reversed. The animation has no parent: the caller owns it until it is added
// to a group.
QVariantAnimation* ButtonAnimator::CreateSlideAnimation(QWidget* element, TranslateDirection direction,
                                                        bool buttonAppeared, int durationMs, double translationAmount) {
  double from = 0, to = 0;
  if (direction == TranslateDirection::Up) {
    from = buttonAppeared ? translationAmount : 0;
    to = buttonAppeared ? 0 : -translationAmount;
  } else if (direction == TranslateDirection::Down) {
    from = buttonAppeared ? -translationAmount : 0;
    to = buttonAppeared ? 0 : translationAmount;
  }
  auto* animation = new QVariantAnimation();
  animation->setStartValue(from);
  animation->setEndValue(to);
  animation->setDuration(durationMs);
  animation->setEasingCurve(QEasingCurve::InOutQuart);
  // The offset is taken from where the element stands when the slide starts.
  const QPointer<QWidget> target = element;
  // Shared by both handlers: the first stores the position when the animation starts running, the
  // second adds the offset to it. Reading the position on each step instead would add up the
  // offsets.
  auto origin = std::make_shared<QPoint>();
  QObject::connect(animation, &QAbstractAnimation::stateChanged, animation,
                   [target, origin](QAbstractAnimation::State state, QAbstractAnimation::State) {
                     if (state == QAbstractAnimation::Running && target) *origin = target->pos();
                   });
  QObject::connect(animation, &QVariantAnimation::valueChanged, animation, [target, origin](const QVariant& value) {
    if (target) target->move(origin->x(), origin->y() + qRound(value.toDouble()));
  });
  return animation;
}

void ButtonAnimator::AddButtonHideAnimationsToStoryboard(KorvaButton* buttonToHide, const std::vector<QWidget*>& elements,
                                                         QAnimationGroup* storyboard, int durationMs) {
  AddAnimations(buttonToHide, elements, storyboard, durationMs, false);
}

void ButtonAnimator::AddButtonShowAnimationsToStoryboard(KorvaButton* buttonToShow, const std::vector<QWidget*>& elements,
                                                         QAnimationGroup* storyboard, int durationMs) {
  AddAnimations(buttonToShow, elements, storyboard, durationMs, true);
}

void ButtonAnimator::AddAnimations(KorvaButton* button, const std::vector<QWidget*>& elements, QAnimationGroup* storyboard,
                                   int durationMs, bool appearing) {
  if (!button || !storyboard) return;
  const QMargins margins = button->contentsMargins();
  // Margins of 4 above and below and a button height of 40 give (4 + 4 + 40) * 0.5 = 24.
  const double translation = (margins.top() + margins.bottom() + button->ButtonHeight()) * 0.5;
  // Hiding closes the gap towards the button from both sides; showing opens it away from it.
  TranslateDirection direction = appearing ? TranslateDirection::Up : TranslateDirection::Down;
  // The order must be that on screen, top to bottom, because the direction turns at the button. If
  // the button is not in the list, there is no fade and all slides go one way.
  for (QWidget* element : elements) {
    if (element == button) {
      direction = appearing ? TranslateDirection::Down : TranslateDirection::Up;
      // An opacity effect left from an earlier run is used again. An effect of another kind is
      // replaced, and Qt deletes it, since a widget holds one effect at a time.
      auto* effect = qobject_cast<QGraphicsOpacityEffect*>(button->graphicsEffect());
      if (!effect) {
        effect = new QGraphicsOpacityEffect(button);
        button->setGraphicsEffect(effect);
      }
      auto* fade = new QPropertyAnimation(effect, "opacity");
      // Only the opacity changes: a button faded to 0 still takes up its place until something
      // else hides it.
      fade->setStartValue(appearing ? 0.0 : 1.0);
      fade->setEndValue(appearing ? 1.0 : 0.0);
      fade->setDuration(durationMs);
      fade->setEasingCurve(QEasingCurve::InOutQuart);
      storyboard->addAnimation(fade);
      continue;
    }
    // isHidden is true for elements hidden explicitly, so those in a menu that is not on screen
    // yet still get their slide.
    if (element && !element->isHidden())
      storyboard->addAnimation(CreateSlideAnimation(element, direction, appearing, durationMs, translation));
  }
}

}  // namespace Korvane::UI::Controls
