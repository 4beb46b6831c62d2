/*
 * Drives the navigation preset dialog through its widgets and checks what reaches the navigation
 * service, for which a recording fake stands in. Tests that show the dialog pump events until it
 * is the open one before they touch its rows or buttons. Selecting a row changes the view model
 * alone; clicking Apply is what sends the preset on, and the outcome is read from the fake's sets
 * and current. Where the dialog was opened from decides whether it may close without Apply: from
 * Settings it may, from Onboarding it may not.
 */
#include "UI.Controls/Dialogs/NavigationPresetSelectionDialog.h"

#include <gtest/gtest.h>

#include <functional>

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>

#include "UI.Controls/Dialogs/NavigationPresetView.h"
#include "TestSupport/FakeViewNavigation.h"
#include "UI.Controls/ThemedImage.h"
#include "tests/UI.Controls/Dialogs/DialogTestFixture.h"

namespace Korvane::UI::Controls {
namespace {

using App::DialogMode;
using Dialogs::NavigationPresetDialogViewModel;
using P = Dialogs::ViewNavigationPreset;
using Testing::ProcessEventsUntil;
using Opened = NavigationPresetSelectionDialog::OpenedFrom;
using Testing::FakeViewNavigation;

class NavigationPresetDialogTest : public Testing::DialogTest {
protected:
  // Puts a new fake in the navigation member on each call, so the recorded calls belong to the
  // dialog made last. The view model shares that fake, which lets a test read it after the dialog
  // has closed.
  std::shared_ptr<NavigationPresetSelectionDialog> Make(P current, Opened from) {
    navigation = std::make_shared<FakeViewNavigation>(current);
    return Platform::UI::MakeDialog<NavigationPresetSelectionDialog>(
        std::make_shared<NavigationPresetDialogViewModel>(navigation), from);
  }
  // The image keys of a gesture list's items: "button" or "button+modifier".
  static std::vector<std::string> Gestures(QWidget* list) {
    std::vector<std::string> gestures;
    // Direct children only, so a nested widget of the same name adds no entry. The result follows
    // the order of the children, and the comparisons in the tests depend on that order.
    for (auto* item : list->findChildren<QWidget*>("NavigationGestureItem", Qt::FindDirectChildrenOnly)) {
      // An item must have a button image, while the modifier image is optional; without one the
      // text is the button key alone, with no plus sign.
      std::string text = *item->findChild<ThemedImage*>("ButtonImage")->ImageConfiguration()->ImageKey();
      if (auto* modifier = item->findChild<ThemedImage*>("ModifierImage"))
        text += "+" + *modifier->ImageConfiguration()->ImageKey();
      gestures.push_back(text);
    }
    return gestures;
  }
  std::shared_ptr<FakeViewNavigation> navigation;
};

TEST_F(NavigationPresetDialogTest, OpensOnClassicWithTheTrackpadPart) {
  auto dialog = Make(P::KorvaClassic, Opened::Settings);
  auto shown = dialog->ShowAsync(DialogMode::Replace);
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() == dialog.get(); }));
  // Two headers and twelve entries; the second entry (row 2) is selected and marked.
  EXPECT_EQ(dialog->PresetList->count(), 14);
  // Rows count the headers too: row 0 is a header, rows 1 and 2 are entries and row 3 is the next
  // header, so the second entry is row 2.
  EXPECT_EQ(dialog->PresetList->currentRow(), 2);
  EXPECT_FALSE(dialog->PresetList->item(0)->flags() & Qt::ItemIsSelectable);
  EXPECT_EQ(dialog->PresetList->item(0)->text(), Q("ViewNavigation.Presets.Groups.Korva.Win"));
  EXPECT_EQ(dialog->PresetList->item(3)->text(), Q("ViewNavigation.Presets.Groups.Popular.Win"));
  // The row check inside the loop and the count after it work together: exactly one row carries
  // the mark, and it is the selected one. Rows without a widget are skipped.
  int marked = 0;
  for (int row = 0; row < dialog->PresetList->count(); ++row)
    if (auto* entry = dialog->PresetList->itemWidget(dialog->PresetList->item(row)))
      if (entry->findChild<QLabel*>("CurrentlyActivePresetImage")) {
        ++marked;
        EXPECT_EQ(row, 2);
      }
  EXPECT_EQ(marked, 1);
  // isVisibleTo tells whether the widget would show if the dialog did, so this tests the column's
  // own hidden state and not what is on the screen.
  EXPECT_TRUE(dialog->DetailsView->TrackPadColumn->isVisibleTo(dialog.get()));
  EXPECT_TRUE(dialog->CancelButton->isVisibleTo(dialog.get()));
  EXPECT_EQ(dialog->DialogSubtitle, nullptr);
  EXPECT_EQ(Gestures(dialog->DetailsView->PanTrackPadList),
            std::vector<std::string>{"view-navigation-PanOneFinger+view-navigation-CtrlAlt"});
  dialog->Hide();  // from Settings every close proceeds
  ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
  EXPECT_EQ(navigation->sets.size(), 0u);
}

