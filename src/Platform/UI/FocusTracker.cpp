/*
 * Listens to the application's focus changes and tells the focus manager when a text input loses
 * or gains focus. The loss goes out before the gain, so a move between two fields reads as lost,
 * then got.
 */
#include "Platform/UI/FocusTracker.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "AppLogic/App/FocusManager.h"

namespace Korvane::Platform::UI {

FocusTracker::FocusTracker(QObject* parent) : QObject(parent) {
  connect(qApp, &QApplication::focusChanged, this, [](QWidget* old, QWidget* now) {
    if (IsTextInput(old)) App::FocusManager::OnLostFocus({true, nullptr});
    if (IsTextInput(now)) App::FocusManager::OnGotFocus({true, nullptr});
  });
}

bool FocusTracker::IsTextInput(const QWidget* widget) {
  if (!widget) return false;
  // These kinds count whatever their read-only state; the two below count only while they can be
  // edited.
  if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)) return true;
  if (auto* text = qobject_cast<const QTextEdit*>(widget)) return !text->isReadOnly();
  if (auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) return !plain->isReadOnly();
  return false;
}

}  // namespace Korvane::Platform::UI
