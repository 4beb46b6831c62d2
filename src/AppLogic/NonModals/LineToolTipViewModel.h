#pragma once

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Layout/INonModalViewModel.h"
#include "Platform/AppModel/Point.h"

namespace Korvane::NonModals {

// The line tooltip panel's content: the point, in the panel layer, the hint belongs to.
class LineToolTipViewModel : public Foundation::BindableBase, public Layout::INonModalViewModel {
public:
  LineToolTipViewModel() = default;

  const Platform::AppModel::Point& TooltipLocation() const { return _tooltipLocation; }
  void SetTooltipLocation(Platform::AppModel::Point value) { SetProperty(_tooltipLocation, value, "TooltipLocation"); }

private:
  Platform::AppModel::Point _tooltipLocation{};
};

}  // namespace Korvane::NonModals
