// Popover presenter and placement: one popover at a time over the viewport, at a point or next to
// its anchor, kept inside, holding the keyboard, closed on Escape; its content goes a few seconds
// after it closed. Places are in the viewport's (MainGrid's) coordinates.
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
#include "Korvane/Editor/EditorPageTestContent.h"
#include "Korvane/Overlay/IPopoverUI.h"
#include "ModelCore.UI/RenderPanel.h"
#include "ModelCore/Localization.h"
#include "Platform.UI/Popup.h"
#include "Platform.UI/ThemeShadow.h"

namespace Korvane::Editor {

namespace {

using Korvane::Overlay::PopoverPlacement;
using Korvane::Overlay::PopoverUIProperties;

// Dynamic property names under which a view carries its computed place: the two position setters
// write them and OnPopoverViewLoaded reads them back.
constexpr const char* kCanvasLeft = "Canvas.Left";
constexpr const char* kCanvasTop = "Canvas.Top";

// A popover view model nothing presents yet (its view comes with a later part): said once per type.
void ReportUnpresentableOnce(const Korvane::Overlay::IPopoverViewModel& viewModel) {
  // Lives as long as the process, so a type is reported once across all pages; insert's second is
  // true only when the type was not yet in the set.
  static std::set<std::type_index> reported;
  if (reported.insert(typeid(viewModel)).second)
    qWarning("No popover view for %s; nothing is shown", Foundation::QualifiedTypeName(typeid(viewModel)).c_str());
}

// Dereferencing inside typeid yields the view's actual class rather than QWidget. The pointer must
// not be null, as typeid would then throw.
std::string TypeNameOf(const QWidget* view) { return Foundation::QualifiedTypeName(typeid(*view)); }

}  // namespace

// Sees the shown view's arrival on screen (placement, then opening) and its keys (Escape).
class EditorPage::PopoverViewHook : public QObject {
public:
  // The view is the parent, so the hook dies with it at the latest. The page is held as a raw
  // pointer, guarded by a weak copy of its life token.
  PopoverViewHook(EditorPage* page, QWidget* view) : QObject(view), _page(page), _alive(page->_alive) {
    view->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* view = qobject_cast<QWidget*>(watched);
    // Gone already while the page's widgets are destroyed (the view is one of them).
    if (!view || _alive.expired()) return false;
    // Only the first Show counts, so hiding and showing the view again does not move it.
    // ShowPopover makes a new hook for each opening, which lets a reused view be placed again.
    if (event->type() == QEvent::Show && !_loaded) {
      _loaded = true;
      _page->OnPopoverViewLoaded(view);
    } else if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
      // Nothing of the hook is read after this call: Escape closes the popup, and the handling of
      // that close deletes the hook.
      return _page->OnPopoverViewPreviewKeyDown(*static_cast<QKeyEvent*>(event));
    }
    return false;
  }

private:
  EditorPage* _page;
  std::weak_ptr<bool> _alive;
  bool _loaded = false;
};

// A new view model goes straight to ShowPopover, even when another popover is open, so a swap does
// not pass through Close. Only a change to no view model closes the presenter.
void EditorPage::OnPopoverDataChanged(const Korvane::Overlay::PopoverData& oldData, const Korvane::Overlay::PopoverData& newData) {
  if (newData.ViewModel) {
    ShowPopover(newData);
    return;
  }
  if (oldData.ViewModel && PopoverPresenter->IsOpen() && _popoverContent) {
    Diagnostics::BreadCrumbCollector::Instance()->AddPopoverBreadCrumb("Close " + TypeNameOf(_popoverContent));
    PopoverPresenter->Close();  // its Closed does the rest
  }
}

