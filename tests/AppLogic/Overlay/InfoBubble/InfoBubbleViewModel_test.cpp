/*
 * Drives the info bubble queue on a hand-advanced clock and checks what is shown, how often a
 * change is announced and which expiry timer remains. A small harness joins the queue, its
 * dispatcher and a notification counter, and the scenario tables run a fresh harness per row. The
 * remaining tests cover alert dismissal, including callbacks that throw or post again, and the end
 * of the queue's life. Timed bubbles that lose their place are gone, while untimed ones can wait
 * underneath and return.
 */
#include "AppLogic/Overlay/InfoBubble/InfoBubbleViewModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Core/ManualDispatcher.h"

namespace Korvane::Overlay::InfoBubble::Testing {
namespace {

using namespace std::chrono_literals;
using ModelCore::AreaSelectionFilter;
using ModelCore::AreaSelectionInputDevice;
using ModelCore::AreaSelectionLogic;

std::string Describe(const InfoBubbleDataPtr& bubble) {
  // Indexes the member table by the enum's numeric value, which works only while the values run
  // from zero without gaps in table order.
  std::string name(EnumInfo<InfoBubbleType>::Members[static_cast<std::size_t>(bubble->Type())].name);
  // A section view is described by its type alone, even if it carries a message.
  if (auto message = std::dynamic_pointer_cast<MessageBubbleData>(bubble);
      message && bubble->Type() != InfoBubbleType::SectionView)
    return name + ":" + message->Message();
  if (auto instruction = std::dynamic_pointer_cast<InstructionBubbleData>(bubble)) return name + ":" + instruction->Title();
  return name;
}

// Member order matters: the dispatcher must exist before the view model that takes it, and the
// counter before the handler that raises it. Destruction runs in reverse, so the subscription goes
// first. The handler captures this, so a Queue must stay where it was built.
struct Queue {
  std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
  InfoBubbleViewModel vm{dispatcher};
  int notifications = 0;
  Subscription changed = vm.PropertyChanged.Subscribe([this](const std::string& name) {
    EXPECT_EQ(name, "InfoBubbleData");
    ++notifications;
  });

