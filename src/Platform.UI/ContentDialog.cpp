/*
 * Shows a dialog as a child of a backdrop laid over its window and turns the user's answer into
 * the result of a task. ShowAsync creates the backdrop, moves the dialog into it and hands out a
 * task backed by _completion, whose presence is what "open" means throughout. Buttons, Escape,
 * Close and the backdrop's destruction lead to TryClose, which asks the Closing handlers, detaches
 * the dialog and then completes the task. After that the same dialog can be shown again, with a
 * new backdrop and a new task.
 */
#include "Platform.UI/ContentDialog.h"

#include <algorithm>

#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Platform.UI/Window.h"

namespace Korvane::Platform::UI {

// The layer over a window's content that holds its open dialog: it dims the window, takes every
// click and keeps the dialog centred. It hands the dialog back before Qt would delete it with
// the window.
class ContentDialogHost : public QWidget {
public:
  explicit ContentDialogHost(QWidget* window) : QWidget(window) {
    setObjectName("ContentDialogBackdrop");
    setAttribute(Qt::WA_StyledBackground);
    // Resizes of the window reach the backdrop only through this filter, as no layout manages it.
    window->installEventFilter(this);
    setGeometry(window->rect());
  }
  // Runs before the base destructor deletes the children. TryClose takes the dialog out of the
  // backdrop with setParent(nullptr), so a dialog owned by shared pointers is not deleted a second
  // time. The window is going away, so a Closing handler cannot cancel here.
  ~ContentDialogHost() override {
    if (auto* dialog = Dialog()) dialog->TryClose(App::ContentDialogResult::None, false);
  }

  ContentDialog* Dialog() const {
    for (auto* child : children())
      if (auto* dialog = qobject_cast<ContentDialog*>(child)) return dialog;
    return nullptr;
  }

  // Gives the dialog its preferred width, at least 360, but leaves 16 pixels free on each side.
  // With a preferred width of 300, a backdrop 400 wide gives min(360, 368) = 360 at x = 20, and
  // one 300 wide gives min(360, 268) = 268 at x = 16. Does nothing once the dialog has left.
  void Center() {
    if (auto* dialog = Dialog()) {
      const QSize bounds = size() - QSize(32, 32);
      const int dialogWidth = std::min(dialog->sizeHint().expandedTo(QSize(360, 0)).width(), bounds.width());
      // Wrapped texts need the height that goes with the width they get.
      const int dialogHeight =
          std::min(dialog->hasHeightForWidth() ? dialog->heightForWidth(dialogWidth) : dialog->sizeHint().height(),
                   bounds.height());
      dialog->setGeometry(QRect(QPoint((width() - dialogWidth) / 2, (height() - dialogHeight) / 2),
                                QSize(dialogWidth, dialogHeight)));
    }
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::Resize) {
      setGeometry(parentWidget()->rect());
      Center();
    }
    // The dialog's content changed (a state shows another panel): it takes the size it now needs.
    if (watched != parent() && watched == Dialog() && event->type() == QEvent::LayoutRequest) Center();
    // Only watches: the window and the dialog still handle their own events.
    return false;
  }
  void childEvent(QChildEvent* event) override {
    // Setting the dialog's parent to the backdrop triggers this, which is how its layout requests
    // come to reach eventFilter.
    if (event->added()) event->child()->installEventFilter(this);
    QWidget::childEvent(event);
  }
  void mousePressEvent(QMouseEvent*) override {}  // modal: clicks beside the dialog go nowhere
};

namespace {
// An explicit request wins and is widened to its top-level window; then comes the current window,
// then the active one. The answer is null when there is none of these, and ShowAsync then fails.
QWidget* HostWindowFor(QWidget* requested) {
  if (requested) return requested->window();
  if (auto* window = Window::Current()) return window;
  return QApplication::activeWindow();
}
}  // namespace

