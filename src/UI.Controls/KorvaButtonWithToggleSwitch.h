#pragma once

#include <string>

#include <QMargins>
#include <QString>
#include <QWidget>

#include "Core/Event.h"

class QGraphicsOpacityEffect;

namespace Korvane::Platform::UI {
class ToggleSwitch;
}

namespace Korvane::UI::Controls {

class KorvaButton;

// A menu row with a switch at its end: the whole row is one button, and each tap on it flips
// IsToggleSwitchOn, which the switch shows.
class KorvaButtonWithToggleSwitch : public QWidget {
  Q_OBJECT
public:
  explicit KorvaButtonWithToggleSwitch(QWidget* parent = nullptr);

  // The look of the row's button, as a style class name.
  const QString& ButtonStyle() const { return _buttonStyle; }
  void SetButtonStyle(QString value);
  QMargins ContentPadding() const { return _contentPadding; }
  void SetContentPadding(QMargins value);
  const std::string& Text() const { return _text; }
  void SetText(std::string value);
  bool IsToggleSwitchOn() const { return _isToggleSwitchOn; }
  void SetIsToggleSwitchOn(bool value);
  // True dims the row to 0.3; false again leaves it as it is.
  bool NotImplemented() const { return _notImplemented; }
  void SetNotImplemented(bool value);
  double Opacity() const;

  Event<bool> IsToggleSwitchOnChanged;

  KorvaButton* const ButtonWithSwitch;
  Platform::UI::ToggleSwitch* const Switch;

private:
  QString _buttonStyle = "RightSideButtonDefaultStyle";
  QMargins _contentPadding;
  std::string _text;
  bool _isToggleSwitchOn = false;
  bool _notImplemented = false;
  QGraphicsOpacityEffect* _opacity = nullptr;
};

}  // namespace Korvane::UI::Controls
