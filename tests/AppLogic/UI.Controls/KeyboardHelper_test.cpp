/*
 * Checks which keys the keyboard helper puts into which class and how it reads the modifiers. The
 * helper keeps one static source of key states; the fixture gives it a fresh table for each test
 * and takes it away afterwards, and the tests press keys by writing to that table. Without a
 * source, keys count as up.
 */
#include "AppLogic/UI.Controls/KeyboardHelper.h"

#include <gtest/gtest.h>

namespace Korvane::UI::Controls {
namespace {

using Platform::AppModel::KeyModifiers;
using Platform::AppModel::VirtualKey;

VirtualKey K(int code) { return static_cast<VirtualKey>(code); }

class KeyboardHelperTest : public ::testing::Test {
protected:
  void SetUp() override { KeyboardHelper::SetKeyStateSource(keys); }
  void TearDown() override { KeyboardHelper::SetKeyStateSource(nullptr); }
  std::shared_ptr<KeyStateTable> keys = std::make_shared<KeyStateTable>();
};

TEST_F(KeyboardHelperTest, KeyClasses) {
  struct Row {
    const char* name;
    bool (*test)(VirtualKey);
    std::vector<int> yes;
    std::vector<int> no;
  };
  // Many refused codes sit right beside accepted ones, such as 47 and 58 around 48 to 57, so a
  // range that is off by one fails. Control is up here: 88, 67 and 86 are refused now and accepted
  // after the loop.
  const Row rows[] = {
      {"numeric", KeyboardHelper::IsNumericKey, {48, 57, 96, 105}, {47, 58, 95, 106}},
      {"sign", KeyboardHelper::IsSignKey, {109, 189}, {107, 187}},
      {"decimal separator", KeyboardHelper::IsDecimalSeparatorKey, {108, 110, 188, 190}, {109, 189, 46}},
      {"cursor", KeyboardHelper::IsCursorKey, {35, 36, 37, 38, 39, 40}, {34, 41}},
      {"deleting without Control", KeyboardHelper::IsDeletingKey, {46, 8}, {88}},
      {"copy without Control", KeyboardHelper::IsClipboardCopyKey, {}, {67}},
      {"paste without Control", KeyboardHelper::IsClipboardPasteKey, {}, {86}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    for (int code : r.yes) EXPECT_TRUE(r.test(K(code))) << code;
    for (int code : r.no) EXPECT_FALSE(r.test(K(code))) << code;
  }
  keys->SetKeyState(VirtualKey::Control, true);
  EXPECT_TRUE(KeyboardHelper::IsDeletingKey(K(88)));
  EXPECT_TRUE(KeyboardHelper::IsDeletingKey(K(46)));
  EXPECT_TRUE(KeyboardHelper::IsClipboardCopyKey(K(67)));
  EXPECT_TRUE(KeyboardHelper::IsClipboardPasteKey(K(86)));
}

TEST_F(KeyboardHelperTest, ModifierKeys) {
  EXPECT_EQ(KeyboardHelper::GetModifierKeys(), KeyModifiers::None);
  keys->SetKeyState(VirtualKey::Control, true);
  keys->SetKeyState(VirtualKey::Shift, true);
  // Control 1 + Shift 4 = 5; Menu adds 2 for 7, and letting Control go leaves 6.
  EXPECT_EQ(static_cast<int>(KeyboardHelper::GetModifierKeys()), 5);
  keys->SetKeyState(VirtualKey::Menu, true);
  EXPECT_EQ(static_cast<int>(KeyboardHelper::GetModifierKeys()), 7);
  keys->SetKeyState(VirtualKey::Control, false);
  EXPECT_EQ(static_cast<int>(KeyboardHelper::GetModifierKeys()), 6);
  keys->Clear();
  EXPECT_EQ(KeyboardHelper::GetModifierKeys(), KeyModifiers::None);
}

TEST_F(KeyboardHelperTest, CapsLockPressedAndReleasedIsNotDown) {
  keys->SetKeyState(VirtualKey::CapitalLock, true);
  EXPECT_TRUE(KeyboardHelper::IsKeyDown(VirtualKey::CapitalLock));
  keys->SetKeyState(VirtualKey::CapitalLock, false);  // locked now, but up
  // The question is whether the key is held, not whether the lock is on.
  EXPECT_FALSE(KeyboardHelper::IsKeyDown(VirtualKey::CapitalLock));
}

TEST(KeyboardHelperWithoutSourceTest, EveryKeyIsUp) {
  KeyboardHelper::SetKeyStateSource(nullptr);
  EXPECT_FALSE(KeyboardHelper::IsControlDown());
  // X deletes only together with Control, which is up when there is no source.
  EXPECT_FALSE(KeyboardHelper::IsDeletingKey(VirtualKey::X));
}

}  // namespace
}  // namespace Korvane::UI::Controls
