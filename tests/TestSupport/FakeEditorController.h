#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "ModelCore/IMTEditorController.h"

namespace Korvane::Testing {

// Records the calls it gets; a test raises the events itself.
class FakeEditorController : public ModelCore::IMTEditorController {
public:
  std::vector<std::string> Calls;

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
  void CloseProject(ProjectClosedDelegate closed) override {
    Calls.push_back("CloseProject");
    if (closed) closed();
  }
  void IsWorkspaceEmpty(IsWorkspaceEmptyDelegate answer) override {
    Calls.push_back("IsWorkspaceEmpty");
    if (answer) answer(WorkspaceEmpty);
  }

  bool WorkspaceEmpty = true;
};

}  // namespace Korvane::Testing
