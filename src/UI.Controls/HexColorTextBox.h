#pragma once

#include <string>

#include <QLineEdit>
#include <QPointF>

#include "Core/Event.h"
#include "ModelCore/Color.h"

namespace Korvane::UI::Controls {

struct ColorChangedEventArgs {
  explicit ColorChangedEventArgs(ModelCore::Color color) : Color(color) {}
  const ModelCore::Color Color;
};

// A "#RRGGBB" entry box: only "#" and hexadecimal digits can be typed (lower case turns upper), the
// "#" cannot be selected or removed, a complete text updates Color (alpha kept), and leaving the box
// with a changed complete text commits it. A text of another length is put back on leaving.
class HexColorTextBox : public QLineEdit {
  Q_OBJECT
public:
  static constexpr int kMaxTextBoxLength = 7;

  explicit HexColorTextBox(QWidget* parent = nullptr);

  ModelCore::Color Color() const { return _color; }
  void SetColor(ModelCore::Color color) { _color = color; }

  Event<HexColorTextBox*, const ColorChangedEventArgs&> ColorChanged;
  Event<QWidget*, QPointF> HexColorNumPadRequested;

  // May the box's text become this? Lower-case digits pass (they are upper-cased).
  static bool IsValidText(const QString& text);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  class Filter;
  void OnTextChanged(const QString& text);
  void KeepHashUnselected();

  ModelCore::Color _color{0, 0, 0, 0};
  bool _contextMenuOpening = false;
  bool _adjustingSelection = false;
  QString _originalText;
};

}  // namespace Korvane::UI::Controls
