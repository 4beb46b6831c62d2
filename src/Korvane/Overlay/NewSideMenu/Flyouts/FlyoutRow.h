#pragma once

#include <optional>

#include <QAbstractButton>

#include "AppLogic/Foundation/ThemedImageConfiguration.h"

class QLabel;

namespace Korvane::UI::Controls {
class ThemedImage;
}

namespace Korvane::Overlay::NewSideMenu::Flyouts {

// One choice in a flyout's list: an optional icon and a text; the selected one is filled with the
// accent's tint and marked at its edge. A click selects it only through its owner.
class FlyoutRow : public QAbstractButton {
  Q_OBJECT
public:
  explicit FlyoutRow(const QString& text, QWidget* parent = nullptr);

  void SetImage(std::optional<Foundation::ThemedImageConfiguration> image, std::optional<QColor> accent);
  bool IsSelected() const { return _selected; }
  void SetIsSelected(bool value);
  void SetRowText(const QString& text);

  QSize sizeHint() const override;

  UI::Controls::ThemedImage* icon = nullptr;
  QLabel* label;

protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  bool _selected = false;
};

}  // namespace Korvane::Overlay::NewSideMenu::Flyouts
