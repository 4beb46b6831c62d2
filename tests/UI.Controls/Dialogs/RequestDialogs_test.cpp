#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>

#include "AppLogic/Sync/SyncController.h"
#include "TestSupport/FakeSyncController.h"
#include "UI.Controls/Dialogs/DialogForViewModel.h"
#include "UI.Controls/Dialogs/EnableSyncDialog.h"
#include "UI.Controls/Dialogs/ImportSTLInfoDialog.h"
#include "UI.Controls/Dialogs/ImportUnitsDialog.h"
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
    EXPECT_TRUE(ProcessEventsUntil([&] { return OpenDialog() == dialog.get(); }));
    return shown;
  }
  void PressEscape(QWidget* dialog) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog, &escape);
    Testing::FlushDeferredDeletes();
  }
};

TEST_F(RequestDialogsTest, UnitsDialogAnswersOnceAtClose) {
  enum class Close { Primary, Secondary, Escape, Replaced, NeverShown };
  struct Row {
    const char* name;
    Unit design;
    QRadioButton* ImportUnitsDialog::*choose;  // null: keep the preselection
    Close close;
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
    std::vector<std::optional<Unit>> answers;
    auto viewModel = std::make_shared<Dialogs::UnitSelectionDialogViewModel>(
        false, row.design, [&](std::optional<Unit> unit) { answers.push_back(unit); });
    {
      auto dialog = Platform::UI::MakeDialog<ImportUnitsDialog>(viewModel);
      if (row.close != Close::NeverShown) {
        auto shown = Show(dialog);
        auto* entries = dialog->UnitList;
        std::vector<QString> names;
        int checked = 0;
        for (auto* button : entries->findChildren<QRadioButton*>()) {
          names.push_back(button->text());
          checked += button->isChecked();
        }
        EXPECT_EQ(names, (std::vector<QString>{Q("Units.Name.millimeter"), Q("Units.Name.centimeter"),
                                               Q("Units.Name.meter"), Q("Units.Name.inch"), Q("Units.Name.foot")}));
        EXPECT_EQ(checked, static_cast<int>(row.design) <= 4 ? 1 : 0);
        if (row.choose) (dialog.get()->*row.choose)->click();
        switch (row.close) {
          case Close::Primary: Click(dialog->PrimaryButton()); break;
          case Close::Secondary: Click(dialog->SecondaryButton()); break;
          case Close::Escape: PressEscape(dialog.get()); break;
          case Close::Replaced: {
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
    Testing::FlushDeferredDeletes();
    EXPECT_EQ(answers, std::vector<std::optional<Unit>>{row.answer});
  }
}

TEST_F(RequestDialogsTest, UnitsHintFollowsTheRequest) {
  for (bool hint : {true, false}) {
    auto dialog = Platform::UI::MakeDialog<ImportUnitsDialog>(
        std::make_shared<Dialogs::UnitSelectionDialogViewModel>(hint, Unit::Inch, nullptr));
    EXPECT_EQ(dialog->ImportUnitsHintText->isVisibleTo(dialog.get()), hint);
    EXPECT_TRUE(dialog->ImportUnitsHintText->text().contains("/hc/en-us/articles/7874501863708"));
  }
}

TEST_F(RequestDialogsTest, StlDialogAnswersTrueOnlyForThePrimaryButton) {
  enum class Close { Primary, Secondary, Escape, NeverShown };
  for (auto [close, answer] : std::vector<std::pair<Close, bool>>{
           {Close::Primary, true}, {Close::Secondary, false}, {Close::Escape, false}, {Close::NeverShown, false}}) {
    SCOPED_TRACE(static_cast<int>(close));
    std::vector<bool> answers;
    {
      auto dialog = Platform::UI::MakeDialog<ImportSTLInfoDialog>(
          std::make_shared<Dialogs::ImportSTLInfoDialogViewModel>([&answers](bool yes) { answers.push_back(yes); }));
      EXPECT_EQ(dialog->ImportSTLInfoTitle->text(), Q("Import.STL.Info.title"));
      EXPECT_EQ(dialog->ImportSTLImageConfiguration().ImageType(), Foundation::EnumImageType::BaseOnly);
      EXPECT_EQ(dialog->ImportSTLImage->baseBitmapIcon->UriSource(),
                "ms-appx:///Assets/Images/Dialogs/ImportSTL/import_stl_info_dialog_image_base.png");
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
  // No callback: closes silently.
  auto silent = Platform::UI::MakeDialog<ImportSTLInfoDialog>(std::make_shared<Dialogs::ImportSTLInfoDialogViewModel>(nullptr));
  auto shown = Show(silent);
  PressEscape(silent.get());
  EXPECT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
}

TEST_F(RequestDialogsTest, EachRequestTypeMapsToItsDialog) {
  EXPECT_TRUE(qobject_cast<ConfirmDialog*>(CreateDialogForViewModel(std::make_shared<Dialogs::ConfirmationDialogViewModel>(
                                               "t", "", nullptr, std::nullopt,
                                               std::vector<Dialogs::ConfirmationDialogViewModel::LabelledAction>{}))
                                               .get()));
  EXPECT_TRUE(qobject_cast<ImportUnitsDialog*>(
      CreateDialogForViewModel(std::make_shared<Dialogs::UnitSelectionDialogViewModel>(true, Unit::Inch, nullptr)).get()));
  EXPECT_TRUE(qobject_cast<ImportSTLInfoDialog*>(
      CreateDialogForViewModel(std::make_shared<Dialogs::ImportSTLInfoDialogViewModel>(nullptr)).get()));
  EXPECT_EQ(CreateDialogForViewModel(std::make_shared<Dialogs::ThreeMFIsBetterThanSTLDialogViewModel>(nullptr)), nullptr);
  EXPECT_EQ(CreateDialogForViewModel(nullptr), nullptr);
}

class EnableSyncDialogTest : public RequestDialogsTest {
protected:
  void TearDown() override {
    Sync::SyncController::SetInstance(nullptr);
    RequestDialogsTest::TearDown();
  }
};

TEST_F(EnableSyncDialogTest, YesSwitchesSyncOnOnlyWhileOff) {
  enum class Close { Yes, No, Replaced };
  struct Row {
    const char* name;
    bool controller;
    bool initiallyOn;
    Close close;
    std::vector<bool> sets;
  };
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
    if (row.close == Close::Replaced) App::DialogManager::DismissDialogs();
    ASSERT_TRUE(ProcessEventsUntil([&] { return shown.IsCompleted(); }));
    EXPECT_EQ(controller->sets, row.sets);
    EXPECT_EQ(dialog->ViewModel()->OptedIn(), row.close == Close::Yes);
  }
}

}  // namespace
}  // namespace Korvane::UI::Controls
