/*
 * Lets the user choose a colour by hue, saturation, brightness and opacity, and keeps the painted
 * parts and the resulting 8-bit colour in step. A press or drag on a part only raises Picked; the
 * picker's subscription stores the new number in the part and FromParts composes the colour from
 * all of them. SetColor goes the other way, through ToParts. Both paths raise ColorChanged only
 * when the 8-bit colour differs. The spectrum holds the working hue, saturation and brightness,
 * because the 8-bit colour alone cannot give them back for greys and black.
 */
#include "Platform.UI/ColorPicker.h"

#include <algorithm>

#include <QEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace Korvane::Platform::UI {

namespace {

QColor ToQColor(ModelCore::Color c) { return QColor(c.R, c.G, c.B, c.A); }

ModelCore::Color FromQColor(const QColor& c) {
  return ModelCore::Color{static_cast<std::uint8_t>(c.alpha()), static_cast<std::uint8_t>(c.red()),
                          static_cast<std::uint8_t>(c.green()), static_cast<std::uint8_t>(c.blue())};
}

// Grey cells of 6 pixels on white: each second row starts 6 further right, and x steps by 12 to
// skip the white cells. Cells at the edge are cut to `rect`.
void DrawChecker(QPainter& painter, const QRect& rect) {
  painter.fillRect(rect, Qt::white);
  for (int y = rect.top(); y < rect.bottom(); y += 6)
    for (int x = rect.left() + ((y - rect.top()) / 6 % 2) * 6; x < rect.right(); x += 12)
      painter.fillRect(QRect(x, y, 6, 6).intersected(rect), QColor(0xCC, 0xCC, 0xCC));
}

// The previous colour on the left half, the current on the right.
class ColorSwatch : public QWidget {
public:
  ColorSwatch(ColorPicker* picker, QWidget* parent) : QWidget(parent), _picker(picker) { setFixedHeight(24); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    DrawChecker(painter, rect());
    QRect left(0, 0, width() / 2, height());
    // Takes what the halving left over, so an odd width has no gap: 201 gives 100 and 101.
    QRect right(width() / 2, 0, width() - width() / 2, height());
    painter.fillRect(left, ToQColor(_picker->PreviousColor().value_or(_picker->Color())));
    painter.fillRect(right, ToQColor(_picker->Color()));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }

private:
  ColorPicker* _picker;
};

}  // namespace

ColorSpectrum::ColorSpectrum(QWidget* parent) : QWidget(parent) {
  setObjectName("ColorSpectrum");
  setMinimumSize(120, 90);
}

// Dividing by the size less one lets the last pixel reach 1, and max(1, ...) prevents a division
// by zero in a one-pixel area. In an area of 201 by 141 the point (100, 35) gives hue 0.5 and
// saturation 0.75. A drag can leave the widget, hence the clamps; hue stops short of 1, which is
// the same red as 0.
std::pair<double, double> ColorSpectrum::HueSaturationAt(QPointF at) const {
  double hue = std::clamp(at.x() / std::max(1, width() - 1), 0.0, 1.0);
  double saturation = 1.0 - std::clamp(at.y() / std::max(1, height() - 1), 0.0, 1.0);
  return {std::min(hue, 0.9999), saturation};
}

void ColorSpectrum::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QLinearGradient hues(0, 0, width(), 0);
  for (int i = 0; i <= 6; ++i) hues.setColorAt(i / 6.0, QColor::fromHsvF(std::min(i / 6.0, 0.9999), 1, _value));
  painter.fillRect(rect(), hues);
  // The pure hues are covered by a grey of the same brightness that goes from clear at the top to
  // opaque at the bottom. A quarter of the way down the mix is 75 % hue and 25 % grey, which is
  // the saturation 0.75 that HueSaturationAt answers there.
  QLinearGradient fade(0, 0, 0, height());
  QColor grey = QColor::fromHsvF(0, 0, _value);
  QColor clear = grey;
  clear.setAlphaF(0);
  fade.setColorAt(0, clear);
  fade.setColorAt(1, grey);
  painter.fillRect(rect(), fade);
  QPointF mark(_hue * (width() - 1), (1 - _saturation) * (height() - 1));
  painter.setRenderHint(QPainter::Antialiasing);
  // A white ring inside a black one keeps the mark visible on light and dark colours alike.
  painter.setPen(QPen(Qt::white, 2));
  painter.drawEllipse(mark, 6, 6);
  painter.setPen(QPen(Qt::black, 1));
  painter.drawEllipse(mark, 8, 8);
}

