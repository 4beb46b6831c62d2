#pragma once

#include <QAbstractButton>

#include "Core/Event.h"

namespace Korvane::Platform::UI {

// An on/off switch: a rounded track with a knob, the accent colour when on. A click or Space
// flips it; `Toggled` reports every change of IsOn, the programmatic ones too.
class ToggleSwitch : public QAbstractButton {
  Q_OBJECT
public:
  explicit ToggleSwitch(QWidget* parent = nullptr);

  bool IsOn() const { return isChecked(); }
  void SetIsOn(bool value) { setChecked(value); }

  Event<bool> Toggled;

  QSize sizeHint() const override { return {44, 22}; }

protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace Korvane::Platform::UI