ContentDialog::ContentDialog(QWidget* parent) : QWidget(parent) {
  // The panel look is the class's (see ApplicationStyle), so a dialog may name itself.
  setAttribute(Qt::WA_StyledBackground);
  setFocusPolicy(Qt::StrongFocus);
  // An explicit hide keeps Qt from showing the dialog along with its parent; only ShowAsync brings
  // it up.
  QWidget::hide();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 20);
  layout->setSpacing(12);
  _title = new QLabel(this);
  _title->setObjectName("TitleText");
  _title->setProperty("textRole", "dialogTitle");
  _title->setWordWrap(true);
  _title->hide();
  layout->addWidget(_title);
  _contentArea = new QVBoxLayout();
  layout->addLayout(_contentArea, 1);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  _primaryButton = new QPushButton(this);
  _primaryButton->setObjectName("PrimaryButton");
  _secondaryButton = new QPushButton(this);
  _secondaryButton->setObjectName("SecondaryButton");
  _closeButton = new QPushButton(this);
  _closeButton->setObjectName("CloseButton");
  for (auto* button : {_primaryButton, _secondaryButton, _closeButton}) {
    button->hide();
    buttons->addWidget(button);
  }
  layout->addLayout(buttons);
  // Queued: the dialog may be deleted once closed, which must not happen inside the button's signal.
  connect(_primaryButton, &QPushButton::clicked, this, [this] { OnButton(App::ContentDialogResult::Primary); },
          Qt::QueuedConnection);
  connect(_secondaryButton, &QPushButton::clicked, this, [this] { OnButton(App::ContentDialogResult::Secondary); },
          Qt::QueuedConnection);
  connect(_closeButton, &QPushButton::clicked, this, [this] { OnButton(App::ContentDialogResult::None); },
          Qt::QueuedConnection);
}

ContentDialog::~ContentDialog() {
  // Awaiters of a dialog destroyed while open get None rather than waiting for ever.
  if (_completion) {
    // Copied out and reset first, so that code run by the completion no longer finds the dialog
    // open.
    auto completion = *_completion;
    _completion.reset();
    completion.TrySetResult(App::ContentDialogResult::None);
  }
}

void ContentDialog::SetTitle(const QString& title) {
  _title->setText(title);
  // A hidden label takes no room in the layout, so an untitled dialog starts with its content.
  _title->setVisible(!title.isEmpty());
}
QString ContentDialog::Title() const { return _title->text(); }

void ContentDialog::SetContent(QWidget* content) {
  // The previous content is deleted from the event loop, so one of its own handlers may replace
  // it. Null just removes what was there.
  if (_content) _content->deleteLater();
  _content = content;
  if (content) _contentArea->addWidget(content);
}

void ContentDialog::SetPrimaryButtonText(const QString& text) {
  _primaryButton->setText(text);
  UpdateButtons();
}
void ContentDialog::SetSecondaryButtonText(const QString& text) {
  _secondaryButton->setText(text);
  UpdateButtons();
}
void ContentDialog::SetCloseButtonText(const QString& text) {
  _closeButton->setText(text);
  UpdateButtons();
}
void ContentDialog::SetIsPrimaryButtonEnabled(bool enabled) { _primaryButton->setEnabled(enabled); }
void ContentDialog::SetIsSecondaryButtonEnabled(bool enabled) { _secondaryButton->setEnabled(enabled); }
void ContentDialog::SetDefaultButton(App::ContentDialogResult button) {
  _defaultButton = button;
  UpdateButtons();
}

// A button exists for the user only while it has a text, so setting an empty text takes it away.
// The accent and the default mark follow _defaultButton; with None neither button carries them,
// and the close button is not given them for any value.
void ContentDialog::UpdateButtons() {
  _primaryButton->setVisible(!_primaryButton->text().isEmpty());
  _secondaryButton->setVisible(!_secondaryButton->text().isEmpty());
  _closeButton->setVisible(!_closeButton->text().isEmpty());
  _primaryButton->setProperty("accent", _defaultButton == App::ContentDialogResult::Primary);
  _secondaryButton->setProperty("accent", _defaultButton == App::ContentDialogResult::Secondary);
  _primaryButton->setDefault(_defaultButton == App::ContentDialogResult::Primary);
  _secondaryButton->setDefault(_defaultButton == App::ContentDialogResult::Secondary);
}

std::string ContentDialog::QualifiedName() const { return Foundation::QualifiedTypeName(typeid(*this)); }
std::string ContentDialog::SimpleName() const { return Foundation::SimpleTypeName(typeid(*this)); }

