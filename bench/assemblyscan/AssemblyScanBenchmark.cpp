// Finding an assembly's part files in the folder the user granted: 500 references among 20,000
// files (one walk of the folder, then each reference by path and by name; target under 200 ms),
// beside a bare walk of the same folder that only counts the files.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AppLogic/ImportExport/AssemblyPartFolderIndex.h"
#include "AppLogic/ImportExport/ImportAssemblyXRefViewModel.h"
#include "TestSupport/TemporaryFolder.h"

namespace {

using namespace Korvane::ImportExport;
namespace fs = std::filesystem;

constexpr int kFolders = 200;
constexpr int kFilesPerFolder = 100;
constexpr int kReferences = 500;

struct Fixture {
  Fixture() {
    for (int f = 0; f < kFolders; ++f) {
      const fs::path folder = root / ("group" + std::to_string(f / 20)) / ("sub" + std::to_string(f));
      fs::create_directories(folder);
      for (int i = 0; i < kFilesPerFolder; ++i) std::ofstream(folder / ("Part" + std::to_string(f * kFilesPerFolder + i) + ".stp"));
    }
    // Half the references by their authoring path below the assembly's folder, half by a path
    // that no longer holds, found by name; every 40th names nothing in the folder.
    for (int r = 0; r < kReferences; ++r) {
      const int file = r * 40;
      const int f = file / kFilesPerFolder;
      std::string path = r % 2 == 0 ? "C:\\Proj\\group" + std::to_string(f / 20) + "\\sub" + std::to_string(f) + "\\"
                                    : "D:\\elsewhere\\";
      path += r % 40 == 39 ? "Absent" + std::to_string(r) + ".stp" : "PART" + std::to_string(file) + ".STP";
      auto row = std::make_shared<ImportAssemblyXRefViewModel>(nullptr, nullptr, nullptr, nullptr, nullptr);
      auto reference = std::make_shared<ModelCore::MTXRef>();
      reference->OriginalPath = path;
      reference->Identity = r;
      row->UpdateFromModel(reference);
      rows.push_back(row);
    }
  }

  Korvane::Testing::TemporaryFolder temporary{"korvane-bench-assembly"};
  fs::path root = temporary.Path();
  std::vector<std::shared_ptr<ImportAssemblyXRefViewModel>> rows;
};

Fixture& Folder() {
  static Fixture fixture;
  return fixture;
}

void BM_WalkFolder(benchmark::State& state) {
  auto& fixture = Folder();
  for (auto _ : state) {
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fixture.root))
      files += entry.is_regular_file() ? 1 : 0;
    if (files != kFolders * kFilesPerFolder) state.SkipWithError("the walk missed files");
    benchmark::DoNotOptimize(files);
  }
}
BENCHMARK(BM_WalkFolder)->Unit(benchmark::kMillisecond);

void BM_Scan500ReferencesAmong20000Files(benchmark::State& state) {
  auto& fixture = Folder();
  for (auto _ : state) {
    const auto index = AssemblyPartFolderIndex::Build(fixture.root);
    int found = 0;
    for (const auto& row : fixture.rows) found += row->FindFile(index, "C:\\Proj", fixture.root.string()) ? 1 : 0;
    if (found != kReferences - kReferences / 40) state.SkipWithError("a reference was not found");
  }
  state.SetLabel("baseline=BM_WalkFolder");
}
BENCHMARK(BM_Scan500ReferencesAmong20000Files)->Unit(benchmark::kMillisecond);

}  // namespace