void ColorSpectrum::mousePressEvent(QMouseEvent* event) {
  auto [hue, saturation] = HueSaturationAt(event->position());
  Picked(hue, saturation);
}

void ColorSpectrum::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  auto [hue, saturation] = HueSaturationAt(event->position());
  Picked(hue, saturation);
}

ColorPickerSlider::ColorPickerSlider(ColorPickerChannel channel, QWidget* parent) : QWidget(parent), _channel(channel) {
  setObjectName(channel == ColorPickerChannel::Value ? "ColorPickerValueSlider" : "ColorPickerAlphaSlider");
  setFixedHeight(20);
}

double ColorPickerSlider::FractionAt(double x) const { return std::clamp(x / std::max(1, width() - 1), 0.0, 1.0); }

void ColorPickerSlider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect bar = rect().adjusted(0, 3, 0, -3);
  DrawChecker(painter, bar);
  QLinearGradient gradient(0, 0, width(), 0);
  QColor from = _colour;
  QColor to = _colour;
  if (_channel == ColorPickerChannel::Value) {
    // Qt reports the hue of a grey as -1; 0 stands in for it, and with saturation 0 the hue makes
    // no difference.
    from = QColor::fromHsvF(std::max(0.0f, _colour.hsvHueF()), _colour.hsvSaturationF(), 0);
    to = QColor::fromHsvF(std::max(0.0f, _colour.hsvHueF()), _colour.hsvSaturationF(), 1);
  } else {
    from.setAlpha(0);
    to.setAlpha(255);
  }
  gradient.setColorAt(0, from);
  gradient.setColorAt(1, to);
  painter.fillRect(bar, gradient);
  painter.setRenderHint(QPainter::Antialiasing);
  double x = _fraction * (width() - 1);
  painter.setPen(QPen(palette().color(QPalette::WindowText), 2));
  painter.setBrush(palette().color(QPalette::Base));
  painter.drawRoundedRect(QRectF(x - 3, 1, 6, height() - 2), 2, 2);
}

void ColorPickerSlider::mousePressEvent(QMouseEvent* event) { Picked(FractionAt(event->position().x())); }

void ColorPickerSlider::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) Picked(FractionAt(event->position().x()));
}

// The parts are created before `_color` and the other private members are initialised, so their
// constructors must not read the picker; the swatch merely stores the pointer until it paints.
ColorPicker::ColorPicker(QWidget* parent)
    : QWidget(parent),
      Spectrum(new ColorSpectrum(this)),
      ValueSlider(new ColorPickerSlider(ColorPickerChannel::Value, this)),
      AlphaSlider(new ColorPickerSlider(ColorPickerChannel::Alpha, this)),
      Swatch(new ColorSwatch(this, this)) {
  Swatch->setObjectName("ColorSwatch");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  layout->addWidget(Spectrum, 1);
  layout->addWidget(ValueSlider);
  layout->addWidget(AlphaSlider);
  layout->addWidget(Swatch);
  AlphaSlider->setVisible(false);
  for (QWidget* part : {static_cast<QWidget*>(Spectrum), static_cast<QWidget*>(ValueSlider),
                        static_cast<QWidget*>(AlphaSlider), Swatch}) {
    part->installEventFilter(this);
  }
  // The handlers write the part's number first, since FromParts reads the parts and not the
  // event's arguments. The subscriptions are members, so they are destroyed before QWidget's
  // destructor deletes the parts.
  _subscriptions.push_back(Spectrum->Picked.Subscribe([this](double hue, double saturation) {
    Spectrum->_hue = hue;
    Spectrum->_saturation = saturation;
    FromParts();
  }));
  _subscriptions.push_back(ValueSlider->Picked.Subscribe([this](double v) {
    Spectrum->_value = v;
    FromParts();
  }));
  _subscriptions.push_back(AlphaSlider->Picked.Subscribe([this](double a) {
    AlphaSlider->_fraction = a;
    FromParts();
  }));
  SetColor(ModelCore::Color{255, 255, 255, 255});
}

