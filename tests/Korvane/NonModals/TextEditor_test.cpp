/*
 * Types and clicks in a real TextEditor and checks what its view model keeps. Valid input is
 * stored as it is typed, while refused input leaves the last good value in the model, shows an
 * alert and turns Continue off. The fixture shows the view before setting any value, so the
 * setters have to update a view that already exists.
 */
#include "Korvane/NonModals/TextEditor.h"

#include <gtest/gtest.h>

#include <QTest>

#include "ModelCore/MTModelEditor.h"
#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::NonModals {
namespace {

class TextEditorTest : public Korvane::Testing::QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    // As the text tool does: the view is made on show, then the tool sets the values.
    view = std::make_unique<TextEditor>(vm);
    view->show();
    vm->SetText(std::nullopt);
    vm->SetTextAlignment(ModelCore::TextAlignment::Left);
    // A family that is not installed must still be shown by name in the font box.
    vm->SetFontType("No Such Family");
    vm->SetFontStyle(FontStyle::Normal);
    vm->SetFontWeight(FontWeight::Bold);
    vm->SetTextHeight(10);
    vm->SetTextHeightUnit(ModelCore::Unit::Millimeter);
  }
  void TearDown() override {
    // The view goes before the Qt test environment is torn down; the view model and editor outlive
    // it.
    view.reset();
    QtTest::TearDown();
  }
  // The selection makes the first key replace the old height. Each key is an edit of its own, so
  // the model also takes the valid values on the way.
  void TypeHeight(const QString& text) {
    view->TextHeightInput->selectAll();
    QTest::keyClicks(view->TextHeightInput, text);
  }

  std::shared_ptr<ModelCore::MTModelEditor> editor = std::make_shared<ModelCore::MTModelEditor>();
  std::shared_ptr<TextEditorViewModel> vm = std::make_shared<TextEditorViewModel>(editor);
  std::unique_ptr<TextEditor> view;
};

TEST_F(TextEditorTest, ContinueFollowsTheTextAndTheHeightAndTheToolsChoicesShow) {
  EXPECT_EQ(view->FontFamilyCombo->currentText(), "No Such Family");
  // The index is compared with the enum's number, so the box must list the weights in the enum's
  // order.
  EXPECT_EQ(view->FontWeightCombo->currentIndex(), static_cast<int>(FontWeight::Bold));
  EXPECT_EQ(view->TextHeightInput->text(), "10");
  EXPECT_TRUE(view->LeftAlignButton->isChecked());
  EXPECT_FALSE(view->ContinueButton->isEnabled());

  QTest::keyClicks(view->OutTextBox, "Hi");
  EXPECT_EQ(vm->Text(), std::optional<std::string>("Hi"));
  EXPECT_TRUE(view->ContinueButton->isEnabled());

  // A letter in the height: refused at once; a decimal that changes the height is valid again.
  TypeHeight("1x");
  EXPECT_FALSE(view->ContinueButton->isEnabled());
  EXPECT_FALSE(view->TextHeightAlertLabel->text().isEmpty());
  // The 1 was valid and stored before the x was refused, which is why the height is now 1 and not
  // the earlier 10.
  EXPECT_EQ(vm->TextHeight(), 1.0);
  TypeHeight("12.5");
  EXPECT_TRUE(view->ContinueButton->isEnabled());
  EXPECT_TRUE(view->TextHeightAlertLabel->text().isEmpty());
  EXPECT_EQ(vm->TextHeight(), 12.5);
  // Out of range: kept as it was, Continue off.
  TypeHeight("0");
  EXPECT_FALSE(view->ContinueButton->isEnabled());
  EXPECT_EQ(vm->TextHeight(), 12.5);
  TypeHeight("20");
  EXPECT_TRUE(view->ContinueButton->isEnabled());

  // Blanks only: warned, not stored, Continue off.
  view->OutTextBox->selectAll();
  // The first blank replaces the selected Hi, so box and model differ from here on.
  QTest::keyClicks(view->OutTextBox, "   ");
  EXPECT_EQ(vm->Text(), std::optional<std::string>("Hi"));
  EXPECT_FALSE(view->ContinueButton->isEnabled());
  EXPECT_FALSE(view->TextAlertLabel->text().isEmpty());
}

TEST_F(TextEditorTest, ButtonsAlignmentAndEscapeReachTheModel) {
  int finished = 0, cancelled = 0;
  auto finish = vm->EditingFinished.Subscribe([&] { ++finished; });
  auto cancel = vm->EditingCancelled.Subscribe([&] { ++cancelled; });
  QTest::mouseClick(view->RightAlignButton, Qt::LeftButton);
  EXPECT_EQ(vm->TextAlignment(), ModelCore::TextAlignment::Right);
  EXPECT_TRUE(view->RightAlignButton->isChecked());
  EXPECT_FALSE(view->LeftAlignButton->isChecked());
  // Without text Continue is disabled and the click below would do nothing.
  QTest::keyClicks(view->OutTextBox, "A");
  QTest::mouseClick(view->ContinueButton, Qt::LeftButton);
  EXPECT_EQ(finished, 1);
  // Escape in the text box and the Cancel button raise the same event, so the count goes from 1 to
  // 2.
  QTest::keyClick(view->OutTextBox, Qt::Key_Escape);
  EXPECT_EQ(cancelled, 1);
  QTest::mouseClick(view->CancelButton, Qt::LeftButton);
  EXPECT_EQ(cancelled, 2);
}

}  // namespace
}  // namespace Korvane::NonModals
