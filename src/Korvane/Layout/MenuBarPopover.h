#pragma once

#include <memory>

#include "AppLogic/Overlay/IPopoverViewModel.h"
#include "Platform.UI/FlyoutPlacement.h"

class QObject;
class QWidget;

namespace Korvane::Layout {

// Builds the content of a title-bar drop-down for its view model.
class IMenuBarPopoverContentGenerator {
public:
  virtual ~IMenuBarPopoverContentGenerator() = default;
  // The caller takes ownership of the widget.
  virtual QWidget* CreateContent(const std::shared_ptr<Overlay::IPopoverViewModel>& viewModel) = 0;
};

// Where a title-bar drop-down opens at its button: a drop-down's content view sets it on its root,
// the page reads it from the content a generator has just built. Bottom unless set.
class MenuBarPopover {
public:
  MenuBarPopover() = delete;

  static Platform::UI::FlyoutPlacementMode GetFlyoutPlacementMode(const QObject* obj);
  static void SetFlyoutPlacementMode(QObject* obj, Platform::UI::FlyoutPlacementMode value);
};

}  // namespace Korvane::Layout
