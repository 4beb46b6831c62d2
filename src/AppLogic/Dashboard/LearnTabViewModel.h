#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "AppLogic/Dashboard/DashboardContentStore.h"
#include "AppLogic/Dashboard/LearnSubtype.h"
#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/UI.Controls/ObservableVector.h"
#include "Core/Event.h"

namespace Korvane::Dashboard {

// The learn tabs' state: the shown list and how long the user stays on the stories. UI thread.
class LearnTabViewModel : public Foundation::BindableBase {
public:
  LearnTabViewModel();
  ~LearnTabViewModel() override;

  void Dispose();

  std::optional<LearnSubtype> ActiveSubType() const { return _activeSubType; }
  void SetActiveSubType(std::optional<LearnSubtype> value);

  // Cleared and refilled, never replaced.
  UI::Controls::ObservableVector<DashboardContentItemPtr>& LearnItems() { return *_learnItems; }
  const std::shared_ptr<UI::Controls::ObservableVector<DashboardContentItemPtr>>& LearnItemsList() const { return _learnItems; }

  void OnLearnContentChanged();
  // Records the time on the stories list, if it is being measured.
  void StopTrackingStoriesOpenTime();

private:
  std::optional<LearnSubtype> _activeSubType;
  // The dispatcher's monotonic time, so a clock change never gives wrong minutes.
  std::optional<std::chrono::milliseconds> _storiesPageOpenTime;
  std::shared_ptr<UI::Controls::ObservableVector<DashboardContentItemPtr>> _learnItems =
      std::make_shared<UI::Controls::ObservableVector<DashboardContentItemPtr>>();
  Subscription _contentChanged;
  bool _isDisposed = false;
};

}  // namespace Korvane::Dashboard
