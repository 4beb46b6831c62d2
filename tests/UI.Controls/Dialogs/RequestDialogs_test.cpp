/*
 * Checks the dialogs that put a question to the user for a view model, above all that the view
 * model's callback hears one answer however the dialog ends: by a button, by Escape, by
 * replacement or by release without being shown. Show waits until a dialog is open; the answer
 * tests then close it, let it go and flush deferred deletes before they read the collected
 * answers. The sync question acts on the sync controller instead of a callback, and the drawing
 * options also follow a scale requester until the user picks a scale.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>

#include "AppLogic/Sync/SyncController.h"
#include "TestSupport/FakeSyncController.h"
#include "UI.Controls/Dialogs/DialogForViewModel.h"
#include "UI.Controls/Dialogs/DrawingExportDialog.h"
#include "UI.Controls/Dialogs/DrawingsSheetPreferencesPanel.h"
#include "Platform.UI/ToggleSwitch.h"
#include "UI.Controls/Dialogs/EnableSyncDialog.h"
#include "UI.Controls/Dialogs/ImportSTLInfoDialog.h"
#include "UI.Controls/Dialogs/ImportUnitsDialog.h"
#include "UI.Controls/ImportExport/ThreeMFIsBetterThanSTLDialog.h"
#include "Platform.UI/ApplicationStyle.h"
#include "UI.Controls/ThemedImage.h"
#include "tests/UI.Controls/Dialogs/DialogTestFixture.h"

namespace Korvane::UI::Controls {
namespace {

using App::ContentDialogResult;
using App::DialogMode;
using ModelCore::Unit;
using Testing::ProcessEventsUntil;

class RequestDialogsTest : public Testing::DialogTest {
protected:
  template <typename D>
  Task<ContentDialogResult> Show(const std::shared_ptr<D>& dialog) {
    auto shown = dialog->ShowAsync(DialogMode::Replace);
    // A fatal gtest check needs a void function, so this one is not fatal: if the dialog doesn't
    // open, the failure is recorded and the test goes on.
    EXPECT_TRUE(ProcessEventsUntil([&] { return OpenDialog() == dialog.get(); }));
    return shown;
  }
  void PressEscape(QWidget* dialog) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog, &escape);
    // Lets a close that was deferred finish before the caller looks at the result.
    Testing::FlushDeferredDeletes();
  }
};

TEST_F(RequestDialogsTest, UnitsDialogAnswersOnceAtClose) {
  enum class Close { Primary, Secondary, Escape, Replaced, NeverShown };
  // One way through the dialog. The button is a pointer to member, so the table can name it before
  // any dialog exists.
  struct Row {
    const char* name;
    Unit design;
    QRadioButton* ImportUnitsDialog::*choose;  // null: keep the preselection
    Close close;
    // An empty optional is itself an answer: the callback must still run once and be given
    // nullopt.
    std::optional<Unit> answer;
  };
  const std::vector<Row> rows{
      {"inch confirmed", Unit::Inch, nullptr, Close::Primary, Unit::Inch},
      {"cm then cancel", Unit::Millimeter, &ImportUnitsDialog::CentimeterButton, Close::Secondary, std::nullopt},
      {"cm confirmed", Unit::Millimeter, &ImportUnitsDialog::CentimeterButton, Close::Primary, Unit::Centimeter},
      {"escape", Unit::Foot, nullptr, Close::Escape, std::nullopt},
      {"replaced", Unit::Meter, nullptr, Close::Replaced, std::nullopt},
      {"released unshown", Unit::Meter, nullptr, Close::NeverShown, std::nullopt},
      {"unit outside the five", static_cast<Unit>(9), nullptr, Close::Primary, static_cast<Unit>(9)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A list rather than a single value, so that a missing call and a second call both show up in
    // the comparison.
    std::vector<std::optional<Unit>> answers;
    // The callback keeps a reference to answers, which is declared first and so outlives this
    // pointer.
    auto viewModel = std::make_shared<Dialogs::UnitSelectionDialogViewModel>(
        false, row.design, [&](std::optional<Unit> unit) { answers.push_back(unit); });
    {
      // The inner scope ends the dialog's life before the answers are compared. In the row that
      // never shows it, that release is what brings the answer.
      auto dialog = Platform::UI::MakeDialog<ImportUnitsDialog>(viewModel);
      if (row.close != Close::NeverShown) {
        auto shown = Show(dialog);
        auto* entries = dialog->UnitList;
        std::vector<QString> names;
        int checked = 0;
        // The names are compared in the order the buttons were added, so the order of the units is
        // tested as well as their texts.
        for (auto* button : entries->findChildren<QRadioButton*>()) {
          names.push_back(button->text());
          checked += button->isChecked();
        }
        EXPECT_EQ(names, (std::vector<QString>{Q("Units.Name.millimeter"), Q("Units.Name.centimeter"),
                                               Q("Units.Name.meter"), Q("Units.Name.inch"), Q("Units.Name.foot")}));
        // Units 0 to 4 have a button each, so one is preselected. The row with unit 9 expects none
        // checked, and confirming it untouched still answers 9.
        EXPECT_EQ(checked, static_cast<int>(row.design) <= 4 ? 1 : 0);
        if (row.choose) (dialog.get()->*row.choose)->click();
        switch (row.close) {
          case Close::Primary: Click(dialog->PrimaryButton()); break;
          case Close::Secondary: Click(dialog->SecondaryButton()); break;
          case Close::Escape: PressEscape(dialog.get()); break;
          case Close::Replaced: {
            // Showing a second dialog with Replace pushes the first one out. The second is hidden
            // once it has opened, so that no dialog is left for the next row.
            auto other = Platform::UI::MakeDialog<ConfirmDialog>("other", "");
            auto otherShown = other->ShowAsync(DialogMode::Replace);
            ASSERT_TRUE(ProcessEventsUntil([&] { return OpenDialog() == other.get(); }));
            other->Hide();
            break;
          }
          case Close::NeverShown: break;
        }
        ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
      }
      Testing::FlushDeferredDeletes();
    }
    // The dialog is released by now, so this flush also runs deletes queued by that release, which
    // the flush inside the scope came too early for.
    Testing::FlushDeferredDeletes();
    EXPECT_EQ(answers, std::vector<std::optional<Unit>>{row.answer});
  }
}

TEST_F(RequestDialogsTest, UnitsHintFollowsTheRequest) {
  // The dialog isn't shown here and has no callback. The link is in the text in both cases; the
  // request's flag only decides whether the text is visible.
  for (bool hint : {true, false}) {
    auto dialog = Platform::UI::MakeDialog<ImportUnitsDialog>(
        std::make_shared<Dialogs::UnitSelectionDialogViewModel>(hint, Unit::Inch, nullptr));
    EXPECT_EQ(dialog->ImportUnitsHintText->isVisibleTo(dialog.get()), hint);
    EXPECT_TRUE(dialog->ImportUnitsHintText->text().contains("/hc/en-us/articles/7874501863708"));
  }
}

// The STL import's note and the 3MF suggestion answer once: true only for the primary button.
TEST_F(RequestDialogsTest, PictureQuestionsAnswerTrueOnlyForThePrimaryButton) {
  using Answer = std::function<void(bool)>;
  // Each maker builds one dialog, checks its own texts and picture, and returns the common base
  // type, so the loop below can close both kinds in the same ways.
  const std::vector<std::pair<const char*, std::function<std::shared_ptr<PictureQuestionDialog>(Answer)>>> dialogs{
      {"stl info",
       [](Answer answer) {
         auto dialog = Platform::UI::MakeDialog<ImportSTLInfoDialog>(std::make_shared<Dialogs::ImportSTLInfoDialogViewModel>(answer));
         EXPECT_EQ(dialog->ImportSTLInfoTitle->text(), Q("Import.STL.Info.title"));
         EXPECT_EQ(dialog->ImportSTLImageConfiguration().ImageType(), Foundation::EnumImageType::BaseOnly);
         // With BaseOnly the address ends in "_base" and is not tied to a theme, unlike the
         // DarkLight picture of the other dialog.
         EXPECT_EQ(dialog->ImportSTLImage->baseBitmapIcon->UriSource(),
                   "ms-appx:///Assets/Images/Dialogs/ImportSTL/import_stl_info_dialog_image_base.png");
         return dialog;
       }},
      {"3mf hint", [](Answer answer) {
         auto dialog = Platform::UI::MakeDialog<ThreeMFIsBetterThanSTLDialog>(
             std::make_shared<Dialogs::ThreeMFIsBetterThanSTLDialogViewModel>(answer));
         EXPECT_EQ(dialog->Heading->text(), Q("Export.Stl.ThreeMFBetterThanSTLDialog.title"));
         EXPECT_EQ(dialog->Text->text(), Q("Export.Stl.ThreeMFBetterThanSTLDialog.text"));
         EXPECT_EQ(dialog->PrimaryButton()->text(), Q("Export.Stl.ThreeMFBetterThanSTLDialog.threeMFButton"));
         EXPECT_EQ(dialog->SecondaryButton()->text(), Q("Export.Stl.ThreeMFBetterThanSTLDialog.stlButton"));
         EXPECT_EQ(dialog->HeroImageConfiguration().ImageType(), Foundation::EnumImageType::DarkLight);
         // Expects the light picture, so the light theme must be in force; the dark theme test
         // puts it back at its end for this reason.
         EXPECT_EQ(dialog->Picture->baseBitmapIcon->UriSource(),
                   "ms-appx:///Assets/Images/Promos/export_stl_3MFIsBetter_light.png");
         return dialog;
       }}};
  enum class Close { Primary, Secondary, Escape, NeverShown };
  for (const auto& [name, make] : dialogs) {
    // Escape and a dialog never shown must both answer false. Staying silent would fail too, since
    // the list must hold one entry.
    for (auto [close, answer] : std::vector<std::pair<Close, bool>>{
             {Close::Primary, true}, {Close::Secondary, false}, {Close::Escape, false}, {Close::NeverShown, false}}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(static_cast<int>(close)));
      std::vector<bool> answers;
      {
        // The callback refers to answers in the outer scope, so it can still write there while the
        // dialog is being destroyed.
        auto dialog = make([&answers](bool yes) { answers.push_back(yes); });
        if (close != Close::NeverShown) {
          auto shown = Show(dialog);
          if (close == Close::Primary) Click(dialog->PrimaryButton());
          if (close == Close::Secondary) Click(dialog->SecondaryButton());
          if (close == Close::Escape) PressEscape(dialog.get());
          ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
        }
      }
      Testing::FlushDeferredDeletes();
      EXPECT_EQ(answers, std::vector<bool>{answer});
    }
    // No one to answer: closes silently.
    auto silent = make(nullptr);
    // Calling an empty std::function throws, so the answer has to be skipped when there is no
    // callback. Completing normally shows that it is.
    auto shown = Show(silent);
    PressEscape(silent.get());
    EXPECT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
  }
}

TEST_F(RequestDialogsTest, The3MFHintShowsTheDarkPictureInTheDarkTheme) {
  // Set before the dialog is made, so this tests the picture chosen at the start, not a change of
  // theme while it is open.
  Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Dark);
  auto dialog = Platform::UI::MakeDialog<ThreeMFIsBetterThanSTLDialog>(
      std::make_shared<Dialogs::ThreeMFIsBetterThanSTLDialogViewModel>(nullptr));
  auto shown = Show(dialog);
  EXPECT_EQ(dialog->Picture->baseBitmapIcon->UriSource(), "ms-appx:///Assets/Images/Promos/export_stl_3MFIsBetter_dark.png");
  PressEscape(dialog.get());
  EXPECT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
  // The theme belongs to the whole application and would carry over into other tests. The checks
  // above are not fatal, so this line is reached even when one of them fails.
  Platform::UI::ApplicationStyle::SetRequestedTheme(App::ApplicationTheme::Light);
}

TEST_F(RequestDialogsTest, EachRequestTypeMapsToItsDialog) {
  // qobject_cast gives null for another class, so each check covers both that a dialog came back
  // and that it has the right type. The temporary owner lives until the end of the statement, long
  // enough for the cast.
  EXPECT_TRUE(qobject_cast<ConfirmDialog*>(CreateDialogForViewModel(std::make_shared<Dialogs::ConfirmationDialogViewModel>(
                                               "t", "", nullptr, std::nullopt,
                                               std::vector<Dialogs::ConfirmationDialogViewModel::LabelledAction>{}))
                                               .get()));
  EXPECT_TRUE(qobject_cast<ImportUnitsDialog*>(
      CreateDialogForViewModel(std::make_shared<Dialogs::UnitSelectionDialogViewModel>(true, Unit::Inch, nullptr)).get()));
  EXPECT_TRUE(qobject_cast<ImportSTLInfoDialog*>(
      CreateDialogForViewModel(std::make_shared<Dialogs::ImportSTLInfoDialogViewModel>(nullptr)).get()));
  EXPECT_TRUE(qobject_cast<ThreeMFIsBetterThanSTLDialog*>(
      CreateDialogForViewModel(std::make_shared<Dialogs::ThreeMFIsBetterThanSTLDialogViewModel>(nullptr)).get()));
  // A null request is answered with a null dialog, not with a default one.
  EXPECT_EQ(CreateDialogForViewModel(nullptr), nullptr);
}

class EnableSyncDialogTest : public RequestDialogsTest {
protected:
  void TearDown() override {
    // The controller instance is static, so a fake left in place would reach later tests.
    Sync::SyncController::SetInstance(nullptr);
    RequestDialogsTest::TearDown();
  }
};

TEST_F(EnableSyncDialogTest, YesSwitchesSyncOnOnlyWhileOff) {
  enum class Close { Yes, No, Replaced };
  struct Row {
    const char* name;
    // Whether the fake is installed as the instance. It is built either way, so its sets can be
    // read in the row without a controller.
    bool controller;
    bool initiallyOn;
    Close close;
    std::vector<bool> sets;
  };
  // Only "yes while off" expects a call. With sync already on there is nothing to switch, and
  // without a controller there is nothing to call.
  for (const Row& row : std::vector<Row>{{"yes while off", true, false, Close::Yes, {true}},
                                         {"yes while on", true, true, Close::Yes, {}},
                                         {"no", true, false, Close::No, {}},
                                         {"replaced", true, false, Close::Replaced, {}},
                                         {"no controller", false, false, Close::Yes, {}}}) {
    SCOPED_TRACE(row.name);
    auto controller = std::make_shared<Korvane::Testing::FakeSyncController>(row.initiallyOn);
    Sync::SyncController::SetInstance(row.controller ? controller : nullptr);
    auto dialog = Platform::UI::MakeDialog<EnableSyncDialog>();
    EXPECT_EQ(dialog->SyncTitleTextBlock->text(), Q("JoinSync.Share.title"));
    EXPECT_EQ(dialog->PrimaryButton()->text(), Q("JoinSync.yes"));
    EXPECT_EQ(dialog->SecondaryButton()->text(), Q("JoinSync.no"));
    EXPECT_TRUE(dialog->SyncInfoTextBlock->text().contains("/hc/en-us/articles/7873833167132"));
    auto shown = Show(dialog);
    if (row.close == Close::Yes) Click(dialog->PrimaryButton());
    if (row.close == Close::No) Click(dialog->SecondaryButton());
    // Closes the dialog from outside with no button pressed, which must not count as consent.
    if (row.close == Close::Replaced) App::DialogManager::DismissDialogs();
    ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
    EXPECT_EQ(controller->sets, row.sets);
    // OptedIn follows the button, not the effect: it is true for Yes even in the rows where sync
    // was already on or no controller was installed.
    EXPECT_EQ(dialog->ViewModel()->OptedIn(), row.close == Close::Yes);
  }
}


// The optimal scale of each sheet asked for, A4 answered 1:2 and ANSI E none.
class RecordingScales : public Dialogs::IOptimalSheetScaleRequester {
public:
  // Calls back before it returns, so the view model gets the scale while it is still inside its
  // own request.
  void GetOptimalSheetScale(ModelCore::DrawingSheetSize size, ModelCore::DrawingOrientation,
                            std::function<void(std::optional<ModelCore::DrawingScale>)> callback) override {
    asked.push_back(size);
    callback(size == ModelCore::DrawingSheetSize::ANSI_E ? std::nullopt
                                                          : std::optional(static_cast<ModelCore::DrawingScale>(1)));
  }
  // Sizes in the order asked for, repeats included, so a needless second request would be seen.
  std::vector<ModelCore::DrawingSheetSize> asked;
};

TEST_F(RequestDialogsTest, DrawingOptionsFollowTheOptimalScaleUntilTheUserPicksOneAndAnswerOnce) {
  using ModelCore::DrawingScale;
  using ModelCore::DrawingSheetSize;
  auto scales = std::make_shared<RecordingScales>();
  ModelCore::MTDrawingExportOptions options;
  options.FileName = "Bracket";
  options.SheetSize = DrawingSheetSize::ISO_A4;
  std::vector<std::optional<ModelCore::MTDrawingExportOptions>> answers;
  auto viewModel = std::make_shared<Dialogs::DrawingExportDialogViewModel>(
      options, scales, [&](std::optional<ModelCore::MTDrawingExportOptions> answer) { answers.push_back(answer); });
  {
    auto dialog = Platform::UI::MakeDialog<DrawingExportDialog>(viewModel);
    auto shown = Show(dialog);
    EXPECT_EQ(dialog->DrawingTitleTextBox->text(), "Bracket");
    // The requester answered with scale value 1, which the combo box shows as 1:2.
    EXPECT_EQ(dialog->SheetPanel->ScaleCombo->currentText(), "1:2");
    EXPECT_EQ(dialog->BaseViewsDescription->text(),
              Q("ImportExport.Export.ExportOptions.Drawing.IncludeBaseViewsDescription.iso"));
    // Another sheet asks again; an ANSI one describes its views so, and none fits: the bodies are marked.
    dialog->SheetPanel->SheetSizeCombo->setCurrentIndex(dialog->SheetPanel->SheetSizeCombo->findData(4));
    // Data value 4 is ANSI E. The two entries are the request for the starting sheet and the one
    // for this change.
    EXPECT_EQ(scales->asked, (std::vector<DrawingSheetSize>{DrawingSheetSize::ISO_A4, DrawingSheetSize::ANSI_E}));
    EXPECT_TRUE(viewModel->HasInvalidBodies());
    EXPECT_EQ(dialog->BaseViewsDescription->text(),
              Q("ImportExport.Export.ExportOptions.Drawing.IncludeBaseViewsDescription.ansi"));
    // A scale the user picks stays, and is no longer asked for.
    dialog->SheetPanel->ScaleCombo->setCurrentIndex(dialog->SheetPanel->ScaleCombo->findData(22));
    // Data value 6 is A3, as the final answer shows. The sheet changes, but the list of requests
    // stays at two and the picked scale 22 stays in force.
    dialog->SheetPanel->SheetSizeCombo->setCurrentIndex(dialog->SheetPanel->SheetSizeCombo->findData(6));
    EXPECT_EQ(scales->asked.size(), 2u);
    EXPECT_EQ(viewModel->SheetScale(), static_cast<DrawingScale>(22));
    // One click is enough to turn the base views on; the answer below carries the flag as true.
    dialog->IncludeBaseViewsToggleSwitch->click();
    dialog->DrawingTitleTextBox->setText("Mount");
    Click(dialog->PrimaryButton());
    ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
  }
  Testing::FlushDeferredDeletes();
  ASSERT_EQ(answers.size(), 1u);
  // Fatal, because the checks below dereference the optional.
  ASSERT_TRUE(answers[0]);
  EXPECT_EQ(answers[0]->FileName, "Mount");
  EXPECT_EQ(answers[0]->SheetSize, DrawingSheetSize::ISO_A3);
  EXPECT_EQ(answers[0]->SheetScale, static_cast<DrawingScale>(22));
  EXPECT_TRUE(answers[0]->IncludeBaseViews);

  // Escape answers none.
  answers.clear();
  // Reusing the pointer drops this test's hold on the first view model. The list was cleared
  // before that, so a late second answer from it would be caught below as an extra entry.
  viewModel = std::make_shared<Dialogs::DrawingExportDialogViewModel>(
      options, scales, [&](std::optional<ModelCore::MTDrawingExportOptions> answer) { answers.push_back(answer); });
  {
    auto dialog = Platform::UI::MakeDialog<DrawingExportDialog>(viewModel);
    auto shown = Show(dialog);
    PressEscape(dialog.get());
    ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
  }
  Testing::FlushDeferredDeletes();
  // Expects a list with one empty answer, not an empty list: cancelling must still be reported.
  EXPECT_EQ(answers, std::vector<std::optional<ModelCore::MTDrawingExportOptions>>{std::nullopt});
  // Reductions read 1:n and enlargements n:1, so 1000 can stand on either side: value 21 gives
  // 1:1000 and value 38 gives 1000:1.
  EXPECT_EQ(DrawingsSheetPreferencesPanel::ScaleText(static_cast<DrawingScale>(21)), "1:1000");
  EXPECT_EQ(DrawingsSheetPreferencesPanel::ScaleText(static_cast<DrawingScale>(38)), "1000:1");
}

}  // namespace
}  // namespace Korvane::UI::Controls
