// A STEP import through the editor controller (read on its worker, written as the design's
// document) beside OpenCASCADE reading the same file and saving it in binary form itself.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPCAFControl_Controller.hxx>
#include <STEPCAFControl_Reader.hxx>

#include "CadReading/XcafReaders.h"
#include "Core/ManualDispatcher.h"
#include "ModelCore/MTEditorController.h"
#include "TestSupport/CadFixtures.h"

namespace {

namespace fs = std::filesystem;

CadFixtures::TempFolder& Folder() {
  static CadFixtures::TempFolder folder;
  return folder;
}

// An assembly of 40 groups of 25 components over a few shared parts.
const fs::path& StepFile() {
  static const fs::path file = [] {
    const fs::path path = Folder() / "large.stp";
    const auto doc = CadFixtures::MakeLargeAssembly(40, 25);
    CadFixtures::WriteStep(doc, path);
    CadFixtures::Close(doc);
    return path;
  }();
  return file;
}

void BM_StepImportThroughTheEditorController(benchmark::State& state) {
  const fs::path& step = StepFile();
  auto dispatcher = std::make_shared<Korvane::ManualDispatcher>();
  ModelCore::MTEditorController controller(dispatcher);
  bool ended = false, completed = false;
  auto progress = controller.ProjectLoadingProgressChanged.Subscribe([&](const ModelCore::ProgressIndicatorState& s) {
    if (s.status == ModelCore::ProgressIndicatorStatus::Completed || s.status == ModelCore::ProgressIndicatorStatus::Failed) {
      ended = true;
      completed = s.status == ModelCore::ProgressIndicatorStatus::Completed;
    }
  });
  int run = 0;
  for (auto _ : state) {
    ended = false;
    controller.CreateProjectByImportingFile(Folder() / ("design" + std::to_string(run++)) / "project", step,
                                            "large.stp", ModelCore::ProjectMode::Stable);
    dispatcher->RunUntil([&] { return ended; }, std::chrono::minutes(10));
  }
  if (!completed) state.SkipWithError("the import failed");
  state.SetLabel("baseline=BM_OpenCascadeReadAndBinarySave");
}
BENCHMARK(BM_StepImportThroughTheEditorController)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCascadeReadAndBinarySave(benchmark::State& state) {
  const fs::path& step = StepFile();
  int run = 0;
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
BENCHMARK(BM_OpenCascadeReadAndBinarySave)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
