/*
 * Queues bubbles by priority and publishes the set to show. Adding and removing first change the
 * stored groups, then UpdateInfoBubble recomputes the shown set, and DismissLeftAlerts runs the
 * callbacks of departed alerts last. Ranked groups and the Any group are stored apart, with one
 * record per type. A ranked group is erased as soon as it is empty, because the first map entry is
 * taken as the group on top. One timer serves the timed bubbles; its expiry removes a type through
 * the same path as an outside caller.
 */
#include "AppLogic/Overlay/InfoBubble/InfoBubbleViewModel.h"

#include <exception>

#include "AppLogic/Diagnostics/ErrorReporter.h"
#include "Core/Assert.h"

namespace Korvane::Overlay::InfoBubble {

InfoBubbleViewModel::InfoBubbleViewModel(std::shared_ptr<IDispatcher> dispatcher) : _dispatcher(std::move(dispatcher)) {}

InfoBubbleViewModel::~InfoBubbleViewModel() {
  // The expiry holds this object.
  if (_timer && _timerDispatcher) _timerDispatcher->Cancel(*_timer);
}

void InfoBubbleViewModel::AddErrorMessage(std::string errorMessage, Duration showDuration) {
  AddBubble(std::make_shared<ErrorBubbleData>(std::move(errorMessage), showDuration));
}

void InfoBubbleViewModel::AddFeedback(std::string feedbackMessage, Duration showDuration) {
  AddBubble(std::make_shared<FeedbackBubbleData>(std::move(feedbackMessage), showDuration));
}

void InfoBubbleViewModel::AddAlert(std::string alertMessage, std::function<void()> dismissedCallback, Duration showDuration) {
  AddBubble(std::make_shared<AlertBubbleData>(std::move(alertMessage), std::move(dismissedCallback), showDuration));
}

void InfoBubbleViewModel::AddStaleDrawing(std::string message, std::string buttonText, std::function<void()> clickedCallback) {
  AddBubble(std::make_shared<AlertWithButtonBubbleData>(std::move(message), std::move(buttonText),
                                                        std::move(clickedCallback), InfoBubbleType::StaleDrawing));
}

void InfoBubbleViewModel::AddOrReplaceSync(std::string message, std::string buttonText, std::function<void()> callback) {
  if (auto group = _allInfoBubbleData.find(InfoBubblePriority::Sync); group != _allInfoBubbleData.end()) {
    for (const auto& [type, record] : group->second) Left(record);
    // Erased without a refresh, so the view sees one change from old notice to new rather than a
    // gap between them.
    _allInfoBubbleData.erase(group);
  }
  AddBubble(std::make_shared<AlertWithButtonBubbleData>(std::move(message), std::move(buttonText), std::move(callback),
                                                        InfoBubbleType::Sync));
}

void InfoBubbleViewModel::AddAreaSelection(std::string title, ModelCore::AreaSelectionFilter currentFilter,
                                           std::vector<ModelCore::AreaSelectionFilter> availableFilters,
                                           ModelCore::AreaSelectionInputDevice inputDevice,
                                           ModelCore::AreaSelectionLogic logic,
                                           InfoBubbleAreaSelectionItemViewModel::SelectionAction selectionCallback) {
  AddBubble(std::make_shared<AreaSelectionBubbleData>(std::move(title), currentFilter, std::move(availableFilters),
                                                      inputDevice, logic, std::move(selectionCallback)));
}

void InfoBubbleViewModel::AddOnboardingTask(std::string message) {
  AddBubble(std::make_shared<OnboardingBubbleData>(std::move(message)));
}

void InfoBubbleViewModel::AddIsolation(std::string message, std::function<void()> closedCallback) {
  AddBubble(std::make_shared<IsolationBubbleData>(std::move(message), std::move(closedCallback)));
}

void InfoBubbleViewModel::AddZebra(bool isZebraDirectionHorizontal, ZebraBubbleData::ApplyAction setZebraSettingsOnApp) {
  AddBubble(std::make_shared<ZebraBubbleData>(isZebraDirectionHorizontal, std::move(setZebraSettingsOnApp)));
}

void InfoBubbleViewModel::AddSectionView(std::function<void()> closedCallback) {
  AddBubble(std::make_shared<SectionViewSwitchBubbleData>(std::move(closedCallback)));
}

void InfoBubbleViewModel::AddZoomToSelection(std::function<void()> tapCallback) {
  AddBubble(std::make_shared<ZoomToSelectionBubbleData>(std::move(tapCallback)));
}

void InfoBubbleViewModel::AddNormalToSketch(std::function<void()> tapCallback) {
  AddBubble(std::make_shared<NormalToSketchBubbleData>(std::move(tapCallback)));
}

void InfoBubbleViewModel::AddBubble(InfoBubbleDataPtr infoBubbleData) {
  KORVANE_ASSERT(infoBubbleData, return);
  const InfoBubbleType type = infoBubbleData->Type();
  if (_suppressedTypes.contains(type)) return;
  // Untimed bubbles of a lower group are still stored and appear when the groups above leave. With
  // Error (2) on top, a timed Feedback (3) is dropped, while an Instruction (8) waits.
  if (infoBubbleData->IsTimed() && IsLowerPriorityThanCurrentlyDisplayed(type)) return;

  const InfoBubblePriority priority = InfoBubbleTypeHelpers::Priority(type);
  // operator[] may create the group here; the record is stored right after, so no empty group is
  // left behind.
  Group& group = priority == InfoBubblePriority::Any ? _anyPriorityBubbleData : _allInfoBubbleData[priority];
  InfoBubbleDataPtr& stored = group[type];
  InfoBubbleDataPtr replaced = std::exchange(stored, infoBubbleData);
  // Posting the very same record again is not a departure, so its alert callback must not run.
  if (replaced && replaced != infoBubbleData) Left(replaced);

  SetupTimerFor(infoBubbleData);
  UpdateInfoBubble();
  DismissLeftAlerts();
}

void InfoBubbleViewModel::RemoveBubble(InfoBubbleType type) {
  const InfoBubblePriority priority = InfoBubbleTypeHelpers::Priority(type);
  if (priority != InfoBubblePriority::Any && !_allInfoBubbleData.contains(priority)) return;
  RemoveStored(type);
  UpdateInfoBubble();
  DismissLeftAlerts();
}

void InfoBubbleViewModel::RemoveAll() {
  for (const auto& [priority, group] : _allInfoBubbleData)
    for (const auto& [type, record] : group) Left(record);
  for (const auto& [type, record] : _anyPriorityBubbleData) Left(record);
  _allInfoBubbleData.clear();
  _anyPriorityBubbleData.clear();
  UpdateInfoBubble();
  DismissLeftAlerts();
}

void InfoBubbleViewModel::SetSuppressed(InfoBubbleType type, bool suppressed) {
  if (!suppressed) {
    _suppressedTypes.erase(type);
    return;
  }
  // Suppressed before removal, so a bubble of this type posted while the removal runs is refused.
  // Lifting the suppression later does not bring the removed bubble back.
  _suppressedTypes.insert(type);
  RemoveBubble(type);
}

std::optional<InfoBubblePriority> InfoBubbleViewModel::TopPriority() const {
  if (_allInfoBubbleData.empty()) return std::nullopt;
  return _allInfoBubbleData.begin()->first;
}

InfoBubbleDataArray InfoBubbleViewModel::TopPriorityBubbles() const {
  InfoBubbleDataArray bubbles;
  if (_allInfoBubbleData.empty()) return bubbles;
  for (const auto& [type, record] : _allInfoBubbleData.begin()->second) bubbles.push_back(record);
  return bubbles;
}

bool InfoBubbleViewModel::IsLowerPriorityThanCurrentlyDisplayed(InfoBubbleType type) const {
  auto top = TopPriority();
  // False while no ranked group is stored, even if Any bubbles are; a bubble of the same group as
  // the top one is not lower either.
  return top && InfoBubbleTypeHelpers::DisplayOrder(InfoBubbleTypeHelpers::Priority(type)) >
                    InfoBubbleTypeHelpers::DisplayOrder(*top);
}

void InfoBubbleViewModel::RemoveStored(InfoBubbleType type) {
  const InfoBubblePriority priority = InfoBubbleTypeHelpers::Priority(type);
  if (priority == InfoBubblePriority::Any) {
    if (auto found = _anyPriorityBubbleData.find(type); found != _anyPriorityBubbleData.end()) {
      // Must come before the erase, which destroys the map's pointer that found refers to.
      Left(found->second);
      _anyPriorityBubbleData.erase(found);
    }
    return;
  }
  auto group = _allInfoBubbleData.find(priority);
  if (group == _allInfoBubbleData.end()) return;
  if (auto found = group->second.find(type); found != group->second.end()) {
    Left(found->second);
    group->second.erase(found);
  }
  if (group->second.empty()) _allInfoBubbleData.erase(group);
}

void InfoBubbleViewModel::SetupTimerFor(const InfoBubbleDataPtr& dataToPresent) {
  if (!dataToPresent->IsTimed()) return;
  if (_timer && _timerDispatcher) _timerDispatcher->Cancel(*_timer);
  _timer.reset();
  // IDs grow by one per timer: after timers 0 and 1 the next ID is 2, so a late expiry of 0 is
  // below 1 and is ignored, while 1 goes through.
  const std::uint64_t currentTimerID = _nextTimerID++;
  auto dispatcher = _dispatcher ? _dispatcher : Dispatcher::Current();
  KORVANE_ASSERT(dispatcher, return);
  const InfoBubbleType type = dataToPresent->Type();
  // One UI thread: the expiry runs there directly. The destructor cancels it.
  _timer = dispatcher->PostDelayed(dataToPresent->PresentationDuration()->count(),
                                   [this, currentTimerID, type] { OnTimerElapsedCore(currentTimerID, type); });
  // Kept because a timer has to be cancelled on the dispatcher that issued it, and the fallback is
  // looked up anew for each timer.
  _timerDispatcher = std::move(dispatcher);
}

void InfoBubbleViewModel::OnTimerElapsedCore(std::uint64_t timerID, InfoBubbleType type) {
  // An expiry already on its way when a newer timer replaced it.
  if (timerID < _nextTimerID - 1) return;
  // Cleared before RemoveBubble, whose alert callbacks may post a timed bubble and set a new timer
  // here.
  _timer.reset();
  RemoveBubble(type);
}

void InfoBubbleViewModel::UpdateInfoBubble() {
  InfoBubbleDataArray candidate = TopPriorityBubbles();
  // An empty ranked queue also differs from Feedback, so a lone Any bubble is shown. The lowest
  // type wins: Isolation (11) before ZoomToSelection (12).
  if (TopPriority() != InfoBubblePriority::Feedback && !_anyPriorityBubbleData.empty())
    candidate.push_back(_anyPriorityBubbleData.begin()->second);
  if (AreEqual(candidate, _infoBubbleData)) return;
  RemoveTimedDataWithLowerPriority();
  FilterBubbles(candidate);
  SetInfoBubbleData(std::move(candidate));
}

void InfoBubbleViewModel::RemoveTimedDataWithLowerPriority() {
  if (_allInfoBubbleData.empty()) return;
  // Starts after the top group, so the records already taken into the candidate stay stored. If
  // Error (2) arrives over a timed Feedback (3), the feedback goes, while an untimed Instruction
  // (8) is kept.
  for (auto group = std::next(_allInfoBubbleData.begin()); group != _allInfoBubbleData.end();) {
    std::erase_if(group->second, [this](const auto& entry) {
      if (!entry.second->IsTimed()) return false;
      Left(entry.second);
      return true;
    });
    group = group->second.empty() ? _allInfoBubbleData.erase(group) : std::next(group);
  }
}

void InfoBubbleViewModel::FilterBubbles(InfoBubbleDataArray& bubbles) {
  // Section view, zebra and a badge do not fit together: the zebra bubble gives way.
  if (bubbles.size() < 3) return;
  auto zebra = std::find_if(bubbles.begin(), bubbles.end(),
                            [](const InfoBubbleDataPtr& b) { return b->Type() == InfoBubbleType::Zebra; });
  // Taken out of the shown set alone; it stays stored and returns once fewer than three bubbles
  // compete.
  if (zebra != bubbles.end()) bubbles.erase(zebra);
}

bool InfoBubbleViewModel::AreEqual(const InfoBubbleDataArray& a, const InfoBubbleDataArray& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    if (!a[i] || !b[i] || !a[i]->Equals(*b[i])) return false;
  }
  return true;
}

