#pragma once

#include <functional>
#include <string>

#include <QAbstractButton>
#include <QLabel>
#include <QToolButton>

#include "Core/Event.h"

namespace Korvane::UI::Controls {
class ThemedImage;
}

namespace Korvane::Overlay::InfoBubble::InfoBubbleContentControl {

// Runs a producer's callback from a bubble: a failure is reported, the bubble carries on.
void InvokeGuarded(const std::function<void()>& callback);

// The rounded background of a bubble in the theme's panel colour (the other theme's when
// inverse), lifted by the shared shadow once shown. Its children take its text colour. A tap on
// it is a click. The scale (about its top centre) lets a bubble grow into a new size.
class BubbleBackground : public QAbstractButton {
  Q_OBJECT
  Q_PROPERTY(double scaleX READ ScaleX WRITE SetScaleX)
  Q_PROPERTY(double scaleY READ ScaleY WRITE SetScaleY)
public:
  explicit BubbleBackground(QWidget* parent = nullptr, bool inverse = false);

  double ScaleX() const { return _scaleX; }
  void SetScaleX(double value);
  double ScaleY() const { return _scaleY; }
  void SetScaleY(double value);
  // 0 draws square corners (while the bubble resizes).
  void SetCornerRadius(int radius);
  bool IsInverse() const { return _inverse; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void ApplyTheme();

  bool _inverse;
  double _scaleX = 1;
  double _scaleY = 1;
  int _cornerRadius;
  Subscription _themeChanged;
};

// A bubble's text: wrapped, plain unless told otherwise, never wider than a bubble.
QLabel* MakeBubbleText(QWidget* parent, const char* name, bool strong = false);

// Gives a wrapped bubble text the width its longest line needs, up to a bubble's width (a wrapped
// label would otherwise break even a short text). Call after setting the text.
void FitBubbleText(QLabel* label);

// A small button showing one packaged icon that follows the theme.
class BubbleIconButton : public QToolButton {
  Q_OBJECT
public:
  BubbleIconButton(const std::string& iconName, QWidget* parent = nullptr, int iconSize = 16);
  void SetIconName(const std::string& iconName);
  UI::Controls::ThemedImage* Icon() const { return _icon; }

private:
  UI::Controls::ThemedImage* _icon;
};

inline constexpr int kBubbleMaxTextWidth = 380;

}  // namespace Korvane::Overlay::InfoBubble::InfoBubbleContentControl
