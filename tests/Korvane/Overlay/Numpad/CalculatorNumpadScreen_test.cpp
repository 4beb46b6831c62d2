/*
 * Puts six numpads with different values and formats into one real window, drives five of them by
 * input and checks what they show, once per theme. Input goes two ways: Type sends characters to a
 * numpad, while Click presses buttons that must be visible and enabled. The expectations come
 * before the picture and do not depend on it, so the test still checks behaviour when no
 * screenshot directory is set.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include <QGridLayout>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "Korvane/Overlay/Numpad/Layouts/NumpadLayoutBase.h"
#include "Platform.UI/ApplicationStyle.h"
#include "TestSupport/QtEvents.h"
#include "tests/Korvane/Overlay/Numpad/NumpadTestSupport.h"

namespace Korvane::Overlay::Numpad::Testing {
namespace {

using B = ModelCore::NumpadButtonID;
using ModelCore::NumpadValueType;

// Numpads as a person sees them, in a real window: a sum being typed, a length in feet and inches,
// the denominator keys, a scale, a colour and an error; light and dark. Shots go to
// KORVANE_SCREENSHOT_DIR when it is set.
class CalculatorNumpadScreenTest : public NumpadTest {
protected:
  // The theme is set through a static call and so outlives the fixture; putting Light back here
  // also covers a run that stops early while Dark is set.
  void TearDown() override {
    Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Light);
    NumpadTest::TearDown();
  }

  void Shoot(QWidget& window, const char* name) {
    Korvane::Testing::RunEventsFor(100);
    const char* dir = std::getenv("KORVANE_SCREENSHOT_DIR");
    if (!dir) return;
    // The screen is tried first; if that gives nothing, or a picture narrower than the window, the
    // widget renders itself into the pixmap instead.
    QPixmap pixmap = window.screen()->grabWindow(window.winId());
    if (pixmap.isNull() || pixmap.width() < window.width()) pixmap = window.grab();
    EXPECT_TRUE(pixmap.save(QString::fromStdString((std::filesystem::path(dir) / name).string()), "PNG"));
  }

  static void Click(CalculatorNumpad& numpad, std::initializer_list<B> tags) {
    for (const auto tag : tags) {
      // The layout is looked up again for each tag because a click can replace it: after Slash the
      // denominator keys are the current layout.
      auto* layout = dynamic_cast<Layouts::NumpadLayoutBase*>(numpad.CurrentLayout());
      auto* button = layout->Button(tag);
      ASSERT_TRUE(button && button->isVisible() && button->isEnabled()) << static_cast<int>(tag);
      button->click();
    }
  }

  void ShowAll(const char* name) {
    QWidget window;
    window.setWindowTitle("Numpads");
    auto* grid = new QGridLayout(&window);
    grid->setSpacing(24);
    int count = 0;
    const auto add = [&](std::shared_ptr<CalculatorNumpadViewModel> vm) {
      auto* numpad = new CalculatorNumpad(std::move(vm), &window);
      // Three numpads go in a row, so the fourth, added while count is 3, lands in row 1, column
      // 0.
      grid->addWidget(numpad, count / 3, count % 3, Qt::AlignTop);
      ++count;
      return numpad;
    };
    auto* sum = add(MakeViewModel(NumpadValueType::Normal, 12.5));
    auto* feet = add(MakeViewModel(NumpadValueType::Normal, 0, ModelCore::Unit::Inch,
                                   ModelCore::ImperialFormatType::Architectural));
    auto* denominator = add(MakeViewModel(NumpadValueType::Normal, 0, ModelCore::Unit::Inch,
                                          ModelCore::ImperialFormatType::Fractional));
    auto* scale = add(MakeViewModel(NumpadValueType::Scale, 0.25));
    auto* colour = add(MakeViewModel(NumpadValueType::Hex, 16746496));
    auto* error = add(MakeViewModel(NumpadValueType::Normal, 5));
    window.show();
    ASSERT_TRUE(Korvane::Testing::ProcessEventsUntil([&] { return window.windowHandle()->isExposed(); }));

    Type(sum, "+3*2");
    Click(*feet, {B::Backspace, B::Number1});
    Type(feet, "'4");
    // Enters 16 3/ and stops at the slash, because picking a denominator would bring the digit
    // layout back.
    Click(*denominator, {B::Backspace, B::Number1, B::Number6, B::Fraction, B::Number3, B::Slash});
    Type(scale, "1");
    Type(error, "/0=");
    EXPECT_EQ(sum->ViewModel()->State().shownValue, "12.5 mm + 3 mm \u00D7 2_ mm");
    EXPECT_EQ(feet->ViewModel()->State().shownValue, "1' 4_\"");
    EXPECT_EQ(denominator->CurrentLayout()->GetLayoutType(), ModelCore::NumpadLayout::Denominator);
    EXPECT_EQ(scale->ViewModel()->State().shownValue, "1_");
    EXPECT_EQ(colour->CurrentLayout()->GetLayoutType(), ModelCore::NumpadLayout::Hex);
    EXPECT_TRUE(error->ViewModel()->State().isErrorActive);
    Shoot(window, name);
  }
};

TEST_F(CalculatorNumpadScreenTest, NumpadsInAWindow) {
  ShowAll("numpads-light.png");
  Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Dark);
  ShowAll("numpads-dark.png");
}

}  // namespace
}  // namespace Korvane::Overlay::Numpad::Testing
