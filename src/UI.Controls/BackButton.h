#pragma once

#include <QAbstractButton>
#include <QString>

namespace Korvane::UI::Controls {

// The animated back arrow of title bars: its icon follows the pointer (Normal, PointerOver,
// Pressed), and it is 34 high when compact, 42 otherwise.
class BackButton : public QAbstractButton {
  Q_OBJECT
public:
  static constexpr const char* kButtonStateNormal = "Normal";
  static constexpr const char* kButtonStatePressed = "Pressed";
  static constexpr const char* kButtonStatePointerOver = "PointerOver";

  explicit BackButton(QWidget* parent = nullptr);

  bool IsCompact() const { return _isCompact; }
  void SetIsCompact(bool value);
  // The icon's animation state.
  const QString& AnimatedIconState() const { return _iconState; }
  // The icon's margin (left, top, right, bottom).
  QMargins AnimatedIconMargin() const { return _iconMargin; }

  QSize sizeHint() const override { return {40, height()}; }

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void UpdateSize();
  void SetIconState(const char* state);

  bool _isCompact = false;
  QString _iconState = kButtonStateNormal;
  QMargins _iconMargin;
};

}  // namespace Korvane::UI::Controls
