#include "UI.Controls/TitleBarControl.h"

#include <QHBoxLayout>
#include <QPointer>

namespace Korvane::UI::Controls {

namespace {
std::weak_ptr<App::ThemeManager> g_themeManager;
}

class TitleBarControl::Registration : public App::ITitleBarControl {
public:
  explicit Registration(TitleBarControl* control) : _control(control) {}
  void SetForeground(App::Color color) override {
    if (_control) _control->SetForeground(color);
  }

private:
  QPointer<TitleBarControl> _control;
};

void TitleBarControl::SetThemeManager(std::weak_ptr<App::ThemeManager> themeManager) { g_themeManager = std::move(themeManager); }

void TitleBarControl::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (auto themeManager = g_themeManager.lock()) themeManager->SetTitleBar(_registration);
}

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
  _registration = std::make_shared<Registration>(this);
}

void TitleBarControl::SetForeground(App::Color color) {
  _title->setStyleSheet(QString("color: rgba(%1, %2, %3, %4);").arg(color.R).arg(color.G).arg(color.B).arg(color.A));
}

}  // namespace Korvane::UI::Controls
