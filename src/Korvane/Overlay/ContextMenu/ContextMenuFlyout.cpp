#include "Korvane/Overlay/ContextMenu/ContextMenuFlyout.h"

#include <QEvent>
#include <QLayout>
#include <QPixmap>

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
  // Only a toggle that is on shows its check; an empty box beside every other command would read
  // as a setting.
  setCheckable(item.IsToggleOn());
  setChecked(item.IsToggleOn());
  connect(this, &QAction::triggered, this, [command = item.Command()] {
    if (command && command->CanExecute()) command->Execute();
  });
}

ContextMenuFlyoutItem::~ContextMenuFlyoutItem() = default;

void ContextMenuFlyoutItem::SetThemedImage(std::unique_ptr<UI::Controls::ThemedImage> image) {
  _themedImage = std::move(image);
}

void ContextMenuFlyoutItem::UpdateIcon(const QWidget& menu) {
  if (!_themedImage || !_themedImage->ImageConfiguration()) {
    setIcon({});
    return;
  }
  // The picture follows the palette it is given; set again, it reads the menu's theme.
  _themedImage->setPalette(menu.palette());
  _themedImage->SetImageConfiguration(_themedImage->ImageConfiguration());
  // A packaged icon that is missing draws nothing, and the row shows none.
  if (!_themedImage->baseBitmapIcon->HasPicture()) {
    setIcon({});
    return;
  }
  _themedImage->resize(kIconSize, kIconSize);
  if (QLayout* layout = _themedImage->layout()) layout->activate();
  const qreal ratio = menu.devicePixelRatioF();
  QPixmap picture(QSize(kIconSize, kIconSize) * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  _themedImage->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
  setIcon(QIcon(picture));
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
      auto image = std::make_unique<UI::Controls::ThemedImage>();
      image->SetImageConfiguration(item.ImageConfiguration());
      action->SetThemedImage(std::move(image));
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
