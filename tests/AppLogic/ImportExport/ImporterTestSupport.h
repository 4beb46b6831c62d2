#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppLogic/Dialogs/IDialogManager.h"
#include "AppLogic/ImportExport/Importer.h"
#include "AppLogic/Overlay/OverlayViewModel.h"
#include "AppLogic/Preferences/MockLocalApplicationSettings.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/ToolControllers/ToolHandler.h"
#include "ModelCore/IMTDrawingsEditor.h"
#include "ModelCore/KorvaAppInterface.h"
#include "ModelCore/MTModelEditor.h"
#include "Platform/AppModel/ApplicationData.h"
#include "TestSupport/FakeEditorController.h"
#include "TestSupport/FakePickers.h"
#include "TestSupport/FakeToolsController.h"
#include "tests/AppLogic/Workspace/WorkspaceTestSupport.h"

namespace Korvane::ImportExport::Testing {

namespace fs = std::filesystem;

// The editor page's view model as the importer sees it; it is also the dialog manager.
class FakeEditorPage : public IImportEditorPage, public Dialogs::IDialogManager {
public:
  // Writes its calls down, then hands them to `Real` when one is set.
  class FakeDrawingsEditor : public ModelCore::IMTDrawingsEditor {
  public:
    std::vector<std::string> Calls;
    // Not owned: whoever sets it must keep the target alive for as long as images may be added.
    // When null, the call is only recorded.
    ModelCore::IMTDrawingsEditor* Real = nullptr;
    void AddImage(std::vector<std::uint8_t> pixels, std::int32_t width, std::int32_t height) override {
      // The size is noted before the pixels are moved on. A 2 by 3 picture with four bytes per
      // pixel gives "AddImage 24 2x3".
      Calls.push_back("AddImage " + std::to_string(pixels.size()) + " " + std::to_string(width) + "x" +
                      std::to_string(height));
      if (Real) Real->AddImage(std::move(pixels), width, height);
    }
  };

  Task<void> BeforeClosingWorkspace() override {
    Calls.push_back("BeforeClosingWorkspace");
    co_return;
  }
  ModelCore::EditorType ActiveEditor() const override { return Editor; }
  void SetActiveEditor(ModelCore::EditorType editor) override {
    // The editor is recorded as its numeric enum value, so expectations on this text depend on the
    // enum's order.
    Calls.push_back("SetActiveEditor " + std::to_string(static_cast<int>(editor)));
    Editor = editor;
  }
  void OnModelLoadedIntoCurrentWorkspace() override { Calls.push_back("OnModelLoadedIntoCurrentWorkspace"); }
  std::shared_ptr<ToolControllers::ToolHandler> ToolHandler() override { return Handler; }
  std::shared_ptr<ModelCore::IMTDrawingsEditor> DrawingsEditor() override { return Drawings; }
  // Nothing is shown or answered here. The view model waits in the list until a test takes it and
  // calls its callback.
  void OpenDialog(std::shared_ptr<Dialogs::IDialogViewModel> viewModel) override { Dialogs.push_back(viewModel); }

  // Looks only at the oldest dialog. If that one has another type, the result is null and the list
  // stays as it was, so a test also notices dialogs that come in the wrong order.
  template <typename T>
  std::shared_ptr<T> TakeDialog() {
    if (Dialogs.empty()) return nullptr;
    auto dialog = std::dynamic_pointer_cast<T>(Dialogs.front());
    if (dialog) Dialogs.erase(Dialogs.begin());
    return dialog;
  }

