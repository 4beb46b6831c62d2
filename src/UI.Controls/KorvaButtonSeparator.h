#pragma once

#include <QWidget>

namespace Korvane::UI::Controls {

// The thin line between groups of menu buttons.
class KorvaButtonSeparator : public QWidget {
  Q_OBJECT
public:
  explicit KorvaButtonSeparator(QWidget* parent = nullptr);

  QSize sizeHint() const override { return {40, 9}; }

protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace Korvane::UI::Controls
