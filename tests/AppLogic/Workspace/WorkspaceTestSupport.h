/*
 * Runs the static workspace index against a real native design storage in a temporary folder, with
 * a dispatcher that the tests pump by hand. A test usually makes designs, calls Init, signs users
 * in and out, and then checks cards, events and analytics. Most helpers end by running the
 * dispatcher until idle, so the effects of a step have arrived before the next line checks them.
 * The index, the storage and the sync controller are process-wide, so they are reset both before
 * and after each test.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport/RecordingAnalyticsTool.h"
#include "AppLogic/Dashboard/DashboardCardFactory.h"
#include "AppLogic/Sync/SyncController.h"
#include "AppLogic/Workspace/LegacyWorkspaceHandling.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "Core/Dispatcher.h"
#include "Core/ManualDispatcher.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTProjectStorage.h"
#include "ModelCore/MTProjectVersion.h"
#include "TestSupport/Await.h"
#include "TestSupport/FakeSyncController.h"
#include "TestSupport/TemporaryHome.h"

namespace Korvane::Workspace::Testing {

using FakeSyncController = Korvane::Testing::FakeSyncController;

// A fresh local folder, a manual dispatcher, recorded analytics and the design storage at its
// start; nobody signed in (the account manager is not made here: sign-ins go through the handler).
class WorkspaceTest : public ::testing::Test {
protected:
  // The folder comes first because the storage paths are built from it. The dispatcher is made
  // current before InitUIDispatcher, which is passed none.
  void SetUp() override {
    _home.emplace("korvane-workspace");
    Dispatcher::SetCurrent(dispatcher);
    ModelCore::MTAsyncQueue::InitUIDispatcher();
    Analytics::AnalyticsHelper::ResetForTesting();
    Analytics::AnalyticsHelper::SetAnalyticsDelegate(analytics);
    Dashboard::InstallCardFactory();
    ResetAll();
  }
  // The order matters: queued work runs while the handlers and counters it may reach still exist,
  // then the subscriptions go, then the static state. The folder is removed last, after the
  // storage working in it has been reset.
  void TearDown() override {
    dispatcher->RunUntilIdle();
    _subscriptions.clear();
    ResetAll();
    Analytics::AnalyticsHelper::ResetForTesting();
    dispatcher->Clear();
    ModelCore::MTAsyncQueue::Reset();
    Dispatcher::SetCurrent(nullptr);
    _home.reset();
  }
  static void ResetAll() {
    WorkspaceStorage::ResetForTesting();
    WorkspaceKernelInterop::ResetForTesting();
    ModelCore::MTProjectStorage::Reset();
    ModelCore::MTProjectStorage_TestBackdoor::Reset();
    Sync::SyncController::SetInstance(nullptr);
  }

  // Valid only between SetUp and TearDown, as are the two paths derived from it, because _home is
  // empty outside them.
  const std::filesystem::path& Home() const { return _home->Path(); }
  std::filesystem::path Root() const { return Home() / "workspaces"; }
  std::filesystem::path Support() const { return Home() / "storage"; }

  template <typename T>
  T Await(const Task<T>& task) {
    return Korvane::Testing::Await(*dispatcher, task);
  }

  // The native storage on its own, before the index starts.
  std::shared_ptr<ModelCore::IMTProjectStorage> NativeStorage() {
    // Configured on first use only, so repeated calls share one instance. A failed Configure is
    // recorded by EXPECT without stopping the test, and the caller then gets whatever Instance
    // holds.
    if (!ModelCore::MTProjectStorage::Instance()) {
      EXPECT_EQ(ModelCore::MTProjectStorage::Configure(Root(), Support()), ModelCore::ProjectStorageInitializeResult::Success);
    }
    return ModelCore::MTProjectStorage::Instance();
  }
  ModelCore::MTProjectID MakeDesign(std::optional<std::string> owner, const std::string& title, std::int64_t touchedMs,
                                    bool temporary = false) {
    auto storage = NativeStorage();
    // The temporary flag counts only for a design without an owner; with an owner it is ignored.
    auto id = owner ? storage->CreateProject(*owner) : storage->CreateUnlinkedProject(temporary);
    // Written as the editor writes a new design's document: a later start keeps only designs with one.
    std::filesystem::create_directories(Root() / id->Value / "project");
    // The unnamed stream closes at the end of the statement, so the header is on disk before the
    // calls below.
    std::ofstream(Root() / id->Value / "project" / "workspace") << ModelCore::MTProjectVersion::HeaderLine(5);
    storage->RenameProject(*id, title);
    // Set after the rename, so that touchedMs is the last time written, whatever the earlier calls
    // stored.
    storage->SetLastModifiedAt(*id, DateTimeOffset::FromUnixMilliseconds(touchedMs));
    dispatcher->RunUntilIdle();  // its events reach whoever listens now
    return *id;
  }

  // Designs made before it are as a previous run left them.
  void Init() {
    // Done only before the index is up. On a repeated Init it would take the storage away from
    // under a running index.
    if (!WorkspaceStorage::IsInitialized()) ModelCore::MTProjectStorage::Reset();
    Await(WorkspaceStorage::Init(false));
    dispatcher->RunUntilIdle();
  }
  // Waits for the legacy migration the sign-in starts, unless settleMigration is off.
  void SignIn(const std::string& userID) {
    WorkspaceStorage::OnLoginStateChanged(std::make_shared<Account::LoginUser>(userID, userID + "@example.test"));
    dispatcher->RunUntilIdle();
    if (settleMigration) Await(WorkspaceStorage::MigrateLegacyWorkspaces());
  }
  void SignOut() {
    WorkspaceStorage::OnLoginStateChanged(nullptr);
    dispatcher->RunUntilIdle();
  }

  // Counts the storage's events from here on.
  void CountEvents() {
    // Calling this twice in one test counts each event twice, since the earlier subscriptions stay
    // and the counters are not set back.
    _subscriptions.push_back(WorkspaceStorage::WorkspaceSetChanged.Subscribe([this] { ++workspaceSetChanged; }));
    _subscriptions.push_back(WorkspaceStorage::FolderSetChanged.Subscribe([this] { ++folderSetChanged; }));
    _subscriptions.push_back(WorkspaceStorage::CurrentFolderChanged.Subscribe([this] { ++currentFolderChanged; }));
    _subscriptions.push_back(WorkspaceStorage::LegacyWorkspaceMigrationFailed.Subscribe([this] { ++migrationFailed; }));
  }

  // Titles follow the order of OrderedProjects, newest first: designs touched at 1000 and 3000
  // come out with the 3000 one in front.
  std::vector<std::string> CardTitles() const {
    std::vector<std::string> titles;
    for (const auto& card : WorkspaceStorage::OrderedProjects()) titles.push_back(card->Title());
    return titles;
  }

  std::vector<Analytics::Event> EventsNamed(const std::string& name) const {
    std::vector<Analytics::Event> found;
    for (const auto& e : analytics->events)
      if (e.Name() == name) found.push_back(e);
    return found;
  }

  // Creates only the parent folders, so a test can pass Root() itself and put a plain file where
  // the storage needs a folder. Binary mode keeps line endings as given.
  static void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
  std::shared_ptr<Analytics::Testing::RecordingAnalyticsTool> analytics =
      std::make_shared<Analytics::Testing::RecordingAnalyticsTool>();
  bool settleMigration = true;
  int workspaceSetChanged = 0, folderSetChanged = 0, currentFolderChanged = 0, migrationFailed = 0;

private:
  // Optional so that SetUp and TearDown decide when the folder appears and goes, rather than the
  // fixture's construction and destruction.
  std::optional<Korvane::Testing::TemporaryHome> _home;
  std::vector<Subscription> _subscriptions;
};

}  // namespace Korvane::Workspace::Testing
