// The program's conversion of a ~1,000-occurrence assembly beside the same read and write done
// directly with OpenCASCADE; and the name walks over shared-prototype trees of depth d, fan-out k.
#include <pthread.h>
#include <sys/mman.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>

#include <IGESCAFControl_Writer.hxx>
#include <IGESControl_Controller.hxx>
#include <Interface_Static.hxx>
#include <STEPCAFControl_Controller.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <XCAFApp_Application.hxx>

#include "CadFixtures.h"
#include "Kernel/FileFormats/HOOPSExchangeConverter/HOOPSExchangeConverter.h"
#include "ProcessRunner.h"

namespace Converter = HOOPS::Converter;

namespace {

CadFixtures::TempFolder& Folder() {
  static CadFixtures::TempFolder folder;
  return folder;
}

// 10 groups of 100 components over three shared parts: 1,011 occurrences.
const std::filesystem::path& LargeAssembly() {
  static const std::filesystem::path path = [] {
    const auto doc = CadFixtures::MakeLargeAssembly(10, 100);
    const auto file = Folder() / "large.stp";
    CadFixtures::WriteStep(doc, file, "AP214IS");
    CadFixtures::Close(doc);
    return file;
  }();
  return path;
}

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What the stand-in does for the same conversion, straight on OpenCASCADE in this process.
void DirectConversion(const std::filesystem::path& input, const std::filesystem::path& output, bool iges) {
  Handle(TDocStd_Document) doc;
  XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", doc);
  STEPCAFControl_Controller::Init();
  STEPCAFControl_Reader reader;
  reader.SetNameMode(Standard_True);
  if (reader.ReadFile(input.c_str()) != IFSelect_RetDone || !reader.Transfer(doc)) throw std::runtime_error("read failed");
  if (iges) {
    IGESControl_Controller::Init();
    Interface_Static::SetIVal("write.iges.brep.mode", 1);
    IGESCAFControl_Writer writer;
    writer.SetNameMode(Standard_True);
    if (!writer.Transfer(doc) || !writer.Write(output.c_str())) throw std::runtime_error("write failed");
  } else {
    STEPCAFControl_Controller::Init();
    Interface_Static::SetCVal("write.step.schema", "AP242DIS");
    STEPCAFControl_Writer writer;
    writer.ChangeWriter().Model(Standard_True);
    writer.SetNameMode(Standard_True);
    if (!writer.Transfer(doc, STEPControl_AsIs) || writer.Write(output.c_str()) != IFSelect_RetDone)
      throw std::runtime_error("write failed");
  }
  XCAFApp_Application::GetApplication()->Close(doc);
}

// The program's fixed cost: process start, loading OpenCASCADE and its one-time initialisation,
// measured on a one-solid part.
double ProgramStartSeconds() {
  static const double seconds = [] {
    const auto doc = CadFixtures::MakeSinglePart();
    const auto file = Folder() / "tiny.stp";
    CadFixtures::WriteStep(doc, file);
    CadFixtures::Close(doc);
    double best = 1e9;
    for (int i = 0; i < 3; ++i)
      best = std::min(best, Seconds([&] {
        TestSupport::RunProcess(CADCONVERTER_PATH, {"-input", file.string(), "-output", (Folder() / "tiny.igs").string(), "-export", "IGES"});
      }));
    return best;
  }();
  return seconds;
}

// Iteration time is the program's run; the direct conversion and the ratio are counters.
void BM_ConvertLargeAssembly(benchmark::State& state, bool iges) {
  const auto input = LargeAssembly();
  const auto output = Folder() / (iges ? "out.igs" : "out.stp");
  const std::vector<std::string> mode = iges ? std::vector<std::string>{"-export", "IGES"}
                                             : std::vector<std::string>{"-export", "STEP", "-format", "AP242"};
  double program = 0, direct = 0;
  for (auto _ : state) {
    std::vector<std::string> arguments{"-input", input.string(), "-output", output.string()};
    arguments.insert(arguments.end(), mode.begin(), mode.end());
    int status = -1;
    const double p = Seconds([&] { status = TestSupport::RunProcess(CADCONVERTER_PATH, arguments).exitStatus; });
    if (status != 0) state.SkipWithError("the program failed");
    const double d = Seconds([&] { DirectConversion(input, output, iges); });
    state.SetIterationTime(p);
    program += p;
    direct += d;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["program_s"] = program / n;
  state.counters["direct_s"] = direct / n;
  state.counters["ratio"] = program / direct;
  state.counters["start_s"] = ProgramStartSeconds();
  state.counters["ratio_after_start"] = (program / n - ProgramStartSeconds()) / (direct / n);
  state.SetLabel("figure=program_s baseline=direct_s");
}

BENCHMARK_CAPTURE(BM_ConvertLargeAssembly, StepToIges, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_ConvertLargeAssembly, StepToStepAP242, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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

struct LoadedTree {
  Converter::ModelFilePtr model;
  A3DEntity* root = nullptr;
};

LoadedTree LoadTree(int depth, int fanOut) {
  const auto file = Folder() / ("tree-" + std::to_string(depth) + "-" + std::to_string(fanOut) + ".stp");
  if (!std::filesystem::exists(file)) {
    const auto doc = CadFixtures::MakeSharedTree(depth, fanOut);
    CadFixtures::WriteStep(doc, file);
    CadFixtures::Close(doc);
  }
  LoadedTree tree;
  Korva::ConversionRequest request;
  request.input = Korva::FS::FilePath(file.string());
  if (Converter::LoadModelFile(tree.model, request) != Korva::KernelErrorCode::NoError) throw std::runtime_error("load");
  const Converter::ModelFileWrapper data(tree.model.get());
  tree.root = data.data.RootOccurrences[0];
  return tree;
}

void BM_NameWalk(benchmark::State& state, bool import) {
  if (!Converter::Initialize()) {
    state.SkipWithError("toolkit not found beside the benchmark");
    return;
  }
  const int depth = static_cast<int>(state.range(0));
  const int fanOut = static_cast<int>(state.range(1));
  LoadedTree tree = LoadTree(depth, fanOut);
  const auto walk = [&] {
    if (import) {
      Converter::SetPartNameAttributes(Converter::ProductOccurrenceWrapper(tree.root), false);
    } else {
      Converter::PropagatePrototypeNames(Converter::ProductOccurrenceWrapper(tree.root));
    }
  };
  state.counters["stack_bytes"] = static_cast<double>(StackBytesUsed(walk));
  for (auto _ : state) {
    if (import) {
      // Each walk appends attributes; start every one from a fresh model.
      state.PauseTiming();
      tree = LoadTree(depth, fanOut);
      state.ResumeTiming();
    }
    walk();
  }
  double references = 0, level = 1;
  for (int i = 0; i <= depth; ++i, level *= fanOut) references += level;
  state.counters["occurrences_walked"] = references;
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
