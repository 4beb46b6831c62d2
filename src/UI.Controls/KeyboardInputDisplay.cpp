#include "UI.Controls/KeyboardInputDisplay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

#include "Core/Assert.h"

namespace Korvane::UI::Controls {

KeyboardInputDisplay::KeyboardInputDisplay(QWidget* parent) : QLabel(parent) {
  setObjectName("KeyboardInputDisplay");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAlignment(Qt::AlignCenter);
  setStyleSheet("background: rgba(0, 0, 0, 160); color: white; border-radius: 8px; padding: 8px 16px; font-size: 20px;");
  hide();
}

KeyboardInputDisplay::~KeyboardInputDisplay() { ClearKeyPressListeners(); }

void KeyboardInputDisplay::SetKeyPressListeners() {
  if (_listening || !qApp) return;
  qApp->installEventFilter(this);  // sees the parent's resizes too
  _listening = true;
}

void KeyboardInputDisplay::ClearKeyPressListeners() {
  if (!_listening) return;
  if (qApp) qApp->removeEventFilter(this);
  _listening = false;
}

void KeyboardInputDisplay::ClearDisplay() {
  _history.Clear();
  Refresh();
}

bool KeyboardInputDisplay::IsPasswordField(const QWidget* widget) {
  if (!widget) return false;
  if (auto* lineEdit = qobject_cast<const QLineEdit*>(widget); lineEdit && lineEdit->echoMode() != QLineEdit::Normal)
    return true;
  return widget->inputMethodHints().testFlag(Qt::ImhHiddenText);
}

QString KeyboardInputDisplay::KeyName(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Control: return "Ctrl";
    case Qt::Key_Shift: return "Shift";
    case Qt::Key_Alt: return "Alt";
    case Qt::Key_Meta: return "Meta";
    case Qt::Key_unknown: return {};
    default: return QKeySequence(event.key()).toString(QKeySequence::NativeText);
  }
}

void KeyboardInputDisplay::SetPlacement(QMargins margin, Qt::Alignment alignment) {
  _margin = margin;
  _alignment = alignment;
  Place();
}

void KeyboardInputDisplay::Place() {
  auto* parent = parentWidget();
  KORVANE_ASSERT(parent, return);  // made inside the overlay grid it is placed in
  const QRect area = parent->rect().marginsRemoved(_margin);
  QPoint at = area.topLeft();
  if (_alignment & Qt::AlignRight) at.setX(area.right() + 1 - width());
  else if (_alignment & Qt::AlignHCenter) at.setX(area.center().x() - width() / 2);
  if (_alignment & Qt::AlignBottom) at.setY(area.bottom() + 1 - height());
  else if (_alignment & Qt::AlignVCenter) at.setY(area.center().y() - height() / 2);
  move(at);
}

bool KeyboardInputDisplay::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && watched == parentWidget()) {
    Place();
    return false;
  }
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  // A key event travels from the focus widget up to its parents; the focus widget's turn counts.
  auto* focus = QApplication::focusWidget();
  if (focus ? watched != focus : !watched->isWidgetType()) return false;
  const auto& key = static_cast<const QKeyEvent&>(*event);
  const auto name = KeyName(key).toStdString();
  if (event->type() == QEvent::KeyRelease) {
    if (!key.isAutoRepeat()) _history.OnKeyUp(name);
    return false;
  }
  if (IsPasswordField(qobject_cast<QWidget*>(watched))) return false;
  if (_history.OnKeyDown(name)) Refresh();
  return false;
}

void KeyboardInputDisplay::Refresh() {
  const auto caption = QString::fromStdString(_history.Caption());
  setText(caption);
  setVisible(!caption.isEmpty());
  adjustSize();
  Place();
}

}  // namespace Korvane::UI::Controls
