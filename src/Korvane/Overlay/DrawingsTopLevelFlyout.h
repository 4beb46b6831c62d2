#pragma once

#include <memory>

#include <QWidget>

#include "AppLogic/Overlay/Items/Drawings/DrawingsTopLevelFlyoutViewModel.h"
#include "Korvane/Overlay/IPopoverUI.h"
#include "Platform.UI/Bindings.h"

class QLabel;
class QPushButton;

namespace Korvane::UI::Controls {
class ThemedImage;
}  // namespace Korvane::UI::Controls

namespace Korvane::Overlay {

namespace Items::Drawings {
class DrawingItemsList;
}  // namespace Items::Drawings

// The drawings popover's view: the design's drawings, or a picture and a line while there are
// none, and a button that makes a new drawing.
class DrawingsTopLevelFlyout : public QWidget, public IPopoverUI {
  Q_OBJECT
public:
  explicit DrawingsTopLevelFlyout(std::shared_ptr<DrawingsTopLevelFlyoutViewModel> viewModel, QWidget* parent = nullptr);
  ~DrawingsTopLevelFlyout() override;

  const std::shared_ptr<DrawingsTopLevelFlyoutViewModel>& ViewModel() const { return _viewModel; }

  QLabel* const TitleTextBlock;
  QPushButton* const CreateButton;
  QWidget* const EmptyDrawingsView;
  UI::Controls::ThemedImage* const EmptyDrawingsImage;
  QLabel* const EmptyDrawingsText;
  Items::Drawings::DrawingItemsList* const DrawingItemsList;

private:
  std::shared_ptr<DrawingsTopLevelFlyoutViewModel> _viewModel;
  Platform::UI::Bindings _bindings;
};

}  // namespace Korvane::Overlay
