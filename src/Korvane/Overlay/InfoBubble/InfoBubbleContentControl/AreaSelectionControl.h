#pragma once

#include <memory>
#include <vector>

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>

#include "AppLogic/Overlay/InfoBubble/InfoBubbleData.h"
#include "Korvane/Overlay/InfoBubble/InfoBubbleContentControl/BubbleChrome.h"

namespace Korvane::Overlay::InfoBubble::InfoBubbleContentControl {

// The area selection explained: how a drag picks in coloured words, and for a mouse the filters
// to pick from.
class AreaSelectionControl : public QWidget {
  Q_OBJECT
public:
  static constexpr std::size_t kIncludedRunIndex = 0;
  static constexpr std::size_t kCrossingRunIndex = 1;
  static constexpr std::size_t kTabRunIndex = 2;

  explicit AreaSelectionControl(QWidget* parent = nullptr);

  const std::shared_ptr<AreaSelectionBubbleData>& AreaSelection() const { return _areaSelection; }
  // None is ignored.
  void SetAreaSelection(std::shared_ptr<AreaSelectionBubbleData> areaSelection);
  // The filter entries shown, in order.
  std::vector<QRadioButton*> FilterEntries() const;

  BubbleBackground* Border;
  QLabel* TitleTextBlock;
  QLabel* Description;
  QWidget* ContentPanel;

private:
  void UpdateDescription();
  void UpdateFilters();

  // Rich text of the included, crossing and tab runs.
  std::vector<QString> _coloredRuns;
  std::shared_ptr<AreaSelectionBubbleData> _areaSelection;
  QButtonGroup _filterGroup;
};

}  // namespace Korvane::Overlay::InfoBubble::InfoBubbleContentControl
