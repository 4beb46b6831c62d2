/*
 * Checks the converter's command line parser, the helpers that run work on a large stack or in a
 * supervised child process, and the mapping of error codes to exit statuses. The parser is called
 * directly for its result and messages; one shared table of faulty command lines is then run again
 * through the real program. The stack and supervision tests let work crash, overflow or hang on
 * purpose, so they watch it from outside: by exit status, captured standard error or the process
 * table.
 */
#include "CadConverterProcess/CommandLine.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include "ProcessRunner.h"

using Korva::ConversionRequest;
using Korva::FileType;

namespace {

// The program prints this after the parser's message. The parser itself writes the message line
// alone, as the direct tests check.
const std::string kUsage =
    "Usage: CadConverter -input <input_path> -output <output_path>\n"
    "                      (-import|-export <export_type>) [-format <format>]\n"
    "Export types: {IGES|STEP}\n"
    "STEP file formats: {AP203|AP214|AP242}\n"
    "Import (XT) file formats: {Binary|Text}\n";

// Keeps the request together with the error text, so that a test can show the text when a request
// it needed is missing.
struct Parsed {
  std::optional<ConversionRequest> request;
  std::string errors;
};

// Calls the parser as main would, with a program name in front. The name is inserted before the
// pointers are taken, because growing the vector afterwards would leave them dangling. The array
// has no closing null entry, so the count alone bounds it.
Parsed Parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "CadConverterProcess");
  std::vector<const char*> argv;
  for (const auto& argument : arguments) argv.push_back(argument.c_str());
  std::ostringstream errors;
  Parsed parsed;
  parsed.request = Korva::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), errors);
  parsed.errors = errors.str();
  return parsed;
}

// The arguments leave out the program name, as both users of the table supply it. A fault met
// while scanning from left to right comes first, so "-bogus -input" complains of "-bogus". Checks
// on the whole line follow: the mode, then the export type, then missing paths. A format error in
// turn wins over an output that is the input.
struct ErrorCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* message;
};

// One row per message, and the rows that show which error wins.
const ErrorCase kErrorCases[] = {
    {"no arguments", {}, "Exactly one of '-export' or '-import' has to be specified"},
    {"input last", {"-export", "STEP", "-input"}, "Missing input path"},
    {"output last", {"-import", "-output"}, "Missing output path"},
    {"export last", {"-input", "a", "-export"}, "Missing export type"},
    {"format last", {"-import", "-format"}, "Missing file format"},
    {"unknown option", {"-import", "-verbose"}, "Unrecognized argument"},
    {"option with a capital letter", {"-Import"}, "Unrecognized argument"},
    {"bare word", {"input.stp"}, "Unrecognized argument"},
    {"unrecognised before a trailing -input", {"-bogus", "-input"}, "Unrecognized argument"},
    {"-input takes -output as its value", {"-input", "-output", "out.igs"}, "Unrecognized argument"},
    {"both modes", {"-import", "-export", "STEP", "-input", "a", "-output", "b", "-format", "AP214"},
     "Exactly one of '-export' or '-import' has to be specified"},
    {"neither mode", {"-input", "a", "-output", "b"}, "Exactly one of '-export' or '-import' has to be specified"},
    {"lower-case export type", {"-export", "step", "-input", "a", "-output", "b"}, "Unknown export type"},
    {"unknown type wins over a missing input", {"-export", "DXF", "-output", "b"}, "Unknown export type"},
    {"no input", {"-export", "IGES", "-output", "b"}, "Missing input argument"},
    {"no output", {"-export", "IGES", "-input", "a"}, "Missing output argument"},
    {"missing input wins over missing output", {"-import", "-format", "Text"}, "Missing input argument"},
    {"STEP without format", {"-export", "STEP", "-input", "a", "-output", "b"}, "STEP export needs '-format' argument"},
    {"STEP with an XT format", {"-export", "STEP", "-input", "a", "-output", "b", "-format", "Binary"},
     "Unknown STEP format"},
    {"STEP format in lower case", {"-export", "STEP", "-input", "a", "-output", "b", "-format", "ap214"},
     "Unknown STEP format"},
    {"import without format", {"-import", "-input", "a", "-output", "b"}, "Import needs '-format' argument"},
    {"import with a STEP format", {"-import", "-input", "a", "-output", "b", "-format", "AP203"}, "Unknown XT format"},
    {"IGES with a format", {"-export", "IGES", "-input", "a", "-output", "b", "-format", "AP214"},
     "Only import and STEP export accept a '-format' argument"},
    {"invalid UTF-8 input path", {"-import", "-input", "bad\xC3(", "-output", "b", "-format", "Text"},
     "Path argument is not valid UTF-8"},
    {"invalid UTF-8 output path", {"-export", "IGES", "-input", "a", "-output", "\xFF"},
     "Path argument is not valid UTF-8"},
    // Writing the output would destroy the input; files that do not exist compare by resolved path.
    {"output is the input", {"-export", "IGES", "-input", "part.stp", "-output", "part.stp"},
     "Output path resolves to the input file"},
    {"output is the input by another spelling", {"-import", "-format", "Text", "-input", "./part.stp", "-output",
     "no-such-folder/../part.stp"}, "Output path resolves to the input file"},
    {"a format error wins over the same path", {"-export", "IGES", "-format", "AP214", "-input", "a", "-output", "a"},
     "Only import and STEP export accept a '-format' argument"},
};

}  // namespace

