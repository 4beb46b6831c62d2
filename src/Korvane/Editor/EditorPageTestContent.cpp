/*
 * Builds a popover, a floating panel and a sidebar with fixed texts, in internal builds alone. One
 * helper gives all three the same heading and wrapped text. The popover's view model decides its
 * size and placement and its view raises the Done signal on that view model, while the generators
 * hand new widgets to the code that hosts them.
 */
#include "Korvane/Editor/EditorPageTestContent.h"

#if KORVANE_INTERNAL_BUILD

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Korvane::Editor {

namespace {

QWidget* Surface(QWidget* parent, const QString& title, const QString& body) {
  auto* surface = new QWidget(parent);
  surface->setObjectName("FloatingSurface");
  surface->setAttribute(Qt::WA_StyledBackground);
  auto* layout = new QVBoxLayout(surface);
  layout->setContentsMargins(16, 12, 16, 12);
  auto* heading = new QLabel(title, surface);
  heading->setProperty("textRole", "sectionTitle");
  layout->addWidget(heading);
  auto* text = new QLabel(body, surface);
  text->setWordWrap(true);
  layout->addWidget(text);
  // The stretch is item 2, after the heading (0) and the text (1). TestPopoverView inserts its
  // button at 2, so the button lands under the text and the stretch moves to 3.
  layout->addStretch();
  return surface;
}

}  // namespace

std::shared_ptr<Overlay::PopoverUIProperties> TestPopoverViewModel::CreateProperties(
    const std::shared_ptr<TestPopoverViewModel>& self, QWidget* anchor) const {
  auto properties = std::make_shared<Overlay::PopoverUIProperties>();
  // Each call makes a new view; `self` is passed in because the view keeps shared ownership of the
  // view model.
  properties->PopoverView = new TestPopoverView(self);
  switch (_placement) {
    case Placement::Fixed: break;
    case Placement::Anchored:
      properties->AnchoringElement = anchor;
      properties->PositionRelativeToAnchor =
          Overlay::PopoverPositionRelativeToAnchor{Overlay::HorizontalPosition::Right, Overlay::VerticalPosition::Below};
      break;
    case Placement::MustFit: properties->MustFitInView = true; break;
  }
  return properties;
}

TestPopoverView::TestPopoverView(std::shared_ptr<TestPopoverViewModel> viewModel) : _viewModel(std::move(viewModel)) {
  setObjectName("TestPopoverView");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  QWidget* surface = Surface(this, QStringLiteral("Test popover"), QStringLiteral("Escape or Done closes it."));
  layout->addWidget(surface);
  auto* done = new QPushButton(QStringLiteral("Done"), surface);
  done->setObjectName("DoneButton");
  static_cast<QVBoxLayout*>(surface->layout())->insertWidget(2, done);
  const QSize size = _viewModel->ViewSize();
  // The button must be in the layout by now, as the natural height counts it. A size of {300, 200}
  // is taken as it is; {240, 0} takes heightForWidth(240), because the wrapped text's height
  // depends on the width, and sizeHint's height if that gives nothing above 0.
  setFixedSize(size.width(), size.height() > 0 ? size.height() : heightForWidth(size.width()) > 0 ? heightForWidth(size.width()) : sizeHint().height());
  // The weak pointer keeps the connection from owning the view model; the lock keeps it alive
  // while Raise runs, even if the view goes meanwhile.
  connect(done, &QPushButton::clicked, this, [weak = std::weak_ptr(_viewModel)] {
    if (auto viewModel = weak.lock()) viewModel->PopoverDone.Raise();
  });
}

TestNonModalContent::TestNonModalContent() {
  setObjectName("TestNonModalContent");
  SetIsDraggable(true);
  SetIsResizable(true);
  setFixedSize(260, 120);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Surface(this, QStringLiteral("Test panel"), QStringLiteral("Drag it by its middle.")));
}

Layout::NonModalContent* TestNonModalGenerator::CreateContent(const std::shared_ptr<Layout::INonModalViewModel>&) {
  return new TestNonModalContent();
}

// The view model is kept so that EditorPage can compare it with the current one and leave an
// unchanged items sidebar alone.
TestSidebarContent::TestSidebarContent(std::shared_ptr<Layout::ISidebarViewModel> viewModel)
    : _viewModel(std::move(viewModel)) {
  setObjectName("TestSidebarContent");
  setMinimumWidth(280);
  SetContent(Surface(nullptr, QStringLiteral("Test sidebar"), QStringLiteral("Its grip resizes it.")));
}

Layout::SidebarContent* TestSidebarGenerator::CreateView(const std::shared_ptr<Layout::ISidebarViewModel>& viewModel) {
  return new TestSidebarContent(viewModel);
}

}  // namespace Korvane::Editor

#endif
