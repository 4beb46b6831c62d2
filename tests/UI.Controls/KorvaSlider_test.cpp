/*
 * Checks how KorvaSlider reports changes made by dragging, by keys, by its number box and by code.
 * A drag only streams Begin, Update and End; key steps commit on release; a typed value is
 * committed with the number box as sender and leaves the slider's own value alone; code changes
 * nothing but the display. The fixture collects streamed states, committed values and their
 * senders in separate vectors, so a test can also show that a channel stayed silent. The last test
 * covers the thumb position of the underlying Slider for extreme ranges.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>

#include <cmath>
#include <limits>
#include <vector>

#include "TestSupport/QtTestEnvironment.h"
#include "Platform.UI/Texts.h"
#include "UI.Controls/KorvaSlider.h"

namespace Korvane::UI::Controls {
namespace {

struct Seen {
  ChangeState state;
  double value;
  // Lets whole vectors of recorded states be compared with an expected sequence, including its
  // length and order.
  bool operator==(const Seen&) const = default;
};

void SendMouse(QWidget* target, QEvent::Type type, double x) {
  QPointF at(x, target->height() / 2.0);
  QMouseEvent event(type, at, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// Sends one half of a keystroke, so a test can look at the slider between press and release.
void SendKey(QWidget* target, QEvent::Type type, int key, const QString& text = {}) {
  QKeyEvent event(type, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &event);
}

class KorvaSliderTest : public ::testing::Test {
protected:
  void SetUp() override {
    QLocale::setDefault(QLocale::c());
    slider = new KorvaSlider(&window);
    slider->setFixedWidth(322);
    slider->SetMinimum(0);
    slider->SetMaximum(100);
    slider->SetStepFrequency(1);
    slider->SetValue(10);
    slider->ContinuousValueChanged.Add(
        [this](QWidget*, const ContinuousValueChangedArgs& args) { continuous.push_back({args.State, args.Value}); });
    slider->ValueChanged.Add([this](QWidget* sender, double v) {
      // Senders are recorded in step with the values, because a commit may come from the slider or
      // from its number box.
      senders.push_back(sender);
      committed.push_back(v);
    });
    window.resize(340, 60);
    window.show();
    window.activateWindow();
    Testing::ProcessEventsUntil([&] { return window.isActiveWindow(); }, 2000);
  }
  // The track's x for a value of the 0–100 range.
  double X(double v) const {
    double left = 11;
    // The usable track ends 11 short of each edge. On a track 222 wide, 200 remain, so X(10) is 11
    // + 20 = 31.
    return left + v / 100 * (slider->Slider->width() - 2 * left);
  }

  QWidget window;
  KorvaSlider* slider = nullptr;
  std::vector<Seen> continuous;
  std::vector<double> committed;
  std::vector<QWidget*> senders;
};

TEST_F(KorvaSliderTest, DragStreamsContinuousChangesAndCommitsNothing) {
  SendMouse(slider->Slider, QEvent::MouseButtonPress, X(10));
  SendMouse(slider->Slider, QEvent::MouseMove, X(15));
  SendMouse(slider->Slider, QEvent::MouseMove, X(20));
  SendMouse(slider->Slider, QEvent::MouseButtonRelease, X(20));
  using enum ChangeState;
  // The press gives Begin and also an Update at 10, although the value was 10 already. The two
  // moves add 15 and 20, and the release adds only End.
  EXPECT_EQ(continuous, (std::vector<Seen>{{Begin, 10}, {Update, 10}, {Update, 15}, {Update, 20}, {End, 20}}));
  EXPECT_TRUE(committed.empty());
  EXPECT_EQ(slider->Value(), 20);
  EXPECT_EQ(slider->NumberTextBox->Value(), 20);

  continuous.clear();
  SendMouse(slider->Slider, QEvent::MouseButtonRelease, X(20));  // no press before it
  EXPECT_TRUE(continuous.empty());
}

TEST_F(KorvaSliderTest, KeyStepsCommitOnRelease) {
  SendKey(slider->Slider, QEvent::KeyPress, Qt::Key_Right);
  // One step of 1 from 10. The value moves on the press, but the commit waits for the release.
  EXPECT_EQ(slider->Value(), 11);
  EXPECT_TRUE(committed.empty());
  SendKey(slider->Slider, QEvent::KeyRelease, Qt::Key_Right);
  SendKey(slider->Slider, QEvent::KeyPress, Qt::Key_End);
  SendKey(slider->Slider, QEvent::KeyRelease, Qt::Key_End);
  // 11 from the arrow key, then 100 because End jumps to the maximum.
  EXPECT_EQ(committed, (std::vector<double>{11, 100}));
  EXPECT_EQ(senders.at(0), slider);
  // Page keys and the wheel leave the value alone, so nothing moves uncommitted.
  SendKey(slider->Slider, QEvent::KeyPress, Qt::Key_PageDown);
  EXPECT_EQ(slider->Value(), 100);
  EXPECT_TRUE(continuous.empty());
}

TEST_F(KorvaSliderTest, TypedValueIsCommittedByTheNumberBox) {
  // Tab focus selects the shown 10, so the typed digits replace it.
  slider->NumberTextBox->setFocus(Qt::TabFocusReason);
  for (QChar c : QString("15")) SendKey(slider->NumberTextBox, QEvent::KeyPress, c.unicode(), QString(c));
  SendKey(slider->NumberTextBox, QEvent::KeyPress, Qt::Key_Return);
  EXPECT_EQ(committed, std::vector<double>{15});
  EXPECT_EQ(senders, std::vector<QWidget*>{slider->NumberTextBox});
  EXPECT_EQ(slider->Value(), 10);  // the owner moves the thumb
}

TEST_F(KorvaSliderTest, CodeMovesTheThumbSilentlyAndNaNSitsAtMinimum) {
  slider->SetValue(42);
  EXPECT_EQ(slider->Slider->Value(), 42);
  slider->SetValue(std::nan(""));
  // NaN has no place on the track, so the thumb rests at the minimum of 0 while the number box
  // shows the multiple-values text.
  EXPECT_EQ(slider->Slider->Value(), 0);
  EXPECT_EQ(slider->NumberTextBox->text(), Platform::UI::Tr("Visualization.Common.Properties.multipleValues"));
  EXPECT_TRUE(committed.empty());
  EXPECT_TRUE(continuous.empty());
  // The thumb already rests at 0, yet pressing there still streams a full sequence, so mixed
  // values can be set to the minimum.
  SendMouse(slider->Slider, QEvent::MouseButtonPress, X(0));
  SendMouse(slider->Slider, QEvent::MouseButtonRelease, X(0));
  using enum ChangeState;
  EXPECT_EQ(continuous, (std::vector<Seen>{{Begin, 0}, {Update, 0}, {End, 0}}));
}

TEST_F(KorvaSliderTest, UnloadedControlForwardsNoTypedCommits) {
  window.hide();
  // Raises the number box's event directly, since a hidden box cannot take focus and typing. The
  // same call is forwarded once the window is shown again.
  slider->NumberTextBox->ValueChanged(slider->NumberTextBox, 3);
  EXPECT_TRUE(committed.empty());
  window.show();
  slider->NumberTextBox->ValueChanged(slider->NumberTextBox, 3);
  EXPECT_EQ(committed, std::vector<double>{3});
}

TEST(SliderTest, OverflowingRangeKeepsAFiniteThumb) {
  Platform::UI::Slider slider;
  // The distance between these limits overflows a double to infinity, so a plain value-over-range
  // division would not give 0.5 for 0.
  slider.SetMinimum(std::numeric_limits<double>::lowest());
  slider.SetMaximum(std::numeric_limits<double>::max());
  slider.SetValue(0);
  EXPECT_DOUBLE_EQ(slider.ThumbFraction(), 0.5);
  slider.SetValue(std::numeric_limits<double>::max());
  EXPECT_DOUBLE_EQ(slider.ThumbFraction(), 1);
  slider.SetMinimum(10);
  slider.SetMaximum(5);  // Maximum wins
  // The value left over from above is far too large for the new range; with the limits crossed it
  // is held at 5, not 10.
  EXPECT_EQ(slider.Value(), 5);
  EXPECT_TRUE(std::isfinite(slider.ThumbFraction()));
}

}  // namespace
}  // namespace Korvane::UI::Controls
