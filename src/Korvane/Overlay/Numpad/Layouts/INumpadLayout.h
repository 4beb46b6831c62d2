#pragma once

#include <functional>

#include <QColor>
#include <QPushButton>

#include "ModelCore/MTCalculatorNumpadState.h"

namespace Korvane::Overlay::Numpad::Layouts {

// A button of a numpad layout: the numpad button it presses is its tag.
class NumpadButton : public QPushButton {
public:
  NumpadButton(ModelCore::NumpadButtonID tag, const QString& text, QWidget* parent);

  ModelCore::NumpadButtonID Tag() const { return _tag; }
  QColor Background() const { return _background; }
  QColor Foreground() const { return _foreground; }
  void SetColors(QColor background, QColor foreground);

private:
  ModelCore::NumpadButtonID _tag;
  QColor _background;
  QColor _foreground;
};

// The button area of the numpad, one per NumpadLayout.
class INumpadLayout {
public:
  virtual ~INumpadLayout() = default;
  virtual ModelCore::NumpadLayout GetLayoutType() const = 0;
  // Every button of the grid, in child order.
  virtual void ForEachButton(const std::function<void(NumpadButton*)>& callback) const = 0;
};

}  // namespace Korvane::Overlay::Numpad::Layouts
