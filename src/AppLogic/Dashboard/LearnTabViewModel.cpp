/*
 * Keeps the list of the selected learn tab filled from the content store and measures how long the
 * stories stay selected. A tab change and a store change both lead to the same refill, which
 * clears the shared list and appends the tab's items. The measurement starts when Stories is
 * selected and is reported on leaving that tab or on disposal.
 */
#include "AppLogic/Dashboard/LearnTabViewModel.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "Core/Dispatcher.h"

namespace Korvane::Dashboard {

namespace {
std::chrono::milliseconds Now() { return Dispatcher::Current()->Now(); }
}  // namespace

LearnTabViewModel::LearnTabViewModel()
    : _contentChanged(DashboardContentStore::ContentStoreChanged().Subscribe([this] { OnLearnContentChanged(); })) {}

LearnTabViewModel::~LearnTabViewModel() { Dispose(); }

void LearnTabViewModel::Dispose() {
  if (_isDisposed) return;
  _isDisposed = true;
  _contentChanged.Reset();
  StopTrackingStoriesOpenTime();
}

void LearnTabViewModel::SetActiveSubType(std::optional<LearnSubtype> value) {
  if (!SetProperty(_activeSubType, value, "ActiveSubType")) return;
  OnLearnContentChanged();
  if (value == LearnSubtype::Stories)
    _storiesPageOpenTime = Now();
  else
    StopTrackingStoriesOpenTime();
}

void LearnTabViewModel::OnLearnContentChanged() {
  _learnItems->Clear();
  // With no tab selected the list stays empty.
  if (!_activeSubType) return;
  std::vector<DashboardContentItemPtr> items;
  switch (*_activeSubType) {
    case LearnSubtype::Tutorials:
      items = DashboardContentStore::CourseItems();
      break;
    case LearnSubtype::Workflows:
      items = DashboardContentStore::WebinarItems();
      break;
    case LearnSubtype::Stories:
      items = DashboardContentStore::StoryItems();
      break;
    default:
      throw std::out_of_range("Unknown Learn subtype " + std::to_string(static_cast<std::int32_t>(*_activeSubType)));
  }
  for (auto& item : items) _learnItems->Append(std::move(item));
}

void LearnTabViewModel::StopTrackingStoriesOpenTime() {
  if (!_storiesPageOpenTime) return;
  // Minutes are rounded to one decimal below: 95 seconds are 1.583 minutes and are recorded as
  // 1.6.
  const double minutes = std::chrono::duration<double, std::ratio<60>>(Now() - *_storiesPageOpenTime).count();
  // Cleared before the report, so a later stop, such as Dispose after a tab change, records
  // nothing.
  _storiesPageOpenTime.reset();
  Analytics::AnalyticsHelper::TrackLearnCloseStoriesPage(std::round(minutes * 10.0) / 10.0);
}

}  // namespace Korvane::Dashboard
