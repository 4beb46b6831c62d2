/*
 * Turns Qt's focus changes and popup windows into the focus manager's got and lost notices. Text
 * inputs are reported directly from focusChanged. Popups are found by an application-wide event
 * filter and collected in _openQtPopups, which stands behind a single flyout object: the first
 * popup reports the focus, and the last one to go raises Closed.
 */
#include "Platform.UI/FocusTracker.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>

#include "AppLogic/App/FocusManager.h"

namespace Korvane::Platform::UI {

// The open Qt popups as one flyout to the focus manager.
class FocusTracker::OpenQtPopups : public App::IFlyoutPopup {
public:
  explicit OpenQtPopups(const FocusTracker& tracker) : _tracker(tracker) {}
  bool IsOpen() const override { return !_tracker._openQtPopups.empty(); }

private:
  const FocusTracker& _tracker;
};

FocusTracker::FocusTracker(QObject* parent) : QObject(parent), _qtPopupsFlyout(std::make_shared<OpenQtPopups>(*this)) {
  connect(qApp, &QApplication::focusChanged, this, [](QWidget* old, QWidget* now) {
    // Loss goes before gain, so moving between two text fields ends with the focus reported as
    // held.
    if (IsTextInput(old)) App::FocusManager::OnLostFocus({true, nullptr});
    if (IsTextInput(now)) App::FocusManager::OnGotFocus({true, nullptr});
  });
  qApp->installEventFilter(this);
}

FocusTracker::~FocusTracker() {
  // The application object may already be gone at shutdown.
  if (qApp) qApp->removeEventFilter(this);
  if (!_openQtPopups.empty()) {
    // Cleared before Closed is raised, so a handler that asks IsOpen gets false.
    _openQtPopups.clear();
    _qtPopupsFlyout->Closed.Raise();
  }
}

bool FocusTracker::IsTextInput(const QWidget* widget) {
  if (!widget) return false;
  if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)) return true;
  // A read-only text view takes no typing, so it does not count as an input.
  if (auto* text = qobject_cast<const QTextEdit*>(widget)) return !text->isReadOnly();
  if (auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) return !plain->isReadOnly();
  return false;
}

bool FocusTracker::IsQtPopup(const QWidget* widget) {
  if (!widget || !widget->isWindow()) return false;
  if (qobject_cast<const QMenu*>(widget)) return true;
  // A combo box shows its list in a popup window of its own, a direct child of the combo box.
  return widget->windowType() == Qt::Popup && qobject_cast<const QComboBox*>(widget->parentWidget());
}

bool FocusTracker::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Show && event->type() != QEvent::Hide) return false;
  // Null for objects that are not widgets, which IsQtPopup turns down.
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!IsQtPopup(widget)) return false;
  if (event->type() == QEvent::Show)
    OnQtPopupShown(widget);
  else
    OnQtPopupGone(widget);
  return false;
}

void FocusTracker::OnQtPopupShown(QWidget* popup) {
  if (std::find(_openQtPopups.begin(), _openQtPopups.end(), popup) != _openQtPopups.end()) return;
  const bool first = _openQtPopups.empty();
  _openQtPopups.emplace_back(popup);
  // A popup deleted while open sends no hide.
  connect(popup, &QObject::destroyed, this, &FocusTracker::OnQtPopupGone, Qt::UniqueConnection);
  // Opening a menu and then its submenu takes the list from 0 to 1 to 2, and only the first step
  // reports.
  if (first) App::FocusManager::OnGotFocus({false, _qtPopupsFlyout});
}

void FocusTracker::OnQtPopupGone(QObject* popup) {
  const auto before = _openQtPopups.size();
  // When this is called from destroyed, the QPointer has already become null, so the popup is
  // recognised by the empty entry and not by its address.
  std::erase_if(_openQtPopups, [popup](const QPointer<QWidget>& open) { return !open || open.data() == popup; });
  // The check on before keeps a hide that follows the last removal from raising Closed again.
  if (before > 0 && _openQtPopups.empty()) _qtPopupsFlyout->Closed.Raise();
}

}  // namespace Korvane::Platform::UI
