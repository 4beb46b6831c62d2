/*
 * Reports both outcomes of the get-started dialog as one kind of analytics event, told apart only
 * by the text it carries.
 */
#include "AppLogic/Onboarding/GetStartedViewModel.h"

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Analytics/ToolEvents.h"

namespace Korvane::Onboarding {

using Analytics::AnalyticsHelper;

void GetStartedViewModel::ReportStartingModeling() {
  AnalyticsHelper::TrackEvent(Analytics::PencilModalSeen("Bracket mount tutorial"));
}

void GetStartedViewModel::ReportSkipping() { AnalyticsHelper::TrackEvent(Analytics::PencilModalSeen("Close")); }

}  // namespace Korvane::Onboarding
