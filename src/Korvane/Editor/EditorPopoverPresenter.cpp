/*
 * Shows the page's current popover and takes it down again. A request from the view model becomes
 * a view with presentation properties, which are stored as pending; the view is put in the popup,
 * and its place is computed when its first show event arrives, since its size is settled then.
 * Closing runs the other way: whatever closes the popup, the popup's closed handler ends the
 * request in the view model and starts a timer that removes the content later. Creating a view can
 * wait on a dialog, so the state is checked again after that wait.
 */
#include "Korvane/Editor/EditorPopoverPresenter.h"

#include <set>
#include <typeindex>

#include <QKeyEvent>
#include <QLayout>
#include <QTimer>
#include <QToolButton>

#include "AppLogic/Diagnostics/BreadCrumbCollector.h"
#include "AppLogic/Dialogs/ConfirmationDialogViewModel.h"
#include "AppLogic/Foundation/TypeName.h"
#include "Korvane/Editor/EditorPage.h"
#include "Korvane/Editor/EditorPanelHost.h"
#include "Korvane/Editor/EditorPageTestContent.h"
#include "Korvane/Overlay/IPopoverUI.h"
#include "Korvane/Sharing/SharingMenu.h"
#include "ModelCore.UI/RenderPanel.h"
#include "ModelCore/Localization.h"
#include "Platform.UI/InputAdaptor.h"
#include "Platform.UI/Popup.h"
#include "Platform.UI/Texts.h"
#include "Platform.UI/ThemeShadow.h"

