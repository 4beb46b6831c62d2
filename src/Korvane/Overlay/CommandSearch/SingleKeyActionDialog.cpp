/*
 * Builds the dialog's content once, in the constructor: a heading, two exclusive radio buttons and
 * a link to a help article. The view model's current action decides which button starts checked.
 * Switching between the buttons writes nothing back; only the primary button's click event leads
 * to ConfirmClicked, which reads the buttons and hands one action to the view model.
 */
#include "Korvane/Overlay/CommandSearch/SingleKeyActionDialog.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "AppLogic/Dialogs/HelpCenter.h"
#include "Platform.UI/Texts.h"
#include "Platform.UI/UIHelper.h"

namespace Korvane::Overlay::CommandSearch {

using Platform::UI::Tr;
using Action = SingleKeyActionDialogViewModel::SingleKeyAction;

namespace {

// A choice: its radio button with the title, the description below it.
QRadioButton* AddChoice(QVBoxLayout* layout, QWidget* parent, const QString& title, const QString& description) {
  // The radio button and its description are separate widgets, so only the returned button takes
  // part in the choice, and a click on the description does not check it.
  auto* radio = new QRadioButton(title, parent);
  radio->setProperty("style", "RadioButtonStyle");
  layout->addWidget(radio);
  auto* text = new QLabel(description, parent);
  text->setWordWrap(true);
  // Plain text keeps any markup in a translated string from being interpreted.
  text->setTextFormat(Qt::PlainText);
  text->setProperty("textRole", "caption");
  // The left margin of 24 sets the description in from the radio button's edge, so that it reads
  // as belonging to the title above.
  text->setContentsMargins(24, 0, 0, 0);
  layout->addWidget(text);
  return radio;
}

}  // namespace

SingleKeyActionDialog::SingleKeyActionDialog(std::shared_ptr<SingleKeyActionDialogViewModel> viewModel)
    : _viewModel(std::move(viewModel)) {
  setObjectName("SingleKeyActionDialog");
  // Created without a parent; it is filled first and then handed over through SetContent.
  auto* content = new QWidget();
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  auto* heading = new QLabel(Tr("Overlay.SingleKeyAction.title"), content);
  heading->setObjectName("SingleKeyActionTitle");
  heading->setProperty("textRole", "dialogTitle");
  heading->setWordWrap(true);
  heading->setTextFormat(Qt::PlainText);
  heading->setMaximumWidth(420);
  layout->addWidget(heading);
  layout->addSpacing(6);
  HotkeysRadio = AddChoice(layout, content, Tr("Overlay.SingleKeyAction.hotkeys.title"),
                           Tr("Overlay.SingleKeyAction.hotkeys.description.Win"));
  HotkeysRadio->setObjectName("HotkeysRadio");
  layout->addSpacing(6);
  CommandSearchRadio = AddChoice(layout, content, Tr("Overlay.SingleKeyAction.commandSearch.title"),
                                 Tr("Overlay.SingleKeyAction.commandSearch.description"));
  CommandSearchRadio->setObjectName("CommandSearchRadio");
  // The group makes the two buttons exclude each other. It belongs to the content widget and does
  // not own the buttons.
  auto* group = new QButtonGroup(content);
  group->addButton(HotkeysRadio);
  group->addButton(CommandSearchRadio);
  // With Hotkeys as the current action, this call leaves its button unchecked and the next one
  // checks the other. With CommandSearch, this call checks the button and the next changes
  // nothing.
  CommandSearchRadio->setChecked(_viewModel->Action() == Action::CommandSearch);
  HotkeysRadio->setChecked(_viewModel->Action() == Action::Hotkeys);
  layout->addSpacing(6);
  SeeHotkeyListLink = new QLabel(content);
  SeeHotkeyListLink->setObjectName("SeeHotkeyListLink");
  Platform::UI::UIHelper::SetTextWithClickableLink(
      SeeHotkeyListLink, QStringLiteral("{0}"), Tr("Overlay.SingleKeyAction.seeHotkeyList"),
      QString::fromStdString(Dialogs::HelpCenter::ArticleUri(Dialogs::HelpCenter::kHotkeysListArticle)));
  layout->addWidget(SeeHotkeyListLink);
  SetContent(content);
  SetPrimaryButtonText(Tr("General.confirm"));
  SetSecondaryButtonText(Tr("General.cancel"));
  SetDefaultButton(App::ContentDialogResult::Primary);
  // The handler captures this dialog, so its subscription is kept in a member of the same dialog.
  _subscriptions.push_back(
      PrimaryButtonClick.Subscribe([this](Platform::UI::ContentDialogButtonClickEventArgs&) { ConfirmClicked(); }));
}

void SingleKeyActionDialog::ConfirmClicked() {
  // One button is enough to decide: whenever CommandSearchRadio is not checked, Hotkeys is
  // applied.
  _viewModel->Apply(CommandSearchRadio->isChecked() ? Action::CommandSearch : Action::Hotkeys);
}

}  // namespace Korvane::Overlay::CommandSearch
