/*
 * Checks the file path type and the file helpers around it: UTF-8 conversion, joining, existence,
 * opening, errno texts and the program's own folder. Path tests work on strings alone, while the
 * tests for existence and opening use a temporary folder. Those also read the captured log,
 * emptying it first so that the records they count come from the calls under test.
 */
#include "BaseLib/FileSystem.h"

#include <gtest/gtest.h>

#include <fstream>

#include "TestSupport/TemporaryFolder.h"
#include "tests/BaseLib/TestSink.h"

using Korva::FS::FilePath;
using Korva::FS::InvalidUTF8Error;

namespace {

// The folder must stay declared before path, because members are initialised in declaration order
// and path refers into it. Use it as a local and do not copy it: a copied path would still refer
// to the first object's folder.
struct TempDir {
  Korvane::Testing::TemporaryFolder folder{"korvane-baselib"};
  const std::filesystem::path& path = folder.Path();
};

}  // namespace

// The texts cover sequences of one to four bytes, the empty path and a lone byte order mark, which
// must be kept rather than stripped.
TEST(FilePath, ValidUTF8RoundTrips) {
  for (const std::string text : {"", "plain/file.stp", "Z\xC3\xBCrich/\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.igs",
                                 "emoji-\xF0\x9F\x94\xA9.step", "\xEF\xBB\xBF"}) {
    EXPECT_EQ(FilePath(text).ToUTF8(), text);
    EXPECT_EQ(Korva::FS::PathFromArgument(text.c_str()).ToUTF8(), text);
  }
  // The explicit length carries the zero byte through: three letters, the zero and three more make
  // 7. PathFromArgument is left out here because a C string would end at the zero.
  EXPECT_EQ(FilePath("abc\0def", 7).ToUTF8(), std::string("abc\0def", 7));
}

// The constructor, PathFromArgument and IsValidUTF8 must agree on each text. Overlong forms spell
// a character in more bytes than needed: C0 AF carries the bits of 2F, a slash. ED A0 80 works out
// to U+D800, a surrogate, and F4 90 80 80 to U+110000, one past the last code point.
TEST(FilePath, InvalidUTF8Throws) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"lone continuation byte", "a\x80"},
      {"truncated two-byte form", "a\xC3"},
      {"truncated three-byte form", "\xE2\x82"},
      {"overlong slash", "\xC0\xAF"},
      {"overlong three-byte", "\xE0\x80\xAF"},
      {"surrogate", "\xED\xA0\x80"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
      {"invalid lead byte", "\xFF"},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(FilePath{c.text}, InvalidUTF8Error) << c.name;
    EXPECT_THROW(Korva::FS::PathFromArgument(c.text.c_str()), InvalidUTF8Error) << c.name;
    EXPECT_FALSE(Korva::FS::IsValidUTF8(c.text)) << c.name;
  }
}

// The standard leaves a moved-from std::filesystem::path valid but unspecified, so emptiness is a
// promise of FilePath itself, checked for both construction and assignment.
TEST(FilePath, MovedFromIsEmpty) {
  FilePath source("/some/where");
  FilePath target(std::move(source));
  EXPECT_TRUE(source.Empty());  // NOLINT(bugprone-use-after-move): the moved-from state is what is tested
  EXPECT_EQ(target.ToUTF8(), "/some/where");
  FilePath assigned;
  assigned = std::move(target);
  EXPECT_TRUE(target.Empty());  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(assigned.ToUTF8(), "/some/where");
}

