/*
 * Shows a flyout inside its window and closes it again on Escape or an outside click. While open,
 * a popup filters the whole application's events and stands in a shared list, in order of opening.
 * Close and the destructor must undo both. VisualTreeHelper reads that list to tell what is open.
 */
#include "Platform.UI/Popup.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "AppLogic/App/DialogManager.h"
#include "AppLogic/Foundation/TypeName.h"
#include "Platform.UI/ContentDialog.h"
#include "Platform.UI/Window.h"

namespace Korvane::Platform::UI {

// Shared with the focus manager and so able to outlive the popup; the QPointer then turns null and
// IsOpen answers false.
class Popup::FocusAdapter : public App::IFlyoutPopup {
public:
  explicit FocusAdapter(Popup* popup) : popup(popup) {}
  bool IsOpen() const override { return popup && popup->IsOpen(); }
  QPointer<Popup> popup;
};

namespace {
std::vector<QPointer<Popup>>& OpenedPopups() {
  static std::vector<QPointer<Popup>> opened;
  return opened;
}
}  // namespace

Popup::Popup(QWidget* window, Kind kind)
    : QWidget(window), _kind(kind), _focusAdapter(std::make_shared<FocusAdapter>(this)) {
  setObjectName("FlyoutPresenter");
  setAttribute(Qt::WA_StyledBackground);
  setFocusPolicy(Qt::StrongFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  QWidget::hide();
}

Popup::~Popup() {
  // Cleans up as Close does, but raises no Closed event.
  if (_isOpen) {
    qApp->removeEventFilter(this);
    std::erase_if(OpenedPopups(), [this](const QPointer<Popup>& p) { return !p || p == this; });
  }
}

void Popup::SetChild(QWidget* child) {
  // Deletion waits for the event loop, so a handler running inside the old child can still finish.
  if (_child) _child->deleteLater();
  _child = child;
  if (child) layout()->addWidget(child);
}

void Popup::Open(QPoint positionInWindow) {
  if (_isOpen) return;
  _isOpen = true;
  OpenedPopups().push_back(this);
  adjustSize();
  move(positionInWindow);
  show();
  raise();
  qApp->installEventFilter(this);
  Opened.Raise();
  // Other kinds leave the focus where it is.
  if (_kind == Kind::Flyout) {
    setFocus();
    App::FocusManager::OnGotFocus({false, _focusAdapter});
  }
}

void Popup::Close() {
  if (!_isOpen) return;
  // Cleared first, so a Closed handler that calls Close again returns at once.
  _isOpen = false;
  qApp->removeEventFilter(this);
  std::erase_if(OpenedPopups(), [this](const QPointer<Popup>& p) { return !p || p == this; });
  hide();
  Closed.Raise();
  _focusAdapter->Closed.Raise();
}

bool Popup::eventFilter(QObject* watched, QEvent* event) {
  if (_isOpen && _isLightDismissEnabled && event->type() == QEvent::MouseButtonPress) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Presses in other windows don't count. The press isn't consumed: the widget under it still
    // gets the click.
    if (widget && widget->window() == window() && !isAncestorOf(widget) && widget != this) Close();
  }
  if (_isOpen && event->type() == QEvent::KeyPress && (watched == this || isAncestorOf(qobject_cast<QWidget*>(watched)))) {
    if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      Close();
      // Consumed, so nothing behind the popup reacts to the same Escape.
      return true;
    }
  }
  return false;
}

std::vector<Popup*> Popup::OpenPopups(const QWidget* window) {
  std::vector<Popup*> result;
  for (const auto& popup : OpenedPopups())
    if (popup && (!window || popup->window() == window)) result.push_back(popup);
  return result;
}

std::vector<QWidget*> VisualTreeHelper::GetOpenPopups(const QWidget* window) {
  std::vector<QWidget*> result;
  for (auto* popup : Popup::OpenPopups(window)) result.push_back(popup);
  // Dialogs and Qt's own popups are not in the shared list, so each is asked for separately.
  if (auto* dialog = ContentDialog::OpenDialogIn(const_cast<QWidget*>(window))) result.push_back(dialog);
  if (auto* active = QApplication::activePopupWidget()) result.push_back(active);
  return result;
}

void VisualTreeHelper::InstallOpenPopupsProvider() {
  App::ContentDialogConflictException::SetOpenPopupsProvider([] {
    std::vector<std::string> names;
    for (auto* popup : GetOpenPopups(Window::Current())) {
      QWidget* child = popup;
      // Names the content rather than the Popup around it, when there is any.
      if (auto* plain = qobject_cast<Popup*>(popup); plain && plain->Child()) child = plain->Child();
      if (auto* dialog = qobject_cast<ContentDialog*>(child))
        names.push_back(dialog->SimpleName());
      else
        names.push_back(Foundation::SimpleTypeName(typeid(*child)));
    }
    return names;
  });
}

}  // namespace Korvane::Platform::UI
