/*
 * Handles a pick in the fillet popover: an unchanged pick only closes it, while a changed one
 * answers the component, is tracked and then closes it.
 */
#include "AppLogic/Overlay/FilletOptionSelectorViewModel.h"

#include <optional>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Analytics/ToolEvents.h"

namespace Korvane::Overlay {

using ModelCore::AnnotationFilletContinuityOption;
using ModelCore::AnnotationFilletCornerOption;

void FilletOptionSelectorViewModel::FilletOptionSelected(AnnotationFilletContinuityOption selectedContinuity,
                                                         AnnotationFilletCornerOption selectedCorner) {
  if (selectedContinuity == _continuityOption && selectedCorner == _cornerOption) {
    PopoverDone.Raise();
    return;
  }
  // Dropped before the call: a pick arriving while the popover closes reaches nothing.
  if (auto callback = std::exchange(_filletOptionSelectedCallback, nullptr)) callback(selectedContinuity, selectedCorner);

  using CornerType = Analytics::Schema::FilletOptionChanged::CornerType;
  // An empty value means that this option did not change. Going from Setback with G2 to
  // RollingBall with G2 tracks RollingBall and leaves isG2 empty.
  std::optional<CornerType> cornerType;
  if (selectedCorner != _cornerOption)
    cornerType = selectedCorner == AnnotationFilletCornerOption::RollingBall ? CornerType::RollingBall : CornerType::Setback;
  std::optional<bool> isG2;
  if (selectedContinuity != _continuityOption) isG2 = selectedContinuity == AnnotationFilletContinuityOption::G2;
  Analytics::AnalyticsHelper::TrackEvent(Analytics::FilletOptionChanged(cornerType, isG2));
  // Raised last, so a handler that closes the popover runs after the pick is answered and tracked.
  PopoverDone.Raise();
}

}  // namespace Korvane::Overlay
