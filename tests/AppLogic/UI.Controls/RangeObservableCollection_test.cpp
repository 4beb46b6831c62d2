/*
 * Checks that a collection raises one notification for a whole range change, and raises it once
 * its contents are already new. Each case seeds a fresh collection, subscribes, makes its change
 * and compares the notifications, written as short strings, with the expected ones. A second test
 * covers ranges that don't fit: they throw, raise nothing and leave the items alone.
 */
#include "AppLogic/UI.Controls/RangeObservableCollection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Korvane::UI::Controls {
namespace {

using Collection = RangeObservableCollection<int>;

// The separator goes in once the text is non-empty, so an empty list gives an empty string.
std::string Text(const std::vector<int>& items) {
  std::string text;
  for (int item : items) text += (text.empty() ? "" : ",") + std::to_string(item);
  return text;
}

// "+at[items]", "-at[items]", "m from>to[items]", "reset[old]>[new]".
std::string Describe(const Collection::Args& args) {
  // Each action prints only the indexes and items that matter to it, so a row does not check the
  // other fields. An action without a case gives "?", which matches no expected string.
  switch (args.Action) {
    case NotifyCollectionChangedAction::Add: return "+" + std::to_string(args.NewStartingIndex) + "[" + Text(args.NewItems) + "]";
    case NotifyCollectionChangedAction::Remove: return "-" + std::to_string(args.OldStartingIndex) + "[" + Text(args.OldItems) + "]";
    case NotifyCollectionChangedAction::Move:
      return "m" + std::to_string(args.OldStartingIndex) + ">" + std::to_string(args.NewStartingIndex) + "[" +
             Text(args.NewItems) + "]";
    case NotifyCollectionChangedAction::Reset: return "reset[" + Text(args.OldItems) + "]>[" + Text(args.NewItems) + "]";
    default: return "?";
  }
}

// The last argument of MoveRange is the index of the range once it has moved: taking 1,2 out of
// 1,2,3,4 leaves 3,4, and putting them back at 2 gives 3,4,1,2. A move to the same index and an
// empty range count as no change.
TEST(RangeObservableCollection, EachRangeChangeIsOneNotificationNamingItsItemsAndPlaces) {
  struct Row {
    const char* name;
    std::function<void(Collection&)> change;
    std::vector<std::string> notifications;
    std::string contents;
  };
  const std::vector<Row> rows = {
      {"add a range at the end", [](Collection& c) { c.AddRange({5, 6}); }, {"+4[5,6]"}, "1,2,3,4,5,6"},
      {"insert a range inside", [](Collection& c) { c.InsertRange(1, {7, 8}); }, {"+1[7,8]"}, "1,7,8,2,3,4"},
      {"remove a range", [](Collection& c) { c.RemoveRange(1, 3); }, {"-1[2,3,4]"}, "1"},
      {"move a range forward", [](Collection& c) { c.MoveRange(0, 2, 2); }, {"m0>2[1,2]"}, "3,4,1,2"},
      {"move a range back", [](Collection& c) { c.MoveRange(2, 2, 0); }, {"m2>0[3,4]"}, "3,4,1,2"},
      {"reset lists the dropped and the new", [](Collection& c) { c.ResetTo({9}); }, {"reset[1,2,3,4]>[9]"}, "9"},
      {"clear", [](Collection& c) { c.Clear(); }, {"reset[1,2,3,4]>[]"}, ""},
      {"an empty range raises nothing", [](Collection& c) { c.AddRange({}); c.RemoveRange(2, 0); }, {}, "1,2,3,4"},
      {"a move in place raises nothing", [](Collection& c) { c.MoveRange(1, 2, 1); }, {}, "1,2,3,4"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Collection collection;
    collection.AddRange({1, 2, 3, 4});
    std::vector<std::string> seen;
    // Subscribing after the seeding AddRange keeps that call's notification out of `seen`.
    auto subscription = collection.CollectionChanged.Subscribe([&](Collection& sender, const Collection::Args& args) {
      EXPECT_EQ(&sender, &collection);
      // The contents are read inside the callback, so a notification raised before the items
      // changed would fail the comparison.
      seen.push_back(Describe(args) + "=" + Text(sender.Items()));
    });
    row.change(collection);
    std::vector<std::string> expected;
    for (const auto& n : row.notifications) expected.push_back(n + "=" + row.contents);  // raised after the change
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Text(collection.Items()), row.contents);
  }
}

TEST(RangeObservableCollection, RangesOutsideTheCollectionThrowAndChangeNothing) {
  Collection collection;
  collection.AddRange({1, 2});
  int raised = 0;
  auto subscription = collection.CollectionChanged.Subscribe([&](Collection&, const Collection::Args&) { ++raised; });
  EXPECT_THROW(collection.InsertRange(3, {1}), std::out_of_range);
  EXPECT_THROW(collection.RemoveRange(1, 2), std::out_of_range);
  // Two items moved to index 1 would end at 3 in a collection of 2, though the source range itself
  // is valid.
  EXPECT_THROW(collection.MoveRange(0, 2, 1), std::out_of_range);
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(Text(collection.Items()), "1,2");
}

}  // namespace
}  // namespace Korvane::UI::Controls
