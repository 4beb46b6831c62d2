#include "Korvane/Overlay/ContextMenu/ContextMenuFlyout.h"

#include <QEvent>
#include <QLayout>

#include "UI.Controls/ThemedImage.h"

namespace Korvane::Overlay::ContextMenu {

namespace {

constexpr int kIconSize = 20;

// The component's names are plain text: an '&' is shown, never a mnemonic.
QString PlainMenuText(const std::string& text) { return QString::fromStdString(text).replace('&', QStringLiteral("&&")); }

}  // namespace

ContextMenuFlyoutItem::ContextMenuFlyoutItem(const ContextMenuItemViewModel& item, QObject* parent) : QAction(parent) {
  QString text = PlainMenuText(item.Text());
  if (!item.Shortcut().empty()) text += '\t' + QString::fromStdString(item.Shortcut());
  setText(text);
  setCheckable(true);
  setChecked(item.IsToggleOn());
  connect(this, &QAction::triggered, this, [command = item.Command()] {
    if (command && command->CanExecute()) command->Execute();
  });
}

void ContextMenuFlyoutItem::SetThemedImage(UI::Controls::ThemedImage* image) {
  if (_themedImage == image) return;
  delete _themedImage;
  _themedImage = image;
}

void ContextMenuFlyoutItem::UpdateIcon(const QWidget& menu) {
  if (!_themedImage || !_themedImage->ImageConfiguration()) {
    setIcon({});
    return;
  }
  // The picture follows the palette it is given; set again, it reads the menu's theme.
  _themedImage->setPalette(menu.palette());
  _themedImage->SetImageConfiguration(_themedImage->ImageConfiguration());
  _themedImage->resize(kIconSize, kIconSize);
  if (QLayout* layout = _themedImage->layout()) layout->activate();
  setIcon(QIcon(_themedImage->grab()));
}

ContextMenuFlyout::ContextMenuFlyout(std::shared_ptr<ContextMenuViewModel> viewModel, QWidget* parent)
    : QMenu(parent), _viewModel(std::move(viewModel)) {
  setObjectName(QStringLiteral("ContextMenuFlyout"));
  if (_viewModel) {
    const auto& blocks = _viewModel->Blocks();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      if (i > 0) addSeparator();
      AddItems(blocks[i]);
    }
  }
  UpdateIcons();
  connect(this, &QMenu::aboutToHide, this, [this] {
    if (_closed) return;
    _closed = true;
    Closed.Raise();
  });
}

void ContextMenuFlyout::AddItems(const ContextMenuBlockViewModel& block) {
  for (const auto& item : block.Items()) {
    auto* action = new ContextMenuFlyoutItem(item, this);
    if (item.ImageConfiguration()) {
      auto* image = new UI::Controls::ThemedImage(this);
      image->hide();
      image->SetImageConfiguration(item.ImageConfiguration());
      action->SetThemedImage(image);
    }
    addAction(action);
  }
}

void ContextMenuFlyout::UpdateIcons() {
  for (QAction* action : actions())
    if (auto* item = qobject_cast<ContextMenuFlyoutItem*>(action)) item->UpdateIcon(*this);
}

void ContextMenuFlyout::changeEvent(QEvent* event) {
  QMenu::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) UpdateIcons();
}

}  // namespace Korvane::Overlay::ContextMenu
