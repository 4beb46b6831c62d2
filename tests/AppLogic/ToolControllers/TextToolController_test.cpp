// The text tool over the stand-in's real tool: the floating editor, the settings a process
// remembers, the failure dialog and its way back, and the text placed as one step.

#include <gtest/gtest.h>

#include "AppLogic/Dialogs/ConfirmationDialogViewModel.h"
#include "AppLogic/ToolControllers/DefaultToolController.h"
#include "AppLogic/ToolControllers/TextToolController.h"
#include "tests/AppLogic/ToolControllers/ModellingToolsTestSupport.h"

namespace Korvane::ToolControllers::Testing {
namespace {

using ModelCore::MTToolKind;
using NonModals::FontStyle;
using NonModals::FontWeight;
using F = ModelCore::ModalToolActionFlags;

// Each test opens the single part with the remembered text settings cleared, so what the editor
// shows first does not depend on the order of the tests.
class TextToolTest : public ModellingToolsTest {
protected:
  void SetUp() override {
    ModellingToolsTest::SetUp();
    // The last applied settings outlive the controller that stored them. Without the reset, the
    // height of 20 left by one test could replace the default of 10 expected by another.
    TextToolController::ResetLastAppliedSettingsForTesting();
    Open(Fixture::SinglePart);
    Settle();
  }
  // EXPECT_TRUE records a failure but does not stop the test, so this can return null and callers
  // have to assert before using the tool.
  std::shared_ptr<TextToolController> BeginText() {
    Begin({MTToolKind::Text});
    auto tool = Main<TextToolController>();
    EXPECT_TRUE(tool);
    return tool;
  }
  // Checks that the editor exists and that its panel is really on screen. The pointer is returned
  // even when the check fails, so it may be null.
  std::shared_ptr<NonModals::TextEditorViewModel> Editor(const TextToolController& tool) {
    auto editor = tool.TextEditor();
    EXPECT_TRUE(editor && panels->IsShown(editor));
    return editor;
  }
};

TEST_F(TextToolTest, TypedTextIsCommittedByContinueAndPlacedByDoneAsOneStep) {
  auto tool = BeginText();
  ASSERT_TRUE(tool);
  auto editor = Editor(*tool);
  ASSERT_TRUE(editor);
  // A first text of the process starts from the defaults.
  EXPECT_FALSE(editor->Text());
  EXPECT_EQ(editor->FontType(), "Arial");
  EXPECT_EQ(editor->TextHeight(), 10.0);
  EXPECT_EQ(editor->TextAlignment(), ModelCore::TextAlignment::Left);
  EXPECT_EQ(editor->FontStyle(), FontStyle::Normal);
  EXPECT_EQ(editor->FontWeight(), FontWeight::Normal);
  // In the typing state the title and the line use the same key, which is why it appears twice.
  EXPECT_EQ(Hint(*tool), "Tools.Text.TextSettings.title: Tools.Text.TextSettings.title");

  // Differs from the default of 10, so that the next session at the end of the test can show where
  // its height came from.
  editor->SetTextHeight(20);
  editor->SetText(std::string("Hi"));
  // Done before the text is committed does nothing.
  New(*tool)->ButtonClicked.Raise(F::Done);
  Settle();
  // The same controller is still the main tool and no undo entry was made, so the early Done
  // neither ended nor committed anything.
  EXPECT_EQ(Main<TextToolController>(), tool);
  EXPECT_TRUE(undoRedo.empty());

  editor->OnContinueClicked();
  Settle();
  // Continue takes the editor away from the controller and off the screen, and the hint moves on
  // to placing the text. Only from here does Done have something to commit.
  EXPECT_FALSE(tool->TextEditor());
  EXPECT_TRUE(panels->Shown.empty());
  EXPECT_EQ(Hint(*tool), "Tools.Text.TransformText.title: Tools.Text.TransformText.subtitle");
  New(*tool)->ButtonClicked.Raise(F::Done);
  Settle();
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_FALSE(Main<TextToolController>());
  // Typing, Continue and Done together leave a single undo entry.
  EXPECT_EQ(undoRedo, std::vector<std::string>{"undo/-"});

  // The next text starts where this one left.
  auto next = BeginText();
  ASSERT_TRUE(next);
  // 20 instead of 10: the settings of the placed text were remembered beyond its controller.
  EXPECT_EQ(Editor(*next)->TextHeight(), 20.0);
}

TEST_F(TextToolTest, CancellingTheEditorEndsTheToolAndATextThatDrawsNothingOffersTheWayBack) {
  auto tool = BeginText();
  ASSERT_TRUE(tool);
  // Cancel in the editor ends the whole tool, not just the panel.
  Editor(*tool)->OnCancelClicked();
  Settle();
  EXPECT_FALSE(Main<TextToolController>());
  EXPECT_TRUE(panels->Shown.empty());

  // Continue with nothing typed: the tool draws nothing and says so.
  tool = BeginText();
  ASSERT_TRUE(tool);
  // Bold is not the default weight, so finding it again after the failure proves that the settings
  // survived.
  Editor(*tool)->SetFontWeight(FontWeight::Bold);
  Editor(*tool)->OnContinueClicked();
  Settle();
  const auto dialog = dialogs->Take<Dialogs::ConfirmationDialogViewModel>();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->Title(), "Tools.Text.Errors.SketchGenerationFailed.title");
  EXPECT_EQ(dialog->Message(), "ErrorMessages.Text.noOutlines");
  // Asserted, not just expected, because the lines below index both actions.
  ASSERT_EQ(dialog->ActionsWithLabels().size(), 2u);
  EXPECT_EQ(dialog->ActionsWithLabels()[0].first, "Tools.Text.editText");
  EXPECT_EQ(dialog->ActionsWithLabels()[1].first, "General.cancel");
  // Back to typing: the editor opens again with the settings kept.
  dialog->ActionsWithLabels()[0].second();
  Settle();
  // Asked of the same controller as before: the way back reopens the editor without starting a new
  // tool.
  auto again = Editor(*tool);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->FontWeight(), FontWeight::Bold);
  again->SetText(std::string("A"));
  again->OnContinueClicked();
  Settle();
  // With a letter to draw, Continue succeeds and no second failure dialog opens.
  EXPECT_TRUE(dialogs->Opened.empty());
  New(*tool)->ButtonClicked.Raise(F::Cancel);
  Settle();
  EXPECT_FALSE(Main<TextToolController>());
  // Cancelling while the text is being placed leaves nothing to undo.
  EXPECT_TRUE(undoRedo.empty());
}