// The appended part loses its root and is then normalised, so it extends the base instead of
// replacing it as the standard path operator would. In "a/./b/../c.txt" the dot vanishes and
// "b/.." cancels out, leaving "a/c.txt".
TEST(FilePath, AppendKeepsOnlyTheRelativePartNormalised) {
  struct Case {
    const char* base;
    const char* other;
    const char* joined;
  };
  const Case cases[] = {
      {"/opt/app", "setting.txt", "/opt/app/setting.txt"},
      {"/opt/app", "/etc/passwd", "/opt/app/etc/passwd"},
      {"/opt/app", "//double/rooted.txt", "/opt/app/double/rooted.txt"},
      {"/opt/app", "a/./b/../c.txt", "/opt/app/a/c.txt"},
      {"/opt/app", "a//b", "/opt/app/a/b"},
      {"/opt/app/", "x.txt", "/opt/app/x.txt"},
      {"/opt/./app", "x.txt", "/opt/./app/x.txt"},  // the base itself is not normalised
      {"relative", "x.txt", "relative/x.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(FilePath(c.base).Append(FilePath(c.other)).ToUTF8(), c.joined) << c.other;
}

TEST(FileSystem, ExistsAnswersAndLogsErrors) {
  TempDir dir;
  std::ofstream(dir.path / "present.txt") << "x";
  TestSupport::TakeRecords();

  EXPECT_TRUE(Korva::FS::Exists(FilePath((dir.path / "present.txt").string())));
  EXPECT_FALSE(Korva::FS::Exists(FilePath((dir.path / "absent.txt").string())));
  EXPECT_TRUE(TestSupport::TakeRecords().empty()) << "a missing file is no error";

  // A name longer than the system allows is an error, not a plain "no".
  const std::string tooLong = (dir.path / std::string(300, 'n')).string();
  // The name has 300 characters, while common file systems allow 255 bytes for one name. The
  // answer is still false, so only the log tells this failure from a missing file.
  EXPECT_FALSE(Korva::FS::Exists(FilePath(tooLong)));
  const auto records = TestSupport::TakeRecords();
  ASSERT_EQ(records.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix check.
  // The system's own wording after "error=" is checked separately below.
  EXPECT_EQ(records[0].rfind("BaseLib|error|failed to check existence of path path=" + tooLong + " error=", 0), 0u)
      << records[0];
  EXPECT_NE(records[0].find("File name too long"), std::string::npos) << records[0];
}

TEST(FileSystem, OpenFileOpensAndLogsFailures) {
  TempDir dir;
  const std::string present = (dir.path / "present.txt").string();
  std::ofstream(present) << "content";
  TestSupport::TakeRecords();

  auto file = Korva::FS::OpenFile(present, "rt");
  ASSERT_TRUE(file.has_value());
  char buffer[16] = {};
  ASSERT_NE(std::fgets(buffer, sizeof buffer, file->get()), nullptr);
  EXPECT_STREQ(buffer, "content");
  EXPECT_TRUE(TestSupport::TakeRecords().empty());

  const std::string absent = (dir.path / "absent.txt").string();
  EXPECT_FALSE(Korva::FS::OpenFile(absent, "rt").has_value());
  auto records = TestSupport::TakeRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], "BaseLib|error|failed to open file path=" + absent + " mode=rt error=No such file or directory");

  // A mode that is not UTF-8 becomes the replacement text, which no C library accepts.
  EXPECT_FALSE(Korva::FS::OpenFile(present, "r\xFF").has_value());
  records = TestSupport::TakeRecords();
  ASSERT_EQ(records.size(), 1u);
  // The record shows the mode as the caller passed it, with the raw FF byte, not the replacement
  // text handed to the C library.
  EXPECT_EQ(records[0], "BaseLib|error|failed to open file path=" + present + " mode=r\xFF error=Invalid argument");

  // A path that is not UTF-8 throws, whereas a missing file or a bad mode gives an empty result
  // and a log record.
  EXPECT_THROW(Korva::FS::OpenFile("bad\xC3", "rt"), InvalidUTF8Error);
}

// Zero means no error and has no text, while a number the system does not know still gets one.
TEST(FileSystem, ErrnoText) {
  EXPECT_FALSE(Korva::ErrnoText(0).has_value());
  EXPECT_EQ(Korva::ErrnoText(ENOENT), "No such file or directory");
  EXPECT_EQ(Korva::ErrnoText(EACCES), "Permission denied");
  EXPECT_TRUE(Korva::ErrnoText(99999).has_value());
}

TEST(FileSystem, ExecutableFolderHoldsTheRunningProgram) {
  const FilePath folder = Korva::GetExecutableFolder();
  EXPECT_TRUE(folder.Native().is_absolute());
  // The name must match the built test program; renaming that program means changing it here too.
  EXPECT_TRUE(std::filesystem::exists(folder.Native() / "korvane_baselib_tests"));
  EXPECT_EQ(Korva::GetExecutableFolderUTF8(), folder.ToUTF8());
}
