/*
 * Turns key events from the whole application into a row of caption labels. The event filter picks
 * one delivery of each event, HandleKeyDown builds a caption in contentPanel, and HandleKeyUp
 * hands the released key to UpdateDisplay, which starts the fades. Each caption carries its key id
 * and its own fade value as dynamic properties, while the two key sets record what is held and
 * what waits to fade. Nothing arrives until SetKeyPressListeners has been called.
 */
#include "UI.Controls/KeyboardInputDisplay.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QVariantAnimation>

#include "Core/Assert.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/InputAdaptor.h"

namespace Korvane::UI::Controls {

using Platform::AppModel::VirtualKey;

namespace {
// Holds the key id and also marks a label as a caption: CaptionLabel rejects labels without it.
constexpr const char* kKeyProperty = "keyboardInputDisplayKey";
constexpr const char* kCaptionOpacity = "keyboardInputDisplayOpacity";

QLabel* CaptionLabel(QObject* object) {
  auto* label = qobject_cast<QLabel*>(object);
  return label && label->property(kKeyProperty).isValid() ? label : nullptr;
}
}  // namespace

// The display lets mouse events through to what lies beneath it and starts hidden, because
// SetOpacity(0) also clears visibility.
KeyboardInputDisplay::KeyboardInputDisplay(QWidget* parent)
    : QWidget(parent), contentPanel(new QWidget(this)) {
  setObjectName("KeyboardInputDisplay");
  contentPanel->setObjectName("contentPanel");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(contentPanel);
  auto* row = new QHBoxLayout(contentPanel);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  SetOpacity(0);
}

KeyboardInputDisplay::~KeyboardInputDisplay() { ClearKeyPressListeners(); }

// Clearing first keeps the filter installed once however often this is called. Without an
// application object nothing is installed and _listening stays false, so a later call can still
// succeed.
void KeyboardInputDisplay::SetKeyPressListeners() {
  ClearKeyPressListeners();
  if (!qApp) return;
  qApp->installEventFilter(this);  // sees the parent's resizes too
  _listening = true;
}

void KeyboardInputDisplay::ClearKeyPressListeners() {
  if (!_listening) return;
  if (qApp) qApp->removeEventFilter(this);
  _listening = false;
}

// Deleting a caption also deletes its running fade and its opacity effect, which are its children,
// so no finished handler runs for it later.
void KeyboardInputDisplay::ClearDisplay() {
  _keyPressedList.clear();
  _keyReleasedList.clear();
  for (QLabel* caption : contentPanel->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) delete caption;
  Place();
}

// Rescales each caption's effect, then hides the whole widget at 0 or shows it for any positive
// value.
void KeyboardInputDisplay::SetOpacity(double value) {
  _opacity = value;
  for (QLabel* caption : contentPanel->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) ApplyOpacity(caption);
  setVisible(value > 0);
}

void KeyboardInputDisplay::ApplyOpacity(QLabel* caption) const {
  // One effect per caption: the caption's own fade times the control's (effects do not nest).
  if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(caption->graphicsEffect()))
    effect->setOpacity(caption->property(kCaptionOpacity).toDouble() * _opacity);
}

// Returns the animation unstarted so that the caller can connect finished before calling start.
// The owner is both parent and connection context, so the animation and its callback end with it.
// InQuart raises progress to the fourth power: in a fade from 1 to 0, at 500 of 1000 ms progress
// is 0.0625 and the opacity is still 0.9375, with most of the drop near the end.
QVariantAnimation* KeyboardInputDisplay::Fade(QObject* owner, double from, double to,
                                             std::function<void(double)> apply) {
  auto* fade = new QVariantAnimation(owner);
  fade->setStartValue(from);
  fade->setEndValue(to);
  fade->setDuration(kFadeoutDurationMs);
  fade->setEasingCurve(QEasingCurve::InQuart);
  connect(fade, &QVariantAnimation::valueChanged, owner, [apply = std::move(apply)](const QVariant& v) { apply(v.toDouble()); });
  return fade;
}

// Reads the layout, not the child list, because layout order is the order in which captions were
// added. Captions marked "gone" are left out although they exist until their deferred deletion.
QStringList KeyboardInputDisplay::Captions() const {
  QStringList captions;
  auto* layout = contentPanel->layout();
  for (int i = 0; i < layout->count(); ++i)
    if (auto* label = CaptionLabel(layout->itemAt(i)->widget()); label && !label->property("gone").toBool())
      captions << label->text();
  return captions;
}