// A backdrop outlives its dialog until the event loop deletes it. Dialog() is null for such a
// leftover, so the window counts as free as soon as the dialog has closed. The cast is
// dynamic_cast because the backdrop class has no Q_OBJECT for qobject_cast to use.
ContentDialog* ContentDialog::OpenDialogIn(QWidget* window) {
  if (!window) return nullptr;
  for (QObject* child : window->children())
    if (auto* host = dynamic_cast<ContentDialogHost*>(child))
      if (auto* dialog = host->Dialog()) return dialog;
  return nullptr;
}

Task<App::ContentDialogResult> ContentDialog::ShowAsync() {
  QWidget* window = HostWindowFor(_hostWindow);
  // Fails through the task instead of throwing, and with the same message for three cases: this
  // dialog is already open, no window was found, or the window holds another open dialog.
  if (_completion || !window || OpenDialogIn(window))
    return Task<App::ContentDialogResult>::FromException(
        std::make_exception_ptr(std::runtime_error("Only a single ContentDialog can be open at any time.")));

  auto* host = new ContentDialogHost(window);
  _host = host;
  setParent(host);
  _completion.emplace();
  // Taken before anything is shown, because an Opened handler may close the dialog and so empty
  // _completion before the return.
  auto task = _completion->Task();
  host->show();
  host->raise();
  // setParent hid the dialog, so it needs a show of its own besides the backdrop's.
  QWidget::show();
  host->Center();
  // isVisible is true only once the ancestors are shown too, so this test has to follow both
  // shows. Without a visible primary default the dialog itself takes the focus, which lets it
  // receive Escape.
  if (_defaultButton == App::ContentDialogResult::Primary && _primaryButton->isVisible())
    _primaryButton->setFocus();
  else
    setFocus();
  Opened.Raise();
  return task;
}

void ContentDialog::Hide() { Close(App::ContentDialogResult::None); }

void ContentDialog::Close(App::ContentDialogResult result) {
  if (_completion) TryClose(result, true);
}

// Two chances to stay open: the click handlers may cancel first, then TryClose asks the Closing
// handlers. None raises no click event and goes straight to the second.
void ContentDialog::OnButton(App::ContentDialogResult result) {
  // Clicks arrive queued, so an earlier one may have closed the dialog by now; a double click must
  // not answer twice.
  if (!_completion) return;
  ContentDialogButtonClickEventArgs click;
  if (result == App::ContentDialogResult::Primary) PrimaryButtonClick.Raise(click);
  if (result == App::ContentDialogResult::Secondary) SecondaryButtonClick.Raise(click);
  if (click.Cancel) return;
  TryClose(result, true);
}

// The order matters: Closing is raised while the dialog is still open, the dialog is then marked
// closed and detached, and only after that do the task's awaiters and the Closed handlers hear the
// result. With cancellable false Closing is still raised, but its Cancel is ignored. Answers false
// when the dialog was not open or was kept open.
bool ContentDialog::TryClose(App::ContentDialogResult result, bool cancellable) {
  if (!_completion) return false;
  // Null for a dialog that no shared pointer owns; its owner then has to keep it alive until this
  // returns.
  auto self = weak_from_this().lock();  // keeps the dialog alive through its awaiters
  ContentDialogClosingEventArgs closing{result, false};
  Closing.Raise(closing);
  if (closing.Cancel && cancellable) return false;

  auto completion = *_completion;
  // Emptied before the result is set, so an awaiter may show the dialog again at once and a nested
  // close does nothing.
  _completion.reset();
  QWidget::hide();
  // Must come before the backdrop's deletion, which would otherwise take the dialog along as its
  // child.
  setParent(nullptr);
  if (_host) _host->deleteLater();
  _host = nullptr;
  completion.TrySetResult(result);
  Closed.Raise(result);
  return true;
}

void ContentDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && _completion) {
    event->accept();
    // Queued like the button clicks, so that the dialog is not closed inside its own key handler.
    // If it has closed in the meantime, TryClose does nothing.
    QMetaObject::invokeMethod(this, [this] { TryClose(App::ContentDialogResult::None, true); }, Qt::QueuedConnection);
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace Korvane::Platform::UI
