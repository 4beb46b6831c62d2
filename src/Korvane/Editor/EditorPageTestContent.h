#pragma once

#if KORVANE_INTERNAL_BUILD

#include <memory>

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include "AppLogic/Layout/SimpleSidebarViewModel.h"
#include "AppLogic/Overlay/IPopoverViewModelWithPopoverDone.h"
#include "Korvane/Layout/INonModalContentGenerator.h"
#include "Korvane/Layout/SidebarContent.h"
#include "Korvane/Overlay/IPopoverUI.h"
#include "Korvane/Overlay/PopoverUIProperties.h"

// What internal builds can show on the editor page before the real popovers, panels and sidebars
// exist: one of each, to try the page's hosting with.
namespace Korvane::Editor {

class TestPopoverViewModel : public Overlay::IPopoverViewModelWithPopoverDone {
public:
  enum class Placement { Fixed, Anchored, MustFit };
  // A view height of 0 is the view's natural height.
  explicit TestPopoverViewModel(Placement placement = Placement::Fixed, QSize viewSize = {240, 0})
      : _placement(placement), _viewSize(viewSize) {}
  Placement GetPlacement() const { return _placement; }
  QSize ViewSize() const { return _viewSize; }

  // The popover's presentation: fixed at the requested point, anchored below `anchor`, or fixed
  // and refused when larger than the page.
  std::shared_ptr<Overlay::PopoverUIProperties> CreateProperties(
      const std::shared_ptr<TestPopoverViewModel>& self, QWidget* anchor) const;

private:
  Placement _placement;
  QSize _viewSize;
};

// The test popover's view: a title and a button that finishes the popover.
class TestPopoverView : public QWidget, public Overlay::IPopoverUI {
  Q_OBJECT
public:
  explicit TestPopoverView(std::shared_ptr<TestPopoverViewModel> viewModel);

private:
  std::shared_ptr<TestPopoverViewModel> _viewModel;
};

class TestNonModalViewModel : public Layout::INonModalViewModel {};

// A draggable, resizable floating panel.
class TestNonModalContent : public Layout::NonModalContent {
  Q_OBJECT
public:
  TestNonModalContent();
};

class TestNonModalGenerator : public Layout::INonModalContentGenerator {
public:
  Layout::NonModalContent* CreateContent(const std::shared_ptr<Layout::INonModalViewModel>& viewModel) override;
};

class TestSidebarViewModel : public Layout::SimpleSidebarViewModel {};

class TestSidebarContent : public Layout::SidebarContent {
  Q_OBJECT
public:
  explicit TestSidebarContent(std::shared_ptr<Layout::ISidebarViewModel> viewModel);
  std::shared_ptr<Layout::ISidebarViewModel> SidebarViewModel() const override { return _viewModel; }

private:
  std::shared_ptr<Layout::ISidebarViewModel> _viewModel;
};

class TestSidebarGenerator : public Layout::ISidebarContentViewGenerator {
public:
  Layout::SidebarContent* CreateView(const std::shared_ptr<Layout::ISidebarViewModel>& viewModel) override;
};

}  // namespace Korvane::Editor

#endif