TEST(ParseCommandLine, EachErrorIsOneLineAndNoRequest) {
  for (const ErrorCase& c : kErrorCases) {
    // The exact comparison below also proves that parsing stops at one message, even where a row
    // has several faults.
    const Parsed parsed = Parse(c.arguments);
    EXPECT_FALSE(parsed.request.has_value()) << c.name;
    EXPECT_EQ(parsed.errors, std::string(c.message) + "\n") << c.name;
  }
}

TEST(ParseCommandLine, ValidRequests) {
  {
    const Parsed parsed = Parse({"-input", "in.stp", "-output", "out.igs", "-export", "IGES"});
    ASSERT_TRUE(parsed.request) << parsed.errors;
    EXPECT_EQ(parsed.request->options.FileType, FileType::IGES);
    // IGES has no format of its own, so the variant stays at its empty alternative.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(parsed.request->options.FormatSpecific));
    EXPECT_EQ(parsed.request->input.ToUTF8(), "in.stp");
    EXPECT_EQ(parsed.request->output.ToUTF8(), "out.igs");
    EXPECT_TRUE(parsed.errors.empty());
  }
  const std::pair<const char*, Korva::STEPFileFormat> stepFormats[] = {
      {"AP203", Korva::STEPFileFormat::AP203}, {"AP214", Korva::STEPFileFormat::AP214}, {"AP242", Korva::STEPFileFormat::AP242}};
  for (const auto& [text, format] : stepFormats) {
    // The options come in a different order than above: the parser must not depend on it.
    const Parsed parsed = Parse({"-format", text, "-export", "STEP", "-output", "o.stp", "-input", "i.igs"});
    ASSERT_TRUE(parsed.request) << parsed.errors;
    EXPECT_EQ(parsed.request->options.FileType, FileType::STEP);
    EXPECT_EQ(std::get<Korva::STEPExportOptions>(parsed.request->options.FormatSpecific).OutputFormat, format);
    // The variant holds the STEP alternative, so asking for the XT one has to throw.
    EXPECT_THROW((void)std::get<Korva::XTExportOptions>(parsed.request->options.FormatSpecific), std::bad_variant_access);
  }
  const std::pair<const char*, Korva::XTOutputFormat> xtFormats[] = {{"Binary", Korva::XTOutputFormat::Binary},
                                                                     {"Text", Korva::XTOutputFormat::Text}};
  for (const auto& [text, format] : xtFormats) {
    const Parsed parsed = Parse({"-import", "-input", "i.stp", "-output", "o.x_t", "-format", text});
    ASSERT_TRUE(parsed.request) << parsed.errors;
    // For an import the recorded file type is that of the output, Parasolid XT, not that of the
    // input.
    EXPECT_EQ(parsed.request->options.FileType, FileType::ParasolidXT);
    EXPECT_EQ(std::get<Korva::XTExportOptions>(parsed.request->options.FormatSpecific).OutputFormat, format);
  }
}

