#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "AppLogic/Foundation/ThemedImageConfiguration.h"
#include "AppLogic/Overlay/Items/Drawings/DrawingItemsViewModel.h"
#include "Core/Event.h"
#include "Platform.UI/Bindings.h"

class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;

namespace Korvane::UI::Controls {
class ThemedImage;
}  // namespace Korvane::UI::Controls

namespace Korvane::Overlay::Items::Drawings {

// One drawing's row: thumbnail (with the new side menu), title, an inline rename box while
// renaming, and a context menu (rename, duplicate, delete). It raises what the user asks; the row
// model it is bound to does it.
class DrawingItemsListItem : public QWidget {
  Q_OBJECT
public:
  explicit DrawingItemsListItem(QWidget* parent = nullptr);

  bool IsRenaming() const { return _isRenaming; }
  void SetIsRenaming(bool value);
  void SetImageConfiguration(std::shared_ptr<Foundation::ThemedImageConfiguration> configuration);
  const std::string& Title() const { return _title; }
  void SetTitle(std::string value);

  // Opens the context menu at `position` of `placementTarget`, unless the row is renaming.
  void ShowContextMenu(QWidget* placementTarget, QPoint position);

  // The layout follows the side-menu preference, read when the row is made.
  static QMargins MarginValue();
  static QMargins PaddingValue();
  static bool ThumbnailVisibility();

  Event<> StartRename;
  Event<> EndRename;
  Event<> Delete;
  Event<> Duplicate;
  // Every change of the rename box's text, at once.
  Event<const std::string&> TitleEdited;

  QWidget* const RootPanel;
  QFrame* const thumbnailBorder;
  UI::Controls::ThemedImage* const thumbnail;
  QLabel* const TitleTextBlock;
  QMenu* const OptionsFlyout;
  QLineEdit* TitleTextBox() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void CreateTitleTextBox();
  void RemoveTitleTextBox();

  QHBoxLayout* _layout = nullptr;
  QPointer<QLineEdit> _titleTextBox;
  bool _isRenaming = false;
  bool _ending = false;
  std::string _title;
};

// A row view bound to its row model: title, picture and renaming follow the model, and the view's
// requests go to it, for as long as the binding is kept.
struct DrawingRowBinding {
  std::vector<Subscription> subscriptions;
  Platform::UI::Bindings bindings;
};
std::unique_ptr<DrawingRowBinding> BindDrawingRow(DrawingItemsListItem& view,
                                                  const std::shared_ptr<DrawingItemCellViewModel>& model);

}  // namespace Korvane::Overlay::Items::Drawings