  std::vector<std::string> Shown() const {
    std::vector<std::string> shown;
    for (const auto& bubble : vm.InfoBubbleData()) shown.push_back(Describe(bubble));
    return shown;
  }
  void Instruction(std::string title) { vm.AddBubble(std::make_shared<InstructionBubbleData>(std::move(title), "do it")); }
  void Advance(std::int64_t ms) { dispatcher->AdvanceBy(ms); }
};

// Repeats a whole string, not a char, so that a two-byte UTF-8 letter can be the piece.
std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// One row per behaviour of the queue: what is shown afterwards, how often it was announced, and
// the expiry timer left running.
TEST(InfoBubbleViewModelTest, ScenarioTable) {
  struct Row {
    const char* name;
    std::function<void(Queue&)> act;
    std::vector<std::string> shown;
    int notifications;
    std::size_t timers;
    // Time left on the next timer when the scenario ends, not its full length; empty when no timer
    // is pending.
    std::optional<std::chrono::milliseconds> nextDueIn;
  };
  // Errors without a given time are timed by length within bounds: 0 and 10 characters give the
  // minimum of 2000 ms, 50 give 2700, and 100 stop at 5000. An explicit time skips this, so 100
  // characters with 700 ms stay 700.
  const Row rows[] = {
      {"an error of 10 characters stays 2 s", [](Queue& q) { q.vm.AddErrorMessage(Repeat("e", 10)); },
       {"Error:" + Repeat("e", 10)}, 1, 1, 2000ms},
      {"50 characters: 2.7 s", [](Queue& q) { q.vm.AddErrorMessage(Repeat("e", 50)); },
       {"Error:" + Repeat("e", 50)}, 1, 1, 2700ms},
      {"100 characters: at most 5 s", [](Queue& q) { q.vm.AddErrorMessage(Repeat("e", 100)); },
       {"Error:" + Repeat("e", 100)}, 1, 1, 5000ms},
      {"50 Cyrillic characters count as 50, not as 100 bytes",
       [](Queue& q) { q.vm.AddErrorMessage(Repeat("\xD0\xB6", 50)); }, {"Error:" + Repeat("\xD0\xB6", 50)}, 1, 1, 2700ms},
      {"an empty error: the minimum", [](Queue& q) { q.vm.ShowErrorMessage(""); }, {"Error:"}, 1, 1, 2000ms},
      {"an explicit duration wins", [](Queue& q) { q.vm.AddErrorMessage(Repeat("e", 100), 700ms); },
       {"Error:" + Repeat("e", 100)}, 1, 1, 700ms},
      {"feedback and alert take their defaults", [](Queue& q) { q.vm.AddAlert("a"); q.vm.AddFeedback("f"); },
       {"Feedback:f"}, 2, 1, 1500ms},
      {"a feedback under an area selection is gone for good",
       [](Queue& q) {
         q.vm.AddAreaSelection("t", AreaSelectionFilter::AllItems, {AreaSelectionFilter::AllItems},
                               AreaSelectionInputDevice::Mouse, AreaSelectionLogic::Undecided);
         // Refused outright: the two announcements are the area selection appearing and leaving,
         // and no timer is started.
         q.vm.AddFeedback("f");
         q.vm.RemoveBubble(InfoBubbleType::AreaSelection);
       },
       {}, 2, 0, std::nullopt},
      {"instruction and isolation give way to a feedback",
       [](Queue& q) {
         q.Instruction("tool");
         q.vm.AddIsolation("isolated");
         q.vm.AddFeedback("View saved");
       },
       {"Feedback:View saved"}, 3, 1, 1500ms},
      {"... and come back after 1.5 s",
       [](Queue& q) {
         // The untimed pair is hidden, not discarded. The fourth announcement is the expiry at
         // 1500 ms that brings both back.
         q.Instruction("tool");
         q.vm.AddIsolation("isolated");
         q.vm.AddFeedback("View saved");
         q.Advance(1500);
       },
       {"Instruction:tool", "Isolation:isolated"}, 4, 0, std::nullopt},
      {"a second feedback restarts the time",
       [](Queue& q) {
         // The first feedback would end at 1500 ms. The second, posted at 1000, ends at 2500, so
         // at 2000 there are 500 ms left.
         q.vm.AddFeedback("one");
         q.Advance(1000);
         q.vm.AddFeedback("two");
         q.Advance(1000);
       },
       {"Feedback:two"}, 2, 1, 500ms},
      {"an error discards a feedback for good",
       [](Queue& q) {
         q.vm.AddFeedback("f");
         q.vm.AddErrorMessage("e");
         q.Advance(2000);
       },
       {}, 3, 0, std::nullopt},
      {"section view, zebra and isolation: two shown",
       [](Queue& q) {
         // The isolation takes the place of the zebra beside the section view, although the zebra
         // was posted first.
         q.vm.AddSectionView();
         q.vm.AddZebra(true, nullptr);
         q.vm.AddIsolation("isolated");
       },
       {"SectionView", "Isolation:isolated"}, 3, 0, std::nullopt},
      {"section view and zebra alone: both", [](Queue& q) { q.vm.AddSectionView(); q.vm.AddZebra(false, nullptr); },
       {"SectionView", "Zebra"}, 2, 0, std::nullopt},
      {"removing an absent sync changes nothing", [](Queue& q) { q.vm.RemoveBubble(InfoBubbleType::Sync); }, {}, 0, 0,
       std::nullopt},
      {"RemoveAll, then the old expiry finds nothing",
       [](Queue& q) {
         // Advancing by 1500 ms passes the moment when the removed feedback would have expired;
         // the instruction posted since must survive it.
         q.vm.AddFeedback("f");
         q.vm.RemoveAll();
         q.Instruction("tool");
         q.Advance(1500);
       },
       {"Instruction:tool"}, 3, 0, std::nullopt},
      {"two syncs: the latest",
       [](Queue& q) {
         q.vm.AddOrReplaceSync("first", "b1", nullptr);
         q.vm.AddOrReplaceSync("second", "b2", nullptr);
       },
       {"Sync:second"}, 2, 0, std::nullopt},
      {"an equal re-post is not announced, but its time restarts",
       [](Queue& q) {
         // At 1000 ms the first feedback has 500 left; the equal one sets this back to 1500. The
         // shown set is equal by value, so the count stays at 1.
         q.vm.AddFeedback("f");
         q.Advance(1000);
         q.vm.AddFeedback("f");
       },
       {"Feedback:f"}, 1, 1, 1500ms},
      {"suppressed errors are refused",
       [](Queue& q) {
         q.vm.SetSuppressErrorMessages(true);
         q.vm.ShowErrorMessage("e");
       },
       {}, 0, 0, std::nullopt},
      {"suppressing errors removes the shown one",
       [](Queue& q) {
         q.vm.AddErrorMessage("e");
         q.vm.SetSuppressErrorMessages(true);
       },
       {}, 2, 1, 2000ms},
      {"suppressing instructions removes one; lifting it brings none back",
       [](Queue& q) {
         // Two announcements: the instruction appearing and its removal. The refused one is not
         // kept for later, so lifting the suppression has nothing to show.
         q.Instruction("tool");
         q.vm.SetSuppressInstructions(true);
         q.Instruction("refused");
         q.vm.SetSuppressInstructions(false);
       },
       {}, 2, 0, std::nullopt},
      {"a lower timed bubble is dropped, a lower untimed one waits",
       [](Queue& q) {
         // Neither the alert nor the instruction is announced while the onboarding task is on top.
         // Its removal is the second announcement and reveals the instruction.
         q.vm.AddOnboardingTask("task");
         q.vm.AddAlert("dropped");
         q.Instruction("waits");
         q.vm.RemoveBubble(InfoBubbleType::Onboarding);
       },
       {"Instruction:waits"}, 2, 0, std::nullopt},
      {"the badge of the lowest type beside the group on top",
       [](Queue& q) {
         // Isolation and zoom compete for the place beside the stale drawing notice, and isolation
         // wins although zoom was posted first.
         q.vm.AddZoomToSelection();
         q.vm.AddIsolation("isolated");
         q.vm.AddStaleDrawing("stale", "update", nullptr);
       },
       {"StaleDrawing:stale", "Isolation:isolated"}, 3, 0, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Queue q;
    row.act(q);
    EXPECT_EQ(q.Shown(), row.shown);
    EXPECT_EQ(q.notifications, row.notifications);
    EXPECT_EQ(q.dispatcher->PendingTimerCount(), row.timers);
    EXPECT_EQ(q.dispatcher->NextDueIn(), row.nextDueIn);
  }
}

// An alert's producer hears once, when the alert leaves the queue or is tapped, never because
// the shown set changed around it.
TEST(InfoBubbleViewModelTest, AnAlertIsDismissedOnceWhenItLeaves) {
  struct Row {
    const char* name;
    std::function<void(Queue&)> act;
    int dismissed;
    std::vector<std::string> shown;
  };
  // The rows advance the clock after an alert has already left to show that its old expiry does
  // not call back a second time. Replacement by an equal alert still dismisses the first one:
  // equal text makes the shown set equal, but the earlier producer must hear that its alert is
  // gone.
  const Row rows[] = {
      {"displaced by an error", [](Queue& q) { q.vm.AddErrorMessage("e"); q.Advance(10000); }, 1, {}},
      {"a badge beside it", [](Queue& q) { q.vm.AddIsolation("i"); q.vm.RemoveBubble(InfoBubbleType::Isolation); }, 0,
       {"Alert:alert"}},
      {"an untimed bubble below it", [](Queue& q) { q.Instruction("tool"); }, 0, {"Alert:alert"}},
      {"expired", [](Queue& q) { q.Advance(5000); }, 1, {}},
      {"tapped, then expired",
       [](Queue& q) {
         // The callback is called twice and the expiry follows, yet the producer counts 1, so the
         // guard against repeats lies in the queued alert and not in the caller.
         auto alert = std::dynamic_pointer_cast<AlertBubbleData>(q.vm.InfoBubbleData().at(0));
         alert->DismissedCallback()();
         alert->DismissedCallback()();
         q.Advance(5000);
       },
       1, {}},
      {"replaced by another alert", [](Queue& q) { q.vm.AddAlert("other"); }, 1, {"Alert:other"}},
      {"replaced by an equal one", [](Queue& q) { q.vm.AddAlert("alert"); }, 1, {"Alert:alert"}},
      {"removed", [](Queue& q) { q.vm.RemoveBubble(InfoBubbleType::Alert); q.Advance(5000); }, 1, {}},
      {"cleared", [](Queue& q) { q.vm.RemoveAll(); q.Advance(5000); }, 1, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Queue q;
    int dismissed = 0;
    q.vm.AddAlert("alert", [&dismissed] { ++dismissed; });
    row.act(q);
    EXPECT_EQ(dismissed, row.dismissed);
    EXPECT_EQ(q.Shown(), row.shown);
  }
}

// A producer's callback that throws is reported, and the queue stays right.
TEST(InfoBubbleViewModelTest, AThrowingDismissalLeavesTheQueueRight) {
  Queue q;
  int later = 0;
  q.vm.AddAlert("alert", [] { throw std::runtime_error("producer failed"); });
  EXPECT_NO_THROW(q.vm.AddErrorMessage("e"));
  EXPECT_EQ(q.Shown(), (std::vector<std::string>{"Error:e"}));
  // The callback of an alert that never got into the queue is not called; the final count of 1
  // comes from the later alert.
  q.vm.AddAlert("next", [&later] { ++later; }, 100ms);  // lower and timed: dropped
  q.Advance(2000);
  EXPECT_EQ(q.Shown(), std::vector<std::string>{});
  q.vm.AddAlert("next", [&later] { ++later; });
  q.vm.RemoveAll();
  EXPECT_EQ(later, 1);
  // The five are the alert, the error replacing it, the error's expiry, the next alert and its
  // removal. The dropped alert adds none.
  EXPECT_EQ(q.notifications, 5);
}

// A producer may post from its own dismissal: the queue it meets is settled.
TEST(InfoBubbleViewModelTest, ADismissalMayPostAgain) {
  Queue q;
  q.vm.AddAlert("first", [&q] { q.vm.AddAlert("second"); });
  q.Advance(5000);
  EXPECT_EQ(q.Shown(), (std::vector<std::string>{"Alert:second"}));
  // The alert posted from the callback gets its full 5000 ms, counted from the expiry of the
  // first.
  EXPECT_EQ(q.dispatcher->NextDueIn(), 5000ms);
}

// The queue's expiry dies with it.
TEST(InfoBubbleViewModelTest, DestroyingTheQueueCancelsItsExpiry) {
  // Created outside the block so that it outlives the queue and can be inspected afterwards.
  auto dispatcher = std::make_shared<ManualDispatcher>();
  {
    InfoBubbleViewModel vm(dispatcher);
    vm.AddFeedback("f");
    EXPECT_EQ(dispatcher->PendingTimerCount(), 1u);
  }
  EXPECT_EQ(dispatcher->PendingTimerCount(), 0u);
  // Runs past the feedback's 1500 ms, when a leftover timer would call into the destroyed queue.
  dispatcher->AdvanceBy(2000);
}

}  // namespace
}  // namespace Korvane::Overlay::InfoBubble::Testing