// Creates the view, puts it in the presenter, installs the hook and opens the popup; the Show
// event then places it. The data is taken by value because it is needed again after the await.
FireAndForget EditorPage::ShowPopover(Korvane::Overlay::PopoverData data) {
  // A pending removal of an earlier popover's content is cancelled.
  if (auto* timer = qobject_cast<QTimer*>(_popoverContentRemovalTimer.data())) {
    // Left running, the timer would tick after the new view is in place and delete that one.
    timer->stop();
    timer->setInterval(static_cast<int>(kPopoverContentRemovalTimerIntervalMs));
  }
  // Taken before the await, which can last as long as a dialog is open; the page may be destroyed
  // meanwhile, and then no member may be touched.
  std::weak_ptr<bool> alive = _alive;
  QWidget* view = co_await CreatePopoverView(data);
  if (alive.expired()) co_return;
  if (!view) {
    // Nothing is shown: the request ends here, so that its done action runs and later requests show.
    if (_editorPageVM->PopoverData().ViewModel == data.ViewModel) _editorPageVM->CloseCurrentPopover();
    co_return;
  }
  SetPopoverContent(view);
  const QMargins margin = PopoverContentPresenter->layout()->contentsMargins();
  // Leaves room for the margins CreatePopoverView has just set: a grid 800 high with 20 above and
  // below allows 760. The floor of 0 keeps a tiny window from giving a negative height.
  PopoverContentPresenter->setMaximumHeight(std::max(0, MainGrid->height() - margin.top() - margin.bottom()));
  // Qt shows at once: the view's hooks are in place before the popup opens.
  delete _popoverViewHook.data();
  _popoverViewHook = new PopoverViewHook(this, view);
  // Held until OnPopoverPresenterClosed resets it.
  _keyboardCaptureScope = CreateCaptureScope();
  // Opens at the grid's corner for now; OnPopoverViewLoaded moves the popup to its real place.
  PopoverPresenter->Open(MainGrid->mapTo(this, QPoint(0, 0)));
}

void EditorPage::SetPopoverContent(QWidget* view) {
  // Without this return, showing the same view again would schedule it for deletion.
  if (_popoverContent == view) return;
  if (QWidget* old = _popoverContent) {
    old->hide();
    old->setParent(nullptr);
    // Deferred, since the old view may still be handling an event; null as the new view just
    // empties the presenter.
    old->deleteLater();
  }
  _popoverContent = view;
  if (view) PopoverContentPresenter->layout()->addWidget(view);
}

// Asks the page for the properties first, then the active overlay. Each null result makes
// ShowPopover end the request.
Task<QWidget*> EditorPage::CreatePopoverView(Korvane::Overlay::PopoverData data) {
  std::shared_ptr<PopoverUIProperties> props = GetPopoverProperties(data.ViewModel);
  if (!props)
    if (Korvane::Overlay::OverlayBase* overlay = ActiveOverlay()) props = overlay->GetPopoverProperties(data.ViewModel);
  if (!props) {
    ReportUnpresentableOnce(*data.ViewModel);
    co_return nullptr;
  }
  QWidget* view = props->PopoverView;
  if (!view) co_return nullptr;
  if (props->MustFitInView) {
    // The hint is raised to the minimum, then capped by the maximum: hint 300x200, minimum 320x100
    // and maximum 400x180 give 320x180.
    const QSize desired = view->sizeHint().expandedTo(view->minimumSize()).boundedTo(view->maximumSize());
    const double neededHeight = desired.height() + props->Margin.top() + props->Margin.bottom();
    const double neededWidth = desired.width() + props->Margin.left() + props->Margin.right();
    // Compared with the whole page: a view 580 high with margins of 12 above and below needs 604,
    // so a page 600 high shows the message instead.
    if (neededHeight > height() || neededWidth > width()) {
      co_await ShowDialogAsync(std::make_shared<Dialogs::ConfirmationDialogViewModel>(
          ModelCore::Localization::LocalizedString("ErrorMessages.windowTooSmallForDialog.Win"), std::string(), nullptr,
          std::nullopt, std::vector<Dialogs::ConfirmationDialogViewModel::LabelledAction>{}));
      co_return nullptr;
    }
  }
  if (!dynamic_cast<Korvane::Overlay::IPopoverUI*>(view)) co_return nullptr;
  PopoverContentPresenter->layout()->setContentsMargins(props->Margin.toMargins());
  if (!TrySetupPopover(props, QPointF(data.Position.X, data.Position.Y))) co_return nullptr;
  co_return view;
}

std::shared_ptr<PopoverUIProperties> EditorPage::GetPopoverProperties(
    const std::shared_ptr<Korvane::Overlay::IPopoverViewModel>& viewModel) {
#if KORVANE_INTERNAL_BUILD
  if (auto test = std::dynamic_pointer_cast<TestPopoverViewModel>(viewModel)) return test->CreateProperties(test, sharingButton);
#endif
  // The sharing menu is the page's own popover once its view exists; the overlays answer the rest.
  (void)viewModel;
  // Null sends CreatePopoverView on to the active overlay.
  return nullptr;
}

// Keeps what placement needs until the view is shown and has its size. The check comes before the
// first write, so a refused popover leaves the pending values as they were.
bool EditorPage::TrySetupPopover(std::shared_ptr<PopoverUIProperties> props, std::optional<QPointF> position) {
  if (props->AnchoringElement && !props->PositionRelativeToAnchor) return false;
  _pendingPopoverOverlayOffset = ItemsMenuSidebar->width();
  // An anchor wins over a point: the requested position is dropped when both are given.
  _pendingPopoverPosition = props->AnchoringElement ? std::nullopt : position;
  _pendingPopoverProperties = std::move(props);
  if (!PopoverContentPresenter->graphicsEffect())
    PopoverContentPresenter->setGraphicsEffect(Platform::UI::ThemeShadow::Create(PopoverContentPresenter));
  return true;
}

