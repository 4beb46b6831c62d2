#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Foundation/BindableBase.h"
#include "Core/Event.h"

namespace Korvane::Overlay::InfoBubble {

enum class InfoBubbleType : std::int32_t {
  Onboarding = 0,
  AreaSelection = 1,
  Error = 2,
  Feedback = 3,
  Alert = 4,
  StaleDrawing = 5,
  Sync = 6,
  UndoRedo = 7,
  Instruction = 8,
  SectionView = 9,
  Zebra = 10,
  Isolation = 11,
  ZoomToSelection = 12,
  NormalToSketch = 13,
};

// One posted bubble.
struct InfoBubbleData {
  InfoBubbleType Type = InfoBubbleType::Feedback;
  std::string Message;
  std::optional<std::string> ButtonText;
  std::function<void()> ButtonAction;
  std::optional<std::int64_t> PresentationDurationMs;
};

// The editor's info bubbles. This starting form keeps the posted bubbles in arrival order, one
// sync bubble at most; the priority groups, the display timer and the suppression rules come with
// the info bubble queue.
class InfoBubbleViewModel : public Foundation::BindableBase {
public:
  static constexpr std::int64_t kFeedbackDurationMs = 1500;

  void AddFeedback(std::string feedbackMessage, std::optional<std::int64_t> showDurationMs = std::nullopt) {
    Post({InfoBubbleType::Feedback, std::move(feedbackMessage), std::nullopt, nullptr,
          showDurationMs.value_or(kFeedbackDurationMs)});
  }
  // Replaces a sync bubble that is shown.
  void AddOrReplaceSync(std::string message, std::string buttonText, std::function<void()> callback) {
    Remove(InfoBubbleType::Sync);
    Post({InfoBubbleType::Sync, std::move(message), std::move(buttonText), std::move(callback), std::nullopt});
  }
  void RemoveBubble(InfoBubbleType type) {
    if (Remove(type)) BubblesChanged.Raise();
  }

  const std::vector<InfoBubbleData>& Bubbles() const { return _bubbles; }
  const InfoBubbleData* Find(InfoBubbleType type) const {
    for (const auto& bubble : _bubbles)
      if (bubble.Type == type) return &bubble;
    return nullptr;
  }

  Event<> BubblesChanged;

private:
  void Post(InfoBubbleData data) {
    _bubbles.push_back(std::move(data));
    BubblesChanged.Raise();
  }
  bool Remove(InfoBubbleType type) {
    return std::erase_if(_bubbles, [type](const InfoBubbleData& bubble) { return bubble.Type == type; }) > 0;
  }

  std::vector<InfoBubbleData> _bubbles;
};

}  // namespace Korvane::Overlay::InfoBubble