namespace Korvane::Editor {

// Places are in the viewport's (MainGrid's) coordinates.
namespace {

using Korvane::Overlay::PopoverPlacement;
using Korvane::Overlay::PopoverUIProperties;

// Names of dynamic properties on the view: the two positioning methods write them and
// OnPopoverViewLoaded reads them back to move the popup.
constexpr const char* kCanvasLeft = "Canvas.Left";
constexpr const char* kCanvasTop = "Canvas.Top";

// A popover view model nothing presents yet (its view comes with a later part): said once per type.
void ReportUnpresentableOnce(const Korvane::Overlay::IPopoverViewModel& viewModel) {
  static std::set<std::type_index> reported;
  if (reported.insert(typeid(viewModel)).second)
    qWarning("No popover view for %s; nothing is shown", Foundation::QualifiedTypeName(typeid(viewModel)).c_str());
}

// QWidget is polymorphic, so typeid of the dereferenced pointer names the concrete view class.
std::string TypeNameOf(const QWidget* view) { return Foundation::QualifiedTypeName(typeid(*view)); }

}  // namespace

// Sees the shown view's arrival on screen (placement, then opening) and its keys (Escape).
class EditorPopoverPresenter::PopoverViewHook : public QObject {
public:
  // The hook is the view's child and is destroyed with it at the latest. The watcher tells it
  // whether the presenter still exists, since the raw pointer can't.
  PopoverViewHook(EditorPopoverPresenter* presenter, QWidget* view)
      : QObject(view), _presenter(presenter), _alive(presenter->_lifetime.Watch()) {
    view->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* view = qobject_cast<QWidget*>(watched);
    // Gone already while the page's widgets are destroyed (the view is one of them).
    if (!view || !_alive) return false;
    // Handled once per hook: a view that is hidden and shown again isn't placed a second time.
    if (event->type() == QEvent::Show && !_loaded) {
      _loaded = true;
      _presenter->OnPopoverViewLoaded(view);
    } else if (event->type() == QEvent::LayoutRequest && _loaded) {
      // The content grew or shrank (a list filled in): the popover follows once the layout is done.
      _presenter->_lifetime.Post([presenter = _presenter] { presenter->OnPopoverViewSizeChanged(); });
    } else if (event->type() == QEvent::ShortcutOverride) {
      // Escape is the popover's before any shortcut takes it; it closes on the press that follows.
      const auto& key = *static_cast<QKeyEvent*>(event);
      return Platform::UI::InputAdaptor::VirtualKeyOf(key.key(), key.modifiers()) == Platform::AppModel::VirtualKey::Escape;
    } else if (auto key = Platform::UI::InputAdaptor::KeyEventOf(*event); key && key->isPressed) {
      return _presenter->OnPopoverViewPreviewKeyDown(*key);
    }
    return false;
  }

private:
  EditorPopoverPresenter* _presenter;
  Platform::UI::ViewLifetime::Watcher _alive;
  bool _loaded = false;
};

EditorPopoverPresenter::EditorPopoverPresenter(EditorPage& page) : _page(page) {
  // The content removal timer, not started.
  _removalTimer = new QTimer(this);
  _removalTimer->setSingleShot(true);
  _removalTimer->setInterval(static_cast<int>(kPopoverContentRemovalTimerIntervalMs));
  connect(_removalTimer, &QTimer::timeout, this, [this] { OnPopoverContentRemovalTimerTicked(); });
}

// A request with a view model is shown, also when it replaces another one. Without one, the popup
// is closed if it is still open; when the close began at the popup, it is already shut and nothing
// more happens here.
void EditorPopoverPresenter::OnPopoverDataChanged(const Korvane::Overlay::PopoverData& oldData, const Korvane::Overlay::PopoverData& newData) {
  if (newData.ViewModel) {
    ShowPopover(newData);
    return;
  }
  if (oldData.ViewModel && _page.PopoverPresenter->IsOpen() && _popoverContent) {
    Diagnostics::BreadCrumbCollector::Instance()->AddPopoverBreadCrumb("Close " + TypeNameOf(_popoverContent));
    _page.PopoverPresenter->Close();  // its Closed does the rest
  }
}

// The data is a by-value copy because the coroutine may be suspended in CreatePopoverView while
// the page's own popover data changes.
FireAndForget EditorPopoverPresenter::ShowPopover(Korvane::Overlay::PopoverData data) {
  // A pending removal of an earlier popover's content is cancelled.
  if (auto* timer = _removalTimer) {
    timer->stop();
    timer->setInterval(static_cast<int>(kPopoverContentRemovalTimerIntervalMs));
  }
  auto alive = _lifetime.Watch();
  // May suspend for as long as a dialog is open. The page, and this presenter with it, can be gone
  // afterwards, so no member may be touched before the `alive` check.
  QWidget* view = co_await CreatePopoverView(data);
  if (!alive) co_return;
  // Another request may have become current during the wait; the view model is told to close just
  // when its popover is still the one that failed.
  if (!view) {
    // Nothing is shown: the request ends here, so that its done action runs and later requests show.
    if (_page.GetEditorPageViewModel()->PopoverData().ViewModel == data.ViewModel) _page.GetEditorPageViewModel()->CloseCurrentPopover();
    co_return;
  }
  SetPopoverContent(view);
  const QMargins margin = _page.PopoverContentPresenter->layout()->contentsMargins();
  // Leaves room for the margins that CreatePopoverView set: a grid 800 high with margins of 12
  // above and below allows 776. The max with 0 covers a grid smaller than its margins.
  _page.PopoverContentPresenter->setMaximumHeight(std::max(0, _page.MainGrid->height() - margin.top() - margin.bottom()));
  // Qt shows at once: the view's hooks are in place before the popup opens.
  delete _popoverViewHook.data();
  _popoverViewHook = new PopoverViewHook(this, view);
  _keyboardCaptureScope = _page.CreateCaptureScope();
  // Opens at the grid's origin first; the show event then leads to OnPopoverViewLoaded, which
  // moves the popup to its real place.
  _page.PopoverPresenter->Open(_page.MainGrid->mapTo(&_page, QPoint(0, 0)));
}

void EditorPopoverPresenter::SetPopoverContent(QWidget* view) {
  if (_popoverContent == view) return;
  if (QWidget* old = _popoverContent) {
    // The old view leaves the layout at once but is deleted through the event loop, as this may
    // run while one of its own events is being handled.
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
  }
  _popoverContent = view;
  if (view) _page.PopoverContentPresenter->layout()->addWidget(view);
}

// Returns the view with its placement stored as pending, or null when nothing can be shown. The
// page's own popovers are tried first, then the active overlay.
Task<QWidget*> EditorPopoverPresenter::CreatePopoverView(Korvane::Overlay::PopoverData data) {
  std::shared_ptr<PopoverUIProperties> props = GetPopoverProperties(data.ViewModel);
  if (!props)
    if (Korvane::Overlay::OverlayBase* overlay = _page.ActiveOverlay()) props = overlay->GetPopoverProperties(data.ViewModel);
  if (!props) {
    ReportUnpresentableOnce(*data.ViewModel);
    co_return nullptr;
  }
  QWidget* view = props->PopoverView;
  if (!view) co_return nullptr;
  if (props->MustFitInView) {
    // The hint is raised to the minimum and then cut to the maximum, separately for width and
    // height. A hint of 300 x 200 with a minimum width of 320 gives 320 x 200; side margins of 12
    // make the needed width 344, which a page 340 wide refuses.
    const QSize desired = view->sizeHint().expandedTo(view->minimumSize()).boundedTo(view->maximumSize());
    const double neededHeight = desired.height() + props->Margin.top() + props->Margin.bottom();
    const double neededWidth = desired.width() + props->Margin.left() + props->Margin.right();
    if (neededHeight > _page.height() || neededWidth > _page.width()) {
      // The user gets a message in place of the popover, and the null result is returned after
      // that dialog is done.
      co_await _page.Panels().ShowDialogAsync(std::make_shared<Dialogs::ConfirmationDialogViewModel>(
          Platform::UI::Tr("ErrorMessages.windowTooSmallForDialog.Win").toStdString(), std::string(), nullptr,
          std::nullopt, std::vector<Dialogs::ConfirmationDialogViewModel::LabelledAction>{}));
      co_return nullptr;
    }
  }
  // A cross-cast from QWidget to the popover interface: a widget that doesn't implement it is
  // refused before the presenter's layout is touched.
  if (!dynamic_cast<Korvane::Overlay::IPopoverUI*>(view)) co_return nullptr;
  _page.PopoverContentPresenter->layout()->setContentsMargins(props->Margin.toMargins());
  if (!TrySetupPopover(props, QPointF(data.Position.X, data.Position.Y))) co_return nullptr;
  co_return view;
}

// Answers for the popovers the page makes itself; null sends the caller on to the active overlay.
std::shared_ptr<PopoverUIProperties> EditorPopoverPresenter::GetPopoverProperties(
    const std::shared_ptr<Korvane::Overlay::IPopoverViewModel>& viewModel) {
#if KORVANE_INTERNAL_BUILD
  if (auto test = std::dynamic_pointer_cast<TestPopoverViewModel>(viewModel)) return test->CreateProperties(test, _page.sharingButton);
#endif
  // The sharing menu is the page's own popover, below its button; the overlays answer the rest.
  if (auto sharing = std::dynamic_pointer_cast<Sharing::SharingViewModel>(viewModel)) {
    auto properties = std::make_shared<PopoverUIProperties>();
    // The menu's callback holds the page's view model weakly, so an open menu doesn't prolong its
    // life.
    std::weak_ptr<EditorPageViewModel> page = _page.GetEditorPageViewModel();
    properties->PopoverView = new Sharing::SharingMenu(sharing, [page] {
      auto vm = page.lock();
      if (!vm) return;
      // The sharing popover is asked to hide before the export dialog is requested.
      vm->TryHideSharingPopover();
      if (auto overlay = vm->OverlayVM()) overlay->ShowExportDialog();
    });
    properties->AnchoringElement = _page.sharingButton;
    properties->PositionRelativeToAnchor =
        Korvane::Overlay::PopoverPositionRelativeToAnchor{Korvane::Overlay::HorizontalPosition::Left,
                                                          Korvane::Overlay::VerticalPosition::Below};
    return properties;
  }
  return nullptr;
}

bool EditorPopoverPresenter::TrySetupPopover(std::shared_ptr<PopoverUIProperties> props, std::optional<QPointF> position) {
  // An anchor without a relative position can't be placed. The check comes first, so a refusal
  // leaves the pending state untouched.
  if (props->AnchoringElement && !props->PositionRelativeToAnchor) return false;
  // The sidebar's width is captured at set-up and used for anchored placement, whereas PopoverRoom
  // reads the width anew when the view is placed.
  _pendingPopoverOverlayOffset = _page.ItemsMenuSidebar->width();
  // An anchor takes precedence: the requested point is dropped when there is one.
  _pendingPopoverPosition = props->AnchoringElement ? std::nullopt : position;
  _pendingPopoverProperties = std::move(props);
  // The presenter outlives its contents, so the shadow is made once and reused for later popovers.
  if (!_page.PopoverContentPresenter->graphicsEffect())
    _page.PopoverContentPresenter->setGraphicsEffect(Platform::UI::ThemeShadow::Create(_page.PopoverContentPresenter));
  return true;
}

PopoverPlacement::Room EditorPopoverPresenter::PopoverRoom() const {
  return {QSizeF(_page.RenderPanel->size()), static_cast<double>(_page.ItemsMenuSidebar->width())};
}

void EditorPopoverPresenter::SetFixedPopoverPosition(const PopoverUIProperties& props, QPointF point) {
  QWidget* view = props.PopoverView;
  // RequestedMinHeight is an optional callback; 0 stands for no request.
  const double requested = props.RequestedMinHeight ? props.RequestedMinHeight(view) : 0;
  const QPoint place = PopoverPlacement::FixedPosition(point, QSizeF(view->size()), requested, props.Margin, PopoverRoom());
  view->setProperty(kCanvasLeft, place.x());
  view->setProperty(kCanvasTop, place.y());
}

void EditorPopoverPresenter::SetAnchoredPopoverPosition(const PopoverUIProperties& props, double overlayOffset) {
  QWidget* view = props.PopoverView;
  QWidget* anchor = props.AnchoringElement;
  QWidget* overlay = _page.ActiveOverlay();
  if (!overlay) overlay = _page.MainGrid;
  // Going through global coordinates works for an anchor anywhere in the window, whereas mapTo
  // would need the overlay to be its ancestor.
  const QPointF origin = overlay->mapFromGlobal(anchor->mapToGlobal(QPointF(0, 0)));
  const QPoint place = PopoverPlacement::AnchoredPosition(*props.PositionRelativeToAnchor, origin, QSizeF(anchor->size()),
                                                          QSizeF(view->size()), props.Margin, overlayOffset, PopoverRoom());
  view->setProperty(kCanvasLeft, place.x());
  view->setProperty(kCanvasTop, place.y());
}

// Runs posted, after a layout request, so the popup may have closed or lost its content by then.
// Sizes are adjusted, the content presenter before the popup, but no new place is computed.
void EditorPopoverPresenter::OnPopoverViewSizeChanged() {
  if (!_page.PopoverPresenter->IsOpen() || !_popoverContent) return;
  _page.PopoverContentPresenter->adjustSize();
  _page.PopoverPresenter->adjustSize();
}

void EditorPopoverPresenter::OnPopoverViewLoaded(QWidget* view) {
  // The pending properties are used just when they belong to this view; a newer request may have
  // replaced them since.
  if (auto props = _pendingPopoverProperties; props && props->PopoverView == view) {
    // Shown, the view may not have been laid out yet: it is placed at the size it will have.
    _page.PopoverContentPresenter->adjustSize();
    if (props->AnchoringElement)
      SetAnchoredPopoverPosition(*props, _pendingPopoverOverlayOffset);
    else
      SetFixedPopoverPosition(*props, _pendingPopoverPosition.value_or(QPointF()));
  }
  Diagnostics::BreadCrumbCollector::Instance()->AddPopoverBreadCrumb("Open " + TypeNameOf(view));
  // A property that was never set reads as 0, which puts the popup at the grid's origin.
  const QPoint place(view->property(kCanvasLeft).toInt(), view->property(kCanvasTop).toInt());
  _page.PopoverPresenter->move(_page.MainGrid->mapTo(&_page, place));
  // With the focus in the view, its key events reach the hook, which is what lets Escape close the
  // popover.
  view->setFocus(Qt::OtherFocusReason);
}

bool EditorPopoverPresenter::OnPopoverViewPreviewKeyDown(const Platform::AppModel::KeyEvent& key) {
  if (key.key != Platform::AppModel::VirtualKey::Escape) return false;
  _page.PopoverPresenter->Close();
  return true;
}

void EditorPopoverPresenter::OnPopoverPresenterClosed() {
  // The hook marks a popover whose closing is still to be handled. Deleting it below makes a
  // repeated close notice return here, and so does a popup that is open again.
  if (_page.PopoverPresenter->IsOpen() || !_popoverViewHook) return;
  delete _popoverViewHook.data();
  // A closing view takes no input.
  if (_popoverContent) _popoverContent->setAttribute(Qt::WA_TransparentForMouseEvents);
  _pendingPopoverProperties.reset();
  // Needed because the popup can close by itself, by Escape for example, without the view model
  // having asked for it.
  _page.GetEditorPageViewModel()->CloseCurrentPopover();
  // The view stays in the presenter until the timer ticks; a popover shown before that stops the
  // timer and replaces the view itself.
  if (auto* timer = _removalTimer) timer->start();
  _keyboardCaptureScope.reset();
}

void EditorPopoverPresenter::OnPopoverContentRemovalTimerTicked() {
  if (auto* timer = _removalTimer) timer->stop();
  SetPopoverContent(nullptr);
}

}  // namespace Korvane::Editor
