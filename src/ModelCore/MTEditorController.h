#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Core/Dispatcher.h"
#include "ModelCore/IMTEditorController.h"
#include "ModelCore/IMTDrawingsEditor.h"
#include "ModelCore/IMTToolsController.h"

namespace ModelCore {

class MTDrawingsEditor;
class MTEditorJobs;
class MTEditorSession;
class MTToolsController;

// The stand-in's editor controller. Every read and write of a design runs on one worker thread,
// a job at a time in the order called; the UI thread hears of it through the UI dispatcher, after
// the call has returned: Working states with a phase and counts, then exactly one Completed or
// Failed per load (CreateProject: NewWorkspaceCreated instead). A design is the file
// "workspace" in its project folder (MTDesignDocument.h); it is written before Completed.
//
// Imports read STEP and IGES files by their content, design files of our own form (".korva"), and
// the XCAF documents the converter writes in place of Parasolid transmit files; anything else, a
// STEP file whose parts live in other files included, fails.
class MTEditorController : public IMTEditorController {
public:
  explicit MTEditorController(std::shared_ptr<Korvane::IDispatcher> ui = Korvane::Dispatcher::Current());
  // Waits for the running job; what is queued behind it is dropped, and nothing more is raised.
  ~MTEditorController() override;
  MTEditorController(const MTEditorController&) = delete;
  MTEditorController& operator=(const MTEditorController&) = delete;

  void OpenProject(std::filesystem::path projectFolder, ProjectMode mode) override;
  void CreateProjectFromWorkspaceFile(std::filesystem::path projectFolder, std::filesystem::path workspaceFile,
                                      ProjectMode mode) override;
  void CreateProject(std::filesystem::path projectFolder, ProjectMode mode) override;
  void CreateProjectByImportingFile(std::filesystem::path projectFolder, std::filesystem::path copyPath,
                                    std::string fileName, ProjectMode mode) override;
  void ImportIntoCurrentProject(std::filesystem::path copyPath, std::string fileName) override;
  void CloseProject(ProjectClosedDelegate closed) override;
  // True when the open design holds no body and no picture, or no design is open.
  void IsWorkspaceEmpty(IsWorkspaceEmptyDelegate answer) override;

  // The import tools and the drawing, over the same worker and design.
  std::shared_ptr<IMTToolsController> ToolsController() const;
  std::shared_ptr<IMTDrawingsEditor> DrawingsEditor() const;

  // The legacy file's name once converted: kept, and never converted again.
  static constexpr const char* kConvertedWorkspaceSuffix = ".converted";

#if KORVANE_INTERNAL_BUILD
  // Replies wait until released instead of reaching the UI dispatcher.
  void HoldRepliesForTesting(bool hold);
  // Waits until the worker has finished every job called so far.
  void WaitIdleForTesting();
#endif

protected:
  const std::shared_ptr<MTEditorSession>& Session() const { return _session; }

private:
  void Report(const ProgressIndicatorState& state);
  // Runs a load on the worker; its answer (Failed when it throws) is the load's one outcome.
  void PostLoad(std::function<ProgressIndicatorState(MTEditorJobs&)> body);

  std::shared_ptr<MTEditorSession> _session;
  std::shared_ptr<MTToolsController> _tools;
  std::shared_ptr<MTDrawingsEditor> _drawings;
};

}  // namespace ModelCore
