/*
 * Lays out the drawings popover as one column of title, empty state, list and create button. The
 * list works on the same view model as the popover itself, and a binding on HasItems swaps the
 * empty state and the list. The create button passes its click to the view model and changes no
 * widget itself.
 */
#include "Korvane/Overlay/DrawingsTopLevelFlyout.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Korvane/Overlay/Items/Drawings/DrawingItemsList.h"
#include "Platform.UI/Texts.h"
#include "UI.Controls/ThemedImage.h"

namespace Korvane::Overlay {

using Platform::UI::Tr;

// EmptyDrawingsView has to be created before the image and the text, which take it as their
// parent. The header's declaration order guarantees this, so keep it when moving members.
DrawingsTopLevelFlyout::DrawingsTopLevelFlyout(std::shared_ptr<DrawingsTopLevelFlyoutViewModel> viewModel, QWidget* parent)
    : QWidget(parent),
      TitleTextBlock(new QLabel(Tr("Overlay.Items.Drawings.title"), this)),
      CreateButton(new QPushButton(Tr("Overlay.Items.Drawings.CreateHint.title"), this)),
      EmptyDrawingsView(new QWidget(this)),
      EmptyDrawingsImage(new UI::Controls::ThemedImage(EmptyDrawingsView)),
      EmptyDrawingsText(new QLabel(Tr("Overlay.Items.Drawings.noItemsText"), EmptyDrawingsView)),
      DrawingItemsList(new Items::Drawings::DrawingItemsList(this)),
      _viewModel(std::move(viewModel)) {
  setObjectName("DrawingsTopLevelFlyout");
  TitleTextBlock->setObjectName("TitleTextBlock");
  CreateButton->setObjectName("DrawingsFlyout_CreateDrawing");
  CreateButton->setAccessibleName("DrawingsFlyout_CreateDrawing");
  EmptyDrawingsView->setObjectName("EmptyDrawingsView");
  DrawingItemsList->setObjectName("DrawingItemsList");

  setMinimumWidth(280);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  QFont titleFont = TitleTextBlock->font();
  titleFont.setPixelSize(16);
  titleFont.setBold(true);
  TitleTextBlock->setFont(titleFont);
  layout->addWidget(TitleTextBlock);
  auto* empty = new QVBoxLayout(EmptyDrawingsView);
  EmptyDrawingsImage->setFixedSize(64, 64);
  EmptyDrawingsImage->SetImageConfiguration(
      Foundation::ThemedImageConfiguration("items_empty_drawings", Foundation::EnumImageType::DarkLight));
  empty->addWidget(EmptyDrawingsImage, 0, Qt::AlignHCenter);
  EmptyDrawingsText->setAlignment(Qt::AlignCenter);
  EmptyDrawingsText->setWordWrap(true);
  empty->addWidget(EmptyDrawingsText);
  layout->addWidget(EmptyDrawingsView);
  DrawingItemsList->setMinimumHeight(160);
  // The stretch of 1 gives the list the spare height, while the title and the button keep theirs.
  layout->addWidget(DrawingItemsList, 1);
  layout->addWidget(CreateButton);

  DrawingItemsList->SetViewModel(_viewModel);
  connect(CreateButton, &QPushButton::clicked, this, [this] {
    if (_viewModel) _viewModel->CreateDrawing();
  });
  // The empty state or the list, whichever the list's state asks for.
  _bindings.Bind(*_viewModel, "HasItems", [this] {
    // Both calls test the same value with opposite sense, so exactly one of the two is meant to
    // show: with no drawings the picture and text, with one or more the list.
    EmptyDrawingsView->setVisible(!_viewModel->HasItems());
    DrawingItemsList->setVisible(_viewModel->HasItems());
  });
}

// Members go in reverse order of declaration, so the bindings end before the view model pointer is
// released and before QWidget deletes the children their handler uses.
DrawingsTopLevelFlyout::~DrawingsTopLevelFlyout() = default;

}  // namespace Korvane::Overlay
