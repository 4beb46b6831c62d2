#pragma once

#include <QLabel>

#include "AppLogic/Input/KeyPressHistory.h"

class QKeyEvent;

namespace Korvane::UI::Controls {

// Tutorial mode: shows the keys being pressed anywhere in the application, handled ones too.
// Keys typed into a password field are never shown.
class KeyboardInputDisplay : public QLabel {
  Q_OBJECT
public:
  explicit KeyboardInputDisplay(QWidget* parent = nullptr);
  ~KeyboardInputDisplay() override;

  void SetKeyPressListeners();
  void ClearKeyPressListeners();
  // Forgets the pressed and released keys and empties the caption.
  void ClearDisplay();

  // Keeps the display at `alignment` in its parent, `margin` away from the parent's edges.
  void SetPlacement(QMargins margin, Qt::Alignment alignment);

  // A line edit that hides what is typed, or any widget that asks for hidden text.
  static bool IsPasswordField(const QWidget* widget);
  // The caption of a key: "Ctrl", "Shift", "Alt", "Meta" for modifiers, else Qt's text for the key.
  static QString KeyName(const QKeyEvent& event);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Refresh();
  void Place();

  Input::KeyPressHistory _history;
  bool _listening = false;
  QMargins _margin;
  Qt::Alignment _alignment = Qt::AlignLeft | Qt::AlignTop;
};

}  // namespace Korvane::UI::Controls
