/*
 * Shows the calculator's state as a title, a fitted value and a grid of buttons, and sends presses
 * back to the view model. Input arrives as button clicks, key presses or pasted text; the latter
 * two are translated to button ids and pass only if the current layout has that button and the
 * view model has it enabled. Each StateChanged redraws the texts and swaps the layout when the
 * state names another type. The numpad itself holds the keyboard focus, and takes it back after a
 * swap or a tap on the display.
 */
#include "Korvane/Overlay/Numpad/CalculatorNumpad.h"

#include <QClipboard>
#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

#include "AppLogic/Overlay/Numpad/NumpadValuePart.h"
#include "AppLogic/UI.Controls/KeyboardHelper.h"
#include "Korvane/Overlay/Numpad/Layouts/DenominatorNumpadLayout.h"
#include "Korvane/Overlay/Numpad/Layouts/DigitNumpadLayout.h"
#include "Korvane/Overlay/Numpad/Layouts/HexNumpadLayout.h"
#include "Korvane/Overlay/Numpad/Layouts/SimplifiedDigitNumpadLayout.h"
#include "Korvane/Overlay/PopoverCard.h"
#include "ModelCore/MTNumpadButtonIDExtensions.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/InputAdaptor.h"
#include "Platform.UI/Texts.h"

namespace Korvane::Overlay::Numpad {

using ModelCore::NumpadButtonID;
using ModelCore::NumpadLayout;
using Platform::AppModel::KeyEvent;
using Platform::AppModel::VirtualKey;
using Platform::UI::ApplicationStyle;

namespace {

// Makes one coloured piece of rich text. Escaping comes first, since it would turn the ampersand
// of an inserted &nbsp; into text: "1 <" becomes "1&nbsp;&lt;". Without a colour the piece takes
// the label's own.
QString Run(const QString& text, const std::optional<QColor>& color) {
  const QString escaped = QString(text).toHtmlEscaped().replace(' ', "&nbsp;");
  if (!color) return escaped;
  return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(color->name(), escaped);
}

}  // namespace

CalculatorNumpad::CalculatorNumpad(std::shared_ptr<CalculatorNumpadViewModel> viewModel, QWidget* parent)
    : QWidget(parent),
      titleAndDisplayContainer(new QWidget(this)),
      titleTextField(new QLabel(titleAndDisplayContainer)),
      valueTextField(new QLabel(titleAndDisplayContainer)),
      buttonLayoutContainer(new QWidget(this)),
      _viewModel(std::move(viewModel)) {
  setObjectName("CalculatorNumpad");
  titleAndDisplayContainer->setObjectName("titleAndDisplayContainer");
  titleTextField->setObjectName("titleTextField");
  valueTextField->setObjectName("valueTextField");
  buttonLayoutContainer->setObjectName("buttonLayoutContainer");
  setFocusPolicy(Qt::StrongFocus);

  BaseForegroundColor = ApplicationStyle::Resource("TextFillColorPrimaryBrush");
  ErrorForegroundColor = ApplicationStyle::Resource("Red10");
  NotationForegroundColor = ApplicationStyle::Resource("TextFillColorTertiaryBrush");
  CursorForegroundColor = ApplicationStyle::Resource("SystemAccentColor");

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(12, 12, 12, 12);
  root->setSpacing(8);
  root->addWidget(titleAndDisplayContainer);
  root->addWidget(buttonLayoutContainer);
  auto* header = new QVBoxLayout(titleAndDisplayContainer);
  header->setContentsMargins(0, 0, 0, 0);
  header->setSpacing(0);
  header->addWidget(titleTextField);
  header->addWidget(valueTextField);
  // FitDisplay reads this maximum as the room for the value, so it can measure before the widget
  // has been laid out.
  titleAndDisplayContainer->setMaximumWidth(Layouts::NumpadLayoutBase::kLayoutWidth);
  titleAndDisplayContainer->installEventFilter(this);
  QFont titleFont = titleTextField->font();
  titleFont.setPixelSize(14);
  titleTextField->setFont(titleFont);
  titleTextField->setTextFormat(Qt::RichText);
  valueTextField->setTextFormat(Qt::RichText);
  // Fixed at 54 pixels, 40 times 1.35, so that a smaller font does not change the popover's
  // height.
  valueTextField->setFixedHeight(static_cast<int>(kMaxFontSize * 1.35));
  valueTextField->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  auto* buttons = new QVBoxLayout(buttonLayoutContainer);
  buttons->setContentsMargins(0, 0, 0, 0);

  _stateSubscription = _viewModel->StateChanged.Subscribe([this] { OnStateChanged(); });
  // There is a layout from the start, so _currentLayout is set before any input. If the state
  // names another type, the first OnStateChanged replaces it.
  ApplyLayout(new Layouts::DigitNumpadLayout(_viewModel));
}

CalculatorNumpad::~CalculatorNumpad() = default;

void CalculatorNumpad::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (_loaded) return;
  // Set before OnStateChanged, so this runs for the first showing only, and ApplyLayout may take
  // the focus from here on.
  _loaded = true;
  // A state reported before the view existed shows now.
  OnStateChanged();
  setFocus(Qt::OtherFocusReason);
}

