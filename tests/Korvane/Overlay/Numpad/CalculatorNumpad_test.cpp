/*
 * Checks the numpad from the outside: input goes in as button clicks, key events, characters or
 * clipboard text, and the tests read back the shown text, the current layout, the state of its
 * buttons and the committed values. The layout follows the view model's state, so a click can
 * replace the layout, and a pointer to the old one must then be fetched again. Equal only
 * evaluates the expression; Done is what commits a value. An underscore in the expected texts is
 * the typing cursor, which stands before the unit.
 */
#include "Korvane/Overlay/Numpad/CalculatorNumpad.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>

#include "Korvane/Overlay/Numpad/Layouts/DenominatorNumpadLayout.h"
#include "Korvane/Overlay/Numpad/Layouts/DigitNumpadLayout.h"
#include "Korvane/Overlay/Numpad/Layouts/HexNumpadLayout.h"
#include "Korvane/Overlay/Numpad/Layouts/SimplifiedDigitNumpadLayout.h"
#include "TestSupport/QtEvents.h"
#include "tests/Korvane/Overlay/Numpad/NumpadTestSupport.h"

namespace Korvane::Overlay::Numpad::Testing {
namespace {

using B = ModelCore::NumpadButtonID;
using ModelCore::NumpadLayout;
using ModelCore::NumpadValueType;
using Layouts::NumpadButton;
using Layouts::NumpadLayoutBase;

class CalculatorNumpadTest : public NumpadTest {
protected:
  // The numpad has to be shown before its layout is inspected, because a state that was there
  // before the view is applied only on showing. The caller owns the numpad.
  std::unique_ptr<CalculatorNumpad> Show(std::shared_ptr<CalculatorNumpadViewModel> vm) {
    auto numpad = std::make_unique<CalculatorNumpad>(std::move(vm));
    numpad->show();
    return numpad;
  }
  static NumpadLayoutBase* Layout(const CalculatorNumpad& numpad) {
    return dynamic_cast<NumpadLayoutBase*>(numpad.CurrentLayout());
  }
  // Qt ignores click() on a disabled button, so without the enabled check a wrong step would pass
  // silently and fail somewhere later. A failed ASSERT leaves only this helper; the calling test
  // runs on.
  static void Click(const CalculatorNumpad& numpad, B tag) {
    auto* button = Layout(numpad)->Button(tag);
    ASSERT_NE(button, nullptr) << static_cast<int>(tag);
    ASSERT_TRUE(button->isEnabled()) << static_cast<int>(tag);
    button->click();
  }
  static std::vector<B> Tags(const Layouts::INumpadLayout& layout) {
    std::vector<B> tags;
    layout.ForEachButton([&](NumpadButton* button) { tags.push_back(button->Tag()); });
    return tags;
  }
  // Gives row, column and column span; the row span is read only because getItemPosition fills all
  // four values.
  static std::array<int, 3> Place(NumpadLayoutBase* layout, B tag) {
    auto* grid = static_cast<QGridLayout*>(layout->buttonsGrid->layout());
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(layout->Button(tag)), &row, &column, &rowSpan, &columnSpan);
    return {row, column, columnSpan};
  }
  // Relies on the order of the enum: a tag counts as a separator from DecimalSeparator upwards.
  // isHidden asks about the button's own flag, so the answer does not depend on whether its
  // parents are on screen. The result keeps child order, not the order of the enum.
  static std::vector<B> ShownSeparators(NumpadLayoutBase* layout) {
    std::vector<B> shown;
    layout->ForEachButton([&](NumpadButton* button) {
      if (button->Tag() >= B::DecimalSeparator && !button->isHidden()) shown.push_back(button->Tag());
    });
    return shown;
  }
};

// Compares whole lists, so a button that is added, dropped or moved among the children fails here.
// The layouts are built directly on a view model, without a numpad around them. The denominator
// layout puts the powers of two from 2 to 512 where the digit layout has 1 to 9, and keeps the
// zero.
TEST_F(CalculatorNumpadTest, TheLayoutsHoldTheirButtonsInChildOrder) {
  auto vm = MakeViewModel(NumpadValueType::Normal);
  EXPECT_EQ(Tags(Layouts::DigitNumpadLayout(vm)),
            (std::vector<B>{B::Backspace, B::Negate,  B::Divide,  B::Multiply, B::Number7, B::Number8, B::Number9,
                            B::Minus,     B::Number4, B::Number5, B::Number6,  B::Plus,    B::Number1, B::Number2,
                            B::Number3,   B::Equal,   B::Done,    B::Number0,  B::Feet,    B::Inches,
                            B::DecimalSeparator, B::Slash, B::Next, B::Fraction, B::Colon, B::Degrees, B::Minutes}));
  EXPECT_EQ(Tags(Layouts::DenominatorNumpadLayout(vm)),
            (std::vector<B>{B::Backspace, B::Negate,   B::Divide,   B::Multiply, B::Number128, B::Number256,
                            B::Number512, B::Minus,    B::Number16, B::Number32, B::Number64,  B::Plus,
                            B::Number2,   B::Number4,  B::Number8,  B::Equal,    B::Done,      B::Number0,
                            B::Feet,      B::Inches,   B::DecimalSeparator, B::Slash, B::Fraction, B::Colon,
                            B::Degrees}));
  EXPECT_EQ(Tags(Layouts::SimplifiedDigitNumpadLayout(vm)),
            (std::vector<B>{B::Number7, B::Number8, B::Number9, B::Backspace, B::Number4, B::Number5, B::Number6,
                            B::Done, B::Number1, B::Number2, B::Number3, B::Number0, B::Colon}));
  EXPECT_EQ(Tags(Layouts::HexNumpadLayout(vm)),
            (std::vector<B>{B::HexD, B::HexE, B::HexF, B::Backspace, B::HexA, B::HexB, B::HexC, B::Done, B::Number7,
                            B::Number8, B::Number9, B::Number4, B::Number5, B::Number6, B::Number1, B::Number2,
                            B::Number3, B::HexFF, B::Number0, B::Hex00}));
}

// Enters 1' 4 1/2" key by key and follows the layout through it: digits, denominators after the
// slash, digits again once a denominator is picked. The value is in inches, so the commit is 12 +
// 4 + 0.5 = 16.5.
TEST_F(CalculatorNumpadTest, ClicksTypeAndTheLayoutFollowsTheState) {
  auto numpad = Show(MakeViewModel(NumpadValueType::Normal, 0, ModelCore::Unit::Inch,
                                   ModelCore::ImperialFormatType::Architectural));
  auto* layout = Layout(*numpad);
  Click(*numpad, B::Backspace);
  Click(*numpad, B::Number1);
  // Feet, the fraction and the slash are offered: the zero shrinks to one column, the slash moves.
  EXPECT_EQ(ShownSeparators(layout), (std::vector<B>{B::Feet, B::Slash, B::Fraction}));
  EXPECT_EQ(Place(layout, B::Number0), (std::array<int, 3>{4, 0, 1}));
  EXPECT_EQ(Place(layout, B::Slash), (std::array<int, 3>{4, 5, 2}));
  Click(*numpad, B::Feet);
  Click(*numpad, B::Number4);
  Click(*numpad, B::Fraction);
  Click(*numpad, B::Number1);
  // With the slash alone on offer, the zero takes columns 0 to 3 and the slash columns 4 to 6. The
  // row ends at the same edge as before, when the slash held columns 5 and 6.
  EXPECT_EQ(ShownSeparators(layout), std::vector<B>{B::Slash});
  EXPECT_EQ(Place(layout, B::Number0), (std::array<int, 3>{4, 0, 4}));
  EXPECT_EQ(Place(layout, B::Slash), (std::array<int, 3>{4, 4, 3}));
  Click(*numpad, B::Slash);
  ASSERT_EQ(numpad->CurrentLayout()->GetLayoutType(), NumpadLayout::Denominator);
  EXPECT_EQ(PlainText(numpad->valueTextField->text()), "1' 4 1/_\"");
  Click(*numpad, B::Number2);
  ASSERT_EQ(numpad->CurrentLayout()->GetLayoutType(), NumpadLayout::Digit);
  EXPECT_EQ(PlainText(numpad->valueTextField->text()), "1' 4 1/2_\"");
  // Committable: Done instead of Equal.
  layout = Layout(*numpad);
  EXPECT_TRUE(layout->Button(B::Equal)->isHidden());
  EXPECT_FALSE(layout->Button(B::Done)->isHidden());
  EXPECT_EQ(layout->Button(B::Done)->Background(), layout->DefaultDoneButtonBackground);
  Click(*numpad, B::Done);
  EXPECT_EQ(committed, std::vector<double>{16.5});
  // The value is committed during the click, but popoverDone changes only once events are
  // processed, so it must still be 0 here.
  EXPECT_EQ(popoverDone, 0);
  Korvane::Testing::ProcessEventsUntil([&] { return popoverDone == 1; });
  EXPECT_EQ(popoverDone, 1);
}

TEST_F(CalculatorNumpadTest, TheOperationInProgressIsHighlightedAndEqualShowsUntilAValue) {
  auto numpad = Show(MakeViewModel(NumpadValueType::Normal, 12.5));
  auto* layout = dynamic_cast<Layouts::DigitNumpadLayout*>(numpad->CurrentLayout());
  ASSERT_NE(layout, nullptr);
  // The flags come in the order Divide, Multiply, Minus, Plus, so a true in the last place means
  // Plus is highlighted.
  const auto backgrounds = [&] {
    std::vector<bool> active;
    for (const auto tag : {B::Divide, B::Multiply, B::Minus, B::Plus})
      active.push_back(layout->Button(tag)->Background() == layout->ActiveNumpadBackground);
    return active;
  };
  EXPECT_EQ(backgrounds(), (std::vector<bool>{false, false, false, false}));
  Click(*numpad, B::Plus);
  EXPECT_EQ(backgrounds(), (std::vector<bool>{false, false, false, true}));
  EXPECT_FALSE(layout->Button(B::Equal)->isHidden());
  EXPECT_TRUE(layout->Button(B::Done)->isHidden());
  // An operator without a right-hand operand cannot be evaluated: Equal is already shown in place
  // of Done but stays disabled until the 3 is typed.
  EXPECT_FALSE(layout->Button(B::Equal)->isEnabled());
  Click(*numpad, B::Number3);
  EXPECT_EQ(backgrounds(), (std::vector<bool>{false, false, false, false}));
  EXPECT_TRUE(layout->Button(B::Equal)->isEnabled());
  Click(*numpad, B::Equal);
  EXPECT_TRUE(layout->Button(B::Equal)->isHidden());
  // 12.5 + 3 is shown as the result, while committed stays empty because Equal does not commit.
  EXPECT_EQ(PlainText(numpad->valueTextField->text()), "15.5 mm");
  EXPECT_TRUE(committed.empty());
}

TEST_F(CalculatorNumpadTest, KeysAndCharactersPressTheShownButtons) {
  auto numpad = Show(MakeViewModel(NumpadValueType::Normal, 0));
  auto& vm = *numpad->ViewModel();
  Type(numpad.get(), "12.5+3*2");
  EXPECT_EQ(vm.State().shownValue, "12.5 mm + 3 mm \u00D7 2_ mm");
  // A hexadecimal letter belongs to another layout: consumed, nothing typed.
  Type(numpad.get(), "F");
  EXPECT_EQ(vm.State().shownValue, "12.5 mm + 3 mm \u00D7 2_ mm");
  // Enter presses Equal while there is no value yet, then Done.
  Key(numpad.get(), Qt::Key_Return);
  EXPECT_EQ(vm.State().shownValue, "18.5 mm");
  EXPECT_TRUE(committed.empty());
  // Back repeats while held, and so do typed characters; Enter presses once.
  Key(numpad.get(), Qt::Key_Backspace);
  Type(numpad.get(), "7");
  // The last argument marks the key event as a repeat from a held key.
  Key(numpad.get(), Qt::Key_7, "7", {}, true);
  EXPECT_EQ(vm.State().shownValue, "77_ mm");
  // The value grows to 7777, and two repeated Backspaces take it back to 77.
  Type(numpad.get(), "77");
  Key(numpad.get(), Qt::Key_Backspace, {}, {}, true);
  Key(numpad.get(), Qt::Key_Backspace, {}, {}, true);
  EXPECT_EQ(vm.State().shownValue, "77_ mm");
  Key(numpad.get(), Qt::Key_Return, {}, {}, true);
  EXPECT_TRUE(committed.empty());
  Key(numpad.get(), Qt::Key_Return);
  EXPECT_EQ(committed, std::vector<double>{77});
}

// Calls the handlers directly, because their return value, true for consumed, is what matters
// here. A held Tab and an ordinary letter are not consumed at the preview stage.
TEST_F(CalculatorNumpadTest, TabAndSpaceStayInTheNumpadOnTheirFirstPress) {
  auto numpad = Show(MakeViewModel(NumpadValueType::Normal, 0));
  EXPECT_TRUE(numpad->OnNumpadPreviewKeyDown({.key = Platform::AppModel::VirtualKey::Tab, .isPressed = true}));
  EXPECT_TRUE(numpad->OnNumpadPreviewKeyDown({.key = Platform::AppModel::VirtualKey::Space, .isPressed = true}));
  EXPECT_FALSE(numpad->OnNumpadPreviewKeyDown(
      {.key = Platform::AppModel::VirtualKey::Tab, .isPressed = true, .isRepeat = true}));
  EXPECT_FALSE(numpad->OnNumpadPreviewKeyDown({.key = Platform::AppModel::VirtualKey::A, .isPressed = true}));
  EXPECT_TRUE(numpad->OnNumpadCharacterReceived(U'x'));  // consumed even when it types nothing
}

TEST_F(CalculatorNumpadTest, CopyKeepsTheCursorAndPasteTypesUpTo64Characters) {
  auto numpad = Show(MakeViewModel(NumpadValueType::Normal, 0));
  auto& vm = *numpad->ViewModel();
  Type(numpad.get(), "4");
  // The text passed along is the control character a keyboard sends with Ctrl+C, and \x16 below is
  // the one for Ctrl+V.
  Key(numpad.get(), Qt::Key_C, "\x03", Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "4_ mm");

  Key(numpad.get(), Qt::Key_Backspace);
  // Pasted text ends up the same as typed text: the spaces add nothing, and the star becomes a
  // multiplication sign.
  QGuiApplication::clipboard()->setText("12.5 + 3 * 2");
  Key(numpad.get(), Qt::Key_V, "\x16", Qt::ControlModifier);
  EXPECT_EQ(vm.State().shownValue, "12.5 mm + 3 mm \u00D7 2_ mm");

  // Thirteen Backspaces in all for the eight characters of 12.5+3*2; the surplus ones meet an
  // empty entry and change nothing.
  Key(numpad.get(), Qt::Key_Backspace);
  for (int i = 0; i < 12; ++i) Key(numpad.get(), Qt::Key_Backspace);
  // 70 characters: the first 64 are typed, as far as the calculator takes them.
  QGuiApplication::clipboard()->setText(QString("1+").repeated(32) + "999999");
  Key(numpad.get(), Qt::Key_V, "\x16", Qt::ControlModifier);
  // The 32 pairs of "1+" use up the 64 characters exactly, so the six nines are cut off. What
  // remains is 32 ones joined by plus signs, with a last plus waiting for its operand.
  std::string expected;
  for (int i = 0; i < 32; ++i) expected += (i ? " + " : "") + std::string("1 mm");
  EXPECT_EQ(vm.State().shownValue, expected + " + _ mm");
}

TEST_F(CalculatorNumpadTest, TheDisplayShrinksUntilTheValueFits) {
  auto numpad = Show(MakeViewModel(NumpadValueType::Normal, 0));
  Type(numpad.get(), "1");
  EXPECT_EQ(numpad->DisplayFontSize(), 40);
  EXPECT_EQ(numpad->DisplayPadding(), QMarginsF(0, 0, 0, 0));

  Type(numpad.get(), "2345678");
  const auto& shown = *numpad->ViewModel()->State().shownValue;
  const auto widthAt = [&](int size) {
    QFont font = numpad->valueTextField->font();
    font.setPixelSize(size);
    return QFontMetricsF(font).horizontalAdvance(QString::fromStdString(shown));
  };
  // The limit set below is the width at size 30 rounded up, which can add almost a pixel. Size 32
  // must be wider by more than that, or it could fit too and the expected size would be wrong.
  ASSERT_GT(widthAt(32), widthAt(30) + 1);
  numpad->titleAndDisplayContainer->setMaximumWidth(static_cast<int>(std::ceil(widthAt(30))));
  numpad->UpdateValueTextBlock(shown);
  EXPECT_EQ(numpad->DisplayFontSize(), 30);
  // Padding makes up for the lost font height, three quarters above and one quarter below: 40 - 30
  // = 10 gives 7.5 and 2.5, and at size 24 the missing 16 gives 12 and 4. The display so keeps its
  // overall height.
  EXPECT_EQ(numpad->DisplayPadding(), QMarginsF(0, 7.5, 0, 2.5));

  // Too wide even at 24: the end, where the typing goes, stays in sight.
  numpad->titleAndDisplayContainer->setMaximumWidth(static_cast<int>(widthAt(24) * 0.8));
  numpad->UpdateValueTextBlock(shown);
  EXPECT_EQ(numpad->DisplayFontSize(), 24);
  EXPECT_EQ(numpad->DisplayPadding(), QMarginsF(0, 12, 0, 4));
  // U+2026 is the ellipsis; it stands at the front because the text is cut from the left.
  const QString plain = PlainText(numpad->valueTextField->text());
  EXPECT_TRUE(plain.startsWith(QChar(0x2026))) << plain.toStdString();
  EXPECT_TRUE(plain.endsWith("8_ mm")) << plain.toStdString();
}

// The value is unsigned, so 2 - 3 = -1 is an error although the arithmetic itself works. The
// colour is checked by looking for its name in the label's rich text, which PlainText would strip.
// Backspace leaves the error state and brings back both the title and its colour.
TEST_F(CalculatorNumpadTest, AnErrorShowsTheErrorTitleInTheErrorBrush) {
  auto numpad = Show(MakeViewModel(NumpadValueType::Normal, 0, ModelCore::Unit::Millimeter,
                                   ModelCore::ImperialFormatType::Decimal, ModelCore::DimensionAnnotationSign::Unsigned));
  EXPECT_EQ(PlainText(numpad->titleTextField->text()), "Distance");
  Type(numpad.get(), "2-3=");
  EXPECT_EQ(PlainText(numpad->titleTextField->text()), "Error");
  EXPECT_TRUE(numpad->titleTextField->text().contains(numpad->ErrorForegroundColor.name()));
  // Done stays off: Enter presses Equal again, nothing is committed.
  Key(numpad.get(), Qt::Key_Return);
  EXPECT_TRUE(committed.empty());
  Key(numpad.get(), Qt::Key_Backspace);
  EXPECT_EQ(PlainText(numpad->titleTextField->text()), "Distance");
  EXPECT_TRUE(numpad->titleTextField->text().contains(numpad->BaseForegroundColor.name()));
}

// Construction alone leaves the digit layout in place even though the view model already asks for
// hex; show() brings the view up to date. The number is the colour as one integer: 255 * 65536 +
// 136 * 256 + 0 = 16746496, hence FF8800.
TEST_F(CalculatorNumpadTest, AStateFromBeforeTheViewShowsWhenItIsShown) {
  auto vm = MakeViewModel(NumpadValueType::Hex, 16746496);
  CalculatorNumpad numpad(vm);
  EXPECT_EQ(numpad.CurrentLayout()->GetLayoutType(), NumpadLayout::Digit);
  numpad.show();
  EXPECT_EQ(numpad.CurrentLayout()->GetLayoutType(), NumpadLayout::Hex);
  EXPECT_EQ(PlainText(numpad.valueTextField->text()), "FF8800");
  auto* layout = Layout(numpad);
  EXPECT_EQ(layout->Button(B::Done)->Background(), layout->DefaultDoneButtonBackground);
  // Without a value there is nothing to commit, so Done takes its disabled background. Nothing of
  // the loaded colour is left in the text typed next, and lower-case letters come out as capitals.
  Key(&numpad, Qt::Key_Backspace);
  EXPECT_EQ(layout->Button(B::Done)->Background(), layout->DisabledDoneButtonBackground);
  Type(&numpad, "ff88");
  EXPECT_EQ(PlainText(numpad.valueTextField->text()), "FF88_");
}

// Only the column span of the zero is compared here: it gives up one of its three columns when the
// colon appears, which happens after the first digit. This layout has no Equal button, so a single
// Enter commits 2:3 as the ratio 2 / 3.
TEST_F(CalculatorNumpadTest, TheSimplifiedLayoutShowsTheColonWhenOfferedAndNarrowsTheZero) {
  auto numpad = Show(MakeViewModel(NumpadValueType::Scale, 0.25));
  auto* layout = Layout(*numpad);
  ASSERT_EQ(layout->GetLayoutType(), NumpadLayout::SimplifiedDigit);
  EXPECT_TRUE(layout->Button(B::Colon)->isHidden());
  EXPECT_EQ(Place(layout, B::Number0)[2], 3);
  Type(numpad.get(), "2");
  EXPECT_FALSE(layout->Button(B::Colon)->isHidden());
  EXPECT_EQ(Place(layout, B::Number0)[2], 2);
  Type(numpad.get(), ":3");
  Key(numpad.get(), Qt::Key_Return);
  // Has to be an ASSERT, since the next line reads the first element.
  ASSERT_EQ(committed.size(), 1u);
  EXPECT_DOUBLE_EQ(committed[0], 2.0 / 3);
}

}  // namespace
}  // namespace Korvane::Overlay::Numpad::Testing
