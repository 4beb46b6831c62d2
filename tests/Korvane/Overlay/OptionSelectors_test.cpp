/*
 * Checks the boolean and fillet option selectors in two steps: that OverlayPopoverViews::Create
 * picks the right view for each view model, and that clicks on the buttons come back through the
 * view model. The click tests build the view directly, send it mouse events through Tap, then
 * compare what the option callback heard, how often PopoverDone fired and, through States, which
 * buttons are selected.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>

#include <string>
#include <utility>
#include <vector>

#include "Korvane/Overlay/BooleanOptionSelector.h"
#include "Korvane/Overlay/FilletOptionSelector.h"
#include "Korvane/Overlay/OverlayPopoverViews.h"
#include "TestSupport/QtTestEnvironment.h"
#include "TestSupport/ScopedEnvironment.h"
#include "UI.Controls/KorvaButton.h"

namespace Korvane::Overlay {
namespace {

using ModelCore::AnnotationBooleanOption;
using Continuity = ModelCore::AnnotationFilletContinuityOption;
using Corner = ModelCore::AnnotationFilletCornerOption;
using UI::Controls::KorvaButton;
using UI::Controls::Selection;

// The assets variable is set in SetUp, before a test body can build a view. The environment object
// is a member, so it lasts through the whole test.
class OptionSelectorsTest : public Testing::QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    environment.Set("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR);
  }
  // Over the button's square, as a pointer enters, presses and releases.
  static void Tap(KorvaButton* button) {
    // The events go to the inner backgroundBorder widget, not to the button itself, because
    // sendEvent does no hit testing and delivers to exactly the widget it is given.
    QWidget* target = button->backgroundBorder;
    const QPointF at(2, 2);
    QEnterEvent enter(at, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &enter);
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      // The last button argument is the state after the event: left is held during the press, and
      // nothing is held any more at the release.
      QMouseEvent event(type, at, at, target->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(target, &event);
    }
  }
  // The result keeps the order of the arguments, so expected lists must name the states in that
  // same order.
  static std::vector<Selection> States(std::initializer_list<KorvaButton*> buttons) {
    std::vector<Selection> states;
    for (auto* button : buttons) states.push_back(button->SelectionState());
    return states;
  }
  Testing::ScopedEnvironment environment;
};

// Both selectors are popovers of the overlay, with the default margin.
TEST_F(OptionSelectorsTest, ThePopoverTableMakesTheirViews) {
  // The callback may be null here because nothing is tapped; only the type of the view and its
  // margin are looked at.
  auto boolean = OverlayPopoverViews::Create(std::make_shared<BooleanOptionSelectorViewModel>(nullptr, AnnotationBooleanOption::Union));
  ASSERT_TRUE(boolean);
  EXPECT_TRUE(dynamic_cast<BooleanOptionSelector*>(boolean->PopoverView.data()));
  EXPECT_EQ(boolean->Margin, QMarginsF(12, 12, 12, 12));
  auto fillet = OverlayPopoverViews::Create(
      std::make_shared<FilletOptionSelectorViewModel>(nullptr, Continuity::G1, Corner::RollingBall));
  ASSERT_TRUE(fillet);
  EXPECT_TRUE(dynamic_cast<FilletOptionSelector*>(fillet->PopoverView.data()));
  EXPECT_EQ(fillet->Margin, QMarginsF(12, 12, 12, 12));
}

// Shown with the current option selected; a tap on another picks it and closes, a tap on the
// selected one only closes.
TEST_F(OptionSelectorsTest, BooleanButtonsReachTheViewModel) {
  std::vector<AnnotationBooleanOption> heard;
  auto viewModel = std::make_shared<BooleanOptionSelectorViewModel>(
      [&](AnnotationBooleanOption option) { heard.push_back(option); }, AnnotationBooleanOption::Subtract);
  int done = 0;
  auto subscription = viewModel->PopoverDone.Subscribe([&] { ++done; });
  BooleanOptionSelector view(viewModel);
  view.show();
  // This deduces an initializer_list of button pointers, not of states, so each later States(all)
  // call reads the buttons as they are at that moment.
  const auto all = {view.NewBodyButton, view.UnionButton, view.SubtractButton, view.IntersectButton};
  // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ(States(all), (std::vector{Selection::None, Selection::None, Selection::Selected, Selection::None}));
  EXPECT_EQ(view.NewBodyButton->Text(), view.NewBodyButtonTitle().toStdString());

  Tap(view.UnionButton);
  EXPECT_EQ(heard, std::vector{AnnotationBooleanOption::Union});
  EXPECT_EQ(done, 1);
  EXPECT_EQ(States(all), (std::vector{Selection::None, Selection::Selected, Selection::None, Selection::None}));
  // The option callback stays at one call while PopoverDone goes from 1 to 2, which tells closing
  // apart from picking.
  Tap(view.UnionButton);  // selected: its second click
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_EQ(done, 2);
}

// Each button changes its own section's option and keeps the other's.
TEST_F(OptionSelectorsTest, FilletButtonsReachTheViewModel) {
  struct Row {
    const char* name;
    // A pointer to member lets the table name a button before any view exists; view.*row.button
    // resolves it against the view of the current round.
    KorvaButton* FilletOptionSelector::*button;
    std::vector<std::pair<Continuity, Corner>> heard;
  };
  // Each row starts from G1 with RollingBall. Tapping G2 must therefore report the pair (G2,
  // RollingBall), while tapping G1 reports nothing, hence the empty list.
  const std::vector<Row> rows = {
      {"setback", &FilletOptionSelector::SetbackButton, {{Continuity::G1, Corner::Setback}}},
      {"G2", &FilletOptionSelector::G2Button, {{Continuity::G2, Corner::RollingBall}}},
      {"rolling ball, already selected", &FilletOptionSelector::RollingBallButton, {}},
      {"G1, already selected", &FilletOptionSelector::G1Button, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::pair<Continuity, Corner>> heard;
    // The view model, view and counters are made anew for each row, so one row's pick can't change
    // the next one's starting state, and done is 1 in every row, picked or not.
    auto viewModel = std::make_shared<FilletOptionSelectorViewModel>(
        [&](Continuity continuity, Corner corner) { heard.emplace_back(continuity, corner); }, Continuity::G1,
        Corner::RollingBall);
    int done = 0;
    auto subscription = viewModel->PopoverDone.Subscribe([&] { ++done; });
    FilletOptionSelector view(viewModel);
    view.show();
    EXPECT_EQ(States({view.G1Button, view.G2Button, view.RollingBallButton, view.SetbackButton}),
              (std::vector{Selection::Selected, Selection::None, Selection::Selected, Selection::None}));
    Tap(view.*row.button);
    EXPECT_EQ(heard, row.heard);
    EXPECT_EQ(done, 1);
  }
}

}  // namespace
}  // namespace Korvane::Overlay