TEST(TextToolControllerTest, LinesFontStylesAndWeightsConvertForTheNativeTool) {
  // "\r\n", a lone "\r" and a lone "\n" each end a line, and empty lines are dropped. The run
  // "\n\n\r\n" after "c" therefore adds nothing, and four lines remain.
  EXPECT_EQ(TextToolController::LinesOf("a\r\nb\rc\n\n\r\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  // Text made only of breaks gives an empty list, not a list with one empty line.
  EXPECT_TRUE(TextToolController::LinesOf("\r\n").empty());
  using S = ModelCore::FontStyleFlags;
  EXPECT_EQ(TextToolController::ToFontStyleFlags(FontStyle::Normal), S::Normal);
  EXPECT_EQ(TextToolController::ToFontStyleFlags(FontStyle::Oblique), S::Oblique);
  EXPECT_EQ(TextToolController::ToFontStyleFlags(FontStyle::Italic), S::Italic);
  // A value outside the enum falls back to Normal instead of throwing, unlike the captions of the
  // mode tools.
  EXPECT_EQ(TextToolController::ToFontStyleFlags(static_cast<FontStyle>(7)), S::Normal);
  using W = ModelCore::FontWeightFlags;
  // The native tool has fewer weights, so some share one: ExtraBold becomes Bold and SemiLight
  // becomes Light. The unnamed value 42 falls back to Regular.
  const std::vector<std::pair<FontWeight, W>> weights = {
      {FontWeight::Black, W::Black},      {FontWeight::Bold, W::Bold},        {FontWeight::ExtraBold, W::Bold},
      {FontWeight::ExtraLight, W::UltraLight}, {FontWeight::Light, W::Light}, {FontWeight::SemiLight, W::Light},
      {FontWeight::Medium, W::Medium},    {FontWeight::Normal, W::Regular},   {FontWeight::SemiBold, W::Semibold},
      {FontWeight::Thin, W::Thin},        {static_cast<FontWeight>(42), W::Regular},
  };
  for (const auto& [weight, flag] : weights) EXPECT_EQ(TextToolController::ToFontWeightFlags(weight), flag);
}

}  // namespace
}  // namespace Korvane::ToolControllers::Testing
