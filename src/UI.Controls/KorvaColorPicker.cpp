/*
 * Keeps one colour in step between a platform picker and a hex box, and reports their edits by
 * separate events. A counted press in the picker sets _isPointerPressed, and colour changes go out
 * as Updates until the release sends End. That path never writes _color itself; an owner that
 * wants to keep a dragged colour calls SetColor. A colour from the hex box raises ColorChanged and
 * is then stored.
 */
#include "UI.Controls/KorvaColorPicker.h"

#include <QGridLayout>

#include "AppLogic/Foundation/ColorHelper.h"
#include "Platform.UI/Texts.h"

namespace Korvane::UI::Controls {

using Platform::UI::ColorPickerSlider;
using Platform::UI::ColorSpectrum;

KorvaColorPicker::KorvaColorPicker(QWidget* parent)
    : QWidget(parent),
      _colorPicker(new Platform::UI::ColorPicker(this)),
      _hexTextBox(new HexColorTextBox(this)),
      _hexLabel(new QLabel(this)) {
  _colorPicker->setObjectName("colorPicker");
  _hexTextBox->setObjectName("korvaHexTextBox");
  _hexLabel->setObjectName("hexLabel");
  _hexLabel->setText(Platform::UI::Tr("Tools.Color.hexadecimal"));
  _hexLabel->setBuddy(_hexTextBox);
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_colorPicker, 0, 0, 1, 2);
  layout->addWidget(_hexLabel, 1, 0);
  layout->addWidget(_hexTextBox, 1, 1);
  layout->setColumnStretch(1, 1);

  _subscriptions.push_back(_colorPicker->PointerPressed.Subscribe([this](QWidget* e) { OnColorPickerPointerPressed(e); }));
  _subscriptions.push_back(_colorPicker->PointerReleased.Subscribe([this](QWidget*) { OnColorPickerPointerReleased(); }));
  _subscriptions.push_back(
      _colorPicker->ColorChanged.Subscribe([this](ModelCore::Color, ModelCore::Color c) { OnColorPickerColorChanged(c); }));
  _subscriptions.push_back(_hexTextBox->ColorChanged.Subscribe([this](HexColorTextBox*, const ColorChangedEventArgs& args) {
    // Handlers run before the colour is stored, so Color() still gives the old colour unless a
    // handler sets it.
    ColorChanged(this, args);
    SetColor(args.Color);
  }));
  _subscriptions.push_back(
      _hexTextBox->HexColorNumPadRequested.Subscribe([this](QWidget* sender, QPointF at) { HexColorNumPadRequested(sender, at); }));
  ColorPropertyChanged();
}

void KorvaColorPicker::SetColor(ModelCore::Color color) {
  // Also ends any echo: a part that reports back the colour just written finds _color already
  // equal.
  if (color == _color) return;
  _color = color;
  ColorPropertyChanged();
}

void KorvaColorPicker::ColorPropertyChanged() {
  _hexTextBox->SetColor(_color);
  _hexTextBox->setText(QString::fromStdString("#" + Foundation::ColorHelper::ToRGBHexString(_color)));
  // The platform picker shows the control's colour; its change is not a user's drag.
  bool pressed = _isPointerPressed;
  // With the flag down, a ColorChanged raised inside SetColor is not sent as an Update. Restoring
  // the old flag lets a drag in progress continue.
  _isPointerPressed = false;
  _colorPicker->SetColor(_color);
  _isPointerPressed = pressed;
}

void KorvaColorPicker::OnColorPickerPointerPressed(QWidget* element) {
  bool counts = false;
  // Climbs from the pressed widget to the picker, so a press on a child of a spectrum or slider
  // counts too. Presses elsewhere in the picker, or a null element, start nothing.
  for (QWidget* w = element; w && w != _colorPicker; w = w->parentWidget()) {
    if (qobject_cast<ColorSpectrum*>(w) || qobject_cast<ColorPickerSlider*>(w)) counts = true;
  }
  if (!counts) return;
  _isPointerPressed = true;
  if (ContinuousColorChanged.HasHandlers()) {
    ContinuousColorChanged(this, ContinuousColorChangedEventArgs(
                                     _colorPicker->PreviousColor().value_or(_colorPicker->Color()),
                                     ContinuousColorChangedState::Begin));
  }
  // An Update follows Begin at once, so a press without movement still delivers the current
  // colour.
  if (ContinuousColorChanged.HasHandlers()) {
    ContinuousColorChanged(this,
                           ContinuousColorChangedEventArgs(_colorPicker->Color(), ContinuousColorChangedState::Update));
  }
}

void KorvaColorPicker::OnColorPickerColorChanged(ModelCore::Color color) {
  if (_isPointerPressed && ContinuousColorChanged.HasHandlers()) {
    ContinuousColorChanged(this, ContinuousColorChangedEventArgs(color, ContinuousColorChangedState::Update));
  }
}

void KorvaColorPicker::OnColorPickerPointerReleased() {
  // No End goes out for a press that did not count or that a hide has already dropped.
  if (!_isPointerPressed) return;
  _isPointerPressed = false;
  if (ContinuousColorChanged.HasHandlers()) {
    ContinuousColorChanged(this,
                           ContinuousColorChangedEventArgs(_colorPicker->Color(), ContinuousColorChangedState::End));
  }
}

void KorvaColorPicker::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Hiding drops the drag without an End; a later release then returns early.
  _isPointerPressed = false;
}

}  // namespace Korvane::UI::Controls
