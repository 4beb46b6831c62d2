/*
 * Drives the text editor's view model through its setters and records the events it raises. Each
 * text or height is checked first: a refused value raises an alert and leaves the stored one as it
 * was, while an accepted value is stored and reported as valid. Alignment, font and unit changes
 * are followed through their own events. The height limits depend on the workspace unit, which the
 * view model takes from the shared model editor until it is disposed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/NonModals/TextEditorViewModel.h"
#include "ModelCore/Localization.h"
#include "ModelCore/MTModelEditor.h"

namespace Korvane::NonModals::Testing {
namespace {

using Alert = TextEditorViewModel::TextAlertLevel;
using Size = TextEditorViewModel::TextSizeAlertType;
using ModelCore::Unit;

class TextEditorViewModelTest : public ::testing::Test {
protected:
  // Strings are loaded before the view model is built, and the handlers are attached after that,
  // so the lists hold only what a test causes.
  void SetUp() override {
    ModelCore::Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::None);
    editor = std::make_shared<TextEditorViewModel>(modelEditor);
    _subscriptions.push_back(editor->TextAlertUpdated.Subscribe([this](const std::optional<std::string>& message, Alert level) {
      // An alert without a message is recorded as "none".
      alerts.push_back({message.value_or("none"), level});
    }));
    _subscriptions.push_back(editor->TextSizeAlertUpdated.Subscribe([this](Size type) { sizeAlerts.push_back(type); }));
    _subscriptions.push_back(editor->TextChanged.Subscribe([this](const std::string& text) { texts.push_back(text); }));
  }

  std::shared_ptr<ModelCore::MTModelEditor> modelEditor = std::make_shared<ModelCore::MTModelEditor>();
  std::shared_ptr<TextEditorViewModel> editor;
  std::vector<std::pair<std::string, Alert>> alerts;
  std::vector<Size> sizeAlerts;
  std::vector<std::string> texts;

private:
  std::vector<Subscription> _subscriptions;
};

TEST_F(TextEditorViewModelTest, TextsAreStoredOrRefusedByLengthAndBlanksWithTheirAlerts) {
  struct Row {
    std::string text;
    bool stored;
    std::vector<Alert> levels;
  };
  // Up to 192 units raise Normal alone, 193 to 256 add a Warning but are stored, and 257 or more
  // add an Error and are refused. Blanks alone are refused with just a Warning, yet an empty text
  // is accepted. The emoji row has 129 characters, fewer than 192, but 258 UTF-16 units, so it is
  // refused.
  const std::vector<Row> rows = {
      {std::string(192, 'a'), true, {Alert::Normal}},
      {std::string(193, 'a'), true, {Alert::Normal, Alert::Warning}},
      {std::string(256, 'b'), true, {Alert::Normal, Alert::Warning}},
      {std::string(257, 'a'), false, {Alert::Normal, Alert::Error}},
      {" \t\r\n", false, {Alert::Warning}},
      {"", true, {Alert::Normal}},
      // 128 emoji are 256 UTF-16 units; one more is too many.
      {[] { std::string s; for (int i = 0; i < 129; ++i) s += "\xF0\x9F\x98\x80"; return s; }(), false,
       {Alert::Normal, Alert::Error}},
  };
  // One editor serves all rows, so a refused text must leave the last stored one: the 257 'a' row
  // still reads back the 256 'b'.
  std::optional<std::string> kept;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text.size());
    alerts.clear();
    texts.clear();
    editor->SetText(row.text);
    std::vector<Alert> levels;
    for (const auto& alert : alerts) levels.push_back(alert.second);
    EXPECT_EQ(levels, row.levels);
    if (row.stored) kept = row.text;
    EXPECT_EQ(editor->Text(), kept);
    EXPECT_EQ(texts.size(), row.stored ? 1u : 0u);
  }
  // The blank warning carries its sign.
  EXPECT_EQ(TextEditorViewModel::InvalidTextWarning().rfind("\u26A0 ", 0), 0u);
  // None is ignored; the same text again raises no change.
  alerts.clear();
  editor->SetText(std::nullopt);
  EXPECT_TRUE(alerts.empty());
  texts.clear();
  // The empty text was the last one stored, since the emoji row after it was refused.
  editor->SetText(std::string(""));
  EXPECT_TRUE(texts.empty());
}

TEST_F(TextEditorViewModelTest, HeightsOutsideOneMillimetreToAHundredMetresAreRefusedInTheWorkspaceUnit) {
  struct Row {
    Unit unit;
    double height;
    bool stored;
  };
  // The limits are held in real length: 0.03 inch is 0.762 mm and refused, 0.04 inch is 1.016 mm
  // and accepted. NaN compares false with both limits, so a plain "too small or too large" test
  // would let it through.
  const std::vector<Row> rows = {
      {Unit::Millimeter, 0.5, false}, {Unit::Millimeter, 100001, false}, {Unit::Millimeter, 1, true},
      {Unit::Millimeter, 100000, true}, {Unit::Inch, 0.03, false},     {Unit::Inch, 0.04, true},
      {Unit::Meter, std::numeric_limits<double>::quiet_NaN(), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.height);
    modelEditor->SetWorkspaceUnit(row.unit);
    // Starting each row from 42 shows that a refused height leaves the old one; the alerts are
    // cleared afterwards so that only the row's own is counted.
    editor->SetTextHeight(42);  // in range in every unit here
    sizeAlerts.clear();
    editor->SetTextHeight(row.height);
    EXPECT_EQ(sizeAlerts, std::vector<Size>{row.stored ? Size::Valid : Size::OutOfRange});
    EXPECT_EQ(editor->TextHeight(), row.stored ? row.height : 42);
  }
}

TEST_F(TextEditorViewModelTest, AlignmentButtonsSelectAndFontChoicesAreRaisedEachTime) {
  std::vector<std::string> seen;
  auto changed = editor->PropertyChanged.Subscribe([&](const std::string& name) { seen.push_back(name); });
  std::vector<ModelCore::TextAlignment> alignments;
  auto aligned = editor->TextAlignmentChanged.Subscribe([&](ModelCore::TextAlignment a) {
    alignments.push_back(a);
    seen.push_back("event");
  });
  // Right is chosen first so that selecting Left is a real change.
  editor->SetTextAlignment(ModelCore::TextAlignment::Right);
  seen.clear();
  editor->SetLeftAlignSelected(true);
  // The alignment event comes before the property names, and all three buttons are announced, even
  // Center, whose state stays the same.
  EXPECT_EQ(seen, (std::vector<std::string>{"event", "LeftAlignSelected", "RightAlignSelected", "CenterAlignSelected",
                                            "TextAlignment"}));
  EXPECT_TRUE(editor->LeftAlignSelected());
  seen.clear();
  // Unselecting a button does nothing; an alignment is left only by selecting another.
  editor->SetCenterAlignSelected(false);
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(editor->LeftAlignSelected());

  int weights = 0;
  auto weighed = editor->FontWeightChanged.Subscribe([&](FontWeight) { ++weights; });
  editor->SetFontWeight(FontWeight::Bold);
  editor->SetFontWeight(FontWeight::Bold);
  // A repeated weight is raised again, while a repeated font name below is not.
  EXPECT_EQ(weights, 2);
  int fonts = 0;
  auto font = editor->FontTypeChanged.Subscribe([&](const std::string&) { ++fonts; });
  editor->SetFontType("DejaVu Sans");
  editor->SetFontType("DejaVu Sans");
  EXPECT_EQ(fonts, 1);
}

TEST_F(TextEditorViewModelTest, TheHeightsUnitFollowsTheWorkspaceUntilDisposed) {
  std::vector<Unit> units;
  auto changed = editor->TextHeightUnitChanged.Subscribe([&](Unit unit) { units.push_back(unit); });
  modelEditor->SetWorkspaceUnit(Unit::Inch);
  EXPECT_EQ(editor->TextHeightUnit(), Unit::Inch);
  // After Dispose the switch to Meter neither changes the unit nor raises an event, so Inch stays
  // the only entry.
  editor->Dispose();
  modelEditor->SetWorkspaceUnit(Unit::Meter);
  EXPECT_EQ(editor->TextHeightUnit(), Unit::Inch);
  EXPECT_EQ(units, std::vector<Unit>{Unit::Inch});
}

}  // namespace
}  // namespace Korvane::NonModals::Testing
