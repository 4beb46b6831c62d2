#pragma once

#include <QStringList>
#include <QWidget>

#include "Core/Event.h"

class QHBoxLayout;

namespace Korvane::Platform::UI {

// A row of clickable path items with separators; each item at most MaxItemWidth wide, its text
// elided and shown whole as its tooltip. The last item is the current place.
class BreadcrumbBar : public QWidget {
  Q_OBJECT
public:
  explicit BreadcrumbBar(QWidget* parent = nullptr);

  void SetItems(const QStringList& texts);
  QStringList Items() const { return _texts; }
  void SetMaxItemWidth(int width) { _maxItemWidth = width; }
  // The item's button, for tests; none out of range.
  QWidget* ItemWidget(int index) const;

  // The index of the clicked item.
  Korvane::Event<int> ItemClicked;

private:
  QHBoxLayout* _layout;
  QStringList _texts;
  QList<QWidget*> _items;
  int _maxItemWidth = 240;
};

}  // namespace Korvane::Platform::UI
