/*
 * Builds a title bar 32 pixels high with a sliding back button and the application's name, and
 * turns back requests into calls of one command. Button clicks and back requests caught by an
 * application-wide event filter both end in TryGoBack, which checks the enabled flag and the
 * command. The filter is installed on show and removed on hide. Showing also registers the control
 * with the theme manager through a small forwarding object, by which caption colours come back to
 * the title label.
 */
#include "UI.Controls/TitleBarControl.h"

#include <QApplication>
#include <QHBoxLayout>

#include "Platform/AppModel/Package.h"
#include "Platform.UI/InputAdaptor.h"
#include "Platform.UI/Texts.h"
#include "Platform.UI/VisualStateManager.h"

namespace Korvane::UI::Controls {

using Platform::UI::VisualStateManager;

namespace {
// Held weakly, so a title bar does not keep the theme manager alive. showEvent registers nothing
// when it is unset or gone, and tries again at the next show.
std::weak_ptr<App::ThemeManager> g_themeManager;
constexpr int kBackButtonWidth = 40;
constexpr int kSlideMilliseconds = 150;
}  // namespace

// A shared object that stands in for the control, whose own lifetime is ruled by its Qt parent and
// not by a shared_ptr. The QPointer turns null when the control is destroyed, so a late colour
// change does nothing.
class TitleBarControl::Registration : public App::ITitleBarControl {
public:
  explicit Registration(TitleBarControl* control) : _control(control) {}
  void SetForeground(App::Color color) override {
    if (_control) _control->SetForeground(color);
  }

private:
  QPointer<TitleBarControl> _control;
};

void TitleBarControl::SetThemeManager(std::weak_ptr<App::ThemeManager> themeManager) {
  g_themeManager = std::move(themeManager);
}

// The initialisers depend on the declaration order in the header: Root and DraggableGrid must
// exist before the widgets that take them as parent, and BackButton before the animation that
// targets it.
TitleBarControl::TitleBarControl(QWidget* parent)
    : QWidget(parent),
      Root(new QWidget(this)),
      BackButton(new Controls::BackButton(Root)),
      DraggableGrid(new QWidget(Root)),
      _appName(Platform::AppModel::Package::DisplayName()),
      _title(new QLabel(DraggableGrid)),
      _slide(new QPropertyAnimation(BackButton, "maximumWidth", this)) {
  setObjectName("TitleBarControl");
  Root->setObjectName("Root");
  BackButton->setObjectName("MainBackButton");
  BackButton->setAccessibleName(Platform::UI::Tr("General.back"));
  BackButton->setAccessibleDescription(Platform::UI::Tr("TitleBar.BackButton.description"));
  DraggableGrid->setObjectName("DraggableGrid");
  _title->setObjectName("AppTitle");
  _title->setTextFormat(Qt::PlainText);
  _title->setText(QString::fromStdString(_appName));
  setFixedHeight(32);
  VisualStateManager::DefineGroup(this, "BackButtonStates", {"ButtonHidden", "ButtonVisible"});

  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(Root);
  auto* layout = new QHBoxLayout(Root);
  layout->setContentsMargins(0, 0, 12, 0);
  layout->setSpacing(0);
  BackButton->SetIsCompact(true);
  BackButton->setFixedHeight(32);
  // With the minimum at 0, maximumWidth alone can squeeze the button down to nothing, and that is
  // the property the slide animates.
  BackButton->setMinimumWidth(0);
  BackButton->setMaximumWidth(0);  // hidden until asked for
  BackButton->setEnabled(false);
  layout->addWidget(BackButton);
  auto* inner = new QHBoxLayout(DraggableGrid);
  inner->setContentsMargins(12, 0, 0, 0);
  inner->addWidget(_title);
  inner->addStretch(1);
  layout->addWidget(DraggableGrid, 1);
  _slide->setDuration(kSlideMilliseconds);
  connect(BackButton, &QAbstractButton::clicked, this, [this] { TryGoBack(); });
  _registration = std::make_shared<Registration>(this);
}

void TitleBarControl::SetForeground(App::Color color) {
  // The style sheet is set on the label alone, so the back button keeps its own colours.
  _title->setStyleSheet(QString("color: rgba(%1, %2, %3, %4);").arg(color.R).arg(color.G).arg(color.B).arg(color.A));
}

void TitleBarControl::SetIsBackButtonEnabled(bool value) {
  _isBackButtonEnabled = value;
  BackButton->setEnabled(value);
}

void TitleBarControl::SetIsBackButtonVisible(bool value) {
  if (value == _isBackButtonVisible) return;  // no replay of the slide
  _isBackButtonVisible = value;
  VisualStateManager::GoToState(this, value ? "ButtonVisible" : "ButtonHidden", true);
  _slide->stop();
  // Starts from the width reached so far: hiding the button when it has opened to 25 pixels runs
  // from 25 to 0, without a jump to 40 first.
  _slide->setStartValue(BackButton->maximumWidth());
  _slide->setEndValue(value ? kBackButtonWidth : 0);
  _slide->start();
}

#if KORVANE_INTERNAL_BUILD
void TitleBarControl::FinishAnimationsForTesting() {
  if (_slide->state() == QAbstractAnimation::Running) _slide->setCurrentTime(_slide->duration());
}
#endif

// Visibility plays no part here: with the button hidden but enabled, a back request still runs the
// command.
bool TitleBarControl::TryGoBack() {
  if (!_isBackButtonEnabled || !_backButtonCommand) return false;
  _backButtonCommand();
  return true;
}

void TitleBarControl::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window's back requests come here (an application filter sees keys whatever has focus).
  qApp->installEventFilter(this);
  if (auto themeManager = g_themeManager.lock()) themeManager->SetTitleBar(_registration);
}

void TitleBarControl::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  qApp->removeEventFilter(this);
}

bool TitleBarControl::eventFilter(QObject* watched, QEvent* event) {
  // The filter sees the events of the whole application, so everything but back requests is passed
  // on at once.
  if (!Platform::UI::InputAdaptor::IsBackRequest(*event)) return QWidget::eventFilter(watched, event);
  auto* widget = qobject_cast<QWidget*>(watched);
  // A dialog is a window of its own, so back requests sent to it are left to it.
  if (!widget || widget->window() != window() || !isVisible()) return QWidget::eventFilter(watched, event);
  TryGoBack();
  return true;  // handled whether or not it went back
}

}  // namespace Korvane::UI::Controls
