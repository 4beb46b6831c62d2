/*
 * Tests how helper programs are started, watched, cancelled and timed out, using small shell
 * scripts put in the place of the real ones. The fixture writes a script into a temporary folder
 * and registers its path; a run then starts that script, and the test checks how the run ended,
 * with which status, and sometimes what the script wrote to a file. Paths and the time limit are
 * set through static calls, so they are shared by every helper object and must be reset after each
 * test. The last test uses no scripts and looks up the built helpers instead.
 */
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

// A file that cannot be opened yields an empty string, so a script that never wrote its output
// shows up as a failed comparison.
std::string ReadAll(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Stands in for the converter: a shell script at the converter's place.
class HelperProcessTest : public ::testing::Test {
protected:
  // These overrides are static and outlive the fixture; left set, they would point later tests in
  // the same process at scripts from this test's folder.
  void TearDown() override {
    MTHelperProcess::SetPathForTesting(MTHelperProcess::kConverter, std::nullopt);
    MTHelperProcess::SetPathForTesting(MTHelperProcess::kDesignReader, std::nullopt);
    MTHelperProcess::SetTimeLimitForTesting(std::nullopt);
  }

  // The latest call for a helper wins, so a test can swap the script between two runs of the same
  // object.
  fs::path Program(const std::string& body, fs::perms mode = fs::perms(0700),
                   std::string_view helper = MTHelperProcess::kConverter) {
    const fs::path program = _folder / (std::string(helper) + "-" + std::to_string(_programs++));
    // The temporary stream closes at the end of this statement. The script must be complete and no
    // longer open for writing before it is run, as Linux refuses to execute a file that is being
    // written.
    std::ofstream(program) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(program, mode);
    MTHelperProcess::SetPathForTesting(helper, program);
    return program;
  }
  // Stands in for the design reader: started ahead ("-standby") it reads its request to the end,
  // then runs `standby`; started for a run, `direct`.
  void Reader(const std::string& standby, const std::string& direct = "exit 0") {
    // `cat` returns only once the request's sending side is closed, so `standby` runs after the
    // whole request has arrived. A `standby` that neither exits nor replaces the shell would fall
    // through to `direct`.
    Program("if [ \"$1\" = -standby ]; then cat > /dev/null; " + standby + "; fi\n" + direct, fs::perms(0700),
            MTHelperProcess::kDesignReader);
  }

  Korvane::Testing::TemporaryFolder _folder{"korvane-helper"};
  // Shared by all helpers of a test and never reset within it, so each script gets a new file
  // name.
  int _programs = 0;
};

TEST(HelperProcess, ExitStatusesStandForTheConvertersCodes) {
  struct Row {
    int status;
    MTKernelErrorCode code;
  };
  // The last three rows have no code of their own: 1, 72 (just past the import range 66 to 71) and
  // 255, the highest exit status, all become UnknownProblem.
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
  // One line is printed per argument, so a path split at its blank would show as two lines.
  Program("for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + arguments.string() + "'");
  // A name that begins with a dash and holds a blank and a quote stays one path.
  const fs::path here = fs::current_path();
  // The relative names are resolved against this folder, so it must stay current until Convert
  // returns; it is restored before the checks.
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
  // The crash row signals the shell itself, so there is no exit status to translate. Mode 0600 has
  // no execute bit, so that script exists but cannot be started.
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
  // The marker file shows that the script is running. `exec` puts sleep in the shell's own
  // process, so killing that process leaves no sleeping child behind.
  Program("touch '" + started.string() + "'; exec sleep 600");
  MTHelperProcess helpers;
  ModelCore::MTHelperResult result;
  std::thread worker([&] { result = helpers.Convert(_folder / "in.stp", _folder / "out.x_b"); });
  while (!fs::exists(started)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  helpers.Cancel();
  // The worker writes `result`, so it may be read only after the join.
  worker.join();
  EXPECT_EQ(result.end, MTHelperEnd::Cancelled);
  // The script would still sleep for ten minutes, so a prompt Cancelled shows that the object
  // stays cancelled.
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
  // The same object is used again; only the script changes, to one that ends at once.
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
  // The limit of 200 ms still applies here, and is counted anew for this run.
  Program("exit 0");
  EXPECT_TRUE(helpers.Convert(_folder / "in.stp", _folder / "out.x_b").Succeeded()) << "within the limit";
}

TEST_F(HelperProcessTest, TheHelperIsToldItsParentToEndWith) {
  const fs::path told = _folder / "told";
  // Printed without a newline, so the file holds exactly the process id that is compared below.
  Program("printf '%s' \"$KORVANE_HELPER_PARENT\" > '" + told.string() + "'");
  MTHelperProcess helpers;
  ASSERT_TRUE(helpers.Convert(_folder / "in.stp", _folder / "out.x_b").Succeeded());
  EXPECT_EQ(ReadAll(told), std::to_string(::getpid()));
}

// A design reader started ahead may answer its status on its request's socket and end later: the
// run ends with the answer, not with the process. One that ends without answering is waited for.
TEST_F(HelperProcessTest, ADesignReaderStartedAheadEndsItsRunWithItsAnswer) {
  struct Row {
    const char* name;
    std::string standby;
    MTHelperEnd end;
    int status;
  };
  // The shell's printf turns \003 into a single byte of value 3, which becomes the run's status.
  // It is written to standard input because that is the request's socket, open in both directions.
  const Row rows[] = {
      {"answers, then keeps running", "printf '\\003' >&0; exec sleep 600", MTHelperEnd::Exited, 3},
      {"answers done, then crashes", "printf '\\000' >&0; kill -SEGV $$", MTHelperEnd::Exited, 0},
      {"ends without answering", "exit 1", MTHelperEnd::Exited, 1},
      {"crashes without answering", "kill -SEGV $$", MTHelperEnd::Crashed, 0},
  };
  // Far beyond any of these runs: a reader whose answer went unheard would be stopped at it.
  MTHelperProcess::SetTimeLimitForTesting(std::chrono::minutes(2));
  for (const Row& row : rows) {
    Reader(row.standby);
    MTHelperProcess helpers(true);
    helpers.StartAhead(MTHelperProcess::kDesignReader);
    const auto result = helpers.ReadDesign(_folder / "in.korva", _folder / "out.xbf");
    EXPECT_EQ(result.end, row.end) << row.name;
    // A crashed run has no exit status to compare; the 0 in its row is only a filler.
    if (row.end == MTHelperEnd::Exited) {
      EXPECT_EQ(result.status, row.status) << row.name;
    }
  }
}

// The design reader's next process is started ahead when the editor asks after a run, not by the
// run itself (its start-up would compete with reading back and meshing the design just checked).
TEST_F(HelperProcessTest, TheDesignReaderIsStartedAheadWhenAskedAfterARun) {
  const fs::path runs = _folder / "runs";
  // The "ahead" line is written when a request has been read, not when the process starts, so the
  // log follows the order of the runs.
  Reader("echo ahead >> '" + runs.string() + "'; exit 0", "echo started >> '" + runs.string() + "'");
  MTHelperProcess helpers(true);
  const auto read = [&] { return helpers.ReadDesign(_folder / "in.korva", _folder / "out.xbf").Succeeded(); };
  helpers.StartWantedAhead();  // no run yet: none wanted
  EXPECT_TRUE(read());
  EXPECT_TRUE(read());
  helpers.StartWantedAhead();
  EXPECT_TRUE(read());
  EXPECT_TRUE(read());
  // Runs one and two start their own process. The request between them and run three readies one
  // process, which run three uses up, so run four starts its own again.
  EXPECT_EQ(ReadAll(runs), "started\nstarted\nahead\nstarted\n");

  // Without starting ahead, asking starts none.
  fs::remove(runs);
  // Built without the flag, so StartWantedAhead has no effect and both runs log "started".
  MTHelperProcess plain;
  EXPECT_TRUE(plain.ReadDesign(_folder / "in.korva", _folder / "out.xbf").Succeeded());
  plain.StartWantedAhead();
  EXPECT_TRUE(plain.ReadDesign(_folder / "in.korva", _folder / "out.xbf").Succeeded());
  EXPECT_EQ(ReadAll(runs), "started\nstarted\n");
}

// Runs without the fixture, so no script stands in and the helpers must already be built.
TEST(HelperProcess, TheBuildTreesHelpersAreFoundFromATestExecutable) {
  for (const std::string_view program :
       {MTHelperProcess::kConverter, MTHelperProcess::kAssemblyReader, MTHelperProcess::kDesignReader}) {
    const fs::path found = MTHelperProcess::Locate(program);
    EXPECT_EQ(found.filename(), program);
    EXPECT_TRUE(fs::is_regular_file(found)) << found;
  }
}

}  // namespace
