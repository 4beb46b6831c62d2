/*
 * Checks a list whose elements are reached by index and by handle. The main test makes the same
 * random change to the list and to a plain vector and compares the two completely after each step.
 * One map holds the handles of elements still in the list, another those removed with
 * RemoveRangeLater and not yet passed to the retired callback; Clear has to empty the second. The
 * other test checks that ranges out of bounds throw and leave the list as it was.
 */
#include "AppLogic/UI.Controls/CountedList.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

namespace Korvane::UI::Controls {
namespace {

// Runs and single elements in and out at random, against a plain vector: order, every handle's
// index and liveness, the elements handed back on removal, and each element removed later handed
// to the retired callback exactly once. Values are owned, so a leak or a double free shows under
// the sanitizers.
TEST(CountedListTest, RunsAndSingleElementsMatchAVector) {
  using Handle = CountedList<std::shared_ptr<int>>::Handle;
  // Fixed seeds make a failure repeatable from the printed seed and step, as long as the standard
  // library is the same: uniform_int_distribution may differ between libraries.
  for (unsigned seed : {3u, 17u, 2024u}) {
    std::mt19937 random(seed);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::unordered_map<const int*, Handle> waiting;  // removed later, not yet retired
    int retired = 0, removedLater = 0;
    CountedList<std::shared_ptr<int>> list([&](std::shared_ptr<int>& value, Handle handle) {
      auto it = waiting.find(value.get());
      ASSERT_TRUE(it != waiting.end() && it->second == handle) << "retired twice or never removed";
      waiting.erase(it);
      ++retired;
    });
    std::vector<std::shared_ptr<int>> shadow;
    std::unordered_map<const int*, Handle> handles;
    int next = 0;
    for (int step = 0; step < 600; ++step) {
      const int count = static_cast<int>(shadow.size());
      // Out of ten: 0 to 3 insert a run, 4 and 5 remove a range, 6 removes one later, 7 removes a
      // single element, 8 and 9 insert one. An empty list goes to the first branch whatever was
      // drawn, so the single removal always finds an element.
      const int op = pick(0, 9);
      if (op < 4 || count == 0) {
        const auto at = static_cast<std::uint32_t>(pick(0, count));
        std::vector<std::shared_ptr<int>> run;
        for (int i = pick(0, 40); i > 0; --i) run.push_back(std::make_shared<int>(next++));
        list.InsertRange(at, run.begin(), run.end(),
                         [&](const std::shared_ptr<int>& value, auto handle) { handles[value.get()] = handle; });
        shadow.insert(shadow.begin() + at, run.begin(), run.end());
      } else if (op < 6) {
        const auto at = static_cast<std::uint32_t>(pick(0, count));
        // Keeps the range inside the list: with 5 elements and at 3 the length is 0 to 2, empty
        // ranges included.
        const auto length = static_cast<std::uint32_t>(pick(0, count - static_cast<int>(at)));
        std::vector<std::shared_ptr<int>> removed;
        list.RemoveRange(at, length, [&](std::shared_ptr<int>&& value, Handle handle) {
          EXPECT_EQ(handle, handles.at(value.get()));
          removed.push_back(std::move(value));
        });
        ASSERT_EQ(removed, std::vector<std::shared_ptr<int>>(shadow.begin() + at, shadow.begin() + at + length))
            << "seed " << seed << ", step " << step;
        for (const auto& value : removed) handles.erase(value.get());
        shadow.erase(shadow.begin() + at, shadow.begin() + at + length);
      } else if (op < 7) {
        const auto at = static_cast<std::uint32_t>(pick(0, count));
        const auto length = static_cast<std::uint32_t>(pick(0, count - static_cast<int>(at)));
        list.RemoveRangeLater(at, length);
        // The elements have to be out of reach as soon as the call returns. waiting is filled only
        // now, so one retired during the call itself would fail the callback's check. The shadow
        // is read here and therefore erased afterwards.
        for (std::uint32_t i = at; i < at + length; ++i) {
          const Handle handle = handles.at(shadow[i].get());
          EXPECT_FALSE(list.IsLive(handle));
          std::uint32_t index = 0;
          EXPECT_FALSE(list.IndexIfLive(handle, index));
          waiting.emplace(shadow[i].get(), handle);
          handles.erase(shadow[i].get());
          ++removedLater;
        }
        shadow.erase(shadow.begin() + at, shadow.begin() + at + length);
      } else if (op < 8) {
        const auto at = static_cast<std::uint32_t>(pick(0, count - 1));
        handles.erase(list.RemoveAt(at).get());
        shadow.erase(shadow.begin() + at);
      } else {
        const auto at = static_cast<std::uint32_t>(pick(0, count));
        auto value = std::make_shared<int>(next++);
        handles[value.get()] = list.Insert(at, value);
        shadow.insert(shadow.begin() + at, value);
      }
      ASSERT_EQ(list.Count(), shadow.size()) << "seed " << seed << ", step " << step;
      for (std::uint32_t i = 0; i < shadow.size(); ++i) {
        ASSERT_EQ(list.At(i), shadow[i]) << "seed " << seed << ", step " << step << ", index " << i;
        ASSERT_EQ(list.IndexOf(handles.at(shadow[i].get())), i) << "seed " << seed << ", step " << step;
        ASSERT_TRUE(list.IsLive(handles.at(shadow[i].get())));
        std::uint32_t index = 0;
        ASSERT_TRUE(list.IndexIfLive(handles.at(shadow[i].get()), index));
        ASSERT_EQ(index, i);
      }
      // Elements inserted since must not bring an old handle back to life.
      for (const auto& [value, handle] : waiting) ASSERT_FALSE(list.IsLive(handle)) << "seed " << seed << ", step " << step;
    }
    list.Clear();
    EXPECT_TRUE(waiting.empty());
    // Clear retires the waiting elements but not those still in the list, which the callback would
    // not find in waiting.
    EXPECT_EQ(retired, removedLater);
    // Without this, 0 equal to 0 would pass.
    EXPECT_GT(removedLater, 0);
  }
}

TEST(CountedListTest, RangesOutsideTheListFailAndChangeNothing) {
  CountedList<int> list;
  std::vector<int> values{1, 2, 3};
  list.InsertRange(0, values.begin(), values.end(), [](const int&, auto) {});
  EXPECT_THROW(list.InsertRange(4, values.begin(), values.end(), [](const int&, auto) {}), std::out_of_range);
  EXPECT_THROW(list.RemoveRange(1, 3, [](int&&, auto) {}), std::out_of_range);
  // A start past the end fails even for an empty range.
  EXPECT_THROW(list.RemoveRange(4, 0, [](int&&, auto) {}), std::out_of_range);
  EXPECT_THROW(list.RemoveRangeLater(2, 2), std::out_of_range);
  ASSERT_EQ(list.Count(), 3u);
  EXPECT_EQ(list.At(0), 1);
  EXPECT_EQ(list.At(2), 3);
}

}  // namespace
}  // namespace Korvane::UI::Controls
