/*
 * Lets the user edit the proposed name and passes it to the view model before the conflict is
 * resolved. The save button and the Enter key both lead to Save, which runs once at a time and
 * hides the dialog itself when resolving has finished. The saving flag links the parts: while it
 * is set, the Closing handler refuses to close.
 */
#include "Korvane/Sync/SyncConfirmKeepBothDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "Platform.UI/Texts.h"

namespace Korvane::Sync {

using Platform::UI::Tr;

SyncConfirmKeepBothDialog::SyncConfirmKeepBothDialog(std::shared_ptr<Dashboard::SyncResolveConflictViewModel> viewModel)
    : _viewModel(std::move(viewModel)) {
  setObjectName("SyncConfirmKeepBothDialog");
  SetTitle(Tr("Sync.ResolveConflict.RenameLocalVersionAlert.message"));
  auto* content = new QWidget();
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  NameTextBox = new QLineEdit(content);
  NameTextBox->setObjectName("NameTextBox");
  NameTextBox->setMinimumWidth(320);
  layout->addWidget(NameTextBox);
  SetContent(content);

  SetPrimaryButtonText(Tr("Sync.ResolveConflict.RenameLocalVersionAlert.confirm"));
  SetCloseButtonText(Tr("General.cancel"));
  SetDefaultButton(App::ContentDialogResult::Primary);
  SaveButton = PrimaryButton();

  // The box shows the proposed name; what is typed reaches the view model when the box is left
  // and when the name is saved.
  _bindings.Bind(_viewModel, "DuplicateName", [this] {
    const auto text = QString::fromStdString(_viewModel->DuplicateName().value_or(""));
    // Setting equal text would still move the cursor, and a name just sent to the model can come
    // back through this binding.
    if (NameTextBox->text() != text) NameTextBox->setText(text);
  });
  connect(NameTextBox, &QLineEdit::editingFinished, this,
          [this] { _viewModel->SetDuplicateName(NameTextBox->text().toStdString()); });
  connect(NameTextBox, &QLineEdit::textChanged, this, [this] { SetIsPrimaryButtonEnabled(IsEnteredTextValid()); });
  connect(NameTextBox, &QLineEdit::returnPressed, this, [this] {
    if (IsEnteredTextValid()) Save(std::static_pointer_cast<SyncConfirmKeepBothDialog>(shared_from_this()));
  });
  _subscriptions.push_back(PrimaryButtonClick.Subscribe([this](Platform::UI::ContentDialogButtonClickEventArgs& args) {
    // A button click would otherwise close the dialog at once; Save hides it after the decision is
    // handed over.
    args.Cancel = true;
    if (IsEnteredTextValid()) Save(std::static_pointer_cast<SyncConfirmKeepBothDialog>(shared_from_this()));
  }));
  // Once saving, the dialog stays until the decision is handed over.
  _subscriptions.push_back(Closing.Subscribe([this](Platform::UI::ContentDialogClosingEventArgs& args) {
    if (_saving) args.Cancel = true;
  }));
  // textChanged reports only later changes, so the starting state is set here; without a proposed
  // name the button starts disabled.
  SetIsPrimaryButtonEnabled(IsEnteredTextValid());
}

// Only an empty box is refused; a single space counts as a name.
bool SyncConfirmKeepBothDialog::IsEnteredTextValid() const { return !NameTextBox->text().isEmpty(); }

// The focus is set from the event loop, after the showing has finished. The box is the timer's
// context object, so nothing runs if it is destroyed first.
void SyncConfirmKeepBothDialog::showEvent(QShowEvent* event) {
  ContentDialogBase::showEvent(event);
  // Typing replaces the proposed name.
  QTimer::singleShot(0, NameTextBox, [box = NameTextBox] {
    box->setFocus();
    box->selectAll();
  });
}

FireAndForget SyncConfirmKeepBothDialog::Save(std::weak_ptr<SyncConfirmKeepBothDialog> weak) {
  auto self = weak.lock();
  // One Enter press may arrive both as returnPressed and as a click on the default button; the
  // flag lets only the first through. The strong reference taken above keeps the dialog alive
  // until the coroutine ends.
  if (!self || self->_saving || !self->IsOpen()) co_return;
  self->_saving = true;
  // Sent again here because editingFinished may not have fired yet, for example when the box still
  // has the focus.
  self->_viewModel->SetDuplicateName(self->NameTextBox->text().toStdString());
  auto resolving = self->_viewModel->Resolve();
  try {
    co_await resolving;
  } catch (...) {
    self->_saving = false;  // closable again; the failure goes on to the crash report
    throw;
  }
  // Must be cleared before Hide, or the Closing handler would cancel the closing.
  self->_saving = false;
  self->Hide();
}

}  // namespace Korvane::Sync
