// Works the project storage in a loop until it is killed; the crash test kills it at random
// moments. Each operation is announced on standard output before it starts ("? …") and
// acknowledged after it returned ("! …"), one line each, unbuffered. New designs are made as
// the application makes them: the storage's row and folder ("~ create <id>" once they exist),
// then the editor controller writes the document, empty or imported from a design file.
//
// Usage: korvane_storage_crash_child <projects root> <support folder> <seed>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Core/Dispatcher.h"
#include "Core/ManualDispatcher.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTDesignDocument.h"
#include "ModelCore/MTEditorController.h"
#include "ModelCore/MTProjectStorage.h"
#include "ModelCore/MTProjectVersion.h"
#include "TestSupport/CadFixtures.h"

using namespace ModelCore;

namespace {

void Say(const std::string& line) {
  std::string text = line + "\n";
  if (write(STDOUT_FILENO, text.data(), text.size()) < 0) _exit(4);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  std::filesystem::path root = argv[1], support = argv[2];
  std::mt19937 random(static_cast<unsigned>(std::stoul(argv[3])));

  auto dispatcher = std::make_shared<Korvane::ManualDispatcher>();
  Korvane::Dispatcher::SetCurrent(dispatcher);
  MTAsyncQueue::InitUIDispatcher();
  if (MTProjectStorage::Configure(root, support) != ProjectStorageInitializeResult::Success) return 3;
  auto storage = MTProjectStorage::Instance();
  auto ids = *storage->GetAllProjectIDs();
  // The design file that imports make new designs from: one part, written once for every run.
  const std::filesystem::path importSource = support.parent_path() / "crash-child-import.korva";
  if (!std::filesystem::exists(importSource)) {
    const auto partial = importSource.string() + ".partial";
    auto part = CadFixtures::MakeSinglePart();
    if (!MTDesignDocument::Write(partial, part, MTProjectVersionTable::kStableCurrentSchema)) return 10;
    CadFixtures::Close(part);
    std::filesystem::rename(partial, importSource);
  }
  MTEditorController editor(dispatcher);
  std::optional<bool> loaded;
  auto onLoaded = editor.WorkspaceLoaded.Subscribe([&] { loaded = true; });
  auto onProgress = editor.ProjectLoadingProgressChanged.Subscribe([&](const ProgressIndicatorState& state) {
    if (state.status == ProgressIndicatorStatus::Failed) loaded = false;
  });

  for (int step = 0;; ++step) {
    int choice = static_cast<int>(random() % 4);
    if (ids.size() < 3) choice = 0;
    if (ids.size() > 12) choice = 3;
    MTProjectID target = ids.empty() ? MTProjectID{} : ids[random() % ids.size()];
    switch (choice) {
      case 0: {
        // New design, or a design file imported into a new design.
        const bool import = random() % 2 == 0;
        Say("? create");
        auto id = storage->CreateProject("crash-user");
        if (!id) return 5;
        const auto projectFolder = root / id->Value / "project";
        std::filesystem::create_directory(projectFolder);
        Say("~ create " + id->Value);
        loaded.reset();
        if (import) {
          const auto copy = support.parent_path() / ("import-" + std::to_string(step) + ".korva");
          std::filesystem::copy_file(importSource, copy, std::filesystem::copy_options::overwrite_existing);
          editor.CreateProjectByImportingFile(projectFolder, copy, "imported.korva", ProjectMode::Stable);
        } else {
          editor.CreateProject(projectFolder, ProjectMode::Stable);
        }
        dispatcher->RunUntil([&] { return loaded.has_value(); });
        if (!loaded || !*loaded) return 9;
        Say("! create " + id->Value);
        ids.push_back(*id);
        break;
      }
      case 1: {
        std::string title = "title-" + std::to_string(step);
        Say("? rename " + target.Value + " " + title);
        if (!storage->RenameProject(target, title)) return 6;
        Say("! rename " + target.Value + " " + title);
        break;
      }
      case 2: {
        Say("? duplicate " + target.Value);
        std::optional<std::optional<MTProjectID>> copy;
        if (!storage->DuplicateProject(target, "copy", [&](std::optional<MTProjectID> id) { copy = id; })) return 7;
        dispatcher->RunUntil([&] { return copy.has_value(); });
        if (!copy || !*copy) return 8;
        Say("! duplicate " + target.Value + " " + (*copy)->Value);
        ids.push_back(**copy);
        break;
      }
      case 3: {
        auto id = target;
        Say("? delete " + id.Value);
        storage->DeleteProject(id);
        Say("! delete " + id.Value);
        std::erase(ids, id);
        break;
      }
    }
    dispatcher->RunUntilIdle();
  }
}
