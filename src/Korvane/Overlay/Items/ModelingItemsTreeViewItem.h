#pragma once

#include <string>

#include <QWidget>

#include "Core/Event.h"
#include "ModelCore/IMTItem.h"
#include "ModelCore/ItemTypes.h"

class QLabel;
class QLineEdit;
class QToolButton;
class QMenu;

namespace Korvane::UI::Controls {
class BitmapIcon;
class KorvaSlider;
class ThemedImage;
}  // namespace Korvane::UI::Controls

namespace Korvane::Overlay::Items {

// One row of the model tree: the item's icon, its name (a text box while renaming), the shown or
// hidden button, and for pictures an opacity button with a slider. It knows nothing of the
// models; the sidebar binds it to a row model.
class ModelingItemsTreeViewItem : public QWidget {
  Q_OBJECT
public:
  explicit ModelingItemsTreeViewItem(QWidget* parent = nullptr);

  bool IsSemiSelected() const { return _isSemiSelected; }
  void SetIsSemiSelected(bool value);
  bool HasFaults() const { return _hasFaults; }
  void SetHasFaults(bool value);
  ModelCore::MTItemType ItemType() const { return _itemType; }
  void SetItemType(ModelCore::MTItemType value);
  const std::string& ItemName() const { return _itemName; }
  void SetItemName(std::string value);
  bool IsRenaming() const { return _isRenaming; }
  void SetIsRenaming(bool value);
  bool IsAlphaEnabled() const { return _isAlphaEnabled; }
  void SetIsAlphaEnabled(bool value);
  float ImageAlpha() const { return _imageAlpha; }
  void SetImageAlpha(float value);
  const std::string& ImageAlphaText() const { return _imageAlphaText; }
  void SetImageAlphaText(std::string value);
  ModelCore::ItemSelectionType SelectionType() const { return _selectionType; }
  void SetSelectionType(ModelCore::ItemSelectionType value);
  bool IsVisibilityButtonEnabled() const { return _isVisibilityButtonEnabled; }
  void SetIsVisibilityButtonEnabled(bool value);
  bool IsHidden() const { return _isHidden; }
  void SetIsHidden(bool value);
  bool IsItemEnabled() const { return _isEnabled; }
  void SetIsItemEnabled(bool value);

  Event<> EndRename;
  Event<> ToggleVisibilityClicked;
  Event<float> FinalImageAlphaSet;
  // The name typed while renaming, and the opacity while the slider is dragged.
  Event<const std::string&> ItemNameEdited;
  Event<float> ImageAlphaEdited;

  QLineEdit* const RenameTextBox;
  UI::Controls::ThemedImage* const ItemImage;
  QLabel* const DisplayTextBlock;
  QToolButton* const OpacityButton;
  QToolButton* const VisibilityButton;
  UI::Controls::BitmapIcon* const HiddenIcon;
  // Made when the opacity button is first pressed: most rows are no pictures, and a large tree
  // makes many rows.
  QMenu* OpacityFlyout = nullptr;
  QLabel* OpacityFlyoutTextBlock = nullptr;
  UI::Controls::KorvaSlider* OpacitySlider = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void MakeOpacityFlyout();
  void UpdateIcon();
  void UpdateVisibilityButton();
  void UpdateRenaming();
  void UpdateDisplayText();
  void ApplyEnabled();

  bool _isSemiSelected = false;
  bool _hasFaults = false;
  ModelCore::MTItemType _itemType = ModelCore::MTItemType::Folder;
  std::string _itemName;
  bool _isRenaming = false;
  bool _isAlphaEnabled = false;
  float _imageAlpha = 0;
  std::string _imageAlphaText;
  ModelCore::ItemSelectionType _selectionType = ModelCore::ItemSelectionType::None;
  bool _isVisibilityButtonEnabled = false;
  bool _isHidden = false;
  bool _isEnabled = false;
  bool _applying = false;
};

}  // namespace Korvane::Overlay::Items
