// The converter as a process beside a minimal direct OpenCASCADE program doing the same read and
// write, run the same way (process start, the same libraries loaded); the converter on an assembly
// of 20,000 instances with time and peak memory; and our own part of a conversion, the name walks,
// by instance count and over shared-prototype trees of depth d, fan-out k.
#include <pthread.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

#include "TestSupport/CadFixtures.h"
#include "Kernel/FileFormats/HOOPSExchangeConverter/HOOPSExchangeConverter.h"

namespace Converter = HOOPS::Converter;

extern char** environ;

namespace {

CadFixtures::TempFolder& Folder() {
  static CadFixtures::TempFolder folder;
  return folder;
}

// An assembly of `groups` sub-assemblies of `perGroup` instances of three shared parts, as STEP.
std::filesystem::path Assembly(int groups, int perGroup) {
  const auto file = Folder() / ("assembly-" + std::to_string(groups) + "x" + std::to_string(perGroup) + ".stp");
  if (!std::filesystem::exists(file)) {
    const auto doc = CadFixtures::MakeLargeAssembly(groups, perGroup);
    CadFixtures::WriteStep(doc, file, "AP214IS");
    CadFixtures::Close(doc);
  }
  return file;
}

struct Run {
  bool succeeded = false;
  double seconds = 0;
  double cpuSeconds = 0;  // user and system: less sensitive than wall time to a busy machine
  double peakMegabytes = 0;
};

// One run of a program, its output discarded: wall time and the child's peak resident memory.
Run RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> strings{program};
  strings.insert(strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& text : strings) argv.push_back(text.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("could not start " + program);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  Run run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  return run;
}

struct Pair {
  Run converter;
  Run direct;
};

// The converter and the direct program on the same input, taking turns, best of `rounds` each.
Pair ConvertBoth(const std::filesystem::path& input, const std::string& format, int rounds) {
  const bool iges = format == "IGES";
  const auto output = Folder() / (iges ? "out.igs" : "out.stp");
  std::vector<std::string> converter{"-input", input.string(), "-output", output.string(), "-export"};
  if (iges) {
    converter.push_back("IGES");
  } else {
    converter.insert(converter.end(), {"STEP", "-format", format});
  }
  const std::vector<std::string> direct{input.string(), output.string(), format};
  Pair best;
  best.converter.seconds = best.direct.seconds = 1e30;
  for (int i = 0; i < rounds; ++i) {
    const Run c = RunProgram(CADCONVERTER_PATH, converter);
    const Run d = RunProgram(DIRECT_CONVERSION_PATH, direct);
    if (!c.succeeded || !d.succeeded) throw std::runtime_error("a conversion failed");
    if (c.seconds < best.converter.seconds) best.converter = c;
    if (d.seconds < best.direct.seconds) best.direct = d;
  }
  return best;
}

void Report(benchmark::State& state, const Pair& pair) {
  state.counters["converter_s"] = pair.converter.seconds;
  state.counters["direct_s"] = pair.direct.seconds;
  state.counters["ratio"] = pair.converter.seconds / pair.direct.seconds;
  state.counters["cpu_ratio"] = pair.converter.cpuSeconds / pair.direct.cpuSeconds;
  state.counters["converter_peak_MB"] = pair.converter.peakMegabytes;
  state.counters["direct_peak_MB"] = pair.direct.peakMegabytes;
  state.counters["peak_ratio"] = pair.converter.peakMegabytes / pair.direct.peakMegabytes;
  state.SetLabel("figure=converter_s baseline=direct_s");
}

// Process to process on a ~1,000-occurrence assembly (target: ratio at most 1.15), and the fixed
// cost of a run on a one-solid part.
void BM_ProcessToProcess(benchmark::State& state, const std::string& format) {
  try {
    const auto input = Assembly(10, 100);
    for (auto _ : state) {
      const Pair pair = ConvertBoth(input, format, 5);
      state.SetIterationTime(pair.converter.seconds);
      Report(state, pair);
    }
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}

void BM_StartUp(benchmark::State& state) {
  try {
    const auto doc = CadFixtures::MakeSinglePart();
    const auto input = Folder() / "tiny.stp";
    CadFixtures::WriteStep(doc, input);
    CadFixtures::Close(doc);
    for (auto _ : state) {
      const Pair pair = ConvertBoth(input, "IGES", 10);
      state.SetIterationTime(pair.converter.seconds);
      Report(state, pair);
      state.counters["ours_s"] = pair.converter.seconds - pair.direct.seconds;
    }
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}

BENCHMARK_CAPTURE(BM_ProcessToProcess, StepToIges, std::string("IGES"))
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ProcessToProcess, StepToStepAP242, std::string("AP242"))
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// 200 groups of 100 instances: 20,000 instances in a 12.8 MB STEP file, to IGES and to STEP.
void BM_TwentyThousandInstances(benchmark::State& state, const std::string& format) {
  try {
    const auto input = Assembly(200, 100);
    for (auto _ : state) {
      const Pair pair = ConvertBoth(input, format, 1);
      state.SetIterationTime(pair.converter.seconds);
      Report(state, pair);
    }
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}

BENCHMARK_CAPTURE(BM_TwentyThousandInstances, StepToIges, std::string("IGES"))
    ->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_TwentyThousandInstances, StepToStepAP214, std::string("AP214"))
    ->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

Converter::ModelFilePtr Load(const std::filesystem::path& file) {
  Converter::ModelFilePtr model;
  Korva::ConversionRequest request;
  request.input = Korva::FS::FilePath(file.string());
  if (Converter::LoadModelFile(model, request) != Korva::KernelErrorCode::NoError) throw std::runtime_error("load");
  return model;
}

A3DEntity* FirstRoot(const Converter::ModelFilePtr& model) {
  const Converter::ModelFileWrapper data(model.get());
  return data.data.RootOccurrences[0];
}

// Our part of a conversion, the two name walks, by instance count: the time per instance stays flat.
void BM_NameWalksByInstances(benchmark::State& state) {
  if (!Converter::Initialize()) {
    state.SkipWithError("toolkit not found beside the benchmark");
    return;
  }
  const int instances = static_cast<int>(state.range(0));
  const auto file = Assembly(instances / 100, 100);
  double walking = 0;
  for (auto _ : state) {
    Converter::ModelFilePtr model = Load(file);
    A3DEntity* root = FirstRoot(model);
    const auto start = std::chrono::steady_clock::now();
    Converter::PropagatePrototypeNames(Converter::ProductOccurrenceWrapper(root));
    Converter::SetPartNameAttributes(Converter::ProductOccurrenceWrapper(root), false);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    walking += seconds;
  }
  state.counters["instances"] = instances;
  state.counters["us_per_instance"] = walking * 1e6 / static_cast<double>(state.iterations()) / instances;
}

BENCHMARK(BM_NameWalksByInstances)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Runs `work` on a thread whose stack we painted, and answers how many bytes of it were touched.
std::size_t StackBytesUsed(const std::function<void()>& work) {
  constexpr std::size_t kSize = 64u << 20;
  constexpr unsigned char kPaint = 0xA5;
  void* stack = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (stack == MAP_FAILED) return 0;
  std::memset(stack, kPaint, kSize);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstack(&attributes, stack, kSize);
  pthread_t thread;
  auto* job = new std::function<void()>(work);
  pthread_create(&thread, &attributes, [](void* argument) -> void* {
    std::unique_ptr<std::function<void()>> own(static_cast<std::function<void()>*>(argument));
    (*own)();
    return nullptr;
  }, job);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  // The stack grows down: the lowest touched byte marks the deepest point.
  const auto* bytes = static_cast<const unsigned char*>(stack);
  std::size_t untouched = 0;
  while (untouched < kSize && bytes[untouched] == kPaint) ++untouched;
  munmap(stack, kSize);
  return kSize - untouched;
}

Converter::ModelFilePtr LoadTree(int depth, int fanOut) {
  const auto file = Folder() / ("tree-" + std::to_string(depth) + "-" + std::to_string(fanOut) + ".stp");
  if (!std::filesystem::exists(file)) {
    const auto doc = CadFixtures::MakeSharedTree(depth, fanOut);
    CadFixtures::WriteStep(doc, file);
    CadFixtures::Close(doc);
  }
  return Load(file);
}

// Trees whose every level's components share one prototype: the export walk visits each reference
// (d levels of fan-out k: k^d), the import walk each shared prototype once. Neither needs stack per level.
void BM_NameWalk(benchmark::State& state, bool import) {
  if (!Converter::Initialize()) {
    state.SkipWithError("toolkit not found beside the benchmark");
    return;
  }
  const int depth = static_cast<int>(state.range(0));
  const int fanOut = static_cast<int>(state.range(1));
  Converter::ModelFilePtr model = LoadTree(depth, fanOut);
  const auto walk = [&] {
    A3DEntity* root = FirstRoot(model);
    if (import) {
      Converter::SetPartNameAttributes(Converter::ProductOccurrenceWrapper(root), false);
    } else {
      Converter::PropagatePrototypeNames(Converter::ProductOccurrenceWrapper(root));
    }
  };
  state.counters["stack_bytes"] = static_cast<double>(StackBytesUsed(walk));
  for (auto _ : state) {
    if (import) {
      // Each walk appends attributes; start every one from a fresh model.
      state.PauseTiming();
      model = LoadTree(depth, fanOut);
      state.ResumeTiming();
    }
    walk();
  }
  double references = 0, level = 1;
  for (int i = 0; i <= depth; ++i, level *= fanOut) references += level;
  state.counters["references"] = references;
}

void WalkArguments(benchmark::internal::Benchmark* b) {
  for (int depth : {2, 4, 8, 12}) b->Args({depth, 2});
  for (int fanOut : {4, 8, 16}) b->Args({3, fanOut});
  b->ArgNames({"d", "k"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(BM_NameWalk, PropagatePrototypeNames, false)->Apply(WalkArguments);
BENCHMARK_CAPTURE(BM_NameWalk, SetPartNameAttributes, true)->Apply(WalkArguments)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
