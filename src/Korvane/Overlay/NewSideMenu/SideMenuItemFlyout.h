#pragma once

#include <memory>

#include <QObject>
#include <QPointer>

#include "AppLogic/Overlay/IPopoverViewModel.h"
#include "Core/Event.h"

class QWidget;

namespace Korvane::Platform::UI {
class Popup;
}

namespace Korvane::Overlay::NewSideMenu {

class SideMenuListItem;

// The flyout a side-menu row opens beside itself, one at a time in a window: a new view of the
// requested view model, placed away from the menu's edge as the view asks, closed by the view
// model's PopoverDone, by a press elsewhere or by Escape. The view goes when it closes, and with
// it every subscription of that opening.
class SideMenuItemFlyout : public QObject {
public:
  explicit SideMenuItemFlyout(QWidget* window);
  ~SideMenuItemFlyout() override;

  void Show(SideMenuListItem& row, const std::shared_ptr<IPopoverViewModel>& viewModel);
  void Close();
  bool IsOpen() const;
  // The open flyout's view; null while closed.
  QWidget* Content() const;

  Platform::UI::Popup* const popup;

private:
  void OnClosed();

  std::shared_ptr<IPopoverViewModel> _viewModel;
  Subscription _popoverDone;
  Subscription _closed;
};

}  // namespace Korvane::Overlay::NewSideMenu