// Any echo mode other than Normal counts, including NoEcho and PasswordEchoOnEdit. A null widget
// is not a password field.
bool KeyboardInputDisplay::IsPasswordField(const QWidget* widget) {
  if (!widget) return false;
  if (auto* lineEdit = qobject_cast<const QLineEdit*>(widget); lineEdit && lineEdit->echoMode() != QLineEdit::Normal)
    return true;
  return widget->inputMethodHints().testFlag(Qt::ImhHiddenText);
}

QString KeyboardInputDisplay::CaptionOf(VirtualKey key, int qtKey) {
  switch (key) {
    case VirtualKey::Back: return "Backspace";
    case VirtualKey::Control: return "Ctrl";
    case VirtualKey::Menu: return "Alt";
    case VirtualKey::CapitalLock: return "Caps Lock";
    default: break;
  }
  // The name is converted by its length, so it needs no terminating zero.
  auto name = Platform::AppModel::VirtualKeyName(key);
  if (key == VirtualKey::None || name.empty()) return QKeySequence(qtKey).toString(QKeySequence::NativeText);
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).remove("Number");
}

// The sign tells the two kinds of id apart: HandleKeyDown turns a positive id back into a virtual
// key and treats a negative one as having none.
int KeyboardInputDisplay::KeyIdOf(const QKeyEvent& event) {
  auto key = Platform::UI::InputAdaptor::VirtualKeyOf(event.key(), event.modifiers());
  return key && *key != VirtualKey::None ? static_cast<int>(*key) : -event.key();
}

void KeyboardInputDisplay::HandleKeyDown(const QKeyEvent& event) {
  const int id = KeyIdOf(event);
  // A second key down (auto-repeat, or a key both sources report) replaces its caption.
  for (QLabel* caption : contentPanel->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (caption->property(kKeyProperty).toInt() != id) continue;
    // Removing the old caption also ends any fade it was running, and dropping the id from the
    // released set keeps an earlier release from fading the new caption.
    delete caption;
    _keyReleasedList.erase(id);
  }
  _keyPressedList.insert(id);
  auto vk = id > 0 ? static_cast<VirtualKey>(id) : VirtualKey::None;
  auto* caption = new QLabel(CaptionOf(vk, event.key()), contentPanel);
  caption->setProperty(kKeyProperty, id);
  // Plain text keeps a key such as "<" from being read as markup.
  caption->setTextFormat(Qt::PlainText);
  caption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // The caption's own colour, on a backdrop that contrasts with it.
  const bool light = Platform::UI::ApplicationStyle::RequestedTheme() == App::ApplicationTheme::Light;
  caption->setStyleSheet(light ? "color: white; background: rgba(0, 0, 0, 190);"
                                 " border-radius: 6px; padding: 6px 12px; font-size: 20px;"
                               : "color: black; background: rgba(255, 255, 255, 220);"
                                 " border-radius: 6px; padding: 6px 12px; font-size: 20px;");
  // Must be set before SetOpacity below, since ApplyOpacity multiplies this property into the
  // effect.
  caption->setProperty(kCaptionOpacity, 1.0);
  caption->setGraphicsEffect(new QGraphicsOpacityEffect(caption));
  // The running control fade has to stop before the opacity is set to 1, or its next step would
  // dim the display again and its end would hide it.
  StopControlFade();
  contentPanel->layout()->addWidget(caption);
  // A hidden widget takes no room in a Qt layout, so the caption is shown before Place measures
  // the row.
  caption->show();
  SetOpacity(1);
  Place();
}

