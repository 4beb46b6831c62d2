/*
 * Builds the side-menu tour as a stack of pages with a pager and two buttons below it, and moves
 * between the pages. The pager and the Next button both go through SetSelectedIndex, which stores
 * the index and then has OnSelectedIndexChanged bring the stack, the pager and the buttons in line
 * with it. Reaching the last page sets _isFinished, which nothing here clears again and which
 * turns Next into the button that closes the dialog. The tour is recorded as seen on opening, so
 * skipping it counts too.
 */
#include "UI.Controls/Dialogs/NewSideMenuTourDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "AppLogic/Preferences/UserPreferences.h"
#include "Platform.UI/PipsPager.h"
#include "Platform.UI/Texts.h"
#include "UI.Controls/ThemedImage.h"

namespace Korvane::UI::Controls {

using Foundation::EnumImageType;
using Platform::UI::Tr;

const Preferences::AppVersion NewSideMenuTourDialog::FirstVersion{0, 1, 0, 0};

namespace {

constexpr QSize kPictureSize(480, 270);

NewSideMenuTourDialog::TourData Page(int number) {
  const std::string step = "Overlay.Onboarding.NewUITour.Step" + std::to_string(number);
  return {Foundation::ThemedImageConfiguration("SideMenus/NewSideMenu/TourDialog_page" + std::to_string(number),
                                               EnumImageType::DarkLight),
          Tr(step + ".Title"), Tr(step + ".Body")};
}

// The page is made without a parent; adding it to the stacked widget hands over its ownership.
QWidget* MakePage(const NewSideMenuTourDialog::TourData& item) {
  auto* page = new QWidget();
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  auto* picture = new ThemedImage(page);
  picture->setObjectName("Image");
  picture->setFixedSize(kPictureSize);
  picture->SetImageConfiguration(item.Image);
  layout->addWidget(picture, 0, Qt::AlignHCenter);
  auto* title = new QLabel(item.Title, page);
  title->setObjectName("Title");
  title->setProperty("textRole", "dialogTitle");
  title->setTextFormat(Qt::PlainText);
  title->setWordWrap(true);
  layout->addWidget(title);
  auto* body = new QLabel(item.Subtitle, page);
  body->setObjectName("Subtitle");
  body->setTextFormat(Qt::PlainText);
  body->setWordWrap(true);
  body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(body, 1);
  return page;
}

}  // namespace

// UpdateButtons is not called here, so Next keeps its ExploreNow text until the page first
// changes.
NewSideMenuTourDialog::NewSideMenuTourDialog() : _tourItems{Page(1), Page(2), Page(3), Page(4)} {
  auto* content = new QWidget();
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  flipView = new QStackedWidget(content);
  flipView->setObjectName("flipView");
  for (const auto& item : _tourItems) flipView->addWidget(MakePage(item));
  flipView->setFixedWidth(kPictureSize.width());
  // 270 for the picture plus 110 for the title and body gives at least 380.
  flipView->setMinimumHeight(kPictureSize.height() + 110);
  layout->addWidget(flipView);
  pipsPager = new Platform::UI::PipsPager(content);
  pipsPager->setObjectName("pipsPager");
  pipsPager->SetNumberOfPages(TourItemsLength());
  layout->addWidget(pipsPager, 0, Qt::AlignHCenter);

  auto* buttons = new QWidget(content);
  buttons->setObjectName("ButtonsPanel");
  auto* row = new QHBoxLayout(buttons);
  row->setContentsMargins(0, 4, 0, 0);
  row->setSpacing(8);
  CancelButton = new QPushButton(Tr("Overlay.Onboarding.NewUITour.Skip"), buttons);
  CancelButton->setObjectName("CancelButton");
  NextButton = new QPushButton(Tr("Overlay.Onboarding.NewUITour.ExploreNow"), buttons);
  NextButton->setObjectName("NextButton");
  NextButton->setProperty("accent", true);
  NextButton->setDefault(true);
  for (auto* button : {CancelButton, NextButton}) {
    button->setMinimumWidth(140);
    row->addWidget(button, 1);
  }
  layout->addWidget(buttons);
  SetContent(content);

  // The flip view and the pager show the same page.
  _pipsChanged = pipsPager->SelectedPageIndexChanged.Subscribe([this](int index) { SetSelectedIndex(index); });
  connect(NextButton, &QPushButton::clicked, this, [this] { OnNextButtonClick(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { OnCancelButtonClick(); });
  _opened = Opened.Subscribe([this] { OnOpened(); });
}

void NewSideMenuTourDialog::SetSelectedIndex(int index) {
  if (index < 0 || index >= TourItemsLength() || index == _selectedIndex) return;
  // Stored before the views are updated: if setting the pager raises its change event, the nested
  // call finds the same index and returns at the check above.
  _selectedIndex = index;
  OnSelectedIndexChanged();
}

void NewSideMenuTourDialog::OnOpened() { Preferences::UserPreferences::SetHasSeenNewUITour(true); }

void NewSideMenuTourDialog::OnNextButtonClick() {
  // Finished is a state of the dialog, not of the page, so this closes it from an earlier page as
  // well.
  if (_isFinished) {
    Hide();
    return;
  }
  if (_selectedIndex < TourItemsLength() - 1) SetSelectedIndex(_selectedIndex + 1);
}

void NewSideMenuTourDialog::OnCancelButtonClick() { Hide(); }

void NewSideMenuTourDialog::OnSelectedIndexChanged() {
  flipView->setCurrentIndex(_selectedIndex);
  pipsPager->SetSelectedPageIndex(_selectedIndex);
  UpdateButtons();
}

void NewSideMenuTourDialog::UpdateButtons() {
  // Going back from the fourth page to the second leaves Finish in place and Skip hidden.
  if (_isFinished) return;
  // Before the last page was reached, a return to the first page also shows this text, not
  // ExploreNow.
  NextButton->setText(Tr("General.next"));
  if (_selectedIndex == TourItemsLength() - 1) {
    _isFinished = true;
    CancelButton->hide();
    NextButton->setText(Tr("Overlay.Onboarding.NewUITour.Finish"));
  }
}

}  // namespace Korvane::UI::Controls
