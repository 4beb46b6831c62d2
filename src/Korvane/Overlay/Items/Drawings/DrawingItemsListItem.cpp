/*
 * Shows one drawing as a thumbnail and a title, and lets the title be edited in place. The view
 * decides nothing about the drawing: the menu, typing and the end of editing raise events, and the
 * binding function passes them to the row's model. The model's answer comes back through the
 * setters, and the renaming flag is what creates and removes the text box. Ending a rename can set
 * off focus changes that would end it again, so a flag and the order of the teardown keep it to
 * one request.
 */
#include "Korvane/Overlay/Items/Drawings/DrawingItemsListItem.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include "AppLogic/Preferences/UserPreferences.h"
#include "Platform.UI/Texts.h"
#include "UI.Controls/ThemedImage.h"

namespace Korvane::Overlay::Items::Drawings {

using Platform::UI::Tr;

// RootPanel and thumbnailBorder are parents of other members and must be initialised before them.
// The side menu preference is read here for the padding, the thumbnail and the height, so a row
// keeps the layout it was built with.
DrawingItemsListItem::DrawingItemsListItem(QWidget* parent)
    : QWidget(parent),
      RootPanel(new QWidget(this)),
      thumbnailBorder(new QFrame(RootPanel)),
      thumbnail(new UI::Controls::ThemedImage(thumbnailBorder)),
      TitleTextBlock(new QLabel(RootPanel)),
      OptionsFlyout(new QMenu(this)) {
  setObjectName("DrawingItemsListItem");
  RootPanel->setObjectName("RootPanel");
  thumbnailBorder->setObjectName("thumbnailBorder");
  thumbnail->setObjectName("thumbnail");
  TitleTextBlock->setObjectName("TitleTextBlock");
  OptionsFlyout->setObjectName("OptionsFlyout");

  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(RootPanel);
  _layout = new QHBoxLayout(RootPanel);
  _layout->setContentsMargins(PaddingValue());
  _layout->setSpacing(8);
  auto* frame = new QHBoxLayout(thumbnailBorder);
  frame->setContentsMargins(1, 1, 1, 1);
  thumbnailBorder->setFrameShape(QFrame::StyledPanel);
  thumbnail->setFixedSize(64, 40);
  frame->addWidget(thumbnail);
  thumbnailBorder->setVisible(ThumbnailVisibility());
  _layout->addWidget(thumbnailBorder);
  // Titles come from the user; as plain text, one such as "<b>A" is shown literally.
  TitleTextBlock->setTextFormat(Qt::PlainText);
  // The label's own width hint is ignored, so a long title cannot widen the row; the tooltip
  // carries it in full.
  TitleTextBlock->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  _layout->addWidget(TitleTextBlock, 1);
  // DrawingItemsList::Insert uses this as the lower limit of the item's height.
  setMinimumHeight(ThumbnailVisibility() ? 48 : 40);

  // Each first closes the menu, then asks.
  auto add = [this](const char* key, const char* name, Event<>& asked) {
    // `asked` refers to one of the row's own events, so it must live as long as the action's
    // connection, which has the row as its context.
    QAction* action = OptionsFlyout->addAction(Tr(key));
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, &asked] {
      OptionsFlyout->hide();
      asked.Raise();
    });
  };
  add("Overlay.Items.ContextMenu.rename", "RenameAction", StartRename);
  add("Overlay.Items.ContextMenu.duplicate.Win", "DuplicateAction", Duplicate);
  add("Overlay.Items.ContextMenu.delete", "DeleteAction", Delete);
}

QLineEdit* DrawingItemsListItem::TitleTextBox() const { return _titleTextBox; }

QMargins DrawingItemsListItem::MarginValue() {
  return Preferences::UserPreferences::NewSideMenuEnabled() ? QMargins(0, 0, 0, 0) : QMargins(-12, -10, -8, -8);
}
QMargins DrawingItemsListItem::PaddingValue() {
  return Preferences::UserPreferences::NewSideMenuEnabled() ? QMargins(0, 0, 0, 0) : QMargins(12, 12, 12, 12);
}
bool DrawingItemsListItem::ThumbnailVisibility() { return Preferences::UserPreferences::NewSideMenuEnabled(); }

void DrawingItemsListItem::SetTitle(std::string value) {
  if (value == _title) return;
  _title = std::move(value);
  TitleTextBlock->setText(QString::fromStdString(_title));
  TitleTextBlock->setToolTip(QString::fromStdString(_title));
  // setText moves the cursor to the end, so the box is left alone when it already holds the title.
  if (_titleTextBox && _titleTextBox->text().toStdString() != _title) _titleTextBox->setText(QString::fromStdString(_title));
}

void DrawingItemsListItem::SetImageConfiguration(std::shared_ptr<Foundation::ThemedImageConfiguration> configuration) {
  // The configuration is copied out of the pointer; null becomes an empty optional.
  thumbnail->SetImageConfiguration(configuration ? std::optional(*configuration) : std::nullopt);
}

// The comparison keeps it to one text box at a time: a repeated true would otherwise create a
// second box and lose track of the first.
void DrawingItemsListItem::SetIsRenaming(bool value) {
  if (value == _isRenaming) return;
  _isRenaming = value;
  TitleTextBlock->setVisible(!value);
  if (value) CreateTitleTextBox();
  else RemoveTitleTextBox();
}

