/*
 * Shows one row's flyout at a time in a single popup that is reused for each opening. Show
 * generates a view, hands it to the popup and places the popup by the row's button. The popup's
 * Closed event leads to OnClosed, which drops the view model, its subscription and the view.
 */
#include "Korvane/Overlay/NewSideMenu/SideMenuItemFlyout.h"

#include <QLayout>
#include <QWidget>

#include "AppLogic/Overlay/IPopoverViewModelWithPopoverDone.h"
#include "Core/Assert.h"
#include "Korvane/Overlay/NewSideMenu/Helpers/SideMenuFlyoutHelper.h"
#include "Korvane/Overlay/NewSideMenu/ISideMenuFlyoutContent.h"
#include "Korvane/Overlay/NewSideMenu/MenuFlyoutContentGenerator.h"
#include "Korvane/Overlay/NewSideMenu/SideMenuListItem.h"
#include "Platform.UI/FlyoutPlacement.h"
#include "Platform.UI/Popup.h"

namespace Korvane::Overlay::NewSideMenu {

SideMenuItemFlyout::SideMenuItemFlyout(QWidget* window)
    : QObject(window), popup(new Platform::UI::Popup(window, Platform::UI::Popup::Kind::Flyout)) {
  // The flyout follows its content's size (a section that fades in or out).
  popup->layout()->setSizeConstraint(QLayout::SetFixedSize);
  _closed = popup->Closed.Subscribe([this] { OnClosed(); });
}

SideMenuItemFlyout::~SideMenuItemFlyout() {
  // Both subscriptions go first, so neither event can call into this object while it is being
  // destroyed.
  _popoverDone = {};
  _closed = {};
}

// Close has to come before _viewModel and _popoverDone are set, since OnClosed clears both.
void SideMenuItemFlyout::Show(SideMenuListItem& row, const std::shared_ptr<IPopoverViewModel>& viewModel) {
  // Another row's flyout gives way; its closing drops its subscriptions.
  Close();
  QWidget* view = MenuFlyoutContentGenerator::Generate(viewModel);
  if (!view) return;
  auto* content = dynamic_cast<ISideMenuFlyoutContent*>(view);
  // A view without the flyout interface is deleted here, as the popup has not been given it yet.
  KORVANE_ASSERT(content, delete view; return);
  _viewModel = viewModel;
  popup->SetChild(view);
  if (auto done = std::dynamic_pointer_cast<IPopoverViewModelWithPopoverDone>(viewModel))
    _popoverDone = done->PopoverDone.Subscribe([this] { Close(); });
  QWidget* window = popup->parentWidget();
  popup->adjustSize();
  // Mapped into the window's coordinates, the same ones as window->rect() below.
  const QRect target(row.button->mapTo(window, QPoint(0, 0)), row.button->size());
  const auto mode = Helpers::SideMenuFlyoutHelper::GetFlyoutPlacement(*content, row.Side());
  popup->Open(Platform::UI::FlyoutPosition(target, popup->sizeHint(), mode, window->rect()));
}

void SideMenuItemFlyout::Close() { popup->Close(); }

bool SideMenuItemFlyout::IsOpen() const { return popup->IsOpen(); }

QWidget* SideMenuItemFlyout::Content() const { return popup->IsOpen() ? popup->Child() : nullptr; }

void SideMenuItemFlyout::OnClosed() {
  _popoverDone = {};
  _viewModel.reset();
  // The view unsubscribes its view model as it goes.
  popup->SetChild(nullptr);
}

}  // namespace Korvane::Overlay::NewSideMenu
