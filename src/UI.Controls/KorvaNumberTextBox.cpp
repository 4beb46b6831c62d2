#include "UI.Controls/KorvaNumberTextBox.h"

#include <cmath>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QValidator>

#include "Platform.UI/InputAdaptor.h"

namespace Korvane::UI::Controls {

using Platform::AppModel::PointerDeviceType;
using Platform::UI::InputAdaptor;

namespace {

constexpr double kValueTolerance = 0.00001;

// Offset of a QString position in the UTF-8 text the rules read.
int Utf8Offset(const QString& text, int position) {
  return static_cast<int>(text.left(position).toUtf8().size());
}

}  // namespace

// The typing filter: user edits of a focused box pass only as numeric text within the digit
// limits. setText bypasses it, so programmatic texts with prefix and postfix always pass.
class KorvaNumberTextBox::Filter : public QValidator {
public:
  explicit Filter(KorvaNumberTextBox* box) : QValidator(box), _box(box) {}

  State validate(QString& input, int&) const override {
    if (!_box->hasFocus() || _box->_settingValue) return Acceptable;
    return NumberTextRules::AcceptsText(input.toStdString(), _box->_limits, _box->Culture()) ? Acceptable : Invalid;
  }

private:
  KorvaNumberTextBox* _box;
};

std::shared_ptr<IKorvaSliderValueConverter> KorvaNumberTextBox::SharedDefaultConverter() {
  static const auto converter = std::make_shared<DefaultKorvaSliderValueConverter>();
  return converter;
}

KorvaNumberTextBox::KorvaNumberTextBox(QWidget* parent) : QLineEdit(parent), _valueConverter(SharedDefaultConverter()) {
  // A press does not focus the box by itself: the mouse focuses it below, touch and pen do not.
  setFocusPolicy(Qt::TabFocus);
  setValidator(new Filter(this));
}

void KorvaNumberTextBox::SetValue(double value) {
  bool same = value == _value || (std::isnan(value) && std::isnan(_value));
  if (same) return;
  _value = value;
  UpdateTextWithValue(value);
}

void KorvaNumberTextBox::SetPostFix(std::string value) {
  _postFix = std::move(value);
  _settingValue = true;
  setText(QString::fromStdString(Format(_value)));
  _settingValue = false;
}

void KorvaNumberTextBox::SetValueConverter(std::shared_ptr<IKorvaSliderValueConverter> value) {
  _valueConverter = value ? std::move(value) : SharedDefaultConverter();
}

void KorvaNumberTextBox::SetMultipleText(std::string value) {
  _multipleText = std::move(value);
  UpdateTextWithValue(_value);
}

std::string KorvaNumberTextBox::DecimalSeparator() const { return QLocale().decimalPoint().toStdString(); }

NumberCulture KorvaNumberTextBox::Culture() const { return NumberCulture{DecimalSeparator()}; }

std::string KorvaNumberTextBox::FormatNumber(double value) const {
  return NumberTextRules::FormatNumber(value, _limits.maximumDecimalDigits, Culture(), _multipleText);
}

std::string KorvaNumberTextBox::Format(double value) const {
  if (std::isnan(value)) return _multipleText;
  if (_savingValue || hasFocus()) return FormatNumber(value);
  return _prefix + FormatNumber(value) + _postFix;
}

void KorvaNumberTextBox::UpdateTextWithValue(double value) {
  _settingValue = true;
  setText(QString::fromStdString(Format(value)));  // leaves the caret at the end
  _settingValue = false;
}

void KorvaNumberTextBox::AcceptValue() {
  auto parsed = NumberTextRules::Parse(text().toStdString(), Culture());
  if (parsed) {
    double v = _valueConverter->ConvertFromSliderValue(
        NumberTextRules::Clamp(_valueConverter->ConvertToSliderValue(*parsed), _limits.minimum, _limits.maximum));
    if (std::isfinite(v) && (std::isnan(_value) || std::fabs(v - _value) >= kValueTolerance)) {
      _savingValue = true;
      SetValue(v);
      ValueChanged(this, _value);
      _savingValue = false;
    }
  }
  UpdateTextWithValue(_value);
}

bool KorvaNumberTextBox::event(QEvent* event) {
  // Tab is one of the keys the box blocks; Qt would move focus before keyPressEvent sees it.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      event->accept();
      return true;
    }
  }
  return QLineEdit::event(event);
}

void KorvaNumberTextBox::keyPressEvent(QKeyEvent* event) {
  auto keyEvent = InputAdaptor::KeyEventOf(*event);
  auto key = keyEvent ? keyEvent->key : Platform::AppModel::VirtualKey::None;
  bool controlDown = keyEvent && HasModifier(keyEvent->modifiers, Platform::AppModel::KeyModifiers::Control);
  QString current = text();
  int start = hasSelectedText() ? selectionStart() : cursorPosition();
  int length = static_cast<int>(selectedText().size());
  int startOffset = Utf8Offset(current, start);
  int lengthOffset = Utf8Offset(current, start + length) - startOffset;
  switch (NumberTextRules::ActionForKey(key, controlDown, current.toStdString(), startOffset, lengthOffset, _limits,
                                        Culture())) {
    case NumberKeyAction::Pass:
      QLineEdit::keyPressEvent(event);
      return;
    case NumberKeyAction::Accept:
      AcceptValue();
      break;
    case NumberKeyAction::Leave:
      // Disabling takes focus away; the focus loss commits.
      setEnabled(false);
      setEnabled(true);
      break;
    case NumberKeyAction::Block:
      break;
  }
  event->accept();
}

bool KorvaNumberTextBox::OnPointerPressed(const QEvent& event) {
  auto device = InputAdaptor::DeviceOf(event);
  if (!device || *device == PointerDeviceType::Mouse) {
    setFocus(Qt::MouseFocusReason);
    return false;
  }
  if (NumPadRequested.HasHandlers()) NumPadRequested(this, QPointF(mapTo(window(), QPoint(0, 0))));
  return true;
}

void KorvaNumberTextBox::mousePressEvent(QMouseEvent* event) {
  if (OnPointerPressed(*event)) {
    event->accept();
    return;
  }
  QLineEdit::mousePressEvent(event);
}

void KorvaNumberTextBox::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // A user's focus (keyboard, a pointer press, the window coming back) shows the bare number
  // selected for editing; focus the code moves, or a return from the box's own menu, leaves text and
  // selection as they were.
  switch (event->reason()) {
    case Qt::OtherFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
    case Qt::NoFocusReason:
      return;
    default:
      break;
  }
  _settingValue = true;
  setText(std::isnan(_value) ? QString() : QString::fromStdString(FormatNumber(_value)));
  _settingValue = false;
  selectAll();
}

void KorvaNumberTextBox::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // The box's own context menu takes focus for a moment; that is no leaving.
  if (event->reason() == Qt::PopupFocusReason) return;
  AcceptValue();
}

}  // namespace Korvane::UI::Controls
