#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTProjectStorage.h"
#include "tests/ModelCore/ModelCoreTestEnvironment.h"

extern char** environ;

using namespace ModelCore;
namespace fs = std::filesystem;

namespace {

// What the child's announcements and acknowledgements say must hold on disk.
struct Expectations {
  std::set<std::string> mustExist;
  std::set<std::string> mustBeGone;
  std::set<std::string> mayBeGone;  // a delete was announced but not acknowledged
  std::map<std::string, std::set<std::string>> allowedTitles;

  void Read(const std::string& line) {
    std::istringstream words(line);
    std::string mark, operation, id, extra;
    words >> mark >> operation >> id >> extra;
    bool done = mark == "!";
    if (operation == "create" && mark == "~") {
      allowedTitles[id] = {""};  // made, its document maybe not yet written: kept only with one
    } else if (operation == "create" && done) {
      mustExist.insert(id);
      allowedTitles[id] = {""};
    } else if (operation == "duplicate" && done) {
      mustExist.insert(extra);
      allowedTitles[extra] = {"copy"};
    } else if (operation == "rename") {
      // Announced: either title may be on disk. Acknowledged: only the new one.
      if (done) allowedTitles[id] = {extra};
      else allowedTitles[id].insert(extra);
    } else if (operation == "delete") {
      if (done) {
        mustExist.erase(id);
        mayBeGone.erase(id);
        mustBeGone.insert(id);
      } else if (mustExist.erase(id)) {
        mayBeGone.insert(id);
      }
    }
  }
};

// Starts the child and answers its process id and the read end of its output.
pid_t StartChild(const fs::path& root, const fs::path& support, unsigned seed, FILE*& output) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::string program = STORAGE_CRASH_CHILD_PATH, rootText = root.string(), supportText = support.string(),
              seedText = std::to_string(seed);
  char* argv[] = {program.data(), rootText.data(), supportText.data(), seedText.data(), nullptr};
  pid_t pid = -1;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    return -1;
  }
  output = fdopen(pipeFds[0], "r");
  return pid;
}

using StorageCrashTest = ModelCoreTest;

// The child is killed after a random number of acknowledged operations, so the kill lands in
// the middle of whichever step of the next operation it has reached, or as a new design's row
// and folder exist and its document is being written.
TEST_F(StorageCrashTest, EveryAcknowledgedOperationSurvivesSigkill) {
  auto root = _home->Path() / "workspaces", support = _home->Path() / "storage";
  std::mt19937 random(20261219);
  Expectations expected;
  constexpr int kRounds = 30;
  for (int round = 0; round < kRounds; ++round) {
    FILE* output = nullptr;
    pid_t child = StartChild(root, support, random(), output);
    ASSERT_GT(child, 0);
    int killAfter = 1 + static_cast<int>(random() % 25);
    char* line = nullptr;
    std::size_t capacity = 0;
    int acknowledged = 0;
    bool killed = false;
    const bool killWhileWriting = round % 2 == 1;
    while (getline(&line, &capacity, output) > 0) {
      std::string text(line);
      if (!text.empty() && text.back() == '\n') text.pop_back();
      expected.Read(text);
      if (killed) continue;  // the lines already written are still read
      if (text.starts_with("!")) ++acknowledged;
      if (acknowledged >= killAfter && (!killWhileWriting || text.starts_with("~"))) {
        kill(child, SIGKILL);
        killed = true;
      }
    }
    free(line);
    fclose(output);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status) << " in round " << round;
  }

  MTAsyncQueue::InitUIDispatcher();
  ASSERT_EQ(MTProjectStorage::Configure(root, support), ProjectStorageInitializeResult::Success);
  auto storage = MTProjectStorage::Instance();
  std::set<std::string> rows;
  auto storedIDs = *storage->GetAllProjectIDs();
  for (const auto& id : storedIDs) {
    rows.insert(id.Value);
    EXPECT_TRUE(fs::is_directory(root / id.Value)) << "row without folder: " << id.Value;
    // A design the dashboard lists opens: none without its document.
    EXPECT_TRUE(fs::is_regular_file(root / id.Value / "project" / "workspace")) << "design without document: " << id.Value;
  }
  for (const auto& id : expected.mustExist) {
    auto metadata = storage->GetProject(MTProjectID{id});
    ASSERT_TRUE(metadata) << "lost: " << id;
    EXPECT_TRUE(expected.allowedTitles[id].contains(metadata->Title())) << id << " titled " << metadata->Title();
  }
  for (const auto& id : expected.mustBeGone) {
    EXPECT_FALSE(rows.contains(id)) << "deleted design came back: " << id;
    EXPECT_FALSE(fs::exists(root / id)) << id;
  }
  // Nothing the legacy migration would take for a design of the old layout.
  for (const auto& entry : fs::directory_iterator(root))
    EXPECT_TRUE(rows.contains(entry.path().filename().string())) << "ghost folder: " << entry.path();
  EXPECT_TRUE(fs::is_empty(support / MTProjectStorage::kStagingFolderName));
  EXPECT_TRUE(fs::is_empty(support / MTProjectStorage::kTrashFolderName));
  EXPECT_GT(expected.mustExist.size() + expected.mustBeGone.size(), 20u);  // the child did real work
  MTProjectStorage::Reset();
}

}  // namespace