void InfoBubbleViewModel::SetInfoBubbleData(InfoBubbleDataArray value) {
  // Needed after filtering: section view, zebra and badge make three candidates against two shown,
  // so the check in UpdateInfoBubble lets them through although the filtered pair is unchanged.
  if (AreEqual(value, _infoBubbleData)) return;
  _infoBubbleData = std::move(value);
  OnPropertyChanged("InfoBubbleData");
}

void InfoBubbleViewModel::Left(const InfoBubbleDataPtr& record) {
  // Other kinds of record are ignored. Callbacks are deferred to DismissLeftAlerts because callers
  // are still changing the maps.
  if (auto alert = std::dynamic_pointer_cast<const AlertBubbleData>(record)) _leftAlerts.push_back(std::move(alert));
}

void InfoBubbleViewModel::DismissLeftAlerts() {
  // After the refresh, so a producer that posts again from its callback meets a settled queue.
  auto alerts = std::exchange(_leftAlerts, {});
  // Works on a detached list, so a callback that removes further alerts fills a fresh one, which
  // its own call empties without disturbing this loop.
  for (const auto& alert : alerts) {
    // Caught per alert, so one throwing producer does not keep the others from hearing.
    try {
      alert->Dismiss();
    } catch (...) {
      Diagnostics::ErrorReporter::CaptureException(std::current_exception());
    }
  }
}

}  // namespace Korvane::Overlay::InfoBubble
