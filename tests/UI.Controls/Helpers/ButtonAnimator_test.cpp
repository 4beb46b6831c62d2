/*
 * Checks the slide and fade animations made for a button that appears or disappears, and for its
 * neighbours in a column. One test reads the start and end values of single slides. The other
 * fills a parallel group for a hide and for a show, inspects what was added, and runs the show to
 * its end.
 */
#include "UI.Controls/Helpers/ButtonAnimator.h"

#include <gtest/gtest.h>

#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include <memory>
#include <vector>

#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::UI::Controls {
namespace {

TEST(ButtonAnimatorTest, SlidesStartDisplacedWhenAppearingAndEndDisplacedWhenNot) {
  QWidget element;
  struct Row {
    TranslateDirection direction;
    bool appeared;
    double from, to;
  };
  // With a distance of 10, Up runs from 10 to 0 when appearing and from 0 to -10 when leaving;
  // Down mirrors the signs. The value 5 is no named direction and must give a slide that stays at
  // 0.
  for (const Row& row : {Row{TranslateDirection::Up, true, 10, 0}, Row{TranslateDirection::Up, false, 0, -10},
                         Row{TranslateDirection::Down, true, -10, 0}, Row{TranslateDirection::Down, false, 0, 10},
                         Row{static_cast<TranslateDirection>(5), true, 0, 0}}) {
    std::unique_ptr<QVariantAnimation> slide(ButtonAnimator::CreateSlideAnimation(&element, row.direction, row.appeared, 150, 10));
    EXPECT_EQ(slide->startValue().toDouble(), row.from) << static_cast<int>(row.direction) << row.appeared;
    EXPECT_EQ(slide->endValue().toDouble(), row.to);
    EXPECT_EQ(slide->duration(), 150);
  }
}

// Three buttons in a column: hiding the first slides the other two up by half its gap and fades
// it; showing the middle one slides the first up from below and the last down from above; a
// collapsed neighbour is left alone. A finished slide leaves each button where it stood.
TEST(ButtonAnimatorTest, NeighboursCloseAndOpenTheGapFromBothSides) {
  QWidget column;
  auto* layout = new QVBoxLayout(&column);
  std::vector<KorvaButton*> buttons;
  for (int i = 0; i < 3; ++i) {
    buttons.push_back(new KorvaButton(&column));
    buttons.back()->SetButtonHeight(40);
    buttons.back()->setContentsMargins(0, 4, 0, 6);
    layout->addWidget(buttons.back());
  }
  column.show();
  const std::vector<QWidget*> elements(buttons.begin(), buttons.end());
  // Margins 4 and 6 plus height 40 make a gap of 50, so each side moves by 25.
  const double half = (4 + 6 + 40) * 0.5;

  // QPropertyAnimation derives from QVariantAnimation, so the first cast alone would let the fade
  // through; the second cast filters it out and leaves the slides in group order.
  auto slides = [](QAnimationGroup& group) {
    std::vector<std::pair<double, double>> values;
    for (int i = 0; i < group.animationCount(); ++i)
      if (auto* slide = qobject_cast<QVariantAnimation*>(group.animationAt(i)); slide && !qobject_cast<QPropertyAnimation*>(slide))
        values.emplace_back(slide->startValue().toDouble(), slide->endValue().toDouble());
    return values;
  };

  QParallelAnimationGroup hide;
  ButtonAnimator::AddButtonHideAnimationsToStoryboard(buttons[0], elements, &hide, 150);
  EXPECT_EQ(hide.animationCount(), 3);
  EXPECT_EQ(slides(hide), (std::vector<std::pair<double, double>>{{0, -half}, {0, -half}}));
  // The fade is expected at index 0, ahead of the two slides.
  auto* fade = qobject_cast<QPropertyAnimation*>(hide.animationAt(0));
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->targetObject(), buttons[0]->graphicsEffect());
  EXPECT_EQ(fade->endValue().toDouble(), 0.0);

  buttons[2]->hide();
  QParallelAnimationGroup show;
  ButtonAnimator::AddButtonShowAnimationsToStoryboard(buttons[1], elements, &show, 150);
  EXPECT_EQ(slides(show), (std::vector<std::pair<double, double>>{{half, 0}})) << "the collapsed last one gets nothing";
  const QPoint first = buttons[0]->pos();
  show.start();
  // 150 is the whole duration, so this jumps to the end state without waiting for real time to
  // pass.
  show.setCurrentTime(150);
  EXPECT_EQ(buttons[0]->pos(), first);
}

}  // namespace
}  // namespace Korvane::UI::Controls