TEST(ParseCommandLine, ValuesAndRepeats) {
  // A value may begin with a dash, and may even be an option's name.
  Parsed parsed = Parse({"-input", "-import", "-output", "-output", "-import", "-format", "-x"});
  // "-input" takes "-import" as its value and "-output" takes "-output"; the next "-import" sets
  // the mode, and "-format" takes "-x". Everything needed is present, so the format is the only
  // thing left to reject.
  EXPECT_FALSE(parsed.request);
  EXPECT_EQ(parsed.errors, "Unknown XT format\n") << "the format value was taken verbatim";

  // Here "-format" right after "-output" is the output path, and only the second "-format" sets
  // the format.
  parsed = Parse({"-input", "-dash.stp", "-output", "-format", "-import", "-format", "Text"});
  ASSERT_TRUE(parsed.request) << parsed.errors;
  EXPECT_EQ(parsed.request->input.ToUTF8(), "-dash.stp");
  EXPECT_EQ(parsed.request->output.ToUTF8(), "-format");

  // A later occurrence replaces the earlier value; a repeated -import changes nothing.
  parsed = Parse({"-input", "first.stp", "-import", "-input", "second.stp", "-import", "-output", "o", "-format",
                  "AP203", "-format", "Binary"});
  // AP203 would be an unknown XT format, yet it raises no error: formats are checked after the
  // scan, when "Binary" has replaced it.
  ASSERT_TRUE(parsed.request) << parsed.errors;
  EXPECT_EQ(parsed.request->input.ToUTF8(), "second.stp");
  EXPECT_EQ(std::get<Korva::XTExportOptions>(parsed.request->options.FormatSpecific).OutputFormat,
            Korva::XTOutputFormat::Binary);

  // Likewise "DXF" is replaced before export types are checked, and two "-export" options still
  // count as one mode.
  parsed = Parse({"-export", "DXF", "-export", "STEP", "-input", "i", "-output", "o", "-format", "AP242"});
  ASSERT_TRUE(parsed.request) << parsed.errors;
  EXPECT_EQ(parsed.request->options.FileType, FileType::STEP);

  // UTF-8 paths are kept as given.
  parsed = Parse({"-export", "IGES", "-input", "/tmp/M\xC3\xBCller/teil.stp", "-output", "out.igs"});
  ASSERT_TRUE(parsed.request) << parsed.errors;
  EXPECT_EQ(parsed.request->input.ToUTF8(), "/tmp/M\xC3\xBCller/teil.stp");
}

// The command line offers no option for these fields, so a parsed request must leave the file name
// empty and the flags off.
TEST(ParseCommandLine, TheRestOfTheRecordIsItsDefault) {
  const Parsed parsed = Parse({"-import", "-input", "i", "-output", "o", "-format", "Text"});
  ASSERT_TRUE(parsed.request);
  const Korva::ExportOptions& options = parsed.request->options;
  EXPECT_TRUE(options.FileName.empty());
  EXPECT_FALSE(options.IncludeHiddenShapes || options.IncludeMeshBodies || options.EachGroupIntoSeparateFile ||
               options.IgnorePartialFailures || options.IncludeVisualizationMaterials);
}

