#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "AppLogic/App/DialogManager.h"
#include "AppLogic/Dialogs/ConfirmationDialogViewModel.h"
#include "Platform.UI/ContentDialog.h"

class QLabel;
class QPushButton;

namespace Korvane::UI::Controls {

// The dialog base of the application: a content dialog in the shared style, shown through the
// dialog manager.
class ContentDialogBase : public Platform::UI::ContentDialog {
  Q_OBJECT
public:
  explicit ContentDialogBase(QWidget* parent = nullptr);

  using Platform::UI::ContentDialog::ShowAsync;
  // Through DialogManager::ShowAsync: None when `Skip` found another dialog open.
  Task<App::ContentDialogResult> ShowAsync(App::DialogMode mode);

  // Runs a button's choice once the click's own signal has returned (the choice may show another
  // dialog or end the application, and closing may delete this one). It runs only while the dialog
  // is open and no other choice is running: a second click in the same turn, or one queued behind
  // the close, does nothing.
  void QueueChoice(std::function<void()> choice);

private:
  bool _choosing = false;
};

// One piece of a formatted message: a run of text (normal or semi-bold) or a line break. Runs are
// plain text, never markup.
struct TextInline {
  enum class Kind { Run, LineBreak };
  Kind kind = Kind::Run;
  QString text;
  bool semiBold = false;

  static TextInline Run(QString text, bool semiBold = false) { return {Kind::Run, std::move(text), semiBold}; }
  static TextInline LineBreak() { return {Kind::LineBreak, {}, false}; }
};

// A title, an optional message and a row of labelled action buttons. Its own buttons close it,
// each with the result it was added with (None unless said): the choice reaches the caller
// through the actions, or through the shown result.
class ConfirmDialog : public ContentDialogBase {
  Q_OBJECT
public:
  ConfirmDialog(const QString& title, const QString& message);
  explicit ConfirmDialog(std::shared_ptr<Dialogs::ConfirmationDialogViewModel> viewModel);

  // Appends a button: its action (when given) runs, then the dialog closes with `result`.
  void AddAction(const QString& label, std::function<void()> action, bool isPrimaryButton,
                 App::ContentDialogResult result = App::ContentDialogResult::None);
  // Shows the message block with the given pieces in place of the message.
  void SetCustomizedMessage(const std::vector<TextInline>& inlines);

  QWidget* MainPanel;
  QLabel* TitleBlock;
  QLabel* MessageBlock;
  QWidget* ButtonsPanel;

private:
  std::shared_ptr<Dialogs::ConfirmationDialogViewModel> _viewModel;
  Subscription _widthRule;
  Subscription _closed;
};

// Asks for a restart after the display language changed.
class RelaunchDialog : public ContentDialogBase {
  Q_OBJECT
public:
  RelaunchDialog();

  void AddAction(const QString& buttonText, std::function<void()> action, bool isPrimaryButton);

  QWidget* MainPanel;
  QLabel* LanguageChangeRelaunchTitle;
  QLabel* LanguageChangeRelaunchDescription;
  QWidget* ButtonsPanel;

private:
  Subscription _widthRule;
};

}  // namespace Korvane::UI::Controls