void DrawingItemsListItem::CreateTitleTextBox() {
  auto* box = new QLineEdit(QString::fromStdString(_title), RootPanel);
  box->setObjectName("TitleTextBox");
  // A negative margin in the classic layout lets the box cover the row's padding.
  const QMargins margin = MarginValue();
  box->setContentsMargins(std::max(0, margin.left()), std::max(0, margin.top()), std::max(0, margin.right()),
                          std::max(0, margin.bottom()));
  // With this policy the box leaves the context menu event to its parents, so it reaches the list,
  // and ShowContextMenu declines while a rename is on.
  box->setContextMenuPolicy(Qt::NoContextMenu);
  box->installEventFilter(this);
  // textEdited reports the user's typing and not setText, so a title set by the model is not sent
  // back to it.
  connect(box, &QLineEdit::textEdited, this, [this](const QString& text) {
    _title = text.toStdString();
    TitleEdited.Raise(_title);
  });
  connect(box, &QLineEdit::editingFinished, this, [this] {
    // Enter and the loss of focus both finish: the first one ends the rename.
    if (!_isRenaming || _ending) return;
    // Raising EndRename can take the focus from the box and finish the editing a second time; the
    // flag stops that nested call. It is reset after the event, so the row must still exist when
    // the handlers return.
    _ending = true;
    EndRename.Raise();
    _ending = false;
  });
  _titleTextBox = box;
  // The box goes in at the label's place with the same stretch; the hidden label takes no room in
  // the layout.
  _layout->insertWidget(_layout->indexOf(TitleTextBlock), box, 1);
  box->show();
  // Once shown: the focus and the whole text selected.
  QTimer::singleShot(0, box, [box] {
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
  });
}

void DrawingItemsListItem::RemoveTitleTextBox() {
  if (!_titleTextBox) return;
  QLineEdit* box = _titleTextBox;
  // Cleared first, so that during the teardown the box no longer counts as the one being edited.
  _titleTextBox = nullptr;
  box->removeEventFilter(this);
  // Has to come before hide: hiding a focused box takes its focus, which would emit
  // editingFinished once more.
  box->disconnect(this);
  box->hide();
  // The removal may run inside the box's own signal or key event, where deleting it at once would
  // destroy an object still in use.
  box->deleteLater();
}

bool DrawingItemsListItem::eventFilter(QObject* watched, QEvent* event) {
  if (watched != _titleTextBox) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Escape:
        // An empty title is a cancel: the row keeps its title and sends nothing.
        _titleTextBox->clear();
        // Emptied along with the box so that SetTitle sees a difference when the model hands back
        // the kept title: after Escape on "Plan", "Plan" no longer equals _title and is applied.
        _title.clear();
        TitleEdited.Raise(_title);
        [[fallthrough]];
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (!_ending) {
          _ending = true;
          EndRename.Raise();
          _ending = false;
        }
        // Consuming Enter and Escape keeps them from the line edit, so Enter does not also finish
        // the editing there and the list does not react to either.
        return true;
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        // The focus stays in the box; a space the box types itself, so neither reaches the list.
        return true;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The position is relative to placementTarget. popup returns at once, and the choice arrives later
// through the actions.
void DrawingItemsListItem::ShowContextMenu(QWidget* placementTarget, QPoint position) {
  if (_isRenaming || !placementTarget) return;
  OptionsFlyout->popup(placementTarget->mapToGlobal(position));
}

// Joins both directions. The model is held weakly, so a row does not keep its drawing alive, while
// the view is a plain pointer: the binding must not outlive it in use. DrawingItemsList keeps the
// binding in the same Row as the view.
std::unique_ptr<DrawingRowBinding> BindDrawingRow(DrawingItemsListItem& view,
                                                  const std::shared_ptr<DrawingItemCellViewModel>& model) {
  auto binding = std::make_unique<DrawingRowBinding>();
  std::weak_ptr<DrawingItemCellViewModel> weak = model;
  DrawingItemsListItem* row = &view;
  binding->bindings.Bind(*model, {"Title", "ImageConfiguration", "IsRenaming"}, [row, weak] {
    auto m = weak.lock();
    if (!m) return;
    // The title goes in before the renaming flag, because turning the flag on creates the text box
    // with the title held at that moment. All three values are applied whichever property changed;
    // the title and the flag skip equal values.
    row->SetTitle(m->Title());
    row->SetImageConfiguration(m->ImageConfiguration());
    row->SetIsRenaming(m->IsRenaming());
  });
  // Turns a member function of the model into an event handler. Locking holds the model for the
  // length of the call, even if the call removes it from the list; once the model is gone, the
  // handler does nothing.
  auto call = [weak](void (DrawingItemCellViewModel::*member)()) {
    return [weak, member] {
      if (auto m = weak.lock()) (m.get()->*member)();
    };
  };
  auto& subscriptions = binding->subscriptions;
  subscriptions.push_back(view.StartRename.Subscribe(call(&DrawingItemCellViewModel::StartRename)));
  subscriptions.push_back(view.EndRename.Subscribe(call(&DrawingItemCellViewModel::EndRename)));
  subscriptions.push_back(view.Delete.Subscribe(call(&DrawingItemCellViewModel::Delete)));
  subscriptions.push_back(view.Duplicate.Subscribe(call(&DrawingItemCellViewModel::Duplicate)));
  // Separate from the helper above because this event carries the text. It is sent while the user
  // types, so the model hears of the title before EndRename.
  subscriptions.push_back(view.TitleEdited.Subscribe([weak](const std::string& title) {
    if (auto m = weak.lock()) m->SetTitle(title);
  }));
  return binding;
}

}  // namespace Korvane::Overlay::Items::Drawings
