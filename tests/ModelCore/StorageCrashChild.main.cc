// Works the project storage in a loop until it is killed; the crash test kills it at random
// moments. Each operation is announced on standard output before it starts ("? …") and
// acknowledged after it returned ("! …"), one line each, unbuffered.
//
// Usage: korvane_storage_crash_child <projects root> <support folder> <seed>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Core/Dispatcher.h"
#include "Core/ManualDispatcher.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTProjectStorage.h"
#include "ModelCore/MTProjectVersion.h"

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

  for (int step = 0;; ++step) {
    int choice = static_cast<int>(random() % 4);
    if (ids.size() < 3) choice = 0;
    if (ids.size() > 12) choice = 3;
    MTProjectID target = ids.empty() ? MTProjectID{} : ids[random() % ids.size()];
    switch (choice) {
      case 0: {
        Say("? create");
        auto id = storage->CreateProject("crash-user");
        if (!id) return 5;
        Say("! create " + id->Value);
        std::filesystem::create_directories(root / id->Value / "project");
        std::ofstream(root / id->Value / "project" / "workspace") << MTProjectVersion::HeaderLine(5) << std::string(4096, 'g');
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
