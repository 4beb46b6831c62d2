#include "UI.Controls/KorvaButtonWithToggleSwitch.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>

#include "Platform.UI/ToggleSwitch.h"
#include "UI.Controls/KorvaButton.h"

namespace Korvane::UI::Controls {

KorvaButtonWithToggleSwitch::KorvaButtonWithToggleSwitch(QWidget* parent)
    : QWidget(parent), ButtonWithSwitch(new KorvaButton), Switch(new Platform::UI::ToggleSwitch) {
  ButtonWithSwitch->setObjectName("ButtonWithSwitch");
  Switch->setObjectName("Switch");
  ButtonWithSwitch->setProperty("styleClass", _buttonStyle);
  // The row's text sits where a menu button's icon would be, so the area is as wide as the row.
  ButtonWithSwitch->backgroundBorder->hide();
  // The switch only shows the state; taps go to the row's button below it.
  Switch->setAttribute(Qt::WA_TransparentForMouseEvents);
  Switch->setFocusPolicy(Qt::NoFocus);
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ButtonWithSwitch, 0, 0);
  layout->addWidget(Switch, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
  ButtonWithSwitch->Click.Add([this](KorvaButton*) { SetIsToggleSwitchOn(!_isToggleSwitchOn); });
  SetContentPadding({});
}

void KorvaButtonWithToggleSwitch::SetButtonStyle(QString value) {
  _buttonStyle = std::move(value);
  ButtonWithSwitch->setProperty("styleClass", _buttonStyle);
}

void KorvaButtonWithToggleSwitch::SetContentPadding(QMargins value) {
  _contentPadding = value;
  // Room for the switch at the row's end.
  ButtonWithSwitch->setContentsMargins(value.left(), value.top(), value.right() + Switch->sizeHint().width() + 8,
                                       value.bottom());
  layout()->setContentsMargins(0, 0, value.right(), 0);
}

void KorvaButtonWithToggleSwitch::SetText(std::string value) {
  _text = std::move(value);
  ButtonWithSwitch->SetText(_text);
}

void KorvaButtonWithToggleSwitch::SetIsToggleSwitchOn(bool value) {
  if (_isToggleSwitchOn == value) return;
  _isToggleSwitchOn = value;
  Switch->SetIsOn(value);
  IsToggleSwitchOnChanged(value);
}

void KorvaButtonWithToggleSwitch::SetNotImplemented(bool value) {
  _notImplemented = value;
  if (!value) return;
  if (!_opacity) {
    _opacity = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(_opacity);
  }
  _opacity->setOpacity(0.3);
}

double KorvaButtonWithToggleSwitch::Opacity() const { return _opacity ? _opacity->opacity() : 1.0; }

}  // namespace Korvane::UI::Controls
