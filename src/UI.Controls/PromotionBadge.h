#pragma once

#include <optional>
#include <string>

#include <QColor>
#include <QWidget>

namespace Korvane::UI::Controls {

// A small rounded badge with a short text, such as the tag of a new preset. The text is white or
// black, whichever reads better on the badge's colour.
class PromotionBadge : public QWidget {
  Q_OBJECT
public:
  explicit PromotionBadge(QWidget* parent = nullptr);

  const std::optional<std::string>& Text() const { return _text; }
  void SetText(std::optional<std::string> value);
  QColor Color() const { return _color; }
  void SetColor(QColor value);
  // The text's colour on the current badge colour (the window's text colour on a clear badge).
  QColor TextColor() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  std::optional<std::string> _text;
  QColor _color = QColor(0, 0, 0, 0);
};

}  // namespace Korvane::UI::Controls
