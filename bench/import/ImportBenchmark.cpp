// A STEP import through the editor controller (converted by CadConverterProcess in a process of
// its own, read back on the controller's worker, written as the design's document) beside
// OpenCASCADE reading the same file and saving it in binary form in this process. The one-part
// file shows the fixed cost of the converter's process. As in the application, the converter is
// started ahead of each import once one has run (a user's imports are seconds apart): one untimed
// import first, and a pause before each timed one for the converter started after it to set up.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPCAFControl_Controller.hxx>
#include <STEPCAFControl_Reader.hxx>

#include "CadReading/XcafReaders.h"
#include "Core/ManualDispatcher.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTProjectVersion.h"
#include "TestSupport/CadFixtures.h"

namespace {

namespace fs = std::filesystem;

CadFixtures::TempFolder& Folder() {
  static CadFixtures::TempFolder folder;
  return folder;
}

// An assembly of 40 groups of 25 components over a few shared parts.
const fs::path& LargeStepFile() {
  static const fs::path file = [] {
    const fs::path path = Folder() / "large.stp";
    const auto doc = CadFixtures::MakeLargeAssembly(40, 25);
    CadFixtures::WriteStep(doc, path);
    CadFixtures::Close(doc);
    return path;
  }();
  return file;
}

const fs::path& OnePartStepFile() {
  static const fs::path file = [] {
    const fs::path path = Folder() / "part.stp";
    const auto doc = CadFixtures::MakeSinglePart();
    CadFixtures::WriteStep(doc, path);
    CadFixtures::Close(doc);
    return path;
  }();
  return file;
}

void ImportThroughTheEditorController(benchmark::State& state, const fs::path& step) {
  auto dispatcher = std::make_shared<Korvane::ManualDispatcher>();
  ModelCore::MTEditorController controller(dispatcher);
  bool ended = false, completed = false;
  auto progress = controller.ProjectLoadingProgressChanged.Subscribe([&](const ModelCore::ProgressIndicatorState& s) {
    if (s.status == ModelCore::ProgressIndicatorStatus::Completed || s.status == ModelCore::ProgressIndicatorStatus::Failed) {
      ended = true;
      completed = s.status == ModelCore::ProgressIndicatorStatus::Completed;
    }
  });
  static int run = 0;
  const auto import = [&] {
    ended = false;
    controller.CreateProjectByImportingFile(Folder() / ("design" + std::to_string(run++)) / "project", step,
                                            step.filename().string(), ModelCore::ProjectMode::Stable);
    dispatcher->RunUntil([&] { return ended; }, std::chrono::minutes(10));
  };
  import();
  for (auto _ : state) {
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    state.ResumeTiming();
    import();
  }
  if (!completed) state.SkipWithError("the import failed");
}

void OpenCascadeReadAndBinarySave(benchmark::State& state, const fs::path& step) {
  static int run = 0;
  for (auto _ : state) {
    STEPCAFControl_Controller::Init();
    Interface_Static::SetIVal("read.stepcaf.subshapes.name", 1);
    STEPCAFControl_Reader reader;
    reader.SetNameMode(Standard_True);
    reader.SetColorMode(Standard_True);
    reader.SetLayerMode(Standard_True);
    reader.SetPropsMode(Standard_True);
    Handle(TDocStd_Document) doc = CadReading::NewXcafDocument();
    if (reader.ReadFile(step.c_str()) != IFSelect_RetDone || !reader.Transfer(doc)) {
      state.SkipWithError("OpenCASCADE could not read the file");
      break;
    }
    std::ofstream out(Folder() / ("direct" + std::to_string(run++) + ".cbf"), std::ios::binary);
    CadReading::XcafApplication()->SaveAs(doc, out);
    out.close();
    CadReading::CloseDocument(doc);
  }
}

// The large assembly as a stored design, written as the editor writes one.
const fs::path& LargeDesignFolder() {
  static const fs::path folder = [] {
    const fs::path project = Folder() / "stored" / "project";
    fs::create_directories(project);
    const auto doc = CadFixtures::MakeLargeAssembly(40, 25);
    ModelCore::MTDesignDocument::Write(project / ModelCore::MTProjectVersion::kDocumentFileName, doc,
                                       ModelCore::MTProjectVersionTable::kStableCurrentSchema);
    CadFixtures::Close(doc);
    return project;
  }();
  return folder;
}

// Opening a stored design: its document read by the design reader in a process of its own
// (started ahead, as after the first open), the checked copy read back on the worker.
void BM_DesignOpenThroughTheEditorController(benchmark::State& state) {
  auto dispatcher = std::make_shared<Korvane::ManualDispatcher>();
  ModelCore::MTEditorController controller(dispatcher);
  bool ended = false, completed = false;
  auto progress = controller.ProjectLoadingProgressChanged.Subscribe([&](const ModelCore::ProgressIndicatorState& s) {
    if (s.status == ModelCore::ProgressIndicatorStatus::Completed || s.status == ModelCore::ProgressIndicatorStatus::Failed) {
      ended = true;
      completed = s.status == ModelCore::ProgressIndicatorStatus::Completed;
    }
  });
  const auto open = [&] {
    ended = false;
    controller.OpenProject(LargeDesignFolder(), ModelCore::ProjectMode::Stable);
    dispatcher->RunUntil([&] { return ended; }, std::chrono::minutes(10));
  };
  open();
  for (auto _ : state) {
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    state.ResumeTiming();
    open();
  }
  if (!completed) state.SkipWithError("the open failed");
  state.SetLabel("baseline=BM_DesignReadInThisProcess");
}
BENCHMARK(BM_DesignOpenThroughTheEditorController)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same document read as the editor read it before the design reader: in this process.
void BM_DesignReadInThisProcess(benchmark::State& state) {
  const fs::path file = LargeDesignFolder() / ModelCore::MTProjectVersion::kDocumentFileName;
  for (auto _ : state) {
    const auto read = ModelCore::MTDesignDocument::Read(file, nullptr);
    if (read.status != ModelCore::DesignReadStatus::Done) {
      state.SkipWithError("the design did not read");
      break;
    }
    CadReading::CloseDocument(read.document);
  }
}
BENCHMARK(BM_DesignReadInThisProcess)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StepImportThroughTheEditorController(benchmark::State& state) {
  ImportThroughTheEditorController(state, LargeStepFile());
  state.SetLabel("baseline=BM_OpenCascadeReadAndBinarySave");
}
BENCHMARK(BM_StepImportThroughTheEditorController)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCascadeReadAndBinarySave(benchmark::State& state) { OpenCascadeReadAndBinarySave(state, LargeStepFile()); }
BENCHMARK(BM_OpenCascadeReadAndBinarySave)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OnePartStepImportThroughTheEditorController(benchmark::State& state) {
  ImportThroughTheEditorController(state, OnePartStepFile());
  state.SetLabel("baseline=BM_OnePartOpenCascadeReadAndBinarySave");
}
BENCHMARK(BM_OnePartStepImportThroughTheEditorController)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OnePartOpenCascadeReadAndBinarySave(benchmark::State& state) {
  OpenCascadeReadAndBinarySave(state, OnePartStepFile());
}
BENCHMARK(BM_OnePartOpenCascadeReadAndBinarySave)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
