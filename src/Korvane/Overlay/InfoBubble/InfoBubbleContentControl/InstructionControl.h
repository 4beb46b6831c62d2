#pragma once

#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "Korvane/Overlay/InfoBubble/InfoBubbleContentControl/BubbleChrome.h"

class QAbstractAnimation;
class QLabel;

namespace Korvane::UI::Controls {
class SymbolTextBlock;
}

namespace Korvane::Overlay::InfoBubble::InfoBubbleContentControl {

// The active tool's title and, expanded, what to do; the chevron expands or collapses every
// instruction bubble (a stored preference). A change of size grows the background into the new
// one over 100 ms while the chevron glides to its new place.
class InstructionControl : public QWidget {
  Q_OBJECT
public:
  static constexpr const char* kInfoBackgroundRadiusResourceName = "GenericCornerRadius";
  static constexpr const char* kCollapseChevron = "infoBubble_chevronUp";
  static constexpr const char* kExpandChevron = "infoBubble_chevronDown";
  static constexpr int kResizeDurationMs = 100;

  explicit InstructionControl(QWidget* parent = nullptr);

  void SetTitle(const std::string& title);
  const std::optional<std::string>& Description() const { return _description; }
  void SetDescription(std::optional<std::string> description);

  bool IsExpanded() const;
  void SetIsExpanded(bool value);

  BubbleBackground* BackgroundBorder;
  QWidget* ContentGrid;
  UI::Controls::SymbolTextBlock* TitleTextBlock;
  QLabel* DescriptionTextBlock;
  BubbleIconButton* Chevron;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void UpdateChevron();
  void OnContentSizeChanged(QSize previous, QSize size);

  std::optional<std::string> _description;
  QPointer<QAbstractAnimation> _resize;
};

}  // namespace Korvane::Overlay::InfoBubble::InfoBubbleContentControl