PopoverPlacement::Room EditorPage::PopoverRoom() const {
  return {QSizeF(RenderPanel->size()), static_cast<double>(ItemsMenuSidebar->width())};
}

void EditorPage::SetFixedPopoverPosition(const PopoverUIProperties& props, QPointF point) {
  QWidget* view = props.PopoverView;
  // The callback is optional; 0 stands for no requested height.
  const double requested = props.RequestedMinHeight ? props.RequestedMinHeight(view) : 0;
  const QPoint place = PopoverPlacement::FixedPosition(point, QSizeF(view->size()), requested, props.Margin, PopoverRoom());
  view->setProperty(kCanvasLeft, place.x());
  view->setProperty(kCanvasTop, place.y());
}

void EditorPage::SetAnchoredPopoverPosition(const PopoverUIProperties& props, double overlayOffset) {
  QWidget* view = props.PopoverView;
  QWidget* anchor = props.AnchoringElement;
  QWidget* overlay = ActiveOverlay();
  if (!overlay) overlay = MainGrid;
  // Goes through global coordinates because anchor and overlay need not be parent and child. The
  // relative position dereferenced below is certain to be set, as TrySetupPopover refuses an
  // anchor without one.
  const QPointF origin = overlay->mapFromGlobal(anchor->mapToGlobal(QPointF(0, 0)));
  const QPoint place = PopoverPlacement::AnchoredPosition(*props.PositionRelativeToAnchor, origin, QSizeF(anchor->size()),
                                                          QSizeF(view->size()), props.Margin, overlayOffset, PopoverRoom());
  view->setProperty(kCanvasLeft, place.x());
  view->setProperty(kCanvasTop, place.y());
}

void EditorPage::OnPopoverViewLoaded(QWidget* view) {
  // Pending properties are used only if they belong to this view, so another popover's setup
  // cannot place it.
  if (auto props = _pendingPopoverProperties; props && props->PopoverView == view) {
    if (props->AnchoringElement)
      SetAnchoredPopoverPosition(*props, _pendingPopoverOverlayOffset);
    else
      SetFixedPopoverPosition(*props, _pendingPopoverPosition.value_or(QPointF()));
  }
  Diagnostics::BreadCrumbCollector::Instance()->AddPopoverBreadCrumb("Open " + TypeNameOf(view));
  // A property that was not set reads as 0, which is the grid's corner.
  const QPoint place(view->property(kCanvasLeft).toInt(), view->property(kCanvasTop).toInt());
  PopoverPresenter->move(MainGrid->mapTo(this, place));
  // Focus lets the view receive Escape.
  view->setFocus(Qt::OtherFocusReason);
}

bool EditorPage::OnPopoverViewPreviewKeyDown(const QKeyEvent& event) {
  if (event.key() != Qt::Key_Escape) return false;
  // Escape arrives as both ShortcutOverride and KeyPress; both are held back, but only the press
  // closes.
  if (event.type() == QEvent::KeyPress) PopoverPresenter->Close();
  return true;
}

void EditorPage::OnPopoverPresenterClosed() {
  // The hook marks an opened popover whose close is still to be handled; without it, or with the
  // popup open again, there is nothing to clean up.
  if (PopoverPresenter->IsOpen() || !_popoverViewHook) return;
  delete _popoverViewHook.data();
  // A closing view takes no input.
  if (_popoverContent) _popoverContent->setAttribute(Qt::WA_TransparentForMouseEvents);
  _pendingPopoverProperties.reset();
  // If this comes back as a data change, the presenter is already closed, so OnPopoverDataChanged
  // does not close it twice.
  _editorPageVM->CloseCurrentPopover();
  // The content stays in the presenter until the tick, unless ShowPopover stops the timer first.
  if (auto* timer = qobject_cast<QTimer*>(_popoverContentRemovalTimer.data())) timer->start();
  _keyboardCaptureScope.reset();
}

void EditorPage::OnPopoverContentRemovalTimerTicked() {
  // Stopped so that a repeating timer ticks once per close.
  if (auto* timer = qobject_cast<QTimer*>(_popoverContentRemovalTimer.data())) timer->stop();
  SetPopoverContent(nullptr);
}

}  // namespace Korvane::Editor
