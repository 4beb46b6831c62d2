#include "UI.Controls/Dialogs/ConfirmDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "ModelCore/Localization.h"

namespace Korvane::UI::Controls {

ContentDialogBase::ContentDialogBase(QWidget* parent) : Platform::UI::ContentDialog(parent) {
  setProperty("dialogStyle", "DefaultContentDialogStyle");
}

ConfirmDialog::ConfirmDialog(const std::string& title, const std::string& message) {
  SetTitle(QString::fromStdString(title));
  auto* content = new QWidget();
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  _message = new QLabel(QString::fromStdString(message), content);
  _message->setObjectName("MessageText");
  _message->setWordWrap(true);
  _message->setTextFormat(Qt::PlainText);
  layout->addWidget(_message);
  _actions = new QWidget(content);
  _actions->setObjectName("ActionsPanel");
  auto* row = new QHBoxLayout(_actions);
  row->setContentsMargins(0, 12, 0, 0);
  row->addStretch(1);
  layout->addWidget(_actions);
  SetContent(content);
}

void ConfirmDialog::AddAction(const std::string& label, std::function<void()> action, bool isPrimary) {
  auto* button = new QPushButton(QString::fromStdString(label), _actions);
  button->setProperty("accent", isPrimary);
  button->setDefault(isPrimary);
  _actions->layout()->addWidget(button);
  _buttons.push_back(button);
  // Queued: the action may show another dialog or end the application, and closing may delete
  // this dialog; neither should happen inside the button's own signal.
  connect(
      button, &QPushButton::clicked, this,
      [this, action = std::move(action)] {
        if (action) action();
        Hide();
      },
      Qt::QueuedConnection);
}

RelaunchDialog::RelaunchDialog()
    : ConfirmDialog(ModelCore::Localization::LocalizedString("LanguageChange.RelaunchDialog.title"),
                    ModelCore::Localization::LocalizedString("LanguageChange.RelaunchDialog.message")) {}

}  // namespace Korvane::UI::Controls
