/*
 * Stacks items vertically and decides which of them show a separator. Two parallel lists keep each
 * item and its container at the same index, which is also the container's place in the layout, so
 * insertion, removal and the handler for destroyed items change both lists together. A plain
 * widget is wrapped in a container and watched through an event filter. Each of these paths ends
 * in the same pass over the containers, which sets the separators anew.
 */
#include "UI.Controls/SeparatedItemsControl.h"

#include <QEvent>
#include <QVBoxLayout>

#include "Platform.UI/VisualStateManager.h"

namespace Korvane::UI::Controls {

using Platform::UI::VisualStateManager;

namespace {
constexpr const char* kSeparatorStates = "SeparatorStates";
constexpr const char* kHeaderStates = "HeaderStates";
}  // namespace

SeparatedItemsControlItem::SeparatedItemsControlItem(QWidget* parent)
    : QWidget(parent), header(new QLabel(this)), separator(new QWidget(this)), _layout(new QVBoxLayout(this)) {
  header->setObjectName("header");
  separator->setObjectName("separator");
  header->setTextFormat(Qt::PlainText);
  header->setForegroundRole(QPalette::PlaceholderText);
  separator->setFixedHeight(1);
  separator->setAttribute(Qt::WA_StyledBackground);
  separator->setStyleSheet("#separator { background: palette(mid); }");
  _layout->setContentsMargins(0, 6, 0, 0);
  _layout->setSpacing(6);
  _layout->addWidget(header);
  _layout->addWidget(separator);
  VisualStateManager::DefineGroup(this, kSeparatorStates, {kNormalStateName, kNoSeparatorStateName});
  VisualStateManager::DefineGroup(this, kHeaderStates, {"HeaderShown", kEmptyHeaderStateName});
  // Without a header and with the separator flag false, a new container starts with both parts
  // hidden.
  UpdateVisualState();
}

void SeparatedItemsControlItem::SetHeader(std::optional<std::string> value) {
  _header = std::move(value);
  header->setText(QString::fromStdString(_header.value_or("")));
  UpdateVisualState();
}

void SeparatedItemsControlItem::SetIsSeparatorVisible(bool value) {
  _isSeparatorVisible = value;
  UpdateVisualState();
}

// The old content leaves the layout but remains a child of this container, so a caller that wants
// to keep it must give it another parent, as RemoveItem does.
void SeparatedItemsControlItem::SetContent(QWidget* content) {
  if (_content == content) return;
  if (_content) _layout->removeWidget(_content);
  _content = content;
  // Index 1 lies between the header at 0 and the separator.
  if (content) _layout->insertWidget(1, content);
}

void SeparatedItemsControlItem::UpdateVisualState() {
  // A missing header and an empty one count the same.
  const bool empty = !_header || _header->empty();
  VisualStateManager::GoToState(this, empty ? kEmptyHeaderStateName : "HeaderShown", false);
  VisualStateManager::GoToState(this, _isSeparatorVisible ? kNormalStateName : kNoSeparatorStateName, false);
  header->setVisible(!empty);
  separator->setVisible(_isSeparatorVisible);
}

SeparatedItemsControl::SeparatedItemsControl(QWidget* parent) : QWidget(parent), _layout(new QVBoxLayout(this)) {
  _layout->setContentsMargins(0, 0, 0, 0);
  _layout->setSpacing(0);
  // The stretch stays last, because containers are inserted at Count() at most; it takes the spare
  // height and keeps the items at the top.
  _layout->addStretch(1);
}

// The base destructor deletes child widgets after the two vectors have been destroyed, so a
// handler still connected would work on dead members.
SeparatedItemsControl::~SeparatedItemsControl() {
  // The items go with the containers after this; their ends concern no list any more.
  for (const auto& item : _items)
    if (item) disconnect(item, nullptr, this, nullptr);
}

void SeparatedItemsControl::AddItem(QWidget* item) { InsertItem(Count(), item); }

void SeparatedItemsControl::InsertItem(int index, QWidget* item) {
  if (!item) return;
  // Out of range positions go to the nearest end: with three items, 9 becomes 3 and -1 becomes 0.
  index = std::clamp(index, 0, Count());
  auto* container = qobject_cast<SeparatedItemsControlItem*>(item);
  if (!container) {
    container = new SeparatedItemsControlItem;
    container->SetContent(item);
    // Its Visibility callback: the content's own show and hide.
    item->installEventFilter(this);
  }
  _items.insert(_items.begin() + index, item);
  _containers.insert(_containers.begin() + index, container);
  _layout->insertWidget(index, container);
  // An item its owner deletes leaves the list, and its container with it.
  connect(item, &QObject::destroyed, this, [this](QObject* gone) {
    // A QPointer to the dying item may already be null here, so empty entries are dropped along
    // with one that equals gone. The index advances only when nothing was erased, since erasing
    // moves the next entry into the same place.
    for (std::size_t i = 0; i < _items.size();) {
      if (_items[i] && _items[i] != gone) {
        ++i;
        continue;
      }
      // Deletion is deferred because the item may be a child of this container and is still inside
      // its own destructor. An item that is its own container is not deleted a second time: its
      // pointer is null or equals gone.
      if (_containers[i] && _containers[i] != gone) _containers[i]->deleteLater();
      _items.erase(_items.begin() + std::ptrdiff_t(i));
      _containers.erase(_containers.begin() + std::ptrdiff_t(i));
    }
    UpdateSeparators();
  });
  UpdateSeparators();
}

void SeparatedItemsControl::RemoveItem(QWidget* item) {
  for (std::size_t i = 0; i < _items.size(); ++i) {
    if (_items[i] != item) continue;
    SeparatedItemsControlItem* container = _containers[i];
    _items.erase(_items.begin() + std::ptrdiff_t(i));
    _containers.erase(_containers.begin() + std::ptrdiff_t(i));
    // From here on the item's show, hide and destruction no longer reach this list, as it belongs
    // to the caller.
    item->removeEventFilter(this);
    disconnect(item, &QObject::destroyed, this, nullptr);
    if (container != item) {
      // The item must get out of the container before the delete, which would otherwise destroy it
      // as a child.
      container->SetContent(nullptr);
      item->setParent(nullptr);
      delete container;
    } else {
      _layout->removeWidget(item);
      item->setParent(nullptr);
    }
    break;
  }
  UpdateSeparators();
}

SeparatedItemsControlItem* SeparatedItemsControl::ContainerFromIndex(int index) const {
  return index >= 0 && index < Count() ? _containers[std::size_t(index)].data() : nullptr;
}

bool SeparatedItemsControl::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
    // The container has to be shown before the pass below, which skips hidden containers.
    // Returning false at the end lets the event go on to the item.
    for (std::size_t i = 0; i < _items.size(); ++i) {
      // Content shown again gets its container back.
      if (_items[i] == watched && event->type() == QEvent::ShowToParent && _containers[i]) _containers[i]->show();
    }
    UpdateSeparators();
  }
  return false;
}

void SeparatedItemsControl::UpdateSeparators() {
  SeparatedItemsControlItem* lastVisible = nullptr;
  for (int i = 0; i < Count(); ++i) {
    SeparatedItemsControlItem* container = ContainerFromIndex(i);
    if (!container || container->isHidden()) continue;
    QWidget* content = container->Content();
    if (content && content->isHidden()) {
      // Hiding the whole container also removes its header and margins, so hidden content leaves
      // no gap.
      container->hide();
      continue;
    }
    lastVisible = container;
    // The separator goes on for now and is taken back from the last shown container at the end.
    // With three items and the third hidden, the first two are switched on, then the second is
    // switched off.
    if (i != Count() - 1) container->SetIsSeparatorVisible(true);
  }
  if (lastVisible) lastVisible->SetIsSeparatorVisible(false);
}

}  // namespace Korvane::UI::Controls
