/*
 * Shows one row from values pushed in through setters and reports the user's actions through
 * events, holding no model itself. Each setter stores its value and refreshes only the child
 * widgets that depend on it. Renaming swaps the label for a text box, and an event filter on that
 * box turns keys and loss of focus into the end of the rename. The opacity menu is built on first
 * use, and the _applying flag keeps values set by code from being reported as the user's edits.
 */
#include "Korvane/Overlay/Items/ModelingItemsTreeViewItem.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "AppLogic/Overlay/Items/ModelingItemHelpers.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/Texts.h"
#include "UI.Controls/KorvaSlider.h"
#include "UI.Controls/ThemedImage.h"

namespace Korvane::Overlay::Items {

using Platform::UI::Tr;

namespace {

// Full opacity means no effect at all, so an ordinary row is painted directly and not through an
// effect. Below 1.0 the effect already on the widget is reused. Setting a null effect makes Qt
// delete the old one, and a new effect belongs to the widget it is set on.
void SetWidgetOpacity(QWidget* widget, double opacity) {
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
  if (opacity >= 1.0) {
    if (effect) widget->setGraphicsEffect(nullptr);
    return;
  }
  if (!effect) {
    effect = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
  }
  effect->setOpacity(opacity);
}

}  // namespace

ModelingItemsTreeViewItem::ModelingItemsTreeViewItem(QWidget* parent)
    : QWidget(parent),
      RenameTextBox(new QLineEdit(this)),
      ItemImage(new UI::Controls::ThemedImage(this)),
      DisplayTextBlock(new QLabel(this)),
      OpacityButton(new QToolButton(this)),
      VisibilityButton(new QToolButton(this)),
      HiddenIcon(new UI::Controls::BitmapIcon(VisibilityButton)) {
  setObjectName("ModelingItemsTreeViewItem");
  RenameTextBox->setObjectName("RenameTextBox");
  ItemImage->setObjectName("ItemImage");
  DisplayTextBlock->setObjectName("DisplayTextBlock");
  OpacityButton->setObjectName("OpacityButton");
  VisibilityButton->setObjectName("VisibilityButton");
  HiddenIcon->setObjectName("HiddenIcon");

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 0);
  layout->setSpacing(6);
  ItemImage->setFixedSize(20, 20);
  layout->addWidget(ItemImage);
  layout->addWidget(DisplayTextBlock, 1);
  layout->addWidget(RenameTextBox, 1);
  layout->addWidget(OpacityButton);
  layout->addWidget(VisibilityButton);
  // The box and the label share the same stretch in the layout, and one of them is hidden at any
  // time, so the name keeps its place when renaming starts.
  RenameTextBox->hide();
  RenameTextBox->installEventFilter(this);
  // A long name is cut with an ellipsis to the room the row leaves it, not to its own length.
  DisplayTextBlock->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  DisplayTextBlock->installEventFilter(this);
  OpacityButton->hide();
  VisibilityButton->setFixedSize(28, 28);
  VisibilityButton->setAutoRaise(true);
  HiddenIcon->setGeometry(4, 4, 20, 20);
  HiddenIcon->setAttribute(Qt::WA_TransparentForMouseEvents);

  OpacityButton->setAutoRaise(true);
  connect(OpacityButton, &QToolButton::clicked, this, [this] {
    // The flag starts false while a new tool button starts enabled, so a click before the first
    // SetIsAlphaEnabled is stopped here.
    if (!_isAlphaEnabled) return;
    MakeOpacityFlyout();
    // SetImageAlpha only stores its value while there is no slider, so the slider is brought up to
    // date each time the menu opens. The flag silences the slider's handlers during that step.
    _applying = true;
    OpacitySlider->SetValue(_imageAlpha);
    _applying = false;
    OpacityFlyout->popup(OpacityButton->mapToGlobal(QPoint(0, OpacityButton->height())));
  });

  connect(VisibilityButton, &QToolButton::clicked, this, [this] { ToggleVisibilityClicked.Raise(); });
  connect(RenameTextBox, &QLineEdit::textEdited, this, [this](const QString& text) {
    _itemName = text.toStdString();
    ItemNameEdited.Raise(_itemName);
  });

  UpdateIcon();
  UpdateVisibilityButton();
  SetIsHidden(false);
  ApplyEnabled();
}