void CalculatorNumpad::OnStateChanged() {
  UpdateTitleTextBlock();
  UpdateValueTextBlock(_viewModel->State().shownValue);
  // The layout is rebuilt only when its type differs; otherwise each press would throw away the
  // buttons, including the one being clicked.
  if (!_currentLayout || _currentLayout->GetLayoutType() != _viewModel->State().layout)
    ApplyLayoutType(_viewModel->State().layout);
}

void CalculatorNumpad::ApplyLayoutType(NumpadLayout newLayoutType) {
  switch (newLayoutType) {
    case NumpadLayout::Digit: ApplyLayout(new Layouts::DigitNumpadLayout(_viewModel)); break;
    case NumpadLayout::Denominator: ApplyLayout(new Layouts::DenominatorNumpadLayout(_viewModel)); break;
    case NumpadLayout::SimplifiedDigit: ApplyLayout(new Layouts::SimplifiedDigitNumpadLayout(_viewModel)); break;
    case NumpadLayout::Hex: ApplyLayout(new Layouts::HexNumpadLayout(_viewModel)); break;
  }
}

// Takes over a newly made layout: adding it to the container's layout gives it a parent that owns
// it. A layout that is not a widget is ignored, and the current one stays.
void CalculatorNumpad::ApplyLayout(Layouts::INumpadLayout* layout) {
  auto* widget = dynamic_cast<QWidget*>(layout);
  if (!widget) return;
  if (auto* old = dynamic_cast<QWidget*>(_currentLayout)) {
    _currentLayout->ForEachButton([this](Layouts::NumpadButton* button) { button->disconnect(this); });
    old->hide();
    // Deletion waits for the event loop because the swap can start from a click on one of the old
    // buttons, whose signal is then still being delivered. Hidden and disconnected, the old layout
    // takes no room and sends no more presses meanwhile.
    old->deleteLater();
  }
  _currentLayout = layout;
  layout->ForEachButton([this](Layouts::NumpadButton* button) {
    connect(button, &QPushButton::clicked, this, [this, button] { OnButtonClicked(button); });
  });
  buttonLayoutContainer->layout()->addWidget(widget);
  // Each new layout brings the keyboard back to the numpad.
  if (_loaded) setFocus(Qt::OtherFocusReason);
}

// Clicks go straight to the view model with the button's tag, while keyboard input takes the way
// through HandleButtonPress and its check.
void CalculatorNumpad::OnButtonClicked(Layouts::NumpadButton* button) { _viewModel->HandleButtonPress(button->Tag()); }

void CalculatorNumpad::HandleButtonPress(NumpadButtonID pressedButton) {
  if (_viewModel->IsButtonEnabled(pressedButton, _viewModel->State())) _viewModel->HandleButtonPress(pressedButton);
}

