#pragma once

namespace Korvane::Onboarding {

// The get-started dialog's reports: the tutorial video chosen, or the dialog put off.
class GetStartedViewModel {
public:
  void ReportStartingModeling();
  void ReportSkipping();
};

}  // namespace Korvane::Onboarding