  std::vector<std::string> Calls;
  // Tests may set this directly to choose the starting editor without leaving a SetActiveEditor
  // entry in Calls.
  ModelCore::EditorType Editor = ModelCore::EditorType::Model;
  std::shared_ptr<ToolControllers::ToolHandler> Handler;
  std::shared_ptr<FakeDrawingsEditor> Drawings = std::make_shared<FakeDrawingsEditor>();
  std::vector<std::shared_ptr<Dialogs::IDialogViewModel>> Dialogs;
};

// The tool handler over the given tools, as the editor makes it, with the page as its dialogs;
// without a command store it performs no commands.
inline std::shared_ptr<ToolControllers::ToolHandler> MakeToolHandler(
    std::shared_ptr<ModelCore::IMTToolsController> tools, const std::shared_ptr<ModelCore::MTModelEditor>& modelEditor,
    const std::shared_ptr<Dialogs::IDialogManager>& dialogs,
    std::shared_ptr<ModelCore::IMTCommandStore> commandStore = nullptr) {
  auto editor = std::make_shared<Korvane::Testing::FakeEditorController>();
  // The tools go into the model editor before the handler is created over it. The caller keeps its
  // own pointer to the same model editor.
  modelEditor->SetToolsController(std::move(tools));
  editor->ModelEditor = modelEditor;
  // Only the dialog manager is supplied; the other collaborators are empty weak pointers or null.
  auto overlay = Overlay::OverlayViewModel::Create(std::weak_ptr<Overlay::IOverlayEditorPage>(), nullptr, std::weak_ptr<Overlay::IPopOverManager>(),
                                                             std::weak_ptr<Layout::INonModalManager>(), dialogs,
                                                             nullptr, nullptr);
  return ToolControllers::ToolHandler::Create(editor, overlay, std::move(commandStore));
}

// A design, its size and its time before and after: the user's file is never changed.
struct SourceFile {
  fs::path Path;
  std::string Bytes;
  struct timespec ModifiedAt {};

  static SourceFile Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // The temporary stream is closed at the end of this statement, so the time read below is that
    // of the finished file.
    std::ofstream(path, std::ios::binary) << bytes;
    SourceFile file{path, bytes};
    struct stat status {};
    ::stat(path.c_str(), &status);
    file.ModifiedAt = status.st_mtim;
    return file;
  }
  // Compares the bytes and the modification time down to the nanosecond, so rewriting the file
  // with identical content also counts as a change. A file that has vanished is reported as
  // changed.
  bool Unchanged() const {
    std::ifstream in(Path, std::ios::binary);
    std::string now((std::istreambuf_iterator<char>(in)), {});
    struct stat status {};
    if (::stat(Path.c_str(), &status) != 0) return false;
    return now == Bytes && status.st_mtim.tv_sec == ModifiedAt.tv_sec && status.st_mtim.tv_nsec == ModifiedAt.tv_nsec;
  }
};

// The importer over an editor controller of the test's choosing, with the page, the tool handler
// over FakeToolsController, the pickers and everything an operation reports recorded.
template <typename EditorController>
class ImporterFixture : public Workspace::Testing::WorkspaceTest {
protected:
  // The base comes first because the controller needs its dispatcher. The page then gets its
  // handler before the importer is built over the page, and the importer comes last since it takes
  // all the others.
  void SetUp() override {
    WorkspaceTest::SetUp();
    controller = std::make_shared<EditorController>();
    _settings = std::make_shared<Preferences::MockLocalApplicationSettings>();
    Preferences::UserPreferences::SetLocalSettings(_settings);
    page->Handler = MakeToolHandler(tools, modelEditor, page);
    tracker = std::make_shared<WorkspaceLoadingProgressTracker>(controller);
    filePicker = std::make_shared<ImportFilePicker>(platformFilePicker);
    folderPicker = std::make_shared<ImportFolderPicker>(platformFolderPicker);
    importer = std::make_shared<Importer>(page, controller, tracker, folderPicker, filePicker, app);
    // The handlers capture the fixture, so the subscriptions are kept in a member that TearDown
    // can end before anything else is taken down.
    _subscriptions.push_back(importer->ImportFailed.Subscribe([this](const Importer::ImportFailureInfo& info) {
      failures.push_back(info);
    }));
    _subscriptions.push_back(importer->WorkspaceOpened.Subscribe([this] { ++workspaceOpened; }));
  }
  // Goes from the outside in: subscriptions, importer, then what the importer used. The page holds
  // the handler and the handler was made over the page, so that link is cut by hand.
  void TearDown() override {
    _subscriptions.clear();
    importer.reset();
    page->Handler.reset();
    tracker.reset();
    controller.reset();
    Preferences::UserPreferences::SetLocalSettings(nullptr);
    WorkspaceTest::TearDown();
  }