bool CalculatorNumpad::CurrentlyShownButtonsContain(NumpadButtonID id) const {
  bool contained = false;
  if (_currentLayout) _currentLayout->ForEachButton([&](Layouts::NumpadButton* button) { contained |= button->Tag() == id; });
  return contained;
}

std::optional<NumpadButtonID> CalculatorNumpad::VirtualKeyToNumpadButton(VirtualKey key) const {
  if (key == VirtualKey::Back) return NumpadButtonID::Backspace;
  // Enter follows the state, as the digit layouts do when they show either Done or Equal in one
  // cell. The later test for the button cannot choose between them, since collapsed buttons count.
  if (key == VirtualKey::Enter) return _viewModel->State().isValueCommitable ? NumpadButtonID::Done : NumpadButtonID::Equal;
  return std::nullopt;
}

// Answers true even for a character that has no button here, so that a stray letter is swallowed
// instead of going on to the base widget.
bool CalculatorNumpad::OnNumpadCharacterReceived(char32_t character) {
  const auto button = ModelCore::MTNumpadButtonIDExtensions::FromCharacter(character);
  if (button && CurrentlyShownButtonsContain(*button)) HandleButtonPress(*button);
  return true;
}

bool CalculatorNumpad::HandleCopyPaste(const KeyEvent& key) {
  using Platform::AppModel::KeyModifiers;
  // Control counts if either the live keyboard state or the event's own modifiers report it.
  const bool control = UI::Controls::KeyboardHelper::IsControlDown() ||
                       (static_cast<std::uint32_t>(key.modifiers) & static_cast<std::uint32_t>(KeyModifiers::Control));
  if (!control) return false;
  auto* clipboard = QGuiApplication::clipboard();
  if (key.key == VirtualKey::C) {
    // With no value shown, an empty text is put on the clipboard.
    clipboard->setText(QString::fromStdString(_viewModel->State().shownValue.value_or("")));
    return true;
  }
  if (key.key == VirtualKey::V) {
    const QMimeData* data = clipboard->mimeData();
    // Ctrl+V with nothing to type still counts as handled, so the V is not looked at again as a
    // character.
    if (!data || !data->hasText()) return true;
    // Typed character by character, as the keyboard would: what the calculator refuses is skipped.
    const auto characters = data->text().left(kMaxPastedCharacters * 2).toUcs4();
    // The text was cut to 128 UTF-16 units first, which spares converting a huge clipboard and
    // still leaves 64 characters if each takes two units. Each character is tested against the
    // layout current at that moment, since an earlier one may have changed it.
    for (int i = 0; i < characters.size() && i < kMaxPastedCharacters; ++i) OnNumpadCharacterReceived(characters[i]);
    return true;
  }
  return false;
}

bool CalculatorNumpad::OnNumpadPreviewKeyDown(const KeyEvent& key) {
  // Only Backspace repeats while held.
  if (key.isRepeat && key.key != VirtualKey::Back) return false;
  bool handled = HandleCopyPaste(key);
  if (!handled) {
    if (const auto button = VirtualKeyToNumpadButton(key.key); button && CurrentlyShownButtonsContain(*button)) {
      HandleButtonPress(*button);
      handled = true;
    }
  }
  // Neither moves the focus nor clicks a button.
  if (key.key == VirtualKey::Tab || key.key == VirtualKey::Space) handled = true;
  return handled;
}

