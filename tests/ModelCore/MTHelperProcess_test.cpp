#include "ModelCore/MTHelperProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "TestSupport/TemporaryFolder.h"

namespace fs = std::filesystem;
using ModelCore::MTHelperEnd;
using ModelCore::MTHelperProcess;
using ModelCore::MTKernelErrorCode;

namespace {

std::string ReadAll(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Stands in for the converter: a shell script at the converter's place.
class HelperProcessTest : public ::testing::Test {
protected:
  void TearDown() override {
    MTHelperProcess::SetPathForTesting(MTHelperProcess::kConverter, std::nullopt);
    MTHelperProcess::SetTimeLimitForTesting(std::nullopt);
  }

  fs::path Program(const std::string& body, fs::perms mode = fs::perms(0700)) {
    const fs::path program = _folder / ("converter-" + std::to_string(_programs++));
    std::ofstream(program) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(program, mode);
    MTHelperProcess::SetPathForTesting(MTHelperProcess::kConverter, program);
    return program;
  }

  Korvane::Testing::TemporaryFolder _folder{"korvane-helper"};
  int _programs = 0;
};

TEST(HelperProcess, ExitStatusesStandForTheConvertersCodes) {
  struct Row {
    int status;
    MTKernelErrorCode code;
  };
  const Row rows[] = {
      {0, MTKernelErrorCode::NoError},
      {32, MTKernelErrorCode::UnknownProblem},
      {205, MTKernelErrorCode::ExportFailedToWriteFile},
      {66, MTKernelErrorCode::Import_IOError},
      {67, MTKernelErrorCode::Import_UnsupportedFormat},
      {68, MTKernelErrorCode::Import_ContainsNoValidData},
      {69, MTKernelErrorCode::Import_UnknownProblem},
      {70, MTKernelErrorCode::Import_FormatTooOld},
      {71, MTKernelErrorCode::Import_FormatTooRecent},
      {1, MTKernelErrorCode::UnknownProblem},
      {72, MTKernelErrorCode::UnknownProblem},
      {255, MTKernelErrorCode::UnknownProblem},
  };
  for (const Row& row : rows) EXPECT_EQ(MTHelperProcess::FromExitStatus(row.status), row.code) << row.status;
}

TEST_F(HelperProcessTest, TheConverterGetsAbsolutePathsAsSeparateArguments) {
  const fs::path arguments = _folder / "arguments";
  Program("for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + arguments.string() + "'");
  // A name that begins with a dash and holds a blank and a quote stays one path.
  const fs::path here = fs::current_path();
  fs::current_path(_folder.Path());
  MTHelperProcess helpers;
  const auto result = helpers.Convert("-export IGES 'x'.stp", "out.x_b");
  fs::current_path(here);
  EXPECT_TRUE(result.Succeeded());
  EXPECT_EQ(ReadAll(arguments), "-input\n" + (_folder / "-export IGES 'x'.stp").string() + "\n-output\n" +
                                    (_folder / "out.x_b").string() + "\n-import\n-format\nBinary\n");
}

TEST_F(HelperProcessTest, HowARunEnds) {
  struct Row {
    const char* name;
    std::string body;
    fs::perms mode;
    MTHelperEnd end;
    MTKernelErrorCode code;
  };
  const Row rows[] = {
      {"done", "exit 0", fs::perms(0700), MTHelperEnd::Exited, MTKernelErrorCode::NoError},
      {"format too old", "exit 70", fs::perms(0700), MTHelperEnd::Exited, MTKernelErrorCode::Import_FormatTooOld},
      {"crash", "kill -SEGV $$", fs::perms(0700), MTHelperEnd::Crashed, MTKernelErrorCode::UnknownProblem},
      {"not executable", "exit 0", fs::perms(0600), MTHelperEnd::NotStarted, MTKernelErrorCode::UnknownProblem},
  };
  for (const Row& row : rows) {
    Program(row.body, row.mode);
    MTHelperProcess helpers;
    const auto result = helpers.Convert(_folder / "in.stp", _folder / "out.x_b");
    EXPECT_EQ(result.end, row.end) << row.name;
    EXPECT_EQ(result.ConverterError(), row.code) << row.name;
  }
  MTHelperProcess::SetPathForTesting(MTHelperProcess::kConverter, _folder / "missing");
  MTHelperProcess helpers;
  EXPECT_EQ(helpers.Convert(_folder / "in.stp", _folder / "out.x_b").end, MTHelperEnd::NotStarted) << "missing";
}

TEST_F(HelperProcessTest, CancelKillsTheRunningConverterAndEveryLaterRun) {
  const fs::path started = _folder / "started";
  Program("touch '" + started.string() + "'; exec sleep 600");
  MTHelperProcess helpers;
  ModelCore::MTHelperResult result;
  std::thread worker([&] { result = helpers.Convert(_folder / "in.stp", _folder / "out.x_b"); });
  while (!fs::exists(started)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  helpers.Cancel();
  worker.join();
  EXPECT_EQ(result.end, MTHelperEnd::Cancelled);
  EXPECT_EQ(helpers.Convert(_folder / "in.stp", _folder / "out.x_b").end, MTHelperEnd::Cancelled);
}

TEST_F(HelperProcessTest, CancelRunningKillsTheRunningConverterOnlyAndLaterRunsGoAhead) {
  const fs::path started = _folder / "started";
  Program("touch '" + started.string() + "'; exec sleep 600");
  MTHelperProcess helpers;
  helpers.CancelRunning();  // nothing running: nothing to cancel, later runs are not affected
  ModelCore::MTHelperResult result;
  std::thread worker([&] { result = helpers.Convert(_folder / "in.stp", _folder / "out.x_b"); });
  while (!fs::exists(started)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  helpers.CancelRunning();
  worker.join();
  EXPECT_EQ(result.end, MTHelperEnd::Cancelled);
  Program("exit 0");
  EXPECT_TRUE(helpers.Convert(_folder / "in.stp", _folder / "out.x_b").Succeeded());
}

TEST_F(HelperProcessTest, AHelperPastTheTimeLimitIsKilled) {
  Program("exec sleep 600");
  MTHelperProcess::SetTimeLimitForTesting(std::chrono::milliseconds(200));
  MTHelperProcess helpers;
  const auto result = helpers.Convert(_folder / "in.stp", _folder / "out.x_b");
  EXPECT_EQ(result.end, MTHelperEnd::TimedOut);
  EXPECT_EQ(result.ConverterError(), MTKernelErrorCode::UnknownProblem);
  Program("exit 0");
  EXPECT_TRUE(helpers.Convert(_folder / "in.stp", _folder / "out.x_b").Succeeded()) << "within the limit";
}

TEST_F(HelperProcessTest, TheHelperIsToldItsParentToEndWith) {
  const fs::path told = _folder / "told";
  Program("printf '%s' \"$KORVANE_HELPER_PARENT\" > '" + told.string() + "'");
  MTHelperProcess helpers;
  ASSERT_TRUE(helpers.Convert(_folder / "in.stp", _folder / "out.x_b").Succeeded());
  EXPECT_EQ(ReadAll(told), std::to_string(::getpid()));
}

TEST(HelperProcess, TheBuildTreesHelpersAreFoundFromATestExecutable) {
  for (const std::string_view program :
       {MTHelperProcess::kConverter, MTHelperProcess::kAssemblyReader, MTHelperProcess::kDesignReader}) {
    const fs::path found = MTHelperProcess::Locate(program);
    EXPECT_EQ(found.filename(), program);
    EXPECT_TRUE(fs::is_regular_file(found)) << found;
  }
}

}  // namespace
