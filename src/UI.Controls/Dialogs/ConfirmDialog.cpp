#include "UI.Controls/Dialogs/ConfirmDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Platform.UI/Texts.h"

namespace Korvane::UI::Controls {

namespace {

constexpr int kActionButtonMinimumWidth = 140;
constexpr qsizetype kLongestUnbrokenWord = 32;

// Rich text wraps only between words; a longer word (a file name) gets break opportunities
// (zero-width spaces) between its characters so that it wraps instead of running out of the dialog.
QString Breakable(const QString& text) {
  QString result;
  qsizetype wordLength = 0;
  for (QChar c : text) {
    wordLength = c.isSpace() ? 0 : wordLength + 1;
    if (wordLength > kLongestUnbrokenWord && !c.isLowSurrogate()) result += QChar(0x200B);
    result += c;
  }
  return result;
}

QLabel* AddTextBlock(QWidget* panel, const char* name, const char* role) {
  auto* block = new QLabel(panel);
  block->setObjectName(name);
  block->setProperty("textRole", role);
  block->setWordWrap(true);
  block->setTextFormat(Qt::PlainText);
  panel->layout()->addWidget(block);
  return block;
}

// The page shared by the confirm and relaunch dialogs: a main panel of two text blocks above the
// button row.
QWidget* BuildPage(ContentDialogBase* dialog, QWidget*& mainPanel, QLabel*& title, QLabel*& message,
                   QWidget*& buttonsPanel, const char* titleName, const char* messageName) {
  mainPanel = new QWidget();
  mainPanel->setObjectName("MainPanel");
  auto* layout = new QVBoxLayout(mainPanel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  title = AddTextBlock(mainPanel, titleName, "dialogTitle");
  message = AddTextBlock(mainPanel, messageName, "body");
  buttonsPanel = new QWidget(mainPanel);
  buttonsPanel->setObjectName("ButtonsPanel");
  auto* row = new QHBoxLayout(buttonsPanel);
  row->setContentsMargins(0, 12, 0, 0);
  row->setSpacing(8);
  layout->addWidget(buttonsPanel, 0, Qt::AlignRight);
  // A row around the main panel: a horizontal layout measures wrapped text at the width the panel
  // really gets, so a limited maximum width still gets the height its lines need.
  auto* page = new QWidget();
  auto* pageRow = new QHBoxLayout(page);
  pageRow->setContentsMargins(0, 0, 0, 0);
  pageRow->addWidget(mainPanel);
  dialog->SetContent(page);
  return mainPanel;
}

void AddActionButton(ContentDialogBase* dialog, QWidget* buttonsPanel, const QString& label,
                     std::function<void()> action, bool isPrimaryButton,
                     App::ContentDialogResult result = App::ContentDialogResult::None) {
  auto* button = new QPushButton(label, buttonsPanel);
  button->setMinimumWidth(kActionButtonMinimumWidth);
  button->setProperty("accent", isPrimaryButton);
  button->setDefault(isPrimaryButton);
  buttonsPanel->layout()->addWidget(button);
  QObject::connect(button, &QPushButton::clicked, dialog, [dialog, action = std::move(action), result] {
    dialog->QueueChoice([dialog, action, result] {
      if (action) action();
      dialog->Close(result);
    });
  });
}

// At the first show: with more than one button the content grows no wider than the button row,
// so long texts wrap. Buttons added later do not re-apply it.
Subscription WidthRule(ContentDialogBase* dialog, QWidget* mainPanel, QWidget* buttonsPanel) {
  auto applied = std::make_shared<bool>(false);
  return dialog->Opened.Subscribe([mainPanel, buttonsPanel, applied] {
    if (*applied) return;
    *applied = true;
    if (buttonsPanel->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly).size() > 1)
      mainPanel->setMaximumWidth(buttonsPanel->width());
  });
}

}  // namespace

ContentDialogBase::ContentDialogBase(QWidget* parent) : Platform::UI::ContentDialog(parent) {
  setProperty("dialogStyle", "DefaultContentDialogStyle");
}

Task<App::ContentDialogResult> ContentDialogBase::ShowAsync(App::DialogMode mode) {
  return App::DialogManager::ShowAsync(shared_from_this(), mode);
}

void ContentDialogBase::QueueChoice(std::function<void()> choice) {
  QMetaObject::invokeMethod(
      this,
      [this, choice = std::move(choice)] {
        if (!IsOpen() || _choosing) return;
        _choosing = true;
        choice();
        // Deleted only later by the event loop, so still here; a choice whose close was cancelled
        // leaves the dialog open for another one.
        _choosing = false;
      },
      Qt::QueuedConnection);
}

ConfirmDialog::ConfirmDialog(const QString& title, const QString& message) {
  BuildPage(this, MainPanel, TitleBlock, MessageBlock, ButtonsPanel, "TitleBlock", "MessageBlock");
  TitleBlock->setText(title);
  if (message.isEmpty())
    MessageBlock->hide();
  else
    MessageBlock->setText(message);
  _widthRule = WidthRule(this, MainPanel, ButtonsPanel);
}

ConfirmDialog::ConfirmDialog(std::shared_ptr<Dialogs::ConfirmationDialogViewModel> viewModel)
    : ConfirmDialog(viewModel ? QString::fromStdString(viewModel->Title()) : QString(),
                    viewModel ? QString::fromStdString(viewModel->Message()) : QString()) {
  _viewModel = std::move(viewModel);
  std::vector<Dialogs::ConfirmationDialogViewModel::LabelledAction> actions;
  if (_viewModel) actions = _viewModel->ActionsWithLabels();
  auto primary = _viewModel ? _viewModel->PrimaryActionIndex() : std::nullopt;
  // The stand-in close button is never the accented one: the index speaks of the caller's actions.
  if (actions.empty()) AddAction(Platform::UI::Tr("General.close"), nullptr, false);
  for (std::size_t i = 0; i < actions.size(); ++i)
    AddAction(QString::fromStdString(actions[i].first), actions[i].second,
              primary && *primary >= 0 && static_cast<std::size_t>(*primary) == i);
  _closed = Closed.Subscribe([this](App::ContentDialogResult) {
    if (_viewModel && _viewModel->OnClosed()) _viewModel->OnClosed()();
  });
}

void ConfirmDialog::AddAction(const QString& label, std::function<void()> action, bool isPrimaryButton,
                              App::ContentDialogResult result) {
  AddActionButton(this, ButtonsPanel, label, std::move(action), isPrimaryButton, result);
}

void ConfirmDialog::SetCustomizedMessage(const std::vector<TextInline>& inlines) {
  QString html;
  for (const auto& piece : inlines) {
    if (piece.kind == TextInline::Kind::LineBreak) {
      html += "<br/>";
      continue;
    }
    QString text = Breakable(piece.text).toHtmlEscaped();
    html += piece.semiBold ? "<span style=\"font-weight:600\">" + text + "</span>" : text;
  }
  MessageBlock->setTextFormat(Qt::RichText);
  MessageBlock->setText(html);
  MessageBlock->show();
}

RelaunchDialog::RelaunchDialog() {
  BuildPage(this, MainPanel, LanguageChangeRelaunchTitle, LanguageChangeRelaunchDescription, ButtonsPanel,
            "LanguageChangeRelaunchTitle", "LanguageChangeRelaunchDescription");
  LanguageChangeRelaunchTitle->setText(Platform::UI::Tr("LanguageChange.RelaunchDialog.title"));
  LanguageChangeRelaunchDescription->setText(Platform::UI::Tr("LanguageChange.RelaunchDialog.message"));
  _widthRule = WidthRule(this, MainPanel, ButtonsPanel);
}

void RelaunchDialog::AddAction(const QString& buttonText, std::function<void()> action, bool isPrimaryButton) {
  AddActionButton(this, ButtonsPanel, buttonText, std::move(action), isPrimaryButton);
}

}  // namespace Korvane::UI::Controls