// Key presses are caught here because QWidget::event uses Tab to move the focus before
// keyPressEvent would see it. The key is tried before its character, so a press handled as a key,
// such as Enter, does not act a second time as a character.
bool CalculatorNumpad::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    if (const auto key = Platform::UI::InputAdaptor::KeyEventOf(*event); key && OnNumpadPreviewKeyDown(*key)) {
      event->accept();
      return true;
    }
    if (const auto character = Platform::UI::InputAdaptor::CharacterOf(*event)) {
      OnNumpadCharacterReceived(*character);
      event->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

bool CalculatorNumpad::eventFilter(QObject* watched, QEvent* event) {
  // A tap on the title or the display brings the keyboard to the numpad.
  if (watched == titleAndDisplayContainer && event->type() == QEvent::MouseButtonRelease) {
    setFocus(Qt::MouseFocusReason);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void CalculatorNumpad::UpdateTitleTextBlock() {
  const bool error = _viewModel->State().isErrorActive;
  const QString text = error ? Platform::UI::Tr("Alert.Error.title") : QString::fromStdString(_viewModel->Title());
  titleTextField->setText(QStringLiteral("<span style=\"color:%1\">%2</span>")
                              .arg((error ? ErrorForegroundColor : BaseForegroundColor).name(), text.toHtmlEscaped()));
}

// Builds the display from the parts of the value: notation is dimmed, a cursor part is coloured by
// focus, and the rest keeps the label's colour. No value clears the label.
void CalculatorNumpad::UpdateValueTextBlock(const std::optional<std::string>& value) {
  using Type = NumpadValuePart::ValuePartType;
  if (!value) {
    valueTextField->clear();
    return;
  }
  qsizetype cut = FitDisplay(QString::fromStdString(*value));
  bool cursorPending = _viewModel->State().placeholderHasFocus;
  QString html = cut > 0 ? Run(QStringLiteral("\u2026"), NotationForegroundColor) : QString();
  for (const auto& part : NumpadValuePart::ExplodeValueToParts(*value)) {
    QString text = QString::fromStdString(part.Text);
    // The cut was counted on the whole value, so it is used up part by part. With a cut of 3 and
    // the parts "12" and "34", the first vanishes, 1 is left to cut, and the second shows "4".
    const qsizetype dropped = std::min(cut, text.size());
    text.remove(0, dropped);
    cut -= dropped;
    std::optional<QColor> color;
    if (part.Type == Type::Notation) color = NotationForegroundColor;
    if (part.Type == Type::Cursor) {
      color = cursorPending ? CursorForegroundColor : NotationForegroundColor;
      // Only the first cursor part gets the accent colour, and only while the placeholder has the
      // focus; later ones are drawn as notation.
      cursorPending = false;
    }
    if (!text.isEmpty()) html += Run(text, color);
  }
  valueTextField->setText(html);
}

qsizetype CalculatorNumpad::FitDisplay(const QString& plain) {
  const double room = titleAndDisplayContainer->maximumWidth();
  const auto margins = valueTextField->contentsMargins();
  const double extra = margins.left() + margins.right();
  QFont font = valueTextField->font();
  // Tries 40, 38 and so on down to 24 and stops at the first size that fits. If none does, the
  // font and padding are left at those for 24, and the cut below deals with the rest.
  for (double size = kMaxFontSize; size >= kMinFontSize; size -= 2) {
    font.setPixelSize(static_cast<int>(size));
    _displayFontSize = size;
    // Three quarters of the height lost by the font go above the text and one quarter below: at
    // size 32 that is 6 and 2, at 24 it is 12 and 4.
    _displayPadding = QMarginsF(0, 0.75 * (kMaxFontSize - size), 0, 0.25 * (kMaxFontSize - size));
    if (QFontMetricsF(font).horizontalAdvance(plain) + extra <= room) break;
  }
  valueTextField->setFont(font);
  // Font size and vertical padding always add up to 40: the display keeps its height.
  valueTextField->setContentsMargins(0, qRound(_displayPadding.top()), 0, qRound(_displayPadding.bottom()));
  const QFontMetricsF metrics(font);
  qsizetype cut = 0;
  // Reached only at the smallest size. Characters go from the front one at a time until the
  // remainder fits together with the ellipsis that UpdateValueTextBlock puts before it.
  if (metrics.horizontalAdvance(plain) + extra > room) {
    const double ellipsis = metrics.horizontalAdvance(QStringLiteral("\u2026"));
    while (cut < plain.size() && metrics.horizontalAdvance(plain.mid(cut)) + ellipsis + extra > room) ++cut;
  }
  return cut;
}

void CalculatorNumpad::paintEvent(QPaintEvent*) { PaintPopoverCard(*this); }

}  // namespace Korvane::Overlay::Numpad
