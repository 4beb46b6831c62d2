#pragma once

#include <memory>

#include <QVBoxLayout>

#include "AppLogic/Overlay/InfoBubble/InfoBubbleViewModel.h"
#include "Korvane/Layout/INonModalContentGenerator.h"
#include "Korvane/Layout/NonModalContent.h"
#include "Korvane/Overlay/InfoBubble/InfoBubbleContentControl/TypedDataTemplateSelector.h"
#include "Platform.UI/Bindings.h"

namespace Korvane::Overlay::InfoBubble {

using InfoBubbleTemplateSelector = InfoBubbleContentControl::TypedDataTemplateSelector<InfoBubbleData>;

// The bubbles the queue shows, in its order, each in the control made for its class. The column
// is made afresh on every change of the shown set; a shown bubble keeps the values it had then.
// Each bubble casts its own shadow, so the panel's container casts none.
class InfoBubble : public Layout::NonModalContent {
  Q_OBJECT
public:
  explicit InfoBubble(QWidget* parent = nullptr);

  const std::shared_ptr<InfoBubbleViewModel>& ViewModel() const { return _viewModel; }
  // Set once, right after construction.
  void SetViewModel(std::shared_ptr<InfoBubbleViewModel> viewModel);

  const InfoBubbleTemplateSelector& Selector() const { return _selector; }
  // The shown bubbles' controls, in order.
  std::vector<QWidget*> Items() const;

  QWidget* ItemsControl;

private:
  void ShowItems();

  std::shared_ptr<InfoBubbleViewModel> _viewModel;
  InfoBubbleTemplateSelector _selector;
  QVBoxLayout* _column;
  Platform::UI::Bindings _bindings;
};

// The editor's floating-panel content for its bubble queue.
class InfoBubbleGenerator : public Layout::INonModalContentGenerator {
public:
  Layout::NonModalContent* CreateContent(const std::shared_ptr<Layout::INonModalViewModel>& viewModel) override;
};

}  // namespace Korvane::Overlay::InfoBubble