TEST(RunWithStack, RunsTheWorkOnAThreadWithTheLargeStackAndAnswersItsResult) {
  std::size_t stackSize = 0;
  bool otherThread = false;
  // Taken outside the work, so that the work can tell whether it runs on another thread.
  const pthread_t caller = pthread_self();
  const int result = Korva::RunWithStack(Korva::kConversionStackBytes, [&] {
    otherThread = !pthread_equal(pthread_self(), caller);
    pthread_attr_t attributes;
    // Asks for the attributes of the running thread, and so for the stack it really has. If this
    // fails, `stackSize` stays 0 and the size check below fails with it.
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
      pthread_attr_getstacksize(&attributes, &stackSize);
      pthread_attr_destroy(&attributes);
    }
    return 205;
  });
  EXPECT_EQ(result, 205);
  EXPECT_TRUE(otherThread);
  // 256 shifted left by 20 is 268,435,456 bytes, or 256 MiB.
  EXPECT_GE(stackSize, std::size_t{256} << 20);
}

namespace {

// A depth of 1,073,741,824 that recursion cannot reach here. Being volatile, it must be read at
// each level, so the compiler cannot assume how the recursion ends.
volatile int g_deepest = 1 << 30;

// Takes about 4 KB of stack a level, far past any stack given here.
int Recurse(int depth) {
  // Writing to a volatile array keeps the frame from being optimised away. The index wraps at the
  // array size: depth 5000 writes element 904.
  volatile char frame[4096];
  frame[depth % sizeof frame] = static_cast<char>(depth);
  if (depth >= g_deepest) return frame[0];
  // Reading the frame after the inner call keeps this from becoming a tail call, which would reuse
  // one frame and never use up the stack.
  return Recurse(depth + 1) + frame[depth % sizeof frame];
}

}  // namespace

TEST(RunWithStackDeathTest, RunningOutOfStackEndsWithTheDocumentedCodeNotASignal) {
  // This style runs the test program anew for the child instead of going on in a plain fork, which
  // suits code that starts threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // With 1 MiB of stack and about 4 KB a level, roughly 256 levels are enough to overflow it.
  // ExitedWithCode accepts only a normal exit, so death by the signal itself would fail the test.
  EXPECT_EXIT(Korva::RunWithStack(std::size_t{1} << 20, [] { return Recurse(0); }),
              ::testing::ExitedWithCode(Korva::ExitStatusFor(Korva::kStackExhaustedCode)), "out of stack");
}

TEST(RunSupervised, AChildThatEndsByASignalIsReportedByItsPhase) {
  using Korva::ConversionPhase;
  struct Case {
    ConversionPhase phase;
    int signal;  // 0: the work returns 7
    int exitStatus;
    const char* message;
  };
  // A crash while reading counts as a bad input (69), one while writing as a failed output (205),
  // and one in the other phases listed as an unknown problem (32), with no phase in the message.
  // Signal numbers and texts are those of Linux. Work that returns passes its own result through,
  // silently.
  const Case cases[] = {
      {ConversionPhase::Reading, SIGSEGV, 69,
       "ERROR: the conversion crashed while reading the input (signal 11: Segmentation fault)\n"},
      {ConversionPhase::Reading, SIGKILL, 69, "ERROR: the conversion crashed while reading the input (signal 9: Killed)\n"},
      {ConversionPhase::Writing, SIGBUS, 205, "ERROR: the conversion crashed while writing the output (signal 7: Bus error)\n"},
      {ConversionPhase::Starting, SIGABRT, 32, "ERROR: the conversion crashed (signal 6: Aborted)\n"},
      {ConversionPhase::Preparing, SIGSEGV, 32, "ERROR: the conversion crashed (signal 11: Segmentation fault)\n"},
      {ConversionPhase::Finishing, SIGFPE, 32, "ERROR: the conversion crashed (signal 8: Floating point exception)\n"},
      {ConversionPhase::Reading, 0, 7, ""},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    // Only the child running the work dies of the signal. This process survives to receive the
    // status and compare the message.
    const int status = Korva::RunSupervised([&] {
      Korva::EnterPhase(c.phase);
      if (c.signal == 0) return 7;
      std::signal(c.signal, SIG_DFL);  // as the program's own fault handler leaves it
      std::raise(c.signal);
      return 0;
    });
    EXPECT_EQ(status, c.exitStatus) << c.message;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.message);
  }
  // Unsupervised, marking a phase does nothing.
  Korva::EnterPhase(ConversionPhase::Writing);
}

