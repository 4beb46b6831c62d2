/*
 * Runs one table of button releases through KorvaButtonRelease and compares the returned selection
 * and event with the expected pair. An input holds the area released on, how the button selects,
 * its current selection and three flags. The rows cover the points where area, input device and
 * listeners change the outcome for the same button type.
 */
#include "AppLogic/UI.Controls/KorvaButtonRules.h"

#include <gtest/gtest.h>

namespace Korvane::UI::Controls {
namespace {

struct ReleaseCase {
  const char* name;
  // The three flags after the selection mark, in order, a feature not implemented, a release by
  // mouse, and a listener for second clicks. They are positional, so two swapped flags still
  // compile.
  KorvaButtonReleaseInput in;
  KorvaButtonReleaseResult out;
};

TEST(KorvaButtonRulesTest, ReleaseTable) {
  using enum KorvaButtonEvent;
  using A = KorvaButtonArea;
  using T = EnumSelectionType;
  using S = Selection;
  // For a selected Togglable with both the mouse and the listener flag set, the area decides:
  // Button gives None with Deselected, while TextPanel keeps Selected and gives SecondClick.
  const ReleaseCase cases[] = {
      {"normal click", {A::Button, T::Normal, S::None, false, false, false}, {S::None, Click}},
      {"activatable selects", {A::Button, T::Activatable, S::None, false, false, false}, {S::Selected, Click}},
      {"togglable selects (touch)", {A::Button, T::Togglable, S::None, false, false, false}, {S::Selected, Click}},
      {"not implemented stays none", {A::Button, T::Activatable, S::None, true, false, true}, {S::None, Click}},
      {"clickable always clicks", {A::Button, T::Clickable, S::Selected, false, false, true}, {S::Selected, Click}},
      {"clickable on text panel when selected", {A::TextPanel, T::Clickable, S::Selected, false, false, false},
       {S::Selected, None}},
      {"clickable on text panel when none", {A::TextPanel, T::Clickable, S::None, false, false, false},
       {S::None, Click}},
      {"togglable mouse deselects", {A::Button, T::Togglable, S::Selected, false, true, true}, {S::None, Deselected}},
      {"togglable touch second click", {A::Button, T::Togglable, S::Selected, false, false, true},
       {S::Selected, SecondClick}},
      {"togglable touch, nobody listens", {A::Button, T::Togglable, S::Selected, false, false, false},
       {S::Selected, None}},
      {"activatable second click", {A::Button, T::Activatable, S::Selected, false, false, true},
       {S::Selected, SecondClick}},
      {"text panel: second click wins over toggle", {A::TextPanel, T::Togglable, S::Selected, false, true, true},
       {S::Selected, SecondClick}},
      {"text panel: toggle without listeners", {A::TextPanel, T::Togglable, S::Selected, false, true, false},
       {S::None, Deselected}},
      {"text panel: activatable selects", {A::TextPanel, T::Activatable, S::None, false, false, false},
       {S::Selected, Click}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KorvaButtonRelease(c.in), c.out);
  }
}

}  // namespace
}  // namespace Korvane::UI::Controls