// The id leaves the pressed set whether or not it had a caption, because UpdateDisplay starts the
// control fade only once that set is empty.
void KeyboardInputDisplay::HandleKeyUp(const QKeyEvent& event) {
  const int id = KeyIdOf(event);
  _keyPressedList.erase(id);
  // Only a shown key waits for its fade (a password field's key never got a caption).
  for (QLabel* caption : contentPanel->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
    if (caption->property(kKeyProperty).toInt() == id && !caption->property("gone").toBool()) _keyReleasedList.insert(id);
  UpdateDisplay();
}

// Starts a fade for each caption whose id is in the released set, then fades the whole control if
// no key is held. With one id waiting, erase empties the set, so the caption's end value is 1: it
// keeps its own opacity for 1000 ms and is then removed, while the control fade supplies the
// dimming.
void KeyboardInputDisplay::UpdateDisplay() {
  auto* layout = contentPanel->layout();
  // Guarded pointers let the loop skip a caption that has been deleted since the list was taken.
  std::vector<QPointer<QLabel>> snapshot;
  for (int i = 0; i < layout->count(); ++i)
    if (auto* label = CaptionLabel(layout->itemAt(i)->widget())) snapshot.emplace_back(label);
  for (const auto& caption : snapshot) {
    // erase returns how many ids it removed, so a caption whose key was not released gives 0 and
    // is skipped.
    if (!caption || !_keyReleasedList.erase(caption->property(kKeyProperty).toInt())) continue;
    // Of keys released together the last one processed stays fully visible until it goes.
    double to = _keyReleasedList.empty() ? 1 : 0;
    QLabel* label = caption.data();
    auto* fade = Fade(label, 1.0, to, [this, label](double v) {
      label->setProperty(kCaptionOpacity, v);
      ApplyOpacity(label);
    });
    // The label is hidden first so that Place measures the row without it. Deletion is deferred
    // because the signal comes from an animation the label owns, and "gone" keeps the label out of
    // Captions and HandleKeyUp in the meantime.
    connect(fade, &QAbstractAnimation::finished, label, [this, label] {
      label->setProperty("gone", true);
      label->hide();
      label->deleteLater();
      Place();
    });
    fade->start();
  }
  // While another key is held the control keeps its opacity, and only the released captions go.
  if (!_keyPressedList.empty()) return;
  StopControlFade();
  auto* fade = Fade(this, 1.0, 0.0, [this](double v) { SetOpacity(v); });
  connect(fade, &QAbstractAnimation::finished, this, [this, fade] {
    SetOpacity(0);
    fade->deleteLater();
  });
  _lastElementFadeOutStoryBoard = fade;
  fade->start();
}

// Stopping an animation before its end does not emit finished, so the handler that sets the
// opacity to 0 does not run. The guarded pointer also covers a fade that has already deleted
// itself.
void KeyboardInputDisplay::StopControlFade() {
  if (!_lastElementFadeOutStoryBoard) return;
  _lastElementFadeOutStoryBoard->stop();
  _lastElementFadeOutStoryBoard->deleteLater();
  _lastElementFadeOutStoryBoard = nullptr;
}

void KeyboardInputDisplay::SetPlacement(QMargins margin, Qt::Alignment alignment) {
  _margin = margin;
  _alignment = alignment;
  Place();
}

// Runs again after each change to the row, the parent's size or the placement, because the
// position depends on the display's own size.
void KeyboardInputDisplay::Place() {
  auto* parent = parentWidget();
  if (!parent) return;
  // Must come before the arithmetic below, which uses width() and height().
  adjustSize();
  const QRect area = parent->rect().marginsRemoved(_margin);
  QPoint at = area.topLeft();
  // QRect::right() is the last pixel inside, hence the + 1. In a parent 800 wide with side margins
  // of 20, right() is 779, so a display 100 wide goes to x = 680 and covers 680 to 779.
  if (_alignment & Qt::AlignRight) at.setX(area.right() + 1 - width());
  else if (_alignment & Qt::AlignHCenter) at.setX(area.center().x() - width() / 2);
  if (_alignment & Qt::AlignBottom) at.setY(area.bottom() + 1 - height());
  else if (_alignment & Qt::AlignVCenter) at.setY(area.center().y() - height() / 2);
  move(at);
  raise();
}

// Returns false on every path, so the watched object still receives its event. An ordinary key can
// arrive both as an override request and as a press; HandleKeyDown then replaces the caption
// instead of adding a second.
bool KeyboardInputDisplay::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && watched == parentWidget()) {
    Place();
    return false;
  }
  // A shortcut's key never reaches the focus widget as a key press; its override request does.
  const bool down = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
  if (!down && event->type() != QEvent::KeyRelease) return false;
  // A key event travels from the focus widget up to its parents; the focus widget's turn counts.
  auto* focus = QApplication::focusWidget();
  // With no focus widget, any widget receiving the key is accepted, while objects that are not
  // widgets, such as windows of type QWindow, are passed over.
  if (focus ? watched != focus : !watched->isWidgetType()) return false;
  const auto& key = static_cast<const QKeyEvent&>(*event);
  if (key.key() == 0 || key.key() == Qt::Key_unknown) return false;
  if (!down) {
    // A held key can produce release events between its repeats; acting on them would start the
    // fade while the key is still down.
    if (!key.isAutoRepeat()) HandleKeyUp(key);
    return false;
  }
  // Checked for key downs only, so a key pressed elsewhere and released after focus moved into a
  // password field still leaves the pressed set.
  if (IsPasswordField(qobject_cast<QWidget*>(watched))) return false;
  HandleKeyDown(key);
  return false;
}

}  // namespace Korvane::UI::Controls
