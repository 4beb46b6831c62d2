#pragma once

#include <memory>

#include <QAction>
#include <QMenu>

#include "AppLogic/Overlay/ContextMenu/ContextMenuViewModel.h"
#include "Core/Event.h"

namespace Korvane::UI::Controls {
class ThemedImage;
}

namespace Korvane::Overlay::ContextMenu {

// One command of the context menu: checked when its toggle is on, its shortcut shown as text only (the component
// handles the key itself; a bound sequence would fire twice), its icon drawn for the menu's theme.
class ContextMenuFlyoutItem : public QAction {
  Q_OBJECT
public:
  ContextMenuFlyoutItem(const ContextMenuItemViewModel& item, QObject* parent);
  ~ContextMenuFlyoutItem() override;

  UI::Controls::ThemedImage* ThemedImage() const { return _themedImage.get(); }
  void SetThemedImage(std::unique_ptr<UI::Controls::ThemedImage> image);
  // Draws the icon again with the theme of `menu`.
  void UpdateIcon(const QWidget& menu);

private:
  // Never shown and in no window: it only draws the icon (as a child of the menu it would make the
  // menu's window before its time, and the popup would stay unpainted).
  std::unique_ptr<UI::Controls::ThemedImage> _themedImage;
};

// The editor's context menu: the component's blocks of commands, separators between them.
class ContextMenuFlyout : public QMenu {
  Q_OBJECT
public:
  explicit ContextMenuFlyout(std::shared_ptr<ContextMenuViewModel> viewModel, QWidget* parent = nullptr);

  // Raised once when the menu closes, chosen or dismissed.
  Event<> Closed;

protected:
  void changeEvent(QEvent* event) override;

private:
  void AddItems(const ContextMenuBlockViewModel& block);
  void UpdateIcons();

  std::shared_ptr<ContextMenuViewModel> _viewModel;
  bool _closed = false;
};

}  // namespace Korvane::Overlay::ContextMenu
