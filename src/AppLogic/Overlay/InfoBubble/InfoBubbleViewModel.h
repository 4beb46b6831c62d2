#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "AppLogic/Foundation/BindableBase.h"
#include "AppLogic/Layout/INonModalViewModel.h"
#include "AppLogic/Overlay/IUserNotifications.h"
#include "AppLogic/Overlay/InfoBubble/InfoBubbleData.h"
#include "AppLogic/Overlay/InfoBubble/InfoBubbleType.h"
#include "Core/Dispatcher.h"

namespace Korvane::Overlay::InfoBubble {

using InfoBubbleDataArray = std::vector<InfoBubbleDataPtr>;

// The one queue of every bubble over the editor (and the dashboard): bubbles are kept in priority
// groups, the group on top is shown whole in type order with one bubble of the Any group beside it
// (none beside a feedback), timed bubbles leave when their time is up or when a higher group hides
// them. The shown set is published as InfoBubbleData, notified only when it really changed.
// UI thread only; expiry runs on the dispatcher's clock.
class InfoBubbleViewModel : public Foundation::BindableBase,
                            public Layout::INonModalViewModel,
                            public IUserNotifications {
public:
  using Duration = std::optional<std::chrono::milliseconds>;

  // Without a dispatcher, the process's UI dispatcher when a timer starts.
  explicit InfoBubbleViewModel(std::shared_ptr<IDispatcher> dispatcher = nullptr);
  ~InfoBubbleViewModel() override;

  // The shown set, in display order.
  const InfoBubbleDataArray& InfoBubbleData() const { return _infoBubbleData; }

  bool SuppressInstructions() const { return _suppressedTypes.contains(InfoBubbleType::Instruction); }
  void SetSuppressInstructions(bool value) { SetSuppressed(InfoBubbleType::Instruction, value); }
  bool SuppressErrorMessages() const { return _suppressedTypes.contains(InfoBubbleType::Error); }
  void SetSuppressErrorMessages(bool value) { SetSuppressed(InfoBubbleType::Error, value); }

  void AddErrorMessage(std::string errorMessage, Duration showDuration = std::nullopt);
  void AddFeedback(std::string feedbackMessage, Duration showDuration = std::nullopt);
  void AddAlert(std::string alertMessage, std::function<void()> dismissedCallback = {}, Duration showDuration = std::nullopt);
  void AddStaleDrawing(std::string message, std::string buttonText, std::function<void()> clickedCallback);
  // Replaces any sync notice.
  void AddOrReplaceSync(std::string message, std::string buttonText, std::function<void()> callback);
  void AddAreaSelection(std::string title, ModelCore::AreaSelectionFilter currentFilter,
                        std::vector<ModelCore::AreaSelectionFilter> availableFilters,
                        ModelCore::AreaSelectionInputDevice inputDevice, ModelCore::AreaSelectionLogic logic,
                        InfoBubbleAreaSelectionItemViewModel::SelectionAction selectionCallback = {});
  void AddOnboardingTask(std::string message);
  void AddIsolation(std::string message, std::function<void()> closedCallback = {});
  void AddZebra(bool isZebraDirectionHorizontal, ZebraBubbleData::ApplyAction setZebraSettingsOnApp);
  void AddSectionView(std::function<void()> closedCallback = {});
  void AddZoomToSelection(std::function<void()> tapCallback = {});
  void AddNormalToSketch(std::function<void()> tapCallback = {});

  void ShowErrorMessage(const std::string& message) override { AddErrorMessage(message); }

  // Suppressed types and timed bubbles below the group on top are dropped without a word; a
  // stored bubble of the same type is replaced.
  void AddBubble(InfoBubbleDataPtr infoBubbleData);
  void RemoveBubble(InfoBubbleType type);
  // Leaves the running timer alone: its late expiry finds nothing.
  void RemoveAll();

private:
  using Group = std::map<InfoBubbleType, InfoBubbleDataPtr>;

  void SetSuppressed(InfoBubbleType type, bool suppressed);
  std::optional<InfoBubblePriority> TopPriority() const;
  InfoBubbleDataArray TopPriorityBubbles() const;
  bool IsLowerPriorityThanCurrentlyDisplayed(InfoBubbleType type) const;
  // Without a refresh.
  void RemoveStored(InfoBubbleType type);
  void SetupTimerFor(const InfoBubbleDataPtr& dataToPresent);
  void OnTimerElapsedCore(std::uint64_t timerID, InfoBubbleType type);
  void UpdateInfoBubble();
  void RemoveTimedDataWithLowerPriority();
  static void FilterBubbles(InfoBubbleDataArray& bubbles);
  static bool AreEqual(const InfoBubbleDataArray& a, const InfoBubbleDataArray& b);
  void SetInfoBubbleData(InfoBubbleDataArray value);
  // A record that leaves the queue: an alert among them tells its producer, once.
  void Left(const InfoBubbleDataPtr& record);
  void DismissLeftAlerts();

  std::shared_ptr<IDispatcher> _dispatcher;
  std::set<InfoBubbleType> _suppressedTypes;
  // The running expiry and the dispatcher it runs on.
  std::optional<TimerId> _timer;
  std::shared_ptr<IDispatcher> _timerDispatcher;
  std::uint64_t _nextTimerID = 0;
  std::map<InfoBubblePriority, Group> _allInfoBubbleData;
  Group _anyPriorityBubbleData;
  InfoBubbleDataArray _infoBubbleData;
  std::vector<std::shared_ptr<const AlertBubbleData>> _leftAlerts;
};

}  // namespace Korvane::Overlay::InfoBubble
