#include <gtest/gtest.h>
#include <sys/stat.h>

#include "AppModelTestFixture.h"
#include "Platform/AppModel/CryptographicBuffer.h"
#include "Platform/AppModel/DataProtectionProvider.h"

namespace Korvane::Platform::AppModel {
namespace {

using Testing::AppModelTest;

Buffer Bytes(std::string_view text) { return CryptographicBuffer::ConvertStringToBinary(text, BinaryStringEncoding::Utf8); }

std::string Hex(const Buffer& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (auto b : bytes) hex += {digits[b >> 4], digits[b & 15]};
  return hex;
}

TEST(CryptographicBufferTest, Sha256AndBase64UrlGiveTheKnownChallenge) {
  EXPECT_EQ(Hex(HashAlgorithmProvider::Sha256(Bytes("abc"))),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // A code verifier and its S256 challenge from the PKCE standard.
  EXPECT_EQ(CryptographicBuffer::EncodeToBase64UrlString(
                HashAlgorithmProvider::Sha256(Bytes("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"))),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
  EXPECT_EQ(CryptographicBuffer::EncodeToBase64UrlString(Buffer{0xfb, 0xff}), "-_8");
}

TEST(CryptographicBufferTest, RandomBytesHaveTheLengthAskedAndDiffer) {
  auto a = CryptographicBuffer::GenerateRandom(32);
  auto b = CryptographicBuffer::GenerateRandom(32);
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(CryptographicBuffer::GenerateRandom(0).empty());
}

TEST(CryptographicBufferTest, Base64DecodesOnlyTheStandardPaddedForm) {
  struct Case {
    const char* text;
    std::optional<std::string> decoded;
  };
  const Case cases[] = {
      {"", std::string()},        {"Zg==", std::string("f")},  {"Zm8=", std::string("fo")},
      {"Zm9v", std::string("foo")}, {"Zg", std::nullopt},        {"Zm9v YmFy", std::nullopt},
      {"Zm9-", std::nullopt},      {"Z===", std::nullopt},      {"=Zg=", std::nullopt},
      {"not base64!", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto decoded = CryptographicBuffer::DecodeFromBase64String(c.text);
    ASSERT_EQ(decoded.has_value(), c.decoded.has_value());
    if (decoded) {
      EXPECT_EQ(CryptographicBuffer::ConvertBinaryToString(BinaryStringEncoding::Utf8, *decoded), *c.decoded);
    }
  }
  Buffer all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(CryptographicBuffer::DecodeFromBase64String(CryptographicBuffer::EncodeToBase64String(all)), all);
}

class DataProtectionTest : public AppModelTest {
protected:
  Buffer Protect(const Buffer& data) {
    return DataProtectionProvider(DataProtectionProvider::kLocalUserDescriptor).ProtectAsync(data).Result();
  }
  Task<Buffer> Unprotect(const Buffer& data) { return DataProtectionProvider().UnprotectAsync(data); }
};

TEST_F(DataProtectionTest, RoundTripWithAKeyFileOnlyTheUserCanRead) {
  EXPECT_FALSE(std::filesystem::exists(DataProtectionProvider::KeyFilePath()));
  const Buffer secret = Bytes("refresh-token-Grüße-✓");
  auto protectedData = Protect(secret);

  struct stat info {};
  ASSERT_EQ(stat(DataProtectionProvider::KeyFilePath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(Unprotect(protectedData).Result(), secret);
  EXPECT_EQ(std::search(protectedData.begin(), protectedData.end(), secret.begin(), secret.end()), protectedData.end());
  // A fresh nonce each time.
  EXPECT_NE(Protect(secret), protectedData);
}

TEST_F(DataProtectionTest, DataThatIsNotOursOrWasChangedCannotBeUnprotected) {
  auto protectedData = Protect(Bytes("secret"));
  auto flipped = [&](std::size_t index) {
    auto copy = protectedData;
    copy[index] ^= 1;
    return copy;
  };
  struct Case {
    const char* name;
    Buffer data;
  };
  const Case cases[] = {
      {"empty", {}},
      {"foreign bytes", Bytes("some bytes that were never protected")},
      {"truncated", Buffer(protectedData.begin(), protectedData.begin() + 20)},
      {"descriptor changed", flipped(8)},
      {"cipher text changed", flipped(protectedData.size() - 20)},
      {"tag changed", flipped(protectedData.size() - 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(Unprotect(c.data).Result(), DataProtectionException);
  }
}

TEST_F(DataProtectionTest, DataProtectedUnderAnotherKeyCannotBeUnprotected) {
  auto protectedData = Protect(Bytes("secret"));
  TearDown();
  SetUp();  // another user's folder, another key
  EXPECT_THROW(Unprotect(protectedData).Result(), DataProtectionException);
}

TEST_F(DataProtectionTest, OnlyAProviderWithTheLocalUserDescriptorProtects) {
  EXPECT_THROW(DataProtectionProvider().ProtectAsync(Bytes("x")).Result(), std::invalid_argument);
  EXPECT_THROW(DataProtectionProvider("LOCAL=machine").ProtectAsync(Bytes("x")).Result(), std::invalid_argument);
}

}  // namespace
}  // namespace Korvane::Platform::AppModel