void ModelingItemsTreeViewItem::MakeOpacityFlyout() {
  // Later calls keep the first menu, so the slider's handlers are added once.
  if (OpacityFlyout) return;
  OpacityFlyout = new QMenu(this);
  OpacityFlyoutTextBlock = new QLabel(Tr("Overlay.Items.Images.opacity"));
  OpacitySlider = new UI::Controls::KorvaSlider();
  OpacityFlyout->setObjectName("OpacityFlyout");
  OpacityFlyoutTextBlock->setObjectName("OpacityFlyoutTextBlock");
  OpacitySlider->setObjectName("OpacitySlider");
  auto* flyoutContent = new QWidget();
  auto* flyoutLayout = new QVBoxLayout(flyoutContent);
  flyoutLayout->addWidget(OpacityFlyoutTextBlock);
  // The slider runs on the same scale as the image alpha, with no conversion: an alpha of 35 puts
  // it at 35.
  OpacitySlider->SetMinimum(0);
  OpacitySlider->SetMaximum(100);
  flyoutLayout->addWidget(OpacitySlider);
  auto* action = new QWidgetAction(OpacityFlyout);
  action->setDefaultWidget(flyoutContent);
  OpacityFlyout->addAction(action);
  OpacitySlider->ContinuousValueChanged.Add([this](QWidget*, const UI::Controls::ContinuousValueChangedArgs& args) {
    // While dragging, each step raises ImageAlphaEdited and the End state raises
    // FinalImageAlphaSet, so a listener can tell a preview from the value to keep.
    if (_applying) return;
    if (args.State == UI::Controls::ChangeState::End) FinalImageAlphaSet.Raise(static_cast<float>(args.Value));
    else ImageAlphaEdited.Raise(static_cast<float>(args.Value));
  });
  OpacitySlider->ValueChanged.Add([this](QWidget*, double value) {
    if (!_applying) FinalImageAlphaSet.Raise(static_cast<float>(value));
  });
}

// Returning true stops an event here, before the box or the tree around it can act on it. Keys not
// named in the switch go on to the text box as usual.
bool ModelingItemsTreeViewItem::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DisplayTextBlock && event->type() == QEvent::Resize) UpdateDisplayText();
  if (watched == RenameTextBox) {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      switch (key) {
        case Qt::Key_Escape:
          // Escape leaves an empty name, not the old one. The empty name is stored and raised here
          // because textEdited is for the user's typing. The case then falls through and ends the
          // rename as Enter does.
          RenameTextBox->clear();
          _itemName.clear();
          ItemNameEdited.Raise(_itemName);
          [[fallthrough]];
        case Qt::Key_Return:
        // Clearing the focus brings the FocusOut event back into this filter, and that raises
        // EndRename. Enter, Escape and a click elsewhere thus end the rename by one path.
        case Qt::Key_Enter: RenameTextBox->clearFocus(); return true;
        case Qt::Key_Space: RenameTextBox->insert(" "); return true;  // goes no further than the box
        case Qt::Key_Up:
        // A line edit has no use for these keys and would let them travel up to its parents, so
        // they are stopped here.
        case Qt::Key_Down: return true;
        default: break;
      }
    } else if (event->type() == QEvent::FocusOut && _isRenaming) {
      EndRename.Raise();
    }
  }
  return QWidget::eventFilter(watched, event);
}

void ModelingItemsTreeViewItem::SetIsSemiSelected(bool value) {
  if (_isSemiSelected == value) return;
  _isSemiSelected = value;
  UpdateIcon();
}

void ModelingItemsTreeViewItem::SetHasFaults(bool value) {
  // Without faults the label takes the row's own palette again, which undoes the red.
  _hasFaults = value;
  QPalette palette = DisplayTextBlock->palette();
  if (value) palette.setColor(QPalette::WindowText, Qt::red);
  else palette = this->palette();
  DisplayTextBlock->setPalette(palette);
}

void ModelingItemsTreeViewItem::SetItemType(ModelCore::MTItemType value) {
  _itemType = value;
  OpacityButton->setVisible(value == ModelCore::MTItemType::Image);
  UpdateIcon();
}

void ModelingItemsTreeViewItem::SetItemName(std::string value) {
  _itemName = std::move(value);
  UpdateDisplayText();
  // Typing comes back here through the bound model with the text the box already holds. Setting it
  // again would move the cursor to the end and clear the undo history, so equal text is left
  // alone.
  if (RenameTextBox->text().toStdString() != _itemName) RenameTextBox->setText(QString::fromStdString(_itemName));
}

