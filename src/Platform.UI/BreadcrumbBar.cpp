/*
 * Keeps a row of buttons in step with a list of texts: a changed list discards the whole row and
 * builds a new one, and each button reports a click as its index in that list.
 */
#include "Platform.UI/BreadcrumbBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace Korvane::Platform::UI {

BreadcrumbBar::BreadcrumbBar(QWidget* parent) : QWidget(parent), _layout(new QHBoxLayout(this)) {
  _layout->setContentsMargins(0, 0, 0, 0);
  _layout->setSpacing(2);
  _layout->addStretch(1);
}

QWidget* BreadcrumbBar::ItemWidget(int index) const { return index >= 0 && index < _items.size() ? _items[index] : nullptr; }

void BreadcrumbBar::SetItems(const QStringList& texts) {
  if (texts == _texts) return;
  _texts = texts;
  _items.clear();
  // The stretch at the end is taken out here too (its widget() is null), so it must be added again
  // after the items to keep them packed to the left.
  while (auto* item = _layout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (int i = 0; i < texts.size(); ++i) {
    if (i > 0) {
      auto* separator = new QLabel(QStringLiteral("\u203A"), this);
      separator->setProperty("textRole", "secondary");
      _layout->addWidget(separator);
    }
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setToolTip(texts[i]);
    button->setMaximumWidth(_maxItemWidth);
    // At the default limit of 240 the text is elided to 224 pixels, 16 less than the button may
    // take.
    button->setText(button->fontMetrics().elidedText(texts[i], Qt::ElideRight, _maxItemWidth - 16));
    button->setProperty("breadcrumbCurrent", i == texts.size() - 1);
    button->setAccessibleName(texts[i]);
    connect(button, &QToolButton::clicked, this, [this, i] { ItemClicked.Raise(i); });
    _layout->addWidget(button);
    _items.push_back(button);
  }
  _layout->addStretch(1);
}

}  // namespace Korvane::Platform::UI
