/*
 * Reports UI, key and native input to the shared detector and checks what it announces, stores and
 * forwards. The detector tracks two things: the last input of any kind, and the last pointing
 * device, which only mouse and pencil change and which is kept in the user preferences for the
 * next run. Input reported by the native side is not sent back to it, while input from the UI is.
 * Preferences must be in place before the detector is first created, because it takes its starting
 * device from them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "TestSupport/RecordingAnalyticsTool.h"

namespace Korvane::Input {
namespace {

using Preferences::UserPreferences;
using ModelCore::InputType;
using Platform::AppModel::PointerDeviceType;
using Platform::AppModel::VirtualKey;

// Stands in for the native side: it records the input types sent to it, and a test raises its
// InputTypeChanged to play input coming from there.
class FakeAppInterface : public ModelCore::IKorvaAppInterface {
public:
  void SetTheme(bool, std::function<void()> done) override { done(); }
  void NewInputTypeDetected(InputType inputType) override { detected.push_back(inputType); }
  void SendWorkspaceComplexityStatistics(ModelCore::WorkspaceComplexityTrigger) override {}
  void SetOrientationCubeOffset(double, double) override {}
  std::vector<InputType> detected;
};

class InputDetectorTest : public Analytics::Testing::AnalyticsTest {
protected:
  // The settings go in before the reset, so the detector created next starts from this test's own
  // preferences.
  void SetUp() override {
    AnalyticsTest::SetUp();
    UserPreferences::Initialize(settings);
    KeyboardAndPointerInputDetector::ResetForTesting();
  }
  // Fresh settings replace the test's own, so a device stored here cannot reach a later test.
  void TearDown() override {
    KeyboardAndPointerInputDetector::ResetForTesting();
    UserPreferences::Initialize(std::make_shared<Preferences::MockLocalApplicationSettings>());
    AnalyticsTest::TearDown();
  }

  // Subscribing waits for the first call, which lets a test store preferences before the detector
  // exists. It happens once per test: after a reset in mid-test the handlers still belong to the
  // old detector, so a new one is reached through Instance() directly.
  KeyboardAndPointerInputDetector& Detector() {
    auto& detector = KeyboardAndPointerInputDetector::Instance();
    if (!subscribed) {
      inputChanges = detector.LastUsedInputTypeChanged.Subscribe([this](InputType t) { inputTypes.push_back(t); });
      pointerChanges = detector.PointerTypeChanged.Subscribe(
          [this](InputType t, bool fromCanvas) { pointerTypes.emplace_back(t, fromCanvas); });
      subscribed = true;
    }
    return detector;
  }

  std::shared_ptr<Preferences::MockLocalApplicationSettings> settings = std::make_shared<Preferences::MockLocalApplicationSettings>();
  std::vector<InputType> inputTypes;
  std::vector<std::pair<InputType, bool>> pointerTypes;
  Subscription inputChanges, pointerChanges;
  bool subscribed = false;
};

TEST_F(InputDetectorTest, TouchBetweenMouseInputsLeavesThePointingDeviceAlone) {
  UserPreferences::SetWasLastInputDeviceMouse(true);
  auto& detector = Detector();
  EXPECT_EQ(detector.LastUsedPointerType(), InputType::Mouse);
  EXPECT_EQ(detector.LastUsedInputType(), std::nullopt);

  // The first input of a run is announced even when it matches the last run's device.
  for (auto t : {InputType::Mouse, InputType::Mouse, InputType::Touch, InputType::Mouse}) detector.OnUIInputReceived(t);
  // The second Mouse in a row is dropped, but Mouse after Touch is news again. The pointing device
  // was Mouse from the start and Touch does not count as one, so no pointer change follows.
  EXPECT_EQ(inputTypes, (std::vector{InputType::Mouse, InputType::Touch, InputType::Mouse}));
  EXPECT_TRUE(pointerTypes.empty());
  EXPECT_EQ(tool->inputTypes, (std::vector{InputType::Mouse, InputType::Touch, InputType::Mouse}));
  EXPECT_TRUE(detector.WasLastInputDeviceMouse());
}

TEST_F(InputDetectorTest, PenAfterMouseChangesAndStoresThePointingDevice) {
  UserPreferences::SetWasLastInputDeviceMouse(true);
  auto& detector = Detector();
  detector.OnUIInputReceived(InputType::Mouse);
  detector.OnUIInputReceived(InputType::Pencil);
  // The false marks a change reported by the UI and not by the canvas.
  EXPECT_EQ(pointerTypes, (std::vector<std::pair<InputType, bool>>{{InputType::Pencil, false}}));
  EXPECT_FALSE(UserPreferences::WasLastInputDeviceMouse());
  EXPECT_EQ(detector.LastUsedPointerType(), InputType::Pencil);

  // A fresh run remembers the pen.
  KeyboardAndPointerInputDetector::ResetForTesting();
  EXPECT_EQ(KeyboardAndPointerInputDetector::Instance().LastUsedPointerType(), InputType::Pencil);
}

TEST_F(InputDetectorTest, OnlyInputTheNativeSideDidNotReportIsSentToIt) {
  auto app = std::make_shared<FakeAppInterface>();
  auto& detector = Detector();
  detector.SetKorvaApp(app);
  app->InputTypeChanged.Raise(InputType::Mouse);  // from the render panel
  // Fresh settings do not start with the mouse, so this first Mouse is a change of pointing
  // device.
  EXPECT_EQ(pointerTypes, (std::vector<std::pair<InputType, bool>>{{InputType::Mouse, true}}));
  detector.OnUIInputReceived(InputType::Touch);
  detector.OnKeyChanged(VirtualKey::A, true);
  // Mouse is absent because it came from the native side itself.
  EXPECT_EQ(app->detected, (std::vector{InputType::Touch, InputType::Keyboard}));

  // A replaced interface is no longer listened to.
  auto next = std::make_shared<FakeAppInterface>();
  detector.SetKorvaApp(next);
  EXPECT_FALSE(app->InputTypeChanged.HasHandlers());
  EXPECT_TRUE(next->InputTypeChanged.HasHandlers());
}

TEST_F(InputDetectorTest, ModifierKeysAndKeyboardInput) {
  auto& detector = Detector();
  detector.OnUIInputReceived(InputType::Pencil);
  detector.OnKeyChanged(VirtualKey::Shift, true);
  detector.OnKeyChanged(VirtualKey::Control, true);
  // A combined mask needs all its keys down, so releasing Shift fails the pair while Ctrl alone
  // still holds.
  EXPECT_TRUE(detector.IsKeyPressed(ModifierKeys::Ctrl | ModifierKeys::Shift));
  detector.OnKeyChanged(VirtualKey::Shift, false);
  EXPECT_FALSE(detector.IsKeyPressed(ModifierKeys::Ctrl | ModifierKeys::Shift));
  EXPECT_TRUE(detector.IsKeyPressed(ModifierKeys::Ctrl));
  detector.OnKeyChanged(VirtualKey::A, true);

  // Keyboard is announced once and never changes the pointing device.
  EXPECT_EQ(inputTypes, (std::vector{InputType::Pencil, InputType::Keyboard}));
  EXPECT_TRUE(pointerTypes.empty());
  EXPECT_EQ(detector.LastUsedPointerType(), InputType::Pencil);

  // First uses in this run: keyboard once (from a press), the pointer devices once each.
  detector.RegisterPointerDeviceUsed(PointerDeviceType::Touch);
  // The second touch adds no event. The Pencil above is missing from the list too, since
  // OnUIInputReceived does not count as a first use.
  detector.RegisterPointerDeviceUsed(PointerDeviceType::Touch);
  std::vector<std::string> firstUses;
  for (const auto& e : tool->events)
    if (e.Name() == "input_device_first_used_since_launch")
      firstUses.push_back(Analytics::Testing::TextOf(e, "used_input_device"));
  EXPECT_EQ(firstUses, (std::vector<std::string>{"keyboard", "touch"}));
}

}  // namespace
}  // namespace Korvane::Input
