#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointF>
#include <QPointer>

#include "AppLogic/App/IKeyboardController.h"
#include "AppLogic/Overlay/IPopoverViewModel.h"
#include "AppLogic/Overlay/PopoverData.h"
#include "Core/Task.h"
#include "Korvane/Overlay/PopoverPlacement.h"
#include "Korvane/Overlay/PopoverUIProperties.h"
#include "Platform/AppModel/InputEvents.h"
#include "Platform.UI/ViewLifetime.h"

class QTimer;
class QWidget;

namespace Korvane::Editor {

class EditorPage;

// The editor page's popover presenter: one popover at a time over the viewport, at a point or
// next to its anchor, kept inside, holding the keyboard while open, closed on Escape; its content
// goes a few seconds after it closed. The page holds it and shows it in its PopoverPresenter.
class EditorPopoverPresenter : public QObject {
public:
  static constexpr std::int64_t kPopoverContentRemovalTimerIntervalMs = 5000;

  explicit EditorPopoverPresenter(EditorPage& page);

  void OnPopoverDataChanged(const Korvane::Overlay::PopoverData& oldData, const Korvane::Overlay::PopoverData& newData);
  // The view of a request, measured and set up for placement; null when nothing is to be shown.
  Task<QWidget*> CreatePopoverView(Korvane::Overlay::PopoverData data);
  // The page's own popover presentations; the active overlay answers the others.
  std::shared_ptr<Korvane::Overlay::PopoverUIProperties> GetPopoverProperties(
      const std::shared_ptr<Korvane::Overlay::IPopoverViewModel>& viewModel);
  bool TrySetupPopover(std::shared_ptr<Korvane::Overlay::PopoverUIProperties> props, std::optional<QPointF> position);
  void SetFixedPopoverPosition(const Korvane::Overlay::PopoverUIProperties& props, QPointF point);
  void SetAnchoredPopoverPosition(const Korvane::Overlay::PopoverUIProperties& props, double overlayOffset);
  // True when the key was Escape: the popover closes and the key goes no further.
  bool OnPopoverViewPreviewKeyDown(const Platform::AppModel::KeyEvent& key);
  void OnPopoverPresenterClosed();
  void OnPopoverContentRemovalTimerTicked();
  // The view shown in the presenter, also while its removal is pending.
  QWidget* PopoverContent() const { return _popoverContent; }
  // Lets go of the keyboard (the page is going).
  void ReleaseKeyboard() { _keyboardCaptureScope.reset(); }

private:
  class PopoverViewHook;
  FireAndForget ShowPopover(Korvane::Overlay::PopoverData data);
  void SetPopoverContent(QWidget* view);
  void OnPopoverViewLoaded(QWidget* view);
  void OnPopoverViewSizeChanged();
  Korvane::Overlay::PopoverPlacement::Room PopoverRoom() const;

  EditorPage& _page;
  QTimer* _removalTimer;
  App::KeyboardCaptureScope _keyboardCaptureScope;
  // The popover being set up: its presentation, placed when its view arrives on screen.
  std::shared_ptr<Korvane::Overlay::PopoverUIProperties> _pendingPopoverProperties;
  std::optional<QPointF> _pendingPopoverPosition;
  double _pendingPopoverOverlayOffset = 0;
  QPointer<QWidget> _popoverContent;
  QPointer<QObject> _popoverViewHook;
  Platform::UI::ViewLifetime _lifetime;
};

}  // namespace Korvane::Editor
