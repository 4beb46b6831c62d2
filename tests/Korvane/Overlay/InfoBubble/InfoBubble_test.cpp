/*
 * Drives a bubble column through its view model and reads back the controls it made. A test posts
 * a record to the queue, the view's selector picks a template by the record's class, and Shown
 * fetches the control so that its text can be read or its button clicked, which runs the record's
 * callback. Timed bubbles end when the test advances the ManualDispatcher it shares with the view
 * model. The view is attached in SetUp while the queue is empty, so the tests see live changes.
 * The last test needs no view and calls a static function of one control.
 */
#include "Korvane/Overlay/InfoBubble/InfoBubble.h"

#include <gtest/gtest.h>

#include <fstream>

#include <QLabel>
#include <QRadioButton>

#include "AppLogic/Preferences/UserPreferences.h"
#include "Core/Assert.h"
#include "Core/ManualDispatcher.h"
#include "ModelCore/Localization.h"
#include "Korvane/Overlay/InfoBubble/InfoBubbleContentControl/AreaSelectionControl.h"
#include "Korvane/Overlay/InfoBubble/InfoBubbleContentControl/InstructionControl.h"
#include "Korvane/Overlay/InfoBubble/InfoBubbleContentControl/MessageControls.h"
#include "Korvane/Overlay/InfoBubble/InfoBubbleContentControl/ZebraControl.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform/AppModel/KeyboardCapabilities.h"
#include "TestSupport/QtTestEnvironment.h"
#include "UI.Controls/SymbolTextBlock.h"
#include "UI.Controls/ThemedImage.h"

namespace Korvane::Overlay::InfoBubble::Testing {
namespace {

using namespace InfoBubbleContentControl;
using ModelCore::AreaSelectionFilter;
using ModelCore::AreaSelectionInputDevice;
using ModelCore::AreaSelectionLogic;

class InfoBubbleViewTest : public Korvane::Testing::QtTest {
protected:
  void SetUp() override {
    QtTest::SetUp();
    ModelCore::Localization::SetStringsFolder(std::filesystem::path(KORVANE_SOURCE_ASSETS_DIR) / "strings");
    ModelCore::Localization::LoadLocalizedStrings(ModelCore::LocalizationAdminOption::None);
    view.SetViewModel(vm);
  }
  void TearDown() override {
    ModelCore::Localization::Reset();
    QtTest::TearDown();
  }
  // Gives the control at a place in the column, or null both when the column is shorter and when
  // the control there is of another class. The view owns the control, so fetch it again after the
  // queue has changed instead of keeping the old pointer.
  template <typename Control>
  Control* Shown(std::size_t index = 0) {
    auto items = view.Items();
    return index < items.size() ? qobject_cast<Control*>(items[index]) : nullptr;
  }

