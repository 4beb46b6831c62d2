/*
 * Drives the reachability checker with a fake network source and a dispatcher that runs queued
 * work only when a test pumps it. A test changes the fake's profile, calls RunUntilIdle, then
 * compares the recorded events and the checker's queries. The fixture notes beside each event
 * whether it arrived with dispatcher thread access. Before the first pump the checker reports
 * unreachable, because its first check is itself queued work.
 */
#include "AppLogic/Foundation/NetworkReachabilityChecker.h"

#include <gtest/gtest.h>

#include <thread>

#include "AppLogic/Foundation/CoreDispatcherTrampoline.h"
#include "Core/ManualDispatcher.h"
#include "TestSupport/FakeNetworkInformation.h"

namespace Korvane::Foundation {
namespace {

using Platform::AppModel::ConnectionProfile;
using Platform::AppModel::Fakes::FakeNetworkInformation;

class NetworkReachabilityCheckerTest : public ::testing::Test {
protected:
  // The member initialisers have already built the checker by now, so it exists before any
  // dispatcher is current and reaches the queue through the trampoline it was given.
  void SetUp() override {
    Dispatcher::SetCurrent(dispatcher);
    subscription = checker->ReachabilityChanged.Subscribe([this](bool reachable) {
      events.push_back(reachable);
      raisedOnUiThread.push_back(dispatcher->HasThreadAccess());
    });
  }
  void TearDown() override { Dispatcher::SetCurrent(nullptr); }

  std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
  std::shared_ptr<FakeNetworkInformation> network = std::make_shared<FakeNetworkInformation>();
  // Must stay below dispatcher and network: members are initialised in declaration order, and this
  // initialiser uses both.
  std::shared_ptr<NetworkReachabilityChecker> checker =
      NetworkReachabilityChecker::Create(std::make_shared<CoreDispatcherTrampoline>(dispatcher), network);
  Subscription subscription;
  std::vector<bool> events;
  std::vector<bool> raisedOnUiThread;
};

TEST_F(NetworkReachabilityCheckerTest, FollowsTheTransitionTable) {
  struct Step {
    const char* name;
    std::optional<ConnectionProfile> profile;
    std::vector<bool> eventsSoFar;
    bool reachable, viaWiFi, viaWWAN;
  };
  // The rows form one sequence, not separate cases: eventsSoFar holds the whole history. Wi-Fi
  // gives {true}, mobile adds nothing because reachability stays true, and local access appends
  // false. Inserting a row can therefore change the lists of the rows after it.
  const Step steps[] = {
      {"starts offline", std::nullopt, {}, false, false, false},
      {"Wi-Fi comes up", FakeNetworkInformation::WiFi(), {true}, true, true, false},
      {"Wi-Fi to mobile raises nothing", FakeNetworkInformation::Cellular(), {true}, true, false, true},
      {"local access only is unreachable", FakeNetworkInformation::LocalOnly(), {true, false}, false, false, false},
      {"offline repeat raises nothing", std::nullopt, {true, false}, false, false, false},
      {"constrained access is unreachable",
       ConnectionProfile{Platform::AppModel::NetworkConnectivityLevel::ConstrainedInternetAccess, true, false},
       {true, false}, false, false, false},
      {"wired is reachable over neither", FakeNetworkInformation::Ethernet(), {true, false, true}, true, false, false},
      {"connection lost", std::nullopt, {true, false, true, false}, false, false, false},
  };
  dispatcher->RunUntilIdle();  // the first check
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    network->ChangeTo(step.profile);
    dispatcher->RunUntilIdle();
    EXPECT_EQ(events, step.eventsSoFar);
    EXPECT_EQ(checker->IsReachable(), step.reachable);
    EXPECT_EQ(checker->IsReachableViaWiFi(), step.viaWiFi);
    EXPECT_EQ(checker->IsReachableViaWWAN(), step.viaWWAN);
  }
}

TEST_F(NetworkReachabilityCheckerTest, ChangesFromABackgroundThreadArriveOnTheUIThreadInOrder) {
  dispatcher->RunUntilIdle();
  // Three distinct events prove that the state of each change is kept. If the profile were read
  // only when the queue is pumped, the checker would see mobile each time and raise a single true.
  std::thread notifier([&] {
    network->ChangeTo(FakeNetworkInformation::WiFi());
    network->ChangeTo(std::nullopt);
    network->ChangeTo(FakeNetworkInformation::Cellular());
  });
  notifier.join();
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(checker->IsReachable());
  dispatcher->RunUntilIdle();
  EXPECT_EQ(events, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(raisedOnUiThread, (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(checker->IsReachableViaWWAN());
}

TEST(NetworkReachabilityCheckerStart, IsUnreachableUntilTheFirstCheckRanOnTheUIThread) {
  auto dispatcher = std::make_shared<ManualDispatcher>();
  auto network = std::make_shared<FakeNetworkInformation>();
  // Wi-Fi is in place before the checker exists, so the false below can come only from the first
  // check not having run.
  network->SetProfile(FakeNetworkInformation::WiFi());
  auto checker = NetworkReachabilityChecker::Create(std::make_shared<CoreDispatcherTrampoline>(dispatcher), network);
  EXPECT_FALSE(checker->IsReachable());
  dispatcher->RunUntilIdle();
  EXPECT_TRUE(checker->IsReachable());
  EXPECT_TRUE(checker->IsReachableViaWiFi());
}

}  // namespace
}  // namespace Korvane::Foundation
