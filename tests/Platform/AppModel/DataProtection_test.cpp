/*
 * Checks the buffer helpers (hashing, Base64, random bytes) against known answers, then the
 * protection of secrets with a key file in the user's home. Protect and Unprotect wrap the
 * provider, and the key file appears on first use. The later tests damage or replace that file
 * between the two calls and look at the outcome: old data must fail to open, a new key must work,
 * and the damaged file must be kept under another name. Child processes stand in for an earlier
 * run and for a user without write permission.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "Platform/AppModel/CryptographicBuffer.h"
#include "Platform/AppModel/DataProtectionProvider.h"
#include "tests/Platform/AppModel/AppModelTestFixture.h"

namespace Korvane::Platform::AppModel {
namespace {

using Testing::AppModelTest;
using Testing::RecordingDiagnosticsReporter;
using Testing::RunAsOrdinaryUser;

Buffer Bytes(std::string_view text) { return CryptographicBuffer::ConvertStringToBinary(text, BinaryStringEncoding::Utf8); }

std::string Hex(const Buffer& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  // High half first: 0xfb gives digits[15] and digits[11], so "fb".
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
  // The bits 11111011 11111111 split into 62, 63 and 60, which standard Base64 writes as "+/8=".
  // The URL form swaps the first two characters and drops the padding.
  EXPECT_EQ(CryptographicBuffer::EncodeToBase64UrlString(Buffer{0xfb, 0xff}), "-_8");
}

TEST(CryptographicBufferTest, RandomBytesHaveTheLengthAskedAndDiffer) {
  auto a = CryptographicBuffer::GenerateRandom(32);
  auto b = CryptographicBuffer::GenerateRandom(32);
  EXPECT_EQ(a.size(), 32u);
  // Two equal draws of 32 random bytes are too unlikely to make this check flaky.
  EXPECT_NE(a, b);
  EXPECT_TRUE(CryptographicBuffer::GenerateRandom(0).empty());
}

TEST(CryptographicBufferTest, Base64DecodesOnlyTheStandardPaddedForm) {
  struct Case {
    const char* text;
    std::optional<std::string> decoded;
  };
  // Empty text is valid and decodes to an empty buffer, which differs from nullopt. The refused
  // rows lack padding, contain a space, use the URL alphabet or have "=" in the wrong place.
  const Case cases[] = {
      {"", std::string()},        {"Zg==", std::string("f")},  {"Zm8=", std::string("fo")},
      {"Zm9v", std::string("foo")}, {"Zg", std::nullopt},        {"Zm9v YmFy", std::nullopt},
      {"Zm9-", std::nullopt},      {"Z===", std::nullopt},      {"=Zg=", std::nullopt},
      {"not base64!", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto decoded = CryptographicBuffer::DecodeFromBase64String(c.text);
    // An ASSERT, so that the comparison below never dereferences an empty expected value.
    ASSERT_EQ(decoded.has_value(), c.decoded.has_value());
    if (decoded) {
      EXPECT_EQ(CryptographicBuffer::ConvertBinaryToString(BinaryStringEncoding::Utf8, *decoded), *c.decoded);
    }
  }
  // Covers every byte value, zero included. 256 is 85 groups of three plus one byte, so the text
  // also ends in "==" padding.
  Buffer all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(CryptographicBuffer::DecodeFromBase64String(CryptographicBuffer::EncodeToBase64String(all)), all);
}

class DataProtectionTest : public AppModelTest {
protected:
  Buffer Protect(const Buffer& data) {
    return DataProtectionProvider(DataProtectionProvider::kLocalUserDescriptor).ProtectAsync(data).Result();
  }
  // Needs no descriptor, since the protected data carries its own. It returns the task, so that
  // callers can ask for the result inside EXPECT_THROW.
  Task<Buffer> Unprotect(const Buffer& data) { return DataProtectionProvider().UnprotectAsync(data); }
};

TEST_F(DataProtectionTest, RoundTripWithAKeyFileOnlyTheUserCanRead) {
  // Asking for the path must not create the key; the first Protect does that.
  EXPECT_FALSE(std::filesystem::exists(DataProtectionProvider::KeyFilePath()));
  const Buffer secret = Bytes("refresh-token-Grüße-✓");
  auto protectedData = Protect(secret);

  struct stat info {};
  ASSERT_EQ(stat(DataProtectionProvider::KeyFilePath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(Unprotect(protectedData).Result(), secret);
  // The secret must not appear as plain bytes anywhere in the result.
  EXPECT_EQ(std::search(protectedData.begin(), protectedData.end(), secret.begin(), secret.end()), protectedData.end());
  // A fresh nonce each time.
  EXPECT_NE(Protect(secret), protectedData);
}

TEST_F(DataProtectionTest, DataThatIsNotOursOrWasChangedCannotBeUnprotected) {
  auto protectedData = Protect(Bytes("secret"));
  // Changes a single bit in a copy, the smallest damage that has to be noticed.
  auto flipped = [&](std::size_t index) {
    auto copy = protectedData;
    copy[index] ^= 1;
    return copy;
  };
  struct Case {
    const char* name;
    Buffer data;
  };
  // Index 8 falls in the descriptor: four letters, a one and a length byte come before it, so it
  // is the descriptor's third byte. The other two flips count from the end, because the position
  // there depends on the descriptor's length.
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
  // Replaces the temporary home in the middle of the test. Calling SetUp() again also leaves a
  // home for the framework's own TearDown() at the end.
  TearDown();
  SetUp();  // another user's folder, another key
  EXPECT_THROW(Unprotect(protectedData).Result(), DataProtectionException);
}

TEST_F(DataProtectionTest, OnlyAProviderWithTheLocalUserDescriptorProtects) {
  // A wrong descriptor is a caller's mistake and so raises invalid_argument, unlike bad data,
  // which raises DataProtectionException.
  EXPECT_THROW(DataProtectionProvider().ProtectAsync(Bytes("x")).Result(), std::invalid_argument);
  EXPECT_THROW(DataProtectionProvider("LOCAL=machine").ProtectAsync(Bytes("x")).Result(), std::invalid_argument);
}

// Protects `data` in another process, as an earlier run of the application did: this process
// has not seen the key yet.
Buffer ProtectedByAnEarlierRun(const Buffer& data) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    // The child writes the key file into the home that both processes share, but whatever it holds
    // in memory ends with it. The parent thus meets the file for the first time later on.
    auto result = DataProtectionProvider(DataProtectionProvider::kLocalUserDescriptor).ProtectAsync(data).Result();
    (void)!write(pipeFds[1], result.data(), result.size());
    // Leaves without running the parent's exit handlers or the rest of the test in the child.
    _exit(0);
  }
  // The parent has to close its own write end, or the read loop would never see the end of the
  // data.
  close(pipeFds[1]);
  Buffer result;
  std::uint8_t buffer[256];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) result.insert(result.end(), buffer, buffer + n);
  close(pipeFds[0]);
  waitpid(child, nullptr, 0);
  return result;
}

std::vector<std::filesystem::path> KeptAside(const std::filesystem::path& home) {
  std::vector<std::filesystem::path> kept;
  // The link and folder rows are kept as they are, so entries are matched by name and not by kind.
  for (const auto& entry : std::filesystem::directory_iterator(home))
    if (entry.path().filename().string().starts_with(std::string(ApplicationData::kProtectionKeyFileName) + ".unusable-"))
      kept.push_back(entry.path());
  return kept;
}

void WriteKeyBytes(const std::filesystem::path& path, std::size_t size) {
  std::ofstream(path, std::ios::binary) << std::string(size, 'k');
  // The right mode leaves the size as the only thing wrong with the file.
  chmod(path.c_str(), 0600);
}

TEST_F(DataProtectionTest, AnUnusableKeyFileIsKeptAsideAndANewKeyMade) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, because the lambdas below capture nothing and get both
    // paths as arguments.
    void (*damage)(const std::filesystem::path& key, const std::filesystem::path& elsewhere);
  };
  const Case cases[] = {
      {"a link to a file of the right size",
       [](const std::filesystem::path& key, const std::filesystem::path& elsewhere) {
         WriteKeyBytes(elsewhere, 32);
         std::filesystem::create_symlink(elsewhere, key);
       }},
      {"the wrong size", [](const std::filesystem::path& key, const std::filesystem::path&) { WriteKeyBytes(key, 31); }},
      {"empty", [](const std::filesystem::path& key, const std::filesystem::path&) { WriteKeyBytes(key, 0); }},
      {"a folder", [](const std::filesystem::path& key, const std::filesystem::path&) {
         std::filesystem::create_directories(key / "inside");
       }},
      {"readable by others", [](const std::filesystem::path& key, const std::filesystem::path&) { chmod(key.c_str(), 0644); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives the row a fresh home, so that files kept aside by an earlier row are not counted.
    TearDown();
    SetUp();
    const auto key = DataProtectionProvider::KeyFilePath();
    const auto elsewhere = home / "elsewhere";
    const Buffer secret = Bytes("refresh-token");
    const Buffer before = ProtectedByAnEarlierRun(secret);
    ASSERT_FALSE(before.empty());
    // The rows that put something new in the key's place need the name free; creating a link, for
    // one, fails if the name exists. The "readable by others" row needs the real key, as its mode
    // is the only fault.
    if (std::string(c.name) != "readable by others") std::filesystem::remove(key);
    c.damage(key, elsewhere);
    auto reporter = std::make_shared<RecordingDiagnosticsReporter>();
    PlatformDiagnostics::SetReporter(reporter);

    // This call comes first on purpose: it meets the damaged file with data that the old key had
    // protected. The Protect below must then work with a new key.
    EXPECT_THROW(Unprotect(before).Result(), DataProtectionException) << "what the old key protected reads as none";
    auto protectedData = Protect(secret);
    EXPECT_EQ(Unprotect(protectedData).Result(), secret);
    struct stat info {};
    // lstat shows a link as a link; stat would follow it to the 32-byte target and hide that it
    // was never replaced.
    ASSERT_EQ(lstat(key.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);
    auto kept = KeptAside(home);
    // Three calls used the key, yet one file was kept and, below, one error reported: the new key
    // must not be taken for unusable in its turn.
    ASSERT_EQ(kept.size(), 1u);
    // symlink_status does not follow links, so the link and folder rows skip this check. For the
    // key left at 0644, the bits 044 must have been taken away.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(kept[0]))) {
      EXPECT_EQ(lstat(kept[0].c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 077, 0u);
    }
    if (std::filesystem::exists(elsewhere)) {
      EXPECT_EQ(std::filesystem::file_size(elsewhere), 32u) << "the link's target is left alone";
    }
    EXPECT_EQ(reporter->errors.size(), 1u);
  }
}

TEST_F(DataProtectionTest, AKeyThatCannotBeReplacedIsAClearError) {
  const auto key = DataProtectionProvider::KeyFilePath();
  std::filesystem::create_directories(key);  // a folder where the key belongs
  const Buffer secret = Bytes("code-verifier");
  // Laid out as protected data, so that only the missing key stops it.
  Buffer stored = Bytes("KVDP");
  stored.push_back(1);
  stored.push_back(static_cast<std::uint8_t>(std::strlen(DataProtectionProvider::kLocalUserDescriptor)));
  const Buffer descriptor = Bytes(DataProtectionProvider::kLocalUserDescriptor);
  stored.insert(stored.end(), descriptor.begin(), descriptor.end());
  // Adds 33 zero bytes behind the descriptor, so that the data has a plausible length although no
  // key produced it.
  stored.resize(stored.size() + 12 + 5 + 16, 0);
  auto answer = RunAsOrdinaryUser(home, [&]() -> std::string {
    // Moving the folder out of the key's place requires write permission on home, which 0500 takes
    // away even from its owner.
    chmod(home.c_str(), 0500);
    try {
      Protect(secret);
      return "protected without a key";
    } catch (const DataProtectionException& e) {
      // The text is checked too, so that another failure of the same type does not pass for the
      // expected one.
      if (std::string(e.what()).find("cannot be replaced") == std::string::npos) return std::string("unclear: ") + e.what();
    }
    try {
      Unprotect(stored).Result();
      return "unprotected without a key";
    } catch (const DataProtectionException& e) {
      if (std::string(e.what()).find("cannot be replaced") == std::string::npos) return std::string("unclear: ") + e.what();
    }
    return "";
  });
  EXPECT_EQ(answer, "");
}

}  // namespace
}  // namespace Korvane::Platform::AppModel