// Without alpha the colour is made opaque before the comparison, so one that differs only in alpha
// changes nothing. The parts are updated before the event, so a handler finds them matching the
// new colour.
void ColorPicker::SetColor(ModelCore::Color color) {
  if (!_isAlphaEnabled) color.A = 255;
  if (color == _color) return;
  auto old = _color;
  _color = color;
  ToParts();
  ColorChanged(old, color);
}

void ColorPicker::SetPreviousColor(std::optional<ModelCore::Color> color) {
  _previousColor = color;
  Swatch->update();
}

void ColorPicker::SetIsAlphaEnabled(bool value) {
  _isAlphaEnabled = value;
  AlphaSlider->setVisible(value);
  // Drops any transparency left: an alpha of 128 becomes 255 and raises ColorChanged, while an
  // opaque colour returns early.
  if (!value) SetColor(_color);
}

// Leaves the spectrum's numbers as picked instead of reading them back from the rounded colour.
// Brightness dragged to 0 gives black for every hue, yet the hue and saturation stay, so dragging
// it up again brings the colour back. A move too small to change the 8-bit colour raises nothing
// but still moves the marks.
void ColorPicker::FromParts() {
  QColor c = QColor::fromHsvF(Spectrum->_hue, Spectrum->_saturation, Spectrum->_value,
                              _isAlphaEnabled ? AlphaSlider->_fraction : 1.0);
  auto color = FromQColor(c);
  if (color != _color) {
    auto old = _color;
    _color = color;
    ColorChanged(old, color);
  }
  // Reads `_color` again, because a ColorChanged handler may have called SetColor meanwhile.
  ValueSlider->_colour = AlphaSlider->_colour = ToQColor(_color);
  ValueSlider->_fraction = Spectrum->_value;
  Spectrum->update();
  ValueSlider->update();
  AlphaSlider->update();
  Swatch->update();
}

void ColorPicker::ToParts() {
  QColor c = ToQColor(_color);
  // A grey has no hue of its own; keep the one the spectrum shows.
  if (c.hsvHueF() >= 0) Spectrum->_hue = c.hsvHueF();
  Spectrum->_saturation = c.hsvSaturationF();
  Spectrum->_value = c.valueF();
  AlphaSlider->_fraction = c.alphaF();
  ValueSlider->_fraction = c.valueF();
  ValueSlider->_colour = AlphaSlider->_colour = c;
  Spectrum->update();
  ValueSlider->update();
  AlphaSlider->update();
  Swatch->update();
}

// Runs before the watched part handles the event, and is installed only on the four parts, which
// makes the casts to QWidget valid. The base's answer is passed on, so reporting a press or
// release does not keep it from the part.
bool ColorPicker::eventFilter(QObject* watched, QEvent* event) {
  // Presses are reported before the part moves the colour, so a drag's first change comes after.
  if (event->type() == QEvent::MouseButtonPress) PointerPressed(static_cast<QWidget*>(watched));
  if (event->type() == QEvent::MouseButtonRelease) {
    bool result = QWidget::eventFilter(watched, event);
    PointerReleased(static_cast<QWidget*>(watched));
    return result;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace Korvane::Platform::UI