  // The order of these members matters: the view model is built from the dispatcher, and the view,
  // declared last, is destroyed while both still exist.
  std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
  std::shared_ptr<InfoBubbleViewModel> vm = std::make_shared<InfoBubbleViewModel>(dispatcher);
  // Built with the fixture, before SetUp runs. As a QWidget it needs the QApplication to exist by
  // then.
  InfoBubble view;
};

// Adds nothing to its base, so a match shows that the selector accepts derived classes and not
// just the exact one.
class DerivedFeedback : public FeedbackBubbleData {
public:
  using FeedbackBubbleData::FeedbackBubbleData;
};
// Derives straight from InfoBubbleData, so an entry made for a more specific record class cannot
// match it.
class UnknownBubble : public InfoBubbleData {
public:
  UnknownBubble() : InfoBubbleData(InfoBubbleType::UndoRedo, std::nullopt) {}
};

// Each record is shown by the control made for its class, derived classes too; a class without
// an entry gets none.
TEST_F(InfoBubbleViewTest, TemplatesChooseTheControlByTheRecordsClass) {
  struct Row {
    const char* name;
    InfoBubbleDataPtr record;
    const char* control;  // nullptr: no template
  };
  const Row rows[] = {
      {"section view", std::make_shared<SectionViewSwitchBubbleData>(nullptr), "SectionViewSwitchControl"},
      {"notice", std::make_shared<AlertWithButtonBubbleData>("m", "b", nullptr), "AlertWithButtonControl"},
      {"error", std::make_shared<ErrorBubbleData>("m"), "FeedbackErrorControl"},
      {"feedback", std::make_shared<FeedbackBubbleData>("m"), "FeedbackErrorControl"},
      {"a class derived from feedback", std::make_shared<DerivedFeedback>("m"), "FeedbackErrorControl"},
      {"onboarding", std::make_shared<OnboardingBubbleData>("m"), "OnboardingControl"},
      {"area selection",
       std::make_shared<AreaSelectionBubbleData>("t", AreaSelectionFilter::AllItems, std::vector{AreaSelectionFilter::AllItems},
                                                 AreaSelectionInputDevice::Mouse, AreaSelectionLogic::Undecided, nullptr),
       "AreaSelectionControl"},
      {"instruction", std::make_shared<InstructionBubbleData>("t", "d"), "InstructionControl"},
      {"alert", std::make_shared<AlertBubbleData>("m", nullptr), "AlertControl"},
      {"normal to sketch", std::make_shared<NormalToSketchBubbleData>(nullptr), "InverseThemeMessageControl"},
      {"zoom to selection", std::make_shared<ZoomToSelectionBubbleData>(nullptr), "InverseThemeMessageControl"},
      {"isolation", std::make_shared<IsolationBubbleData>("m", nullptr), "ClosableMessageControl"},
      {"zebra", std::make_shared<ZebraBubbleData>(true, nullptr), "ZebraControl"},
      {"no entry", std::make_shared<UnknownBubble>(), nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto* entry = view.Selector().SelectTemplateCore(row.record);
    // Compares only whether there is an entry, so the row without a template passes here and is
    // skipped by the next line.
    ASSERT_EQ(entry != nullptr, row.control != nullptr);
    if (!entry) continue;
    // The template makes a control without a parent, so the test has to delete it.
    std::unique_ptr<QWidget> control(entry->Template(row.record));
    // The class is told by the object name the control carries; a control whose object name
    // changes needs its row changed too.
    EXPECT_EQ(control->objectName(), row.control);
  }
  EXPECT_EQ(view.Selector().SelectTemplateCore(nullptr), nullptr);

  InfoBubbleTemplateSelector empty;
  // A null record gives null even with no templates, so the null check has to come before the
  // check for an empty selector that throws below.
  EXPECT_EQ(empty.SelectTemplateCore(nullptr), nullptr);
  try {
    // A real record with no templates at all is an error, unlike a record of an unknown class in a
    // filled selector, which just gives null.
    empty.SelectTemplateCore(std::make_shared<ErrorBubbleData>("m"));
    // Reached only if the call returns. An exception of an unrelated type passes the handler and
    // fails the test as well.
    ADD_FAILURE() << "no error";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "No DataTemplates found.");
  }
  int failures = 0;
  // The reporter holds a reference to the local counter, so it must be reset before the test
  // returns.
  SetAssertionReporter([&](const AssertionFailure&) { ++failures; });
  // An entry without a factory is refused: one assertion is reported and the list stays empty.
  empty.Add({TypedDataTemplate<InfoBubbleData>::For<ErrorBubbleData>(), nullptr});
  SetAssertionReporter(nullptr);
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(empty.Templates().empty());
  empty.Clear();
}

// The column follows the queue: values are applied once, when a record is shown.
TEST_F(InfoBubbleViewTest, TheColumnShowsTheQueuesBubblesInOrder) {
  EXPECT_TRUE(view.Items().empty());
  vm->AddOrReplaceSync("changed elsewhere", "Resolve", nullptr);
  vm->AddIsolation("Isolated", nullptr);
  ASSERT_EQ(view.Items().size(), 2u);
  auto* notice = Shown<AlertWithButtonControl>(0);
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->TextBlock->text(), "changed elsewhere");
  EXPECT_EQ(notice->Button->text(), "Resolve");
  ASSERT_NE(Shown<ClosableMessageControl>(1), nullptr);
  // Plain text: a message's markup is shown as it is written.
  vm->AddFeedback("<b>saved</b>");
  ASSERT_EQ(view.Items().size(), 1u);
  EXPECT_EQ(Shown<FeedbackErrorControl>()->TextBlock->textFormat(), Qt::PlainText);
  EXPECT_EQ(Shown<FeedbackErrorControl>()->TextBlock->text(), "<b>saved</b>");
  // The two earlier records were kept while the feedback stood in their place; they come back when
  // its 1500 ms are over.
  dispatcher->AdvanceBy(1500);
  EXPECT_EQ(view.Items().size(), 2u);
}

// A producer's callback that throws from a bubble is reported; the bubble carries on.
TEST_F(InfoBubbleViewTest, ControlsInvokeTheRecordsCallbacks) {
  int clicked = 0;
  vm->AddOrReplaceSync("m", "b", [&] { ++clicked; });
  Shown<AlertWithButtonControl>()->Button->click();
  EXPECT_EQ(clicked, 1);
  // Empties the queue so that index 0 of the column is the bubble posted next.
  vm->RemoveAll();
  vm->AddIsolation("m", [] { throw std::runtime_error("producer failed"); });
  // The click runs the callback synchronously, so the exception has to be stopped in the control's
  // handler; Qt does not support exceptions that leave a slot through its signal code.
  EXPECT_NO_THROW(Shown<ClosableMessageControl>()->CloseButton->click());
  int taps = 0;
  vm->RemoveAll();
  vm->AddZoomToSelection([&] { ++taps; });
  Shown<InverseThemeMessageControl>()->Border->click();
  EXPECT_EQ(taps, 1);
  int dismissed = 0;
  vm->RemoveAll();
  vm->AddAlert("a", [&] { ++dismissed; });
  Shown<AlertControl>()->Border->click();
  // The count is one after both the click and a further 5000 ms, so the callback runs once for the
  // bubble and not once for each way it could end.
  dispatcher->AdvanceBy(5000);
  EXPECT_EQ(dismissed, 1);
}

// The zebra bubble writes the picked direction into the record the queue holds, with no new set.
TEST_F(InfoBubbleViewTest, ZebraDirectionsAndCancel) {
  // Each pair is the arguments of one call: whether the stripes are on, and whether they are
  // horizontal.
  std::vector<std::pair<bool, bool>> applied;
  vm->AddZebra(true, [&](bool on, bool horizontal) { applied.emplace_back(on, horizontal); });
  int notifications = 0;
  // Subscribed after the bubble was posted, so the notification for the post itself is not
  // counted.
  auto counted = vm->PropertyChanged.Subscribe([&](const std::string&) { ++notifications; });
  auto* zebra = Shown<ZebraControl>();
  ASSERT_NE(zebra, nullptr);
  EXPECT_TRUE(zebra->DirectionButtons[0]->isChecked());
  // Checking the first button while the control is set up must not count as a pick, so the
  // callback has not run yet.
  EXPECT_TRUE(applied.empty());
  zebra->DirectionButtons[1]->click();
  zebra->Cancel->click();
  // The second button sends on and not horizontal. Cancel then sends off with the direction picked
  // last, hence false and false, not the direction the bubble started with.
  EXPECT_EQ(applied, (std::vector<std::pair<bool, bool>>{{true, false}, {false, false}}));
  auto record = std::dynamic_pointer_cast<ZebraBubbleData>(vm->InfoBubbleData().at(0));
  EXPECT_FALSE(record->IsZebraDirectionHorizontal());
  EXPECT_EQ(notifications, 0);
  // The same control object is still there: the record was changed in place and the column was not
  // rebuilt, which would have lost the control's state.
  EXPECT_EQ(Shown<ZebraControl>(), zebra);
}

TEST_F(InfoBubbleViewTest, AreaSelectionListsAMousesFiltersAndColoursItsWords) {
  std::vector<AreaSelectionFilter> picked;
  vm->AddAreaSelection("t", AreaSelectionFilter::Bodies,
                       {AreaSelectionFilter::AllItems, AreaSelectionFilter::Bodies, AreaSelectionFilter::Faces},
                       AreaSelectionInputDevice::Mouse, AreaSelectionLogic::Undecided,
                       [&](AreaSelectionFilter f) { picked.push_back(f); });
  auto* control = Shown<AreaSelectionControl>();
  ASSERT_NE(control, nullptr);
  auto entries = control->FilterEntries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_FALSE(entries[0]->isChecked());
  // Bodies was passed as the current filter and is second in the list, so entry 1 starts checked
  // and carries the accent colour.
  EXPECT_TRUE(entries[1]->isChecked());
  EXPECT_TRUE(entries[1]->styleSheet().contains(Platform::UI::ApplicationStyle::Resource("SystemAccentColor").name()));
  entries[2]->click();
  // One click gives one call, with the filter of the entry clicked; the entry checked at the start
  // was not reported.
  EXPECT_EQ(picked, std::vector<AreaSelectionFilter>{AreaSelectionFilter::Faces});
  const QString description = control->Description->text();
  // While the logic is undecided the text carries both colours. For the crossing logic further
  // down, purple is looked for alone.
  EXPECT_TRUE(description.contains(Platform::UI::ApplicationStyle::Resource("Blue10").name())) << description.toStdString();
  EXPECT_TRUE(description.contains(Platform::UI::ApplicationStyle::Resource("Purple").name()));
  EXPECT_TRUE(description.contains("font-weight:600"));

  // A pen lists no filters; the tab hint needs a keyboard.
  const auto noKeyboard = home / "devices";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before anything reads it. It lists a mouse and no keyboard.
  std::ofstream(noKeyboard) << "H: Handlers=mouse0 event3\n";
  Platform::AppModel::KeyboardCapabilities::SetDevicesFileForTesting(noKeyboard);
  vm->AddAreaSelection("t", AreaSelectionFilter::Bodies,
                       {AreaSelectionFilter::AllItems, AreaSelectionFilter::Bodies, AreaSelectionFilter::Faces},
                       AreaSelectionInputDevice::Pen, AreaSelectionLogic::Crossing);
  // Lifted right after the post, before the text is read, so the control must have asked about the
  // keyboard while it was being made. The override is static and would reach later tests if it
  // stayed.
  Platform::AppModel::KeyboardCapabilities::SetDevicesFileForTesting({});
  // The second post brings a control of its own, so the pointer from the mouse case must not be
  // used any more.
  control = Shown<AreaSelectionControl>();
  EXPECT_TRUE(control->FilterEntries().empty());
  EXPECT_TRUE(control->ContentPanel->isHidden());
  EXPECT_FALSE(control->Description->text().contains("font-weight:600"));
  EXPECT_TRUE(control->Description->text().contains(Platform::UI::ApplicationStyle::Resource("Purple").name()));
}

TEST_F(InfoBubbleViewTest, InstructionExpandsWithTheStoredPreference) {
  // Set before the post, because the control takes its first state, open or closed, from the
  // stored preference.
  Preferences::UserPreferences::SetShowAllDetailsInInfoBubble(false);
  vm->AddBubble(std::make_shared<InstructionBubbleData>("Fillet", "Pick edges to round."));
  auto* control = Shown<InstructionControl>();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->TitleTextBlock->Text(), "Fillet");
  // A fatal check, since taking the front of an empty list below would be undefined.
  ASSERT_FALSE(control->TitleTextBlock->Runs().empty());
  EXPECT_GE(control->TitleTextBlock->Runs().front().weight, QFont::DemiBold);
  EXPECT_EQ(control->DescriptionTextBlock->text(), "Pick edges to round.");
  // The view is not on screen yet, so isVisible would be false for every child. isHidden tells
  // whether the control itself hid the text.
  EXPECT_TRUE(control->DescriptionTextBlock->isHidden());
  EXPECT_EQ(control->Chevron->Icon()->ImageConfiguration()->ImageKey(), InstructionControl::kExpandChevron);