void ModelingItemsTreeViewItem::UpdateDisplayText() {
  const QString name = QString::fromStdString(_itemName);
  // The text is cut to the label's present width, so this runs again on each resize of the label.
  // The full name becomes the tooltip only when something was cut.
  const QString shown = DisplayTextBlock->fontMetrics().elidedText(name, Qt::ElideRight, DisplayTextBlock->width());
  DisplayTextBlock->setText(shown);
  DisplayTextBlock->setToolTip(shown == name ? QString() : name);
}

void ModelingItemsTreeViewItem::SetIsRenaming(bool value) {
  if (_isRenaming == value) return;
  // The flag changes before the box is hidden: hiding a focused box takes its focus away, and the
  // filter would otherwise raise EndRename for a rename that is already over.
  _isRenaming = value;
  UpdateRenaming();
  UpdateVisibilityButton();
}

void ModelingItemsTreeViewItem::UpdateRenaming() {
  DisplayTextBlock->setVisible(!_isRenaming);
  RenameTextBox->setVisible(_isRenaming);
  // The box is shown before it asks for the focus, and the whole name is selected so that typing
  // replaces it.
  if (_isRenaming) {
    RenameTextBox->setText(QString::fromStdString(_itemName));
    RenameTextBox->setFocus(Qt::OtherFocusReason);
    RenameTextBox->selectAll();
  }
}

void ModelingItemsTreeViewItem::SetIsAlphaEnabled(bool value) {
  _isAlphaEnabled = value;
  OpacityButton->setEnabled(value);
}

void ModelingItemsTreeViewItem::SetImageAlpha(float value) {
  _imageAlpha = value;
  if (!OpacitySlider) return;
  _applying = true;
  OpacitySlider->SetValue(value);
  _applying = false;
}

void ModelingItemsTreeViewItem::SetImageAlphaText(std::string value) {
  _imageAlphaText = std::move(value);
  OpacityButton->setText(QString::fromStdString(_imageAlphaText));
}

void ModelingItemsTreeViewItem::SetSelectionType(ModelCore::ItemSelectionType value) {
  _selectionType = value;
  QPalette palette = OpacityButton->palette();
  palette.setColor(QPalette::ButtonText,
                   Platform::UI::ApplicationStyle::Resource(ModelingItemHelpers::GetImageOpacityTextColor(value)));
  OpacityButton->setPalette(palette);
}

void ModelingItemsTreeViewItem::SetIsVisibilityButtonEnabled(bool value) {
  _isVisibilityButtonEnabled = value;
  UpdateVisibilityButton();
}

void ModelingItemsTreeViewItem::SetIsHidden(bool value) {
  _isHidden = value;
  HiddenIcon->SetUriSource(ModelingItemHelpers::GetVisibilityIcon(value));
  // The eye is a base layer: drawn in the text's colour, so it reads on either theme.
  HiddenIcon->SetMaskColor(palette().color(QPalette::WindowText));
  // Without the packaged picture, a plain mark still tells shown from hidden.
  VisibilityButton->setText(HiddenIcon->HasPicture() ? QString() : (value ? QStringLiteral("–") : QStringLiteral("◉")));
}

void ModelingItemsTreeViewItem::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The icon's colour is a copy taken from the palette, so a theme change has to take it again.
  if (event->type() == QEvent::PaletteChange) HiddenIcon->SetMaskColor(palette().color(QPalette::WindowText));
}

void ModelingItemsTreeViewItem::SetIsItemEnabled(bool value) {
  _isEnabled = value;
  ApplyEnabled();
}

void ModelingItemsTreeViewItem::UpdateIcon() {
  ItemImage->SetImageConfiguration(ModelingItemHelpers::ItemFilterThemedImageConfiguration(_itemType, _isSemiSelected));
}

void ModelingItemsTreeViewItem::UpdateVisibilityButton() {
  VisibilityButton->setVisible(!_isRenaming);
  VisibilityButton->setEnabled(_isVisibilityButtonEnabled);
  SetWidgetOpacity(VisibilityButton, _isVisibilityButtonEnabled ? 1.0 : 0.6);
}

// The row only looks faded: the widget itself is not disabled, and its buttons keep their own
// state.
void ModelingItemsTreeViewItem::ApplyEnabled() {
  const double opacity = ModelingItemHelpers::GetOpacity(_isEnabled);
  SetWidgetOpacity(ItemImage, opacity);
  SetWidgetOpacity(DisplayTextBlock, opacity);
}

}  // namespace Korvane::Overlay::Items
