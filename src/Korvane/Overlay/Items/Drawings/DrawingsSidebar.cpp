/*
 * Builds the drawings panel once, in the constructor, and from then on only passes clicks to the
 * view model. The list gets the same view model, so the header and the rows work on one shared
 * object. The create button calls it directly, while the menu's rename and delete first ask it for
 * the selected item. The generator makes the panel only for a view model of the matching type.
 */
#include "Korvane/Overlay/Items/Drawings/DrawingsSidebar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "Korvane/Overlay/Items/Drawings/DrawingItemsList.h"
#include "Platform.UI/Texts.h"

namespace Korvane::Overlay::Items::Drawings {

using Platform::UI::Tr;

// Members are initialised in the order the class declares them, so OptionsFlyout has to stay
// declared before RenameAction and DeleteAction, which are made by calling addAction on it.
DrawingsSidebar::DrawingsSidebar(std::shared_ptr<DrawingsSidebarViewModel> viewModel, QWidget* parent)
    : Layout::SidebarContent(parent),
      TitleTextBlock(new QLabel(Tr("Overlay.Items.Drawings.title"))),
      CreateButton(new QToolButton()),
      ItemsList(new DrawingItemsList()),
      OptionMenuButton(new QToolButton()),
      OptionsFlyout(new QMenu(this)),
      RenameAction(OptionsFlyout->addAction(Tr("Overlay.Items.ContextMenu.rename"))),
      DeleteAction(OptionsFlyout->addAction(Tr("Overlay.Items.ContextMenu.delete"))),
      _viewModel(std::move(viewModel)) {
  setObjectName("DrawingsSidebar");
  TitleTextBlock->setObjectName("TitleTextBlock");
  CreateButton->setObjectName("CreateButton");
  CreateButton->setText(QStringLiteral("+"));
  OptionMenuButton->setText(QStringLiteral("⋯"));
  CreateButton->setToolTip(Tr("Overlay.Items.Drawings.CreateHint.title"));
  OptionMenuButton->setObjectName("OptionMenuButton");
  OptionsFlyout->setObjectName("OptionsFlyout");
  RenameAction->setObjectName("RenameAction");
  DeleteAction->setObjectName("DeleteAction");

  setMinimumWidth(280);
  QVBoxLayout* layout = nullptr;
  QWidget* root = MakeSurface(layout);
  auto* header = new QHBoxLayout();
  StyleTitle(TitleTextBlock);
  // Sized by their glyph, whatever padding the theme gives buttons.
  for (QToolButton* button : {CreateButton, OptionMenuButton}) button->setMinimumSize(32, 28);
  header->addWidget(TitleTextBlock, 1);
  header->addWidget(CreateButton);
  header->addWidget(OptionMenuButton);
  layout->addLayout(header);
  layout->addWidget(ItemsList, 1);
  SetContent(root);

  // The view model may be null: it is handed on as it is, and each handler below tests it before
  // use.
  ItemsList->SetViewModel(_viewModel);
  connect(CreateButton, &QToolButton::clicked, this, [this] {
    if (_viewModel) _viewModel->CreateDrawing();
  });
  connect(OptionMenuButton, &QToolButton::clicked, this,
          [this] { OptionsFlyout->popup(OptionMenuButton->mapToGlobal(QPoint(0, OptionMenuButton->height()))); });
  // Both act on the open drawing at the moment of the click; with none they only close the menu.
  connect(RenameAction, &QAction::triggered, this, [this] {
    OptionsFlyout->hide();
    if (auto selected = _viewModel ? _viewModel->SelectedItem() : nullptr) selected->StartRename();
  });
  connect(DeleteAction, &QAction::triggered, this, [this] {
    OptionsFlyout->hide();
    if (auto selected = _viewModel ? _viewModel->SelectedItem() : nullptr) selected->Delete();
  });
}

Layout::SidebarContent* DrawingsSidebarGenerator::CreateView(const std::shared_ptr<Layout::ISidebarViewModel>& viewModel) {
  // The checked cast gives null for another kind of sidebar view model or for a null one, and then
  // no view is made.
  auto model = std::dynamic_pointer_cast<DrawingsSidebarViewModel>(viewModel);
  return model ? new DrawingsSidebar(std::move(model)) : nullptr;
}

}  // namespace Korvane::Overlay::Items::Drawings
