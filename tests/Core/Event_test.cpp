#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "Core/Event.h"

namespace Korvane {
namespace {

TEST(EventTest, HandlerRemovesItselfAndAddsAnotherDuringRaise) {
  Event<int> event;
  std::vector<std::string> calls;
  EventToken self = 0;
  self = event.Add([&](int value) {
    calls.push_back("self " + std::to_string(value));
    event.Remove(self);
    event.Add([&](int v) { calls.push_back("added " + std::to_string(v)); });
  });
  event.Add([&](int value) { calls.push_back("other " + std::to_string(value)); });

  event.Raise(1);  // the snapshot: both original handlers, not the one added meanwhile
  EXPECT_EQ(calls, (std::vector<std::string>{"self 1", "other 1"}));
  calls.clear();
  event.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"other 2", "added 2"}));
}

// A burst is that many raises: a handler removed during it hears no more of it, one added hears
// the rest, and each call gets its own arguments.
TEST(EventTest, RaiseEachIsOneRaisePerArgumentSet) {
  Event<int, const std::string&> event;
  std::vector<std::string> calls;
  EventToken first = 0;
  Subscription added;
  first = event.Add([&](int i, const std::string& text) {
    calls.push_back("first " + std::to_string(i) + text);
    if (i == 1) {
      event.Remove(first);
      added = event.Subscribe([&](int j, const std::string& t) { calls.push_back("added " + std::to_string(j) + t); });
    }
  });
  event.Add([&](int i, const std::string& text) { calls.push_back("second " + std::to_string(i) + text); });
  event.RaiseEach(4, [](std::size_t i) { return std::tuple<int, std::string>(static_cast<int>(i), "x"); });
  EXPECT_EQ(calls, (std::vector<std::string>{"first 0x", "second 0x", "first 1x", "second 1x", "second 2x", "added 2x",
                                             "second 3x", "added 3x"}));
  calls.clear();
  event.RaiseEach(0, [](std::size_t) { return std::tuple<int, std::string>(0, ""); });
  EXPECT_TRUE(calls.empty());
}

TEST(EventTest, SubscriptionRemovesOnDestructionAndMayOutliveTheEvent) {
  int count = 0;
  Subscription outliving;
  {
    Event<> event;
    {
      auto subscription = event.Subscribe([&] { ++count; });
      event.Raise();
    }
    event.Raise();
    EXPECT_EQ(count, 1);
    outliving = event.Subscribe([&] { ++count; });
  }
  outliving.Reset();  // the event is gone: nothing happens
  EXPECT_EQ(count, 1);
}

TEST(EventTest, ConcurrentSubscribeAndUnsubscribeLoseNoHandler) {
  Event<> event;
  constexpr int kThreads = 8;
  constexpr int kPerThread = 200;
  std::atomic<int> raised{0};
  std::vector<std::thread> threads;
  std::vector<std::vector<EventToken>> kept(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        auto token = event.Add([&] { ++raised; });
        if (i % 2 == 0) event.Remove(token);
        else kept[t].push_back(token);
        event.Raise();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(event.HandlerCount(), static_cast<std::size_t>(kThreads * kPerThread / 2));
  raised = 0;
  event.Raise();
  EXPECT_EQ(raised.load(), kThreads * kPerThread / 2);
}

// The first handlers of an event make its state: added at once from many threads, each lands in
// the one state that wins, and each subscription still takes its own handler away.
TEST(EventTest, FirstHandlersAddedAtOnceAllLand) {
  constexpr int kThreads = 8;
  for (int round = 0; round < 50; ++round) {
    Event<> event;
    EXPECT_FALSE(event.HasHandlers());
    event.Raise();  // nobody listens yet
    std::latch start(kThreads);
    std::vector<Subscription> subscriptions(kThreads);
    std::atomic<int> raised{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        start.arrive_and_wait();
        subscriptions[t] = event.Subscribe([&] { ++raised; });
      });
    for (auto& thread : threads) thread.join();
    ASSERT_EQ(event.HandlerCount(), static_cast<std::size_t>(kThreads));
    event.Raise();
    EXPECT_EQ(raised.load(), kThreads);
    subscriptions[3].Reset();
    EXPECT_EQ(event.HandlerCount(), static_cast<std::size_t>(kThreads - 1));
    subscriptions.clear();
    EXPECT_FALSE(event.HasHandlers());
  }
}

}  // namespace
}  // namespace Korvane
