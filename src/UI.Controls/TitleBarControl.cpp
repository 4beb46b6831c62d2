#include "UI.Controls/TitleBarControl.h"

#include <QHBoxLayout>

namespace Korvane::UI::Controls {

TitleBarControl::TitleBarControl(QWidget* parent) : QWidget(parent) {
  setObjectName("TitleBarControl");
  setFixedHeight(32);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(12, 0, 12, 0);
  _draggable = new QWidget(this);
  _draggable->setObjectName("DraggableElement");
  auto* inner = new QHBoxLayout(_draggable);
  inner->setContentsMargins(0, 0, 0, 0);
  _title = new QLabel("Korvane", _draggable);
  _title->setObjectName("AppTitle");
  inner->addWidget(_title);
  inner->addStretch(1);
  layout->addWidget(_draggable, 1);
}

void TitleBarControl::SetForeground(App::Color color) {
  _title->setStyleSheet(QString("color: rgba(%1, %2, %3, %4);").arg(color.R).arg(color.G).arg(color.B).arg(color.A));
}

}  // namespace Korvane::UI::Controls
