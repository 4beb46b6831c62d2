#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AppLogic/Analytics/AnalyticsHelper.h"
#include "AppLogic/Editor/EditorPageViewModel.h"
#include "AppLogic/Foundation/CoreDispatcherTrampoline.h"
#include "AppLogic/Input/KeyboardAndPointerInputDetector.h"
#include "AppLogic/Sync/MTSyncStub.h"
#include "AppLogic/Workspace/WorkspaceKernelInterop.h"
#include "Core/Dispatcher.h"
#include "Core/ManualDispatcher.h"
#include "ModelCore/KorvaAppInterface.h"
#include "ModelCore/MTAsyncQueue.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTProjectStorage.h"
#include "TestSupport/FakeEditorController.h"
#include "TestSupport/FakeSyncController.h"
#include "TestSupport/RecordingAnalyticsTool.h"
#include "TestSupport/TemporaryHome.h"
#include "TestSupport/PropertyLog.h"

namespace Korvane::Editor::Testing {

using ModelCore::EditorType;
using ModelCore::LoadingState;

// A 3D mouse whose state the test sets.
class FakeSpaceMouse : public ModelCore::IMTSpaceMouseHandler {
public:
  bool IsSpaceMouseConnected() const override { return connected; }
  bool IsSpaceMouseDriverDetected() const override { return detected; }
  std::atomic<bool> connected{false};
  std::atomic<bool> detected{false};
};

using Korvane::Testing::PropertyLog;

// The editor view model over the stand-in's app interface, command store and model editor, a
// fake editor controller the test answers for the component, a recording sync controller and
// virtual time. No design storage unless a test configures it.
class EditorTest : public ::testing::Test {
protected:
  void SetUp() override {
    _home.emplace("korvane-editor");
    Dispatcher::SetCurrent(dispatcher);
    ModelCore::MTAsyncQueue::InitUIDispatcher();
    Analytics::AnalyticsHelper::ResetForTesting();
    Analytics::AnalyticsHelper::SetAnalyticsDelegate(analytics);
    Workspace::WorkspaceKernelInterop::ResetForTesting();
    Input::KeyboardAndPointerInputDetector::ResetForTesting();
    ModelCore::MTKorvaAppEntryPoint::ResetForTesting();
    ModelCore::MTKorvaAppConfig::ResetForTesting();
    // The component's command table is one of its packaged assets.
    setenv("KORVANE_ASSETS", KORVANE_SOURCE_ASSETS_DIR, 1);
    app = ModelCore::MTKorvaAppEntryPoint::GetKorvaAppInterface();
    app->SetEditorController(controller);
    auto config = ModelCore::MTKorvaAppConfig::GetInstance();
    commandStore = std::dynamic_pointer_cast<ModelCore::MTCommandStore>(config->GetCommandStore());
    editorSettings = config->GetEditorSettings();
    vm = EditorPageViewModel::Create(app, editorSettings, commandStore, nullptr, nullptr, nullptr,
                                     std::make_shared<Foundation::CoreDispatcherTrampoline>(dispatcher), sync,
                                     std::make_shared<Sync::MTSyncStub>(), [this] { return SaveThumbnails(); }, spaceMouse);
  }
  void TearDown() override {
    sync->snapshotProvider = nullptr;  // a sync controller keeps its providers until they are removed
    vm.reset();
    dispatcher->RunUntilIdle();
    Input::KeyboardAndPointerInputDetector::ResetForTesting();  // it holds the application interface
    dispatcher->Clear();
    Workspace::WorkspaceKernelInterop::ResetForTesting();
    ModelCore::MTProjectStorage::Reset();
    ModelCore::MTKorvaAppEntryPoint::ResetForTesting();
    ModelCore::MTKorvaAppConfig::ResetForTesting();
    Analytics::AnalyticsHelper::ResetForTesting();
    ModelCore::MTAsyncQueue::Reset();
    Dispatcher::SetCurrent(nullptr);
    unsetenv("KORVANE_ASSETS");
    _home.reset();
  }

  // The thumbnail operation the page would hand in: counted, answered at once unless held.
  Task<void> SaveThumbnails() {
    ++thumbnailSaves;
    if (!holdThumbnails) return Task<void>::CompletedTask();
    heldThumbnails = TaskCompletionSource<void>();
    return heldThumbnails.Task();
  }

  // The component reports an editor state; its events come through the UI dispatcher.
  void Report(EditorType editor, LoadingState state) {
    controller->ActiveEditorStateChanged.Raise(editor, state);
    dispatcher->RunUntilIdle();
  }
  void OpenModel() { Report(EditorType::Model, LoadingState::Ready); }

  // Makes design storage and opens a new design in it, as the importer would.
  ModelCore::MTProjectID OpenDesignInStorage() {
    EXPECT_EQ(ModelCore::MTProjectStorage::Configure(_home->Path() / "workspaces", _home->Path() / "storage"),
              ModelCore::ProjectStorageInitializeResult::Success);
    auto id = ModelCore::MTProjectStorage::Instance()->CreateUnlinkedProject(false);
    Workspace::WorkspaceKernelInterop::SetCurrentAccessToken(
        ModelCore::MTProjectStorage::Instance()->BeginAccessingProject(*id, false));
    return *id;
  }

  std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
  std::shared_ptr<Analytics::Testing::RecordingAnalyticsTool> analytics =
      std::make_shared<Analytics::Testing::RecordingAnalyticsTool>();
  std::shared_ptr<Korvane::Testing::FakeEditorController> controller =
      std::make_shared<Korvane::Testing::FakeEditorController>();
  std::shared_ptr<Korvane::Testing::FakeSyncController> sync = std::make_shared<Korvane::Testing::FakeSyncController>();
  std::shared_ptr<FakeSpaceMouse> spaceMouse = std::make_shared<FakeSpaceMouse>();
  std::shared_ptr<ModelCore::KorvaAppInterface> app;
  std::shared_ptr<ModelCore::MTCommandStore> commandStore;
  std::shared_ptr<ModelCore::IMTEditorSettings> editorSettings;
  std::shared_ptr<EditorPageViewModel> vm;
  int thumbnailSaves = 0;
  bool holdThumbnails = false;
  TaskCompletionSource<void> heldThumbnails;

private:
  std::optional<Korvane::Testing::TemporaryHome> _home;
};

}  // namespace Korvane::Editor::Testing