  // Appends rather than overwrites, so a callback that fires twice is visible as two results.
  Importer::ResultCallback Record() {
    return [this](Foundation::ImportResult result) { results.push_back(result); };
  }
  // Finishing the task is not enough, as it may have posted further work; the second step drains
  // the dispatcher until nothing is queued.
  void Run(const Task<void>& task) {
    Await(task);
    dispatcher->RunUntilIdle();
  }
  fs::path ImportRoot() const {
    return Platform::AppModel::ApplicationData::Current()->TemporaryFolder() / ImportFolder::kImportFolderName;
  }
  // The operation folders below "import" that still exist.
  std::vector<fs::path> ImportFolders() const {
    std::vector<fs::path> folders;
    std::error_code ignored;
    // A root that does not exist gives an empty list, the same answer as a root with no operation
    // folders left.
    if (fs::exists(ImportRoot(), ignored))
      for (const auto& entry : fs::directory_iterator(ImportRoot())) folders.push_back(entry.path());
    return folders;
  }
  // Names of the analytics events of opening and importing, in order.
  std::vector<std::string> ImportEvents() const {
    // Serves as a filter only. The returned order is that in which the events were recorded, and
    // events with other names are left out.
    static const std::vector<std::string> kNames = {"import_file_import_started", "import_failed", "import_canceled",
                                                    "resource_imported", "workspace_opened"};
    std::vector<std::string> names;
    for (const auto& e : analytics->events)
      if (std::find(kNames.begin(), kNames.end(), e.Name()) != kNames.end()) names.push_back(e.Name());
    return names;
  }
  // Builds a path without creating anything; callers make the directories they need.
  fs::path Outside(const std::string& name) const { return Home() / "outside" / name; }

  // Made once the UI dispatcher exists: a real controller answers through it.
  std::shared_ptr<EditorController> controller;
  // These members are made with the fixture object, ahead of SetUp, and a new fixture object
  // serves each test, so recorded calls do not leak between tests.
  std::shared_ptr<Korvane::Testing::FakeToolsController> tools = std::make_shared<Korvane::Testing::FakeToolsController>();
  std::shared_ptr<ModelCore::MTModelEditor> modelEditor = std::make_shared<ModelCore::MTModelEditor>();
  std::shared_ptr<FakeEditorPage> page = std::make_shared<FakeEditorPage>();
  std::shared_ptr<ModelCore::KorvaAppInterface> app = std::make_shared<ModelCore::KorvaAppInterface>();
  std::shared_ptr<Korvane::Testing::ScriptedFileOpenPicker> platformFilePicker =
      std::make_shared<Korvane::Testing::ScriptedFileOpenPicker>();
  std::shared_ptr<Korvane::Testing::ScriptedFolderPicker> platformFolderPicker =
      std::make_shared<Korvane::Testing::ScriptedFolderPicker>();
  std::shared_ptr<ImportFilePicker> filePicker;
  std::shared_ptr<ImportFolderPicker> folderPicker;
  std::shared_ptr<WorkspaceLoadingProgressTracker> tracker;
  std::shared_ptr<Importer> importer;

  std::vector<Foundation::ImportResult> results;
  std::vector<Importer::ImportFailureInfo> failures;
  int workspaceOpened = 0;

private:
  std::shared_ptr<Preferences::MockLocalApplicationSettings> _settings;
  std::vector<Subscription> _subscriptions;
};

}  // namespace Korvane::ImportExport::Testing
