/*
 * Checks how overlapping capture scopes share one captured state and one render panel. A scope
 * counts from construction to destruction; the first one tells the panel to ignore the keyboard
 * and the last one gives it back. That state is read through a static call and so outlives a
 * single test, which is why each test lets go of its scopes before it ends and the first asserts
 * that none is left over.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Korvane/Editor/KeyboardCaptureScope.h"
#include "TestSupport/QtTestEnvironment.h"

namespace Korvane::Editor {
namespace {

class KeyboardCaptureScopeTest : public ::testing::Test {
protected:
  // Scopes are locals of the test bodies, so they are destroyed before this member unless a test
  // resets it by hand.
  std::unique_ptr<ModelCore::RenderPanel> panel = std::make_unique<ModelCore::RenderPanel>();
};

TEST_F(KeyboardCaptureScopeTest, OverlappingScopesSwitchThePanelAtTheFirstAndTheLast) {
  ASSERT_FALSE(KeyboardCaptureScope::IsKeyboardCaptured());
  auto textBox = std::make_unique<KeyboardCaptureScope>(panel.get());
  EXPECT_TRUE(KeyboardCaptureScope::IsKeyboardCaptured());
  EXPECT_TRUE(panel->IsIgnoringKeyboardEvents());

  // A dialog opened from the focused text box; the text box lets go first.
  auto dialog = std::make_unique<KeyboardCaptureScope>(panel.get());
  // Released out of nesting order: the count goes from 2 to 1, so nothing may switch back yet.
  textBox.reset();
  EXPECT_TRUE(KeyboardCaptureScope::IsKeyboardCaptured());
  EXPECT_TRUE(panel->IsIgnoringKeyboardEvents());

  dialog.reset();
  EXPECT_FALSE(KeyboardCaptureScope::IsKeyboardCaptured());
  EXPECT_FALSE(panel->IsIgnoringKeyboardEvents());
}

TEST_F(KeyboardCaptureScopeTest, OnlyTheCounterDecidesNotWhatThePanelWasToldOutsideIt) {
  auto scope = std::make_unique<KeyboardCaptureScope>(panel.get());
  panel->SetIgnoreKeyboardEvents(false);  // the context menu switches it by itself
  auto nested = std::make_unique<KeyboardCaptureScope>(panel.get());
  EXPECT_FALSE(panel->IsIgnoringKeyboardEvents()) << "only the first scope tells the panel";
  nested.reset();
  scope.reset();
  EXPECT_FALSE(KeyboardCaptureScope::IsKeyboardCaptured());
}

TEST_F(KeyboardCaptureScopeTest, APanelGoneBeforeItsScopeIsLeftAlone) {
  auto scope = std::make_unique<KeyboardCaptureScope>(panel.get());
  // The scope now outlives its panel, and its destructor has to cope with that.
  panel.reset();
  scope.reset();
  EXPECT_FALSE(KeyboardCaptureScope::IsKeyboardCaptured());
  // Without a panel the scope still counts as a capture.
  KeyboardCaptureScope withoutPanel(nullptr);
  EXPECT_TRUE(KeyboardCaptureScope::IsKeyboardCaptured());
}

TEST_F(KeyboardCaptureScopeTest, ANullControllerScopeChangesNothing) {
  App::NullKeyboardController controller;
  auto scope = controller.CreateCaptureScope();
  EXPECT_FALSE(KeyboardCaptureScope::IsKeyboardCaptured());
  EXPECT_FALSE(panel->IsIgnoringKeyboardEvents());
}

}  // namespace
}  // namespace Korvane::Editor
