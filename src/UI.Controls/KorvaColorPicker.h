/*
 * Declares a colour picker that separates colours passing by during a drag from committed ones,
 * together with the argument types of the drag event. The widget holds one colour and pushes it to
 * both of its parts, while events from the parts come back through subscriptions made once in the
 * constructor.
 */
#pragma once

#include <vector>

#include <QLabel>
#include <QWidget>

#include "Core/Event.h"
#include "Platform.UI/ColorPicker.h"
#include "UI.Controls/HexColorTextBox.h"

namespace Korvane::UI::Controls {

enum class ContinuousColorChangedState { Begin, Update, End };

struct ContinuousColorChangedEventArgs {
  ContinuousColorChangedEventArgs(ModelCore::Color color, ContinuousColorChangedState state)
      : Color(color), State(state) {}
  const ModelCore::Color Color;
  const ContinuousColorChangedState State;
};

// A colour picker with a hex box. A drag on the spectrum or a channel bar raises only
// ContinuousColorChanged (Begin, Updates, End); a colour typed in the hex box is the commit.
class KorvaColorPicker : public QWidget {
  Q_OBJECT
public:
  explicit KorvaColorPicker(QWidget* parent = nullptr);

  ModelCore::Color Color() const { return _color; }
  void SetColor(ModelCore::Color color);
  bool IsAlphaEnabled() const { return _colorPicker->IsAlphaEnabled(); }
  void SetIsAlphaEnabled(bool value) { _colorPicker->SetIsAlphaEnabled(value); }
  // Opaque white, the same colour a new picker starts with.
  void ResetColor() { SetColor(ModelCore::Color{255, 255, 255, 255}); }

  Event<KorvaColorPicker*, const ContinuousColorChangedEventArgs&> ContinuousColorChanged;
  Event<KorvaColorPicker*, const ColorChangedEventArgs&> ColorChanged;
  Event<QWidget*, QPointF> HexColorNumPadRequested;

  Platform::UI::ColorPicker* ColorPickerPart() const { return _colorPicker; }
  HexColorTextBox* HexTextBox() const { return _hexTextBox; }
  QLabel* HexLabel() const { return _hexLabel; }

protected:
  void hideEvent(QHideEvent* event) override;

private:
  void ColorPropertyChanged();
  void OnColorPickerPointerPressed(QWidget* element);
  void OnColorPickerPointerReleased();
  void OnColorPickerColorChanged(ModelCore::Color color);

  ModelCore::Color _color{255, 255, 255, 255};
  // True from a counted press until release or hide, but lowered briefly while
  // ColorPropertyChanged writes to the picker.
  bool _isPointerPressed = false;
  Platform::UI::ColorPicker* _colorPicker;
  HexColorTextBox* _hexTextBox;
  QLabel* _hexLabel;
  // Members are destroyed before the QWidget base deletes its children, so these go while the
  // widgets they refer to still exist.
  std::vector<Subscription> _subscriptions;
};

}  // namespace Korvane::UI::Controls
