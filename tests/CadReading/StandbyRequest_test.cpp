/*
 * Feeds raw bytes to ReadStandbyRequest through a pipe and compares the arguments that come back.
 * Each argument ends with a NUL byte and the request ends when the writer closes its side. Empty
 * input, a last argument without its NUL or more bytes than the cap give no request at all, not a
 * partial list.
 */
#include "CadReading/StandbyRequest.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// What ReadStandbyRequest answers for `bytes` written to a pipe and closed.
std::optional<std::vector<std::string>> ReadFromPipe(const std::string& bytes, std::size_t maxBytes) {
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  // Written whole before reading: every case fits in a pipe's buffer.
  const bool written = ::write(fds[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ::close(fds[1]);
  // The write end is already closed, so the reader meets the end of the input instead of waiting
  // for more.
  std::optional<std::vector<std::string>> request = CadReading::ReadStandbyRequest(fds[0], maxBytes);
  ::close(fds[0]);
  EXPECT_TRUE(written);
  return request;
}

TEST(ReadStandbyRequest, SplitsAtNulBytesAndRefusesWhatIsCutShortOrPastTheCap) {
  using Arguments = std::vector<std::string>;
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t maxBytes;
    std::optional<Arguments> expected;
  };
  // The length is given because a plain C string would stop at the first NUL: 6 + 1 + 13 + 1 = 21
  // bytes. The cap cases build on it: 21 is accepted, 20 is refused.
  const std::string twoArguments("-input\0/tmp/a b.step\0", 21);
  const Case cases[] = {
      {"two arguments", twoArguments, 64, Arguments{"-input", "/tmp/a b.step"}},
      {"an empty argument", std::string("\0x\0", 3), 64, Arguments{"", "x"}},
      {"exactly at the cap", twoArguments, twoArguments.size(), Arguments{"-input", "/tmp/a b.step"}},
      {"one byte past the cap", twoArguments, twoArguments.size() - 1, std::nullopt},
      {"past the cap over several reads", std::string(10000, 'a') + '\0', 5000, std::nullopt},
      {"nothing", "", 64, std::nullopt},
      {"cut short in an argument", std::string("-input\0/tmp", 11), 64, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadFromPipe(c.bytes, c.maxBytes), c.expected);
  }
}

}  // namespace
