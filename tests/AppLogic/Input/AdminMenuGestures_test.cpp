/*
 * Feeds timed finger presses to the triple-tap recognizer and checks after which press it asks for
 * the admin menu, then checks the keyboard chord that asks for the same menu. Three presses close
 * in time but apart on screen make one tap, and three taps less than a second apart make one
 * request. The recognizer keeps its recent presses and its tap count between calls, so the presses
 * must arrive in time order and each scenario starts with a new recognizer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AppLogic/Input/AdminMenuGestures.h"

namespace Korvane::Input {
namespace {

using Platform::AppModel::VirtualKey;

// Times are in microseconds, so an offset of 900'000 is 0.9 s.
constexpr std::uint64_t kStart = 5'000'000;

// Three fingers far apart, pressed within `spread` microseconds from `at`.
std::vector<PointerPoint> Tap(std::uint64_t at, std::uint64_t spread = 20'000) {
  // The fingers are 100 px or more from each other, so with these points only the timing decides
  // whether a tap is made.
  return {{100, 100, at}, {200, 100, at + spread / 2}, {150, 200, at + spread}};
}

// How many admin-menu requests the presses make, and after which press.
std::vector<int> Requests(TripleTapRecognizer& recognizer, const std::vector<PointerPoint>& presses) {
  // The indexes count from the start of this batch, even when the recognizer already holds state
  // from earlier presses.
  std::vector<int> at;
  for (std::size_t i = 0; i < presses.size(); ++i)
    if (recognizer.OnPointerPressed(presses[i])) at.push_back(static_cast<int>(i));
  return at;
}

// Tap n, counted from 0, fills indexes 3n to 3n+2, so a request at index 8 comes with the last
// finger of the third tap.
std::vector<PointerPoint> Taps(std::initializer_list<std::uint64_t> starts) {
  std::vector<PointerPoint> presses;
  for (auto start : starts)
    for (auto p : Tap(start)) presses.push_back(p);
  return presses;
}

struct TapCase {
  const char* name;
  std::vector<PointerPoint> presses;
  std::vector<int> requests;
};

class TripleTapTest : public ::testing::TestWithParam<TapCase> {};

TEST_P(TripleTapTest, RequestsTheAdminMenuOnlyAsDesigned) {
  TripleTapRecognizer recognizer;
  EXPECT_EQ(Requests(recognizer, GetParam().presses), GetParam().requests);
}

// In the restart case, taps two and three start at 0.9 s and 1.9 s. That full second makes the
// third tap count as the first again, so the request comes with the fifth tap, at index 14.
INSTANTIATE_TEST_SUITE_P(
    Cases, TripleTapTest,
    ::testing::Values(
        TapCase{"ThreeTapsWithGapsOf0_9s", Taps({kStart, kStart + 900'000, kStart + 1'800'000}), {8}},
        TapCase{"GapOfExactlyOneSecondRestartsTheCount",
                Taps({kStart, kStart + 900'000, kStart + 1'900'000, kStart + 2'800'000, kStart + 3'700'000}), {14}},
        TapCase{"SixTapsOpenTwice",
                Taps({kStart, kStart + 500'000, kStart + 1'000'000, kStart + 1'500'000, kStart + 2'000'000,
                      kStart + 2'500'000}),
                {8, 17}},
        TapCase{"PressesSpreadOverMoreThan0_1sAreNoTap",
                [] {
                  std::vector<PointerPoint> p;
                  // The middle finger lands only about 50 ms after the first, so the limit applies
                  // from the first to the last of the three presses, not between neighbours.
                  for (int i = 0; i < 3; ++i)
                    for (auto q : Tap(kStart + i * 500'000, 100'001)) p.push_back(q);
                  return p;
                }(),
                {}},
        TapCase{"PressesExactly0_1sApartStillCount",
                [] {
                  std::vector<PointerPoint> p;
                  for (int i = 0; i < 3; ++i)
                    for (auto q : Tap(kStart + i * 500'000, 100'000)) p.push_back(q);
                  return p;
                }(),
                {8}},
        TapCase{"FingersTenPixelsApartAreNoTap",
                [] {
                  std::vector<PointerPoint> p;
                  for (int i = 0; i < 3; ++i) {
                    std::uint64_t t = kStart + i * 500'000;
                    p.push_back({100, 100, t});
                    p.push_back({110, 100, t + 1});  // exactly 10 px from the first
                    p.push_back({300, 300, t + 2});
                  }
                  return p;
                }(),
                {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TripleTapRecognizerTest, QueueSlidesWhenFingersAreTooClose) {
  TripleTapRecognizer recognizer;
  // Two close presses, then a far one: no tap; the oldest press is dropped on every further press,
  // so two more far presses complete a tap out of the last three.
  std::vector<PointerPoint> presses = {
      {100, 100, kStart}, {105, 100, kStart + 1}, {300, 100, kStart + 2}, {100, 300, kStart + 3}};
  for (const auto& p : presses) EXPECT_FALSE(recognizer.OnPointerPressed(p));
  // The tap of presses 2..4 counted as the first; two more taps open the menu.
  EXPECT_TRUE(Requests(recognizer, Taps({kStart + 400'000})).empty());
  // Index 2 is the last finger of this batch alone; the two earlier taps are remembered in the
  // recognizer.
  EXPECT_EQ(Requests(recognizer, Taps({kStart + 800'000})), std::vector<int>{2});
}

TEST(AdminMenuChordTest, AltShiftAOnReleaseAndRepeatOnly) {
  // The masks are sums of bits: Alt is 2, Shift adds 4 and Ctrl adds 1. The match is exact, so an
  // extra Ctrl refuses the chord just as a missing Shift does.
  constexpr std::uint32_t kAltShift = 6, kCtrlAltShift = 7, kAlt = 2;
  struct Case {
    VirtualKey key;
    bool wasKeyDown;
    std::uint32_t modifiers;
    bool expected;
  };
  for (const auto& c : {Case{VirtualKey::A, false, kAltShift, false},  // first press
                        Case{VirtualKey::A, true, kAltShift, true},     // release or auto-repeat
                        Case{VirtualKey::A, true, kCtrlAltShift, false},
                        Case{VirtualKey::A, true, kAlt, false},
                        Case{VirtualKey::Space, true, kAltShift, false}})
    EXPECT_EQ(IsAdminMenuChord(c.key, c.wasKeyDown, c.modifiers), c.expected)
        << static_cast<int>(c.key) << " " << c.wasKeyDown << " " << c.modifiers;
}

}  // namespace
}  // namespace Korvane::Input