  view.show();
  QApplication::processEvents();
  control->Chevron->click();
  // The click stores the choice as well as opening this bubble, so the next instruction starts
  // open.
  EXPECT_TRUE(Preferences::UserPreferences::ShowAllDetailsInInfoBubble());
  EXPECT_FALSE(control->DescriptionTextBlock->isHidden());
  // The icon may change some time after the click, so it is polled for up to five seconds. The
  // check after it repeats the comparison to print the actual key if the wait ran out.
  EXPECT_TRUE(Korvane::Testing::ProcessEventsUntil(
      [&] { return control->Chevron->Icon()->ImageConfiguration()->ImageKey() == InstructionControl::kCollapseChevron; }, 5000));
  EXPECT_EQ(control->Chevron->Icon()->ImageConfiguration()->ImageKey(), InstructionControl::kCollapseChevron);

  // A description that goes away hides itself and the chevron; none from the start keeps it.
  control->SetDescription(std::nullopt);
  EXPECT_TRUE(control->DescriptionTextBlock->isHidden());
  EXPECT_TRUE(control->Chevron->isHidden());
  InstructionControl fresh;
  fresh.SetDescription(std::nullopt);
  EXPECT_FALSE(fresh.Chevron->isHidden());
}

TEST(SectionViewSwitchControlTest, TheTappablePartIsColouredOrNothingIsShown) {
  const QString blue = Platform::UI::ApplicationStyle::Resource("Blue10").name();
  struct Row {
    const char* name;
    QString text, part, runs;
  };
  // The search ignores case, but the result keeps the letters of the text: looking for "off" in
  // the second row colours "Off". What stands around the part is escaped, so the less-than sign
  // there is shown as a character and not read as markup. A part that is not found gives an empty
  // result, not the plain text.
  const Row rows[] = {
      {"part at the end, other case", "Section view on. Turn off", "turn off",
       "Section view on. <span style=\"color:" + blue + "\">Turn off</span>"},
      {"part in the middle, escaped", "a<b Off c", "off", "a&lt;b <span style=\"color:" + blue + "\">Off</span> c"},
      {"part is all", "Off", "Off", "<span style=\"color:" + blue + "\">Off</span>"},
      {"part not in the text", "Section view on", "Turn off", ""},
      {"part longer than the text", "On", "Turn it off", ""},
      {"no part", "Section view on", "", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SectionViewSwitchControl::SectionViewRuns(row.text, row.part), row.runs);
  }
}

}  // namespace
}  // namespace Korvane::Overlay::InfoBubble::Testing
