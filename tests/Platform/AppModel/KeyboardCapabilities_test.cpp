/*
 * Checks that a keyboard counts as present only when a device list has kbd as a whole word on its
 * handlers line. Each row's text becomes a file in a temporary folder, the code under test is
 * pointed at that file, and its answer is compared with the expected one.
 */
#include "Platform/AppModel/KeyboardCapabilities.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "TestSupport/TemporaryFolder.h"

namespace Korvane::Platform::AppModel {
namespace {

constexpr const char* kMouse = "I: Bus=0003 Vendor=046d Product=c077 Version=0111\nN: Name=\"Mouse\"\nH: Handlers=mouse0 event5\n\n";
constexpr const char* kKeyboard = "I: Bus=0011 Vendor=0001 Product=0001 Version=ab41\nN: Name=\"AT Keyboard\"\nH: Handlers=sysrq kbd leds event2\n\n";

TEST(KeyboardCapabilitiesTest, AKeyboardIsADeviceWithTheKbdHandler) {
  struct Row {
    const char* name;
    std::optional<std::string> list;  // none: no such file
    bool present;
  };
  const Row rows[] = {
      {"a keyboard among other devices", std::string(kMouse) + kKeyboard, true},
      {"a mouse only", std::string(kMouse), false},
      {"a handler that only begins with kbd", std::string("H: Handlers=kbdish event1\n"), false},
      {"kbd elsewhere than the handlers", std::string("N: Name=\"kbd\"\nH: Handlers=event1\n"), false},
      {"an empty list", std::string(), false},
      {"no list", std::nullopt, false},
  };
  Testing::TemporaryFolder folder;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto file = folder.Path() / row.name;
    // For nullopt no file is created and the path leads nowhere, while an empty string still
    // leaves a file of zero length.
    if (row.list) std::ofstream(file) << *row.list;
    KeyboardCapabilities::SetDevicesFileForTesting(file);
    EXPECT_EQ(KeyboardCapabilities::KeyboardPresent(), row.present);
  }
  // The path set in the loop would otherwise outlast this test and its folder.
  KeyboardCapabilities::SetDevicesFileForTesting({});
}

}  // namespace
}  // namespace Korvane::Platform::AppModel
