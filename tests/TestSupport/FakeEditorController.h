/*
 * Stands in for the editor component by writing each command down as text and holding on to the
 * callbacks that a test wants to answer later. Some requests are answered inside the call
 * (closing, the empty check, opening a drawing), while prepare, duplicate, snapshot and export
 * wait for the test. Drawing exports queue up and are answered oldest first; the other pending
 * callbacks have one slot each. The model editor and the tools controller are real shared objects
 * wired together at construction, so tool calls land in the tools' own list and not in this one.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ModelCore/IMTEditorController.h"
#include "ModelCore/MTModelEditor.h"
#include "TestSupport/FakeToolsController.h"

namespace Korvane::Testing {

// Records the calls it gets; a test raises the events itself.
class FakeEditorController : public ModelCore::IMTEditorController {
public:
  // Entries are the method name followed by its arguments, separated by spaces, in call order.
  // Tests compare these strings, so changing a format here breaks their expectations.
  std::vector<std::string> Calls;

  // The project mode is left out of the entry, here and in the other project calls, so a test
  // cannot tell from Calls which mode was asked for.
  void OpenProject(std::filesystem::path projectFolder, ModelCore::ProjectMode) override {
    Calls.push_back("OpenProject " + projectFolder.string());
  }
  void CreateProjectFromWorkspaceFile(std::filesystem::path projectFolder, std::filesystem::path workspaceFile,
                                      ModelCore::ProjectMode) override {
    Calls.push_back("CreateProjectFromWorkspaceFile " + projectFolder.string() + " " + workspaceFile.string());
  }
  void CreateProject(std::filesystem::path projectFolder, ModelCore::ProjectMode) override {
    Calls.push_back("CreateProject " + projectFolder.string());
  }
  void CreateProjectByImportingFile(std::filesystem::path projectFolder, std::filesystem::path copyPath,
                                    std::string fileName, ModelCore::ProjectMode) override {
    Calls.push_back("CreateProjectByImportingFile " + projectFolder.string() + " " + copyPath.string() + " " +
                    fileName);
  }
  void ImportIntoCurrentProject(std::filesystem::path copyPath, std::string fileName) override {
    Calls.push_back("ImportIntoCurrentProject " + copyPath.string() + " " + fileName);
  }
  void PrepareAssembly(std::shared_ptr<ModelCore::MTAssemblyImport>,
                       ModelCore::PrepareAssemblyCompletedDelegate completed) override {
    Calls.push_back("PrepareAssembly");
    // One slot: a second prepare before the first is answered replaces its completion, and the
    // first can then no longer be answered.
    PendingPrepare = std::move(completed);
  }
  void ImportAssemblyIntoCurrentWorkspace(std::shared_ptr<ModelCore::MTAssemblyImport>) override {
    Calls.push_back("ImportAssemblyIntoCurrentWorkspace");
  }
  void CloseProject(ProjectClosedDelegate closed) override {
    Calls.push_back("CloseProject");
    // Runs before CloseProject returns, so the caller must be ready for its callback from inside
    // the call. An empty callback is allowed.
    if (closed) closed();
  }
  void CancelLoading() override { Calls.push_back("CancelLoading"); }
  void IsWorkspaceEmpty(IsWorkspaceEmptyDelegate answer) override {
    Calls.push_back("IsWorkspaceEmpty");
    if (answer) answer(WorkspaceEmpty);
  }

  // Read when IsWorkspaceEmpty is called, so set it before the code under test asks.
  bool WorkspaceEmpty = true;

  // The drawings' calls are recorded; a duplicate is answered by the test through PendingDuplicate.
  void DuplicateDrawing(const ModelCore::MTDrawingID& drawing, DrawingDuplicatedDelegate duplicated) override {
    Calls.push_back("DuplicateDrawing " + drawing.PersistentValue);
    // Only the latest duplicate can be answered; the entry in Calls is added for each of them.
    PendingDuplicate = std::move(duplicated);
  }
  void SetDrawingTitle(const ModelCore::MTDrawingID& drawing, std::string title) override {
    // The brackets keep an empty title visible: it is recorded as "[]" after the drawing's value.
    Calls.push_back("SetDrawingTitle " + drawing.PersistentValue + " [" + title + "]");
  }
  void DeleteDrawing(const ModelCore::MTDrawingID& drawing, bool deletedManually) override {
    // The suffix appears only for a manual deletion, as in "DeleteDrawing d1 manually" against
    // "DeleteDrawing d1".
    Calls.push_back("DeleteDrawing " + drawing.PersistentValue + (deletedManually ? " manually" : ""));
  }
  DrawingDuplicatedDelegate PendingDuplicate;

  // The editor's objects: the stand-in's model editor and a drawings editor whose open drawing a
  // test sets. SetActiveEditor is kept; a test answers it with ActiveEditorStateChanged itself.
  std::shared_ptr<ModelCore::IMTModelEditor> GetModelEditor() override { return ModelEditor; }
  std::shared_ptr<ModelCore::IMTDrawingsEditor> GetDrawingsEditor() override { return DrawingsEditor; }
  void SetActiveEditor(ModelCore::EditorType editor) override {
    // The editor is recorded by its enum number, so reordering EditorType changes the expected
    // text.
    Calls.push_back("SetActiveEditor " + std::to_string(static_cast<int>(editor)));
  }
  void ObserveCurrentProjectChanged() override { Calls.push_back("ObserveCurrentProjectChanged"); }
  // Opens the drawing at once and reports the drawings editor ready on it, unless the test set an
  // error to refuse with. The spaces' calls are written down apart from Calls.
  void CreateAndOpenPaperspaceFromDrawing(const ModelCore::MTDrawingID& drawing, PaperspaceErrorDelegate failed) override {
    SpaceCalls.push_back("CreateAndOpenPaperspaceFromDrawing " + drawing.PersistentValue);
    // A refusal leaves the open drawing unchanged and raises no state change. OpeningError stays
    // set, so later openings are refused too until the test clears it.
    if (OpeningError) {
      if (failed) failed(*OpeningError);
      return;
    }
    // The drawing is set before the event is raised, so a listener that asks for the drawing ID
    // while handling Ready gets the new one.
    DrawingsEditor->OpenDrawing(drawing);
    ActiveEditorStateChanged.Raise(ModelCore::EditorType::Drawings, ModelCore::LoadingState::Ready);
  }
  void GoToModelSpace() override { SpaceCalls.push_back("GoToModelSpace"); }
  void GoToVisualization() override { SpaceCalls.push_back("GoToVisualization"); }
  void CreateNewDrawing() override { SpaceCalls.push_back("CreateNewDrawing"); }
  std::optional<std::string> OpeningError;
  std::vector<std::string> SpaceCalls;
  // Kept until the test answers it through PendingSnapshotAnswer.
  void CreateSnapshot(std::shared_ptr<ModelCore::IMTCancellationToken> token, bool, bool,
                      ProjectSnapshotDelegate answer) override {
    Calls.push_back("CreateSnapshot");
    // Kept beside the answer so that a test can look at the caller's token while the snapshot is
    // pending. The two flags of the call are not recorded.
    SnapshotToken = std::move(token);
    PendingSnapshotAnswer = std::move(answer);
  }

  // Kept until the test answers it: WriteDrawing writes the file the component would have
  // written, AnswerDrawing answers any path.
  struct DrawingExportRequest {
    ModelCore::MTDrawingID drawing;
    ModelCore::DrawingFileFormat format;
    std::filesystem::path folder;
    std::string fileName;
    DrawingExportEndedDelegate ended;
  };
  void ExportDrawing(const ModelCore::MTDrawingID& drawing, ModelCore::DrawingFileFormat format, std::filesystem::path folder,
                     std::string fileName, DrawingExportEndedDelegate ended) override {
    // The entry is built before fileName is moved into the request below; after the move the name
    // could be empty. The folder is not part of the text, but it is kept in the request.
    Calls.push_back("ExportDrawing " + drawing.PersistentValue + " " + std::to_string(static_cast<int>(format)) + " [" +
                    fileName + "]");
    DrawingExports.push_back({drawing, format, std::move(folder), std::move(fileName), std::move(ended)});
  }
  // Plays a successful export of the oldest request. The extension is appended as given and needs
  // its dot: name "Plan" with ".pdf" gives "Plan.pdf" in the requested folder. The folder must
  // already exist, since the stream does not create it.
  void WriteDrawing(const std::string& extension, const std::string& bytes) {
    auto request = TakeDrawingExport();
    const auto file = request.folder / (request.fileName + extension);
    // The stream is a temporary that closes at the end of this statement, so the bytes are on file
    // before the callback below may read them.
    std::ofstream(file, std::ios::binary) << bytes;
    request.ended(file.string());
  }
  // Writes nothing to disk, so it can also hand back a path where no file exists.
  void AnswerDrawing(std::string path) { TakeDrawingExport().ended(std::move(path)); }
  // Call it only when DrawingExports has an entry, because front() on an empty vector is
  // undefined. The request leaves the queue before its callback runs, so a callback that starts
  // another export simply appends to the queue.
  DrawingExportRequest TakeDrawingExport() {
    DrawingExportRequest request = std::move(DrawingExports.front());
    DrawingExports.erase(DrawingExports.begin());
    return request;
  }
  std::vector<DrawingExportRequest> DrawingExports;

  // Holds the one open drawing as a plain field. Answers come from inside the call, and the two
  // counters let a test check how often the drawing was asked for and how many images arrived.
  class DrawingsEditorFake : public ModelCore::IMTDrawingsEditor {
  public:
    void AddImage(std::vector<std::uint8_t>, std::int32_t, std::int32_t) override { ++ImagesAdded; }
    void GetDrawingID(DrawingIDDelegate answer) override {
      ++Asked;
      // With no drawing open the callback still runs and gets an empty optional.
      if (answer) answer(OpenDrawingID);
    }
    std::optional<ModelCore::MTDrawingID> OpenDrawingID;
    void OpenDrawing(const ModelCore::MTDrawingID& id) override { OpenDrawingID = id; }
    int Asked = 0;
    int ImagesAdded = 0;
  };

  // Must stay declared above ModelEditor: members are initialised in declaration order, and the
  // initialiser below passes Tools on.
  std::shared_ptr<FakeToolsController> Tools = std::make_shared<FakeToolsController>();
  // The model editor and Tools refer to the same tools controller from the start. Assigning a new
  // Tools later does not reach the editor; SetToolsController has to be called again.
  std::shared_ptr<ModelCore::MTModelEditor> ModelEditor = [this] {
    auto editor = std::make_shared<ModelCore::MTModelEditor>();
    editor->SetToolsController(Tools);
    return editor;
  }();
  std::shared_ptr<DrawingsEditorFake> DrawingsEditor = std::make_shared<DrawingsEditorFake>();
  std::shared_ptr<ModelCore::IMTCancellationToken> SnapshotToken;
  ProjectSnapshotDelegate PendingSnapshotAnswer;
  // The last prepare's completion; the test answers it.
  ModelCore::PrepareAssemblyCompletedDelegate PendingPrepare;
};

}  // namespace Korvane::Testing
