/*
 * Checks when a bindable object announces a property change and what its handlers can observe.
 * Sample opens up the notifying setter and the raise call for direct use, and Notifications
 * records the names that arrive. ExpectSet joins the two for one pair of values, so the long table
 * of value types reduces to a line per rule. The remaining tests cover the order of storing and
 * notifying, repeated subscriptions and a name raised by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Foundation/BindableBase.h"
#include "Core/DateTimeOffset.h"

namespace Korvane::Foundation {
namespace {

struct Color {
  unsigned char A, R, G, B;
  bool operator==(const Color&) const = default;
};
struct NoEquality {
  int Value = 0;
};

class Sample : public BindableBase {
public:
  template <typename T>
  bool Set(T& storage, T value) {
    // The name is fixed, so a test tells changes apart by how many names arrive, not by their
    // text.
    return SetProperty(storage, std::move(value), "Value");
  }
  void Announce(const std::string& name) { OnPropertyChanged(name); }
};

// The handler captures this, so an instance must stay where it was constructed. Since names is
// declared before subscription, the list exists before a handler can run and is destroyed after
// the subscription.
struct Notifications {
  explicit Notifications(Sample& sample)
      : subscription(sample.PropertyChanged.Subscribe([this](const std::string& name) { names.push_back(name); })) {}
  std::vector<std::string> names;
  Subscription subscription;
};

template <typename T>
void ExpectSet(T initial, T next, bool changes, const char* label) {
  Sample sample;
  Notifications seen(sample);
  T storage = initial;
  // The return value and the notification count are checked separately, so a setter that reports a
  // change without raising it, or the reverse, fails.
  EXPECT_EQ(sample.Set(storage, next), changes) << label;
  EXPECT_EQ(seen.names.size(), changes ? 1u : 0u) << label;
}

TEST(BindableBaseTest, EqualityRuleDecidesWhetherANotificationIsRaised) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ExpectSet(5, 5, false, "same integer");
  ExpectSet(5, 6, true, "other integer");
  // A plain == calls NaN different from itself and would notify on each assignment, so the
  // setter's rule must treat NaN as equal to NaN.
  ExpectSet(nan, nan, false, "NaN to NaN");
  ExpectSet(0.0, -0.0, false, "zero to negative zero");
  ExpectSet(1.0f, 2.0f, true, "other float");
  ExpectSet<std::optional<int>>(std::nullopt, std::nullopt, false, "none to none");
  ExpectSet<std::optional<int>>(std::nullopt, 3, true, "none to a value");
  ExpectSet<std::optional<int>>(3, std::nullopt, true, "a value to none");
  ExpectSet(std::string("same"), std::string("same"), false, "same characters");
  ExpectSet(std::string("Same"), std::string("same"), true, "case differs");
  ExpectSet(Color{1, 2, 3, 4}, Color{1, 2, 3, 4}, false, "equal records");
  ExpectSet(Color{1, 2, 3, 4}, Color{1, 2, 3, 5}, true, "different records");
  // Pointers are compared through their pointees when the type has ==, and by identity when it has
  // none. Two separate NoEquality objects therefore count as a change, while two separate strings
  // holding "x" do not.
  ExpectSet(std::make_shared<NoEquality>(), std::make_shared<NoEquality>(), true, "distinct objects without equality");
  ExpectSet(std::make_shared<std::string>("x"), std::make_shared<std::string>("x"), false, "objects with equality");
  ExpectSet<std::shared_ptr<NoEquality>>(nullptr, nullptr, false, "null to null");
  auto shared = std::make_shared<NoEquality>();
  ExpectSet(shared, shared, false, "the same object");
  using namespace std::chrono;
  auto noon = DateTimeOffset::FromUnixMilliseconds(1'700'000'000'000, minutes(0));
  auto sameInstantElsewhere = DateTimeOffset::FromUnixMilliseconds(1'700'000'000'000, minutes(120));
  ExpectSet(noon, sameInstantElsewhere, false, "same instant, other offset");
  ExpectSet(noon, DateTimeOffset::FromUnixMilliseconds(1'700'000'000'001), true, "other instant");
}

TEST(BindableBaseTest, ValueIsStoredBeforeHandlersAreNotified) {
  Sample sample;
  int storage = 1;
  int seenInHandler = 0;
  auto subscription = sample.PropertyChanged.Subscribe([&](const std::string&) { seenInHandler = storage; });
  EXPECT_TRUE(sample.Set(storage, 2));
  EXPECT_EQ(seenInHandler, 2);
}

TEST(BindableBaseTest, HandlersAndNames) {
  Sample sample;
  int storage = 0;
  EXPECT_TRUE(sample.Set(storage, 7));  // no subscriber: still stored
  EXPECT_EQ(storage, 7);

  int calls = 0;
  auto handler = [&](const std::string&) { ++calls; };
  // Each Add makes its own registration, even for the same callable. Removing first leaves the
  // second one, so calls goes from 2 to 3 on the next change.
  auto first = sample.PropertyChanged.Add(handler);
  sample.PropertyChanged.Add(handler);
  sample.Set(storage, 8);
  EXPECT_EQ(calls, 2);  // subscribed twice, called twice
  sample.PropertyChanged.Remove(first);
  sample.Set(storage, 9);
  EXPECT_EQ(calls, 3);

  Notifications seen(sample);
  sample.Announce("Computed");
  EXPECT_EQ(seen.names, std::vector<std::string>{"Computed"});
}

}  // namespace
}  // namespace Korvane::Foundation