TEST_F(NavigationPresetDialogTest, SelectingAutoCadShowsItsGesturesAndApplySetsItOnce) {
  auto dialog = Make(P::KorvaDefault, Opened::Settings);
  auto shown = dialog->ShowAsync(DialogMode::Replace);
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() == dialog.get(); }));
  // Takes a preset index, not a list row, because the header rows shift the two apart.
  dialog->PresetList->setCurrentRow(dialog->RowOfPresetIndex(3));
  EXPECT_EQ(dialog->ViewModel()->SelectedPreset(), P::AutoCAD);
  EXPECT_FALSE(dialog->DetailsView->TrackPadColumn->isVisibleTo(dialog.get()));
  EXPECT_FALSE(dialog->DetailsView->TrackPadSeparator->isVisibleTo(dialog.get()));
  EXPECT_EQ(Gestures(dialog->DetailsView->PanMouseList), std::vector<std::string>{"view-navigation-Middle"});
  EXPECT_EQ(Gestures(dialog->DetailsView->OrbitMouseList),
            std::vector<std::string>{"view-navigation-Middle+view-navigation-Shift"});
  EXPECT_EQ(Gestures(dialog->DetailsView->ZoomMouseList), std::vector<std::string>{"view-navigation-Wheel"});
  EXPECT_EQ(navigation->sets.size(), 0u);  // selecting alone reaches nothing

  // A header row selects nothing new.
  dialog->PresetList->setCurrentRow(3);
  // Row 3 is the second group's header. The view model keeps the earlier choice, so the Apply
  // below still has AutoCAD to set.
  EXPECT_EQ(dialog->ViewModel()->SelectedPreset(), P::AutoCAD);

  Click(dialog->ApplyButton);
  // Apply does its work after the click returns, so the fake is read only once the dialog has
  // completed.
  ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
  EXPECT_EQ(navigation->sets.size(), 1u);
  EXPECT_EQ(navigation->current, P::AutoCAD);
  // A fresh dialog reads the applied preset back.
  auto again = Platform::UI::MakeDialog<NavigationPresetSelectionDialog>(
      std::make_shared<NavigationPresetDialogViewModel>(navigation), Opened::Settings);
  EXPECT_EQ(again->ViewModel()->CurrentlyActivePreset(), P::AutoCAD);
}

TEST_F(NavigationPresetDialogTest, OnboardingRefusesToCloseBeforeApply) {
  auto dialog = Make(P::Rhino_MagicMouse, Opened::Onboarding);  // not offered: nothing selected
  auto shown = dialog->ShowAsync(DialogMode::Replace);
  ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() == dialog.get(); }));
  EXPECT_FALSE(dialog->CancelButton->isVisibleTo(dialog.get()));
  ASSERT_NE(dialog->DialogSubtitle, nullptr);
  EXPECT_EQ(dialog->DialogSubtitle->text(), Q("ViewNavigation.Presets.Subtitle.Win"));
  // With no matching row the list has no current row, which Qt reports as -1, and Apply stays
  // disabled until a row is picked.
  EXPECT_EQ(dialog->PresetList->currentRow(), -1);
  EXPECT_FALSE(dialog->ApplyButton->isEnabled());

  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(dialog.get(), &escape);
  // Flushing after each attempt gives a deferred close the chance to happen; otherwise the checks
  // below could pass merely because they ran too early.
  Testing::FlushDeferredDeletes();
  dialog->Hide();
  Testing::FlushDeferredDeletes();
  EXPECT_FALSE(shown.IsCompleted());
  EXPECT_EQ(OpenDialog(), dialog.get());

  dialog->PresetList->setCurrentRow(dialog->RowOfPresetIndex(9));  // Rhino, mouse and trackpad
  EXPECT_TRUE(dialog->ApplyButton->isEnabled());
  Click(dialog->ApplyButton);
  ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
  EXPECT_EQ(navigation->current, P::Rhino_MouseTrackpad);
  EXPECT_EQ(navigation->sets.size(), 1u);
}