// Three processes take part: this test, a forked supervisor, and the child that the supervisor
// starts for its work. The child's process id comes back through the pipe.
TEST(RunSupervised, TheChildEndsWithTheSupervisor) {
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  const pid_t supervisor = ::fork();
  ASSERT_GE(supervisor, 0);
  if (supervisor == 0) {
    ::close(pipe[0]);
    Korva::RunSupervised([&] {
      // Called inside the work, this gives the child's id, not the supervisor's.
      const pid_t self = ::getpid();
      (void)!::write(pipe[1], &self, sizeof self);
      // The work never returns, so the child can end only by being ended. The loop is needed
      // because pause returns after a handled signal.
      for (;;) ::pause();
      return 0;
    });
    ::_exit(0);
  }
  ::close(pipe[1]);
  pid_t child = 0;
  // Blocks until the child has written its id, which ensures that its work is running before the
  // supervisor is killed.
  ASSERT_EQ(::read(pipe[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
  ::close(pipe[0]);
  ::kill(supervisor, SIGKILL);
  int status = 0;
  // Reaps the supervisor. The child is not this process's own, so it cannot be waited for and is
  // looked up in /proc instead.
  ASSERT_EQ(::waitpid(supervisor, &status, 0), supervisor);
  // Gone, or a zombie left for whoever adopted it.
  const auto ended = [&] {
    // The first three fields are the id, the name and the state. If the entry is gone, reading
    // fails, which counts as ended.
    std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
    std::string pid, name, state;
    return !(stat >> pid >> name >> state) || state == "Z" || state == "X";
  };
  // The child ends some time after the kill, so this polls for up to 1000 times 10 ms, about 10
  // seconds.
  for (int i = 0; i < 1000 && !ended(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(ended());
}

TEST(ExitStatus, CodesAboveAByteKeepTheirLowByte) {
  using Korva::KernelErrorCode;
  // An exit status holds one byte, so a larger code loses its multiples of 256: 325 becomes 325 -
  // 256 = 69. Codes below 256, such as 32, come through unchanged.
  const std::pair<KernelErrorCode, int> cases[] = {
      {KernelErrorCode::NoError, 0},
      {KernelErrorCode::UnknownProblem, 32},
      {KernelErrorCode::ExportFailedToWriteFile, 205},
      {KernelErrorCode::Import_IOError, 66},
      {KernelErrorCode::Import_UnsupportedFormat, 67},
      {KernelErrorCode::Import_ContainsNoValidData, 68},
      {KernelErrorCode::Import_UnknownProblem, 69},
      {KernelErrorCode::Import_FormatTooOld, 70},
      {KernelErrorCode::Import_FormatTooRecent, 71},
  };
  for (const auto& [code, status] : cases) EXPECT_EQ(Korva::ExitStatusFor(code), status) << static_cast<int>(code);
}

// The same table through the real program: message and usage byte-exact on standard error, exit 32.
TEST(CadConverterProcess, CommandLineErrorsEndWithUsageAndCode32) {
  // Covers what the direct calls cannot: the usage text after the message, the exit status, and
  // nothing on standard output.
  for (const ErrorCase& c : kErrorCases) {
    const auto result = TestSupport::RunProcess(CADCONVERTER_PATH, c.arguments);
    EXPECT_EQ(result.exitStatus, 32) << c.name;
    EXPECT_EQ(result.standardError, std::string(c.message) + "\n" + kUsage) << c.name;
    EXPECT_EQ(result.standardOutput, "") << c.name;
  }
}
