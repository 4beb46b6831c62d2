/*
 * Checks how log level names are read from setting files, mapped to spdlog levels and applied to
 * the default and BaseLib loggers, and what assertion failures and attribute records look like
 * once logged. The level file cases run a probe program in a child process and compare its printed
 * levels. The last two tests log inside this process and read the records back through the
 * recording sink, which they drain first so that records of earlier tests do not count.
 */
#include "BaseLib/Logging.h"

#include <gtest/gtest.h>

#include <fstream>

#include "BaseLib/Assertions.h"
#include "TestSupport/TemporaryFolder.h"
#include "tests/BaseLib/ProcessRunner.h"
#include "tests/BaseLib/TestSink.h"

using Korva::FS::FilePath;
using Korva::Log::LevelFromSetting;

namespace {

// `path` is initialised from `folder`, and members are initialised in declaration order, so
// `folder` must stay first.
struct TempDir {
  Korvane::Testing::TemporaryFolder folder{"korvane-levels"};
  const std::filesystem::path& path = folder.Path();
  // Binary mode keeps line breaks and the zero byte exactly as a case gives them.
  void Write(const std::string& name, const std::string& content) const {
    std::ofstream(path / name, std::ios::binary) << content;
  }
};

}  // namespace

TEST(ReadSettingFile, FirstLineOfAtMost126Characters) {
  struct Case {
    const char* name;
    std::optional<std::string> content;  // none: no file
    std::optional<std::string> value;
  };
  const std::string longLine(200, 'x');
  // A missing file gives no value, while an empty one gives an empty string. A line break counts
  // towards the 126 characters: "debug\n" keeps its break, but after 126 times 'y' there is no
  // room left for it.
  const Case cases[] = {
      {"missing file", std::nullopt, std::nullopt},
      {"word without line break", "debug", "debug"},
      {"word with line break", "debug\n", "debug\n"},
      {"word with Windows line break", "debug\r\n", "debug\r\n"},
      {"empty file", "", ""},
      {"only the first line", "info\nerror\n", "info\n"},
      {"200 characters", longLine, longLine.substr(0, 126)},
      {"126 characters and a line break", std::string(126, 'y') + "\n", std::string(126, 'y')},
      {"a zero byte ends the value", std::string("de\0bug", 6), "de"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // The file carries ".txt" but the reader is given the bare name, so this also fixes that the
    // reader adds the extension.
    if (c.content) dir.Write("SETTING.txt", *c.content);
    EXPECT_EQ(Korva::Log::ReadSettingFileIn(FilePath(dir.path.string()), "SETTING"), c.value) << c.name;
  }
}

// Anything but an exact name turns logging off instead of falling back to a default. As the reader
// keeps line breaks, a file holding "debug\n" means off.
TEST(LevelFromSetting, ExactNamesOnly) {
  struct Case {
    const char* value;
    spdlog::level::level_enum level;
  };
  const Case cases[] = {
      {"trace", spdlog::level::trace}, {"debug", spdlog::level::debug},   {"info", spdlog::level::info},
      {"warning", spdlog::level::warn}, {"warn", spdlog::level::warn},    {"error", spdlog::level::err},
      {"err", spdlog::level::err},     {"critical", spdlog::level::critical}, {"off", spdlog::level::off},
      {"debug\n", spdlog::level::off}, {"Debug", spdlog::level::off},     {"", spdlog::level::off},
      {" info", spdlog::level::off},   {"verbose", spdlog::level::off},
  };
  for (const Case& c : cases) EXPECT_EQ(LevelFromSetting(c.value), c.level) << '"' << c.value << '"';
}

// Level files are read beside the running program: each case runs the probe copied into a fresh folder.
TEST(LoggerLevels, FromLevelFilesBesideTheProgram) {
  struct Case {
    const char* name;
    // A name ending in '/' asks for a folder of that name; its content is then unused.
    std::vector<std::pair<std::string, std::string>> files;
    const char* levels;  // what the probe prints: spdlog level numbers
  };
  // With "info" as default and "critical" as the BaseLib override, the probe prints 2 and 5: an
  // override touches only the logger it names. No file at all leaves 3, warning.
  const Case cases[] = {
      {"no level files: warning", {}, "default=3 BaseLib=3"},
      {"default debug", {{"KORVA_LOG_LEVEL_DEFAULT.txt", "debug"}}, "default=1 BaseLib=1"},
      {"default debug with line break: off", {{"KORVA_LOG_LEVEL_DEFAULT.txt", "debug\n"}}, "default=6 BaseLib=6"},
      {"override err for default only", {{"KORVA_LOG_LEVEL_OVERRIDE_default.txt", "err"}}, "default=4 BaseLib=3"},
      {"override on top of a default",
       {{"KORVA_LOG_LEVEL_DEFAULT.txt", "info"}, {"KORVA_LOG_LEVEL_OVERRIDE_BaseLib.txt", "critical"}},
       "default=2 BaseLib=5"},
      {"empty default: off", {{"KORVA_LOG_LEVEL_DEFAULT.txt", ""}}, "default=6 BaseLib=6"},
      {"unknown override: off", {{"KORVA_LOG_LEVEL_OVERRIDE_BaseLib.txt", "loud"}}, "default=3 BaseLib=6"},
      {"200-character line: unrecognised, off", {{"KORVA_LOG_LEVEL_DEFAULT.txt", std::string(200, 'd')}},
       "default=6 BaseLib=6"},
      {"level folder instead of file: off", {{"KORVA_LOG_LEVEL_DEFAULT.txt/", ""}}, "default=6 BaseLib=6"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const auto probe = dir.path / "probe";
    std::filesystem::copy_file(LOG_LEVEL_PROBE_PATH, probe);
    for (const auto& [name, content] : c.files) {
      if (name.back() == '/') {
        std::filesystem::create_directory(dir.path / name.substr(0, name.size() - 1));
      } else {
        dir.Write(name, content);
      }
    }
    const auto result = TestSupport::RunProcess(probe.string(), {});
    EXPECT_EQ(result.exitStatus, 0) << c.name << "\n" << result.standardError;
    EXPECT_EQ(result.standardOutput, std::string(c.levels) + "\n") << c.name;
  }
}

TEST(Assertions, ReportOnTheDefaultLoggerAndGoOn) {
  // Installs the recording sink on first use and discards older records, so it has to come before
  // the failure is reported.
  TestSupport::TakeRecords();
  Korva::detail::HandleAssertionFailure("src/Some/File.cpp", "void Some::Function(int)", 42);
  const auto records = TestSupport::TakeRecords();
  // Stops the test here on a wrong count, since the next line indexes the first record.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], "default|critical|Assert_src/Some/File.cpp_void Some::Function(int)_42");
  EXPECT_EQ(spdlog::default_logger(), Korva::Log::GetDefaultLogger());
  EXPECT_EQ(spdlog::get("default"), Korva::Log::GetDefaultLogger());
  EXPECT_EQ(spdlog::get("BaseLib"), Korva::Log::GetBaseLibLogger());
  EXPECT_EQ(Korva::Log::GetBaseLibLogger(), Korva::Log::GetBaseLibLogger());
}

TEST(LogAttribute, FormatsValuesWithFmt) {
  const auto logger = Korva::Log::GetBaseLibLogger();
  TestSupport::TakeRecords();
  Korva::Log::LogWithAttributes(*logger, spdlog::level::err, "message", {{"count", 3}, {"text", "x y"}, {"flag", true}});
  // Debug lies below the logger's level here, so this call must add no record; the count of one
  // below depends on it.
  Korva::Log::LogWithAttributes(*logger, spdlog::level::debug, "below the level", {{"count", 4}});
  const auto records = TestSupport::TakeRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], "BaseLib|error|message count=3 text=x y flag=true");
}