TEST_F(NavigationPresetDialogTest, ApplyRunsOnceAndNeverAfterTheDialogClosed) {
  struct Case {
    const char* name;
    // Runs both actions without going back to the event loop, so the second one comes before any
    // work the first has queued.
    std::function<void(NavigationPresetSelectionDialog&)> inOneTurn;
    int sets;
  };
  // The last row shows that the click on Apply only schedules the change: the dialog closes in the
  // same turn and nothing is set. The first row shows that two clicks still give one call.
  const std::vector<Case> cases{
      {"two clicks on Apply", [](auto& d) { d.ApplyButton->click(), d.ApplyButton->click(); }, 1},
      {"Cancel, then Apply", [](auto& d) { d.CancelButton->click(), d.ApplyButton->click(); }, 0},
      {"Apply, then the dialog closes", [](auto& d) { d.ApplyButton->click(), d.Hide(); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new dialog and a new fake for each case, so the count of sets starts at zero.
    auto dialog = Make(P::KorvaDefault, Opened::Settings);
    auto shown = dialog->ShowAsync(DialogMode::Replace);
    ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() == dialog.get(); }));
    dialog->PresetList->setCurrentRow(dialog->RowOfPresetIndex(3));
    c.inOneTurn(*dialog);
    Testing::FlushDeferredDeletes();
    ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
    EXPECT_EQ(static_cast<int>(navigation->sets.size()), c.sets);
  }
}

TEST_F(NavigationPresetDialogTest, StaticHelpers) {
  EXPECT_EQ(NavigationPresetSelectionDialog::GetPresetImageAutomationId(P::Rhino_MouseTrackpad),
            "NavigationPresetSelectionDialog_RhinoButton");
  EXPECT_EQ(NavigationPresetSelectionDialog::GetPresetImageAutomationId(P::Cinema4D),
            "NavigationPresetSelectionDialog_Cinema4DButton");
  // 50 stands for a preset the helpers don't know: they answer with an empty string instead of
  // failing. The group title does the same for category 7.
  EXPECT_EQ(NavigationPresetSelectionDialog::GetPresetName(static_cast<P>(50)), "");
  EXPECT_EQ(NavigationPresetSelectionDialog::GetPresetImage(static_cast<P>(50)), "");
  EXPECT_EQ(NavigationPresetSelectionDialog::GetGroupTitle(static_cast<Dialogs::NavigationPresetCategory>(7)), "");
  EXPECT_FALSE(NavigationPresetView::GetModifierImage(Dialogs::NavigationModifierOption::None));
  auto image = NavigationPresetView::GetButtonImage(Dialogs::NavigationButtonOption::RightVertical);
  EXPECT_EQ(image.ImageKey(), "view-navigation-RightVertical");
  EXPECT_EQ(image.ImageType(), Foundation::EnumImageType::DarkLight);
  auto dialog = Make(P::KorvaDefault, Opened::Settings);
  EXPECT_EQ(dialog->ApplyButton->property("automationId").toString(), "NavigationPresetSelectionDialog_ApplyButton");
  EXPECT_EQ(dialog->ApplyButton->accessibleName(), "");  // the screen reader says its text
  // The automation id is also the object name of a widget inside the row, which is how findChild
  // reaches it.
  auto* entry = dialog->PresetList->itemWidget(dialog->PresetList->item(dialog->RowOfPresetIndex(9)));
  EXPECT_NE(entry->findChild<QWidget*>("NavigationPresetSelectionDialog_RhinoButton"), nullptr);
}

}  // namespace
}  // namespace Korvane::UI::Controls
