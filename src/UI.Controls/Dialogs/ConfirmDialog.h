#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QString>

#include "Platform/UI/ContentDialog.h"

class QLabel;

namespace Korvane::UI::Controls {

// The dialog base of the application: a content dialog in the shared style.
class ContentDialogBase : public Platform::UI::ContentDialog {
  Q_OBJECT
public:
  explicit ContentDialogBase(QWidget* parent = nullptr);
};

// A title, a message and a row of labelled actions; each action runs (if given) and closes it.
class ConfirmDialog : public ContentDialogBase {
  Q_OBJECT
public:
  ConfirmDialog(const std::string& title, const std::string& message);

  void AddAction(const std::string& label, std::function<void()> action, bool isPrimary);
  QLabel* MessageText() const { return _message; }
  const std::vector<QPushButton*>& ActionButtons() const { return _buttons; }

private:
  QLabel* _message;
  QWidget* _actions;
  std::vector<QPushButton*> _buttons;
};

// Asks to restart after the language changed.
class RelaunchDialog : public ConfirmDialog {
  Q_OBJECT
public:
  RelaunchDialog();
};

}  // namespace Korvane::UI::Controls
