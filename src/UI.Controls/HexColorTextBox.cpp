/*
 * Turns typing into a colour. The nested filter shapes each edit, a text of full length is parsed
 * into _color, and losing focus decides whether the result is announced or undone. _originalText,
 * taken when focus comes in, is what Escape and an incomplete text go back to. Enter and Escape do
 * not commit by themselves: they drop focus by disabling the box, so focusOutEvent stays the one
 * place that raises ColorChanged.
 */
#include "UI.Controls/HexColorTextBox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QValidator>

#include "AppLogic/Foundation/ColorHelper.h"
#include "Platform.UI/InputAdaptor.h"

namespace Korvane::UI::Controls {

using Platform::AppModel::PointerDeviceType;
using Platform::UI::InputAdaptor;

namespace {
const QString kValidHexChars = QStringLiteral("0123456789ABCDEF");
}

// Emptying the box leaves "#"; lower-case digits become upper case with the caret where it was.
class HexColorTextBox::Filter : public QValidator {
public:
  using QValidator::QValidator;
  State validate(QString& input, int& position) const override {
    if (input.isEmpty()) {
      input = QStringLiteral("#");
      position = 1;
      return Acceptable;
    }
    // Length is not checked here, since a half-typed "#1A" must pass; setMaxLength caps it at 7.
    // Invalid makes QLineEdit drop the edit.
    if (!IsValidText(input)) return Invalid;
    input = input.toUpper();
    return Acceptable;
  }
};

bool HexColorTextBox::IsValidText(const QString& text) {
  if (!text.startsWith('#')) return false;
  QString digits = text.mid(1).toUpper();
  for (QChar c : digits) {
    if (!kValidHexChars.contains(c)) return false;
  }
  return true;
}

HexColorTextBox::HexColorTextBox(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(kMaxTextBoxLength);
  // Clicks do not give focus through the policy, so mousePressEvent can take it for a mouse and
  // leave the box unfocused for other pointers.
  setFocusPolicy(Qt::TabFocus);
  setValidator(new Filter(this));
  connect(this, &QLineEdit::textChanged, this, &HexColorTextBox::OnTextChanged);
  connect(this, &QLineEdit::selectionChanged, this, &HexColorTextBox::KeepHashUnselected);
  connect(this, &QLineEdit::cursorPositionChanged, this, &HexColorTextBox::KeepHashUnselected);
}

void HexColorTextBox::OnTextChanged(const QString& text) {
  // Only text the filter passed gets here at full length, so the parse cannot fail; a text set from
  // code is checked all the same.
  if (text.size() != kMaxTextBoxLength || !IsValidText(text)) return;
  auto parsed = Foundation::ColorHelper::FromHexString(text.toUpper().toStdString());
  // Six digits carry no alpha, so the earlier one is carried over.
  parsed.A = _color.A;
  _color = parsed;
}

void HexColorTextBox::KeepHashUnselected() {
  // setSelection and setCursorPosition emit the very signals that lead here; the flag stops that
  // recursion.
  if (_adjustingSelection || !text().startsWith('#')) return;
  _adjustingSelection = true;
  if (hasSelectedText() && selectionStart() == 0) {
    int length = static_cast<int>(selectedText().size());
    // With "#A1B2C3" all selected the length is 7, so the new selection starts at 1 and covers the
    // 6 digits; "#" alone gives length 0 and just a caret.
    setSelection(1, std::max(0, length - 1));
  } else if (!hasSelectedText() && cursorPosition() == 0) {
    setCursorPosition(1);
  }
  _adjustingSelection = false;
}

void HexColorTextBox::keyPressEvent(QKeyEvent* event) {
  auto key = InputAdaptor::KeyEventOf(*event);
  using Platform::AppModel::VirtualKey;
  if (key && key->key == VirtualKey::Escape) {
    // Restored before focus goes, so focusOutEvent finds nothing changed and raises no event;
    // OnTextChanged also parses a complete original back into _color.
    setText(_originalText);
    setEnabled(false);  // takes focus away
    setEnabled(true);
    event->accept();
    return;
  }
  if (key && key->key == VirtualKey::Enter && text().size() == kMaxTextBoxLength) {
    setEnabled(false);  // the focus loss commits
    setEnabled(true);
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void HexColorTextBox::mousePressEvent(QMouseEvent* event) {
  auto device = InputAdaptor::DeviceOf(*event);
  if (!device || *device == PointerDeviceType::Mouse) {
    setFocus(Qt::MouseFocusReason);
    QLineEdit::mousePressEvent(event);
    return;
  }
  if (HexColorNumPadRequested.HasHandlers()) HexColorNumPadRequested(this, QPointF(mapTo(window(), QPoint(0, 0))));
  event->accept();
}

void HexColorTextBox::contextMenuEvent(QContextMenuEvent* event) {
  _contextMenuOpening = true;
  QLineEdit::contextMenuEvent(event);  // runs the menu until it closes
  _contextMenuOpening = false;
}

// Focus leaving for a popup (the context menu) and coming back from it is no real leaving or entry.
void HexColorTextBox::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (_contextMenuOpening || event->reason() == Qt::PopupFocusReason) return;
  _originalText = text();
}

void HexColorTextBox::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (_contextMenuOpening || event->reason() == Qt::PopupFocusReason) return;
  if (text().size() != kMaxTextBoxLength) {
    setText(_originalText);
  } else if (text() != _originalText && ColorChanged.HasHandlers()) {
    ColorChanged(this, ColorChangedEventArgs(_color));
  }
}

}  // namespace Korvane::UI::Controls
