/*
 * Checks that protected text can be restored, is unreadable in its stored form and yields no value
 * when it cannot be restored. Each test gets its own temporary home and a current dispatcher, and
 * the small Encrypt and Decrypt wrappers turn the asynchronous helpers into plain calls. Failures
 * are expected as an empty optional, not as an exception or a faulted task.
 */
#include "AppLogic/Foundation/EncryptionHelper.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>

#include "Core/ManualDispatcher.h"
#include "Platform/AppModel/ApplicationData.h"
#include "Platform/AppModel/DataProtectionProvider.h"
#include "TestSupport/TemporaryHome.h"

namespace Korvane::Foundation {
namespace {

using Platform::AppModel::ApplicationData;
using Platform::AppModel::CryptographicBuffer;
using Platform::AppModel::DataProtectionProvider;

class EncryptionHelperTest : public ::testing::Test {
protected:
  void SetUp() override {
    _home.emplace("korvane-test");
    Dispatcher::SetCurrent(std::make_shared<ManualDispatcher>());
  }
  void TearDown() override {
    Dispatcher::SetCurrent(nullptr);
    _home.reset();
  }

  static std::optional<std::string> Encrypt(std::optional<std::string> text) {
    // Result is read without pumping the ManualDispatcher, so these tests rely on the task
    // finishing without queued work.
    return EncryptionHelper::EncryptAsync(std::move(text)).Result();
  }
  static std::optional<std::string> Decrypt(std::optional<std::string> text) {
    return EncryptionHelper::DecryptAsync(std::move(text)).Result();
  }

private:
  std::optional<Korvane::Testing::TemporaryHome> _home;
};

TEST_F(EncryptionHelperTest, ANonAsciiTextSurvivesTheRoundTripAndIsNotStoredInTheClear) {
  const std::string token = "eyJhbGciOi.Grüße-设计-✓";
  auto stored = Encrypt(token);
  ASSERT_TRUE(stored);
  EXPECT_TRUE(CryptographicBuffer::DecodeFromBase64String(*stored)) << "standard Base64";
  EXPECT_EQ(stored->find("eyJhbGciOi"), std::string::npos);
  EXPECT_EQ(Decrypt(*stored), token);
  EXPECT_EQ(Decrypt(Encrypt(std::string())), std::string());
}

TEST_F(EncryptionHelperTest, NoneAndTextsThatCannotBeTurnedBackGiveNone) {
  auto stored = Encrypt("token");
  struct Case {
    const char* name;
    std::optional<std::string> text;
  };
  // Each entry fails at a different stage. Base64 comes in groups of four characters, so cutting
  // off eight leaves text that still decodes, and the failure has to come from the unprotect step.
  const Case cases[] = {
      {"none", std::nullopt},
      {"not Base64", std::string("not base64 at all!")},
      {"Base64 of foreign bytes", CryptographicBuffer::EncodeToBase64String({1, 2, 3, 4, 5, 6, 7, 8})},
      {"cut short", stored->substr(0, stored->size() - 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto task = EncryptionHelper::DecryptAsync(c.text);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.IsFaulted());
    EXPECT_EQ(task.Result(), std::nullopt);
  }
}

TEST_F(EncryptionHelperTest, TextProtectedUnderAnotherKeyGivesNone) {
  auto stored = Encrypt("token");
  // Running the fixture's steps again replaces the temporary home, and with it the key, while
  // stored keeps text from the old one. SetUp must follow, because the framework calls TearDown
  // once more at the end.
  TearDown();
  SetUp();
  EXPECT_EQ(Decrypt(stored), std::nullopt);
}

TEST_F(EncryptionHelperTest, NoneIsAnsweredWithoutTouchingTheProtectionService) {
  EXPECT_EQ(Encrypt(std::nullopt), std::nullopt);
  EXPECT_EQ(Decrypt(std::nullopt), std::nullopt);
  // The missing key file shows that neither call got as far as creating a key.
  EXPECT_FALSE(std::filesystem::exists(DataProtectionProvider::KeyFilePath()));
}

}  // namespace
}  // namespace Korvane::Foundation
