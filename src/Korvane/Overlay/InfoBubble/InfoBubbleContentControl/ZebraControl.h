#pragma once

#include <array>
#include <functional>

#include <QButtonGroup>
#include <QLabel>
#include <QToolButton>
#include <QWidget>

#include "AppLogic/Foundation/ThemedImageConfiguration.h"
#include "Korvane/Overlay/InfoBubble/InfoBubbleContentControl/BubbleChrome.h"

namespace Korvane::Overlay::InfoBubble::InfoBubbleContentControl {

struct ZebraDirectionData {
  Foundation::ThemedImageConfiguration Configuration;
  bool IsZebraDirectionHorizontal;
};

// The zebra analysis: its stripe direction picked from two icons, or the analysis ended.
class ZebraControl : public QWidget {
  Q_OBJECT
public:
  // (zebra analysis stays on, stripes horizontal)
  using ApplyAction = std::function<void(bool, bool)>;

  explicit ZebraControl(QWidget* parent = nullptr);

  bool IsHorizontal() const { return _isHorizontal; }
  // Selects the matching direction; a selection the control makes itself applies nothing.
  void SetIsHorizontal(bool value);
  void SetApplySettings(ApplyAction apply) { _applySettings = std::move(apply); }
  // Raised when the user picked the other direction (the two-way binding writes it back).
  std::function<void(bool)> IsHorizontalChanged;

  BubbleBackground* BackgroundBorder;
  QLabel* Title;
  BubbleIconButton* Cancel;
  QWidget* ZebraDirectionGrid;
  std::array<QToolButton*, 2> DirectionButtons{};

private:
  void Select(bool horizontal);
  void OnDirectionPicked(int index);

  std::array<ZebraDirectionData, 2> _zebraDirections;
  QButtonGroup _directionGroup;
  bool _isHorizontal = false;
  ApplyAction _applySettings;
};

}  // namespace Korvane::Overlay::InfoBubble::InfoBubbleContentControl
