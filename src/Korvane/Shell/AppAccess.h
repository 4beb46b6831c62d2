#pragma once

#if KORVANE_INTERNAL_BUILD

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "AppLogic/ImportExport/IExportFilePicker.h"
#include "Core/Event.h"
#include "Core/Task.h"
#include "Korvane/Shell/App.h"
#include "ModelCore/MTInAppTests.h"

namespace Korvane::Shell {

// The delegate the in-app test runner is started with: it puts the application into the state a
// test needs. Every operation runs on the UI thread and calls its completion once, when its work is
// done. What needs the editor goes through its registered test service.
class App::AppAccess : public ModelCore::IMTAppAccessDelegate {
public:
  // Where OpenWorkspace takes its designs from, below the packaged assets.
  static constexpr const char* kTestWorkspacesFolder = "TestWorkspaces";

  // Signs out, clears the preferences and deletes every design; export choices and the export's
  // picker go back first when TriggerExport replaced it.
  void ResetToKnownState(ModelCore::Completion completion) override;
  void ResetExportSettings(ModelCore::Completion completion) override;
  // Signs in with the test login (the one account this build has, whatever the type asked for),
  // onboarding marked done.
  void LoginAs(const std::string& accountType, ModelCore::Completion completion) override;
  void SetHasSeen3MFIsBetterThanSTLDialog(ModelCore::Completion completion) override;
  // Copies the packaged test design `path` (a folder name below kTestWorkspacesFolder) into a new
  // design and opens it; completes once the editor has built its model tree. A path that names no
  // packaged design (or leaves the folder) opens nothing and never completes; the new, empty
  // design stays.
  void OpenWorkspace(const std::string& path, ModelCore::Completion completion) override;
  // Opens the editor's export dialog with a DummyFilePicker; completes at once. Throws
  // std::logic_error when no editor is on screen.
  void TriggerExport(ModelCore::Completion completion) override;

  // The packaged folder of a test design: none for a name that is empty, absolute or climbs out.
  static std::optional<std::filesystem::path> TestWorkspaceFolder(const std::string& path);

private:
  FireAndForget ResetToKnownStateAsync(ModelCore::Completion completion);
  FireAndForget LoginAsAsync(ModelCore::Completion completion);
  FireAndForget OpenWorkspaceAsync(std::string path, ModelCore::Completion completion);

  bool _exportTriggered = false;  // the editor's export saves through a DummyFilePicker
  Subscription _navigated;
};

// The export's save picker during in-app tests: no dialog, always the file "dummy" in the local
// folder, emptied.
class App::DummyFilePicker : public ImportExport::IExportFilePicker {
public:
  static constexpr const char* kFileName = "dummy";

  Platform::AppModel::PickerLocationId SuggestedStartLocation() const override { return _location; }
  void SetSuggestedStartLocation(Platform::AppModel::PickerLocationId value) override { _location = value; }
  std::string SuggestedFileName() const override { return _suggestedFileName; }
  void SetSuggestedFileName(std::string value) override { _suggestedFileName = std::move(value); }
  Platform::AppModel::FileTypeChoiceMap& FileTypeChoices() override { return _choices; }
  // Creates the file, replacing one there, raises Closed and answers the file, whatever the name
  // suggested.
  Task<std::optional<std::filesystem::path>> PickSaveFileAsync() override;

private:
  Platform::AppModel::PickerLocationId _location = Platform::AppModel::PickerLocationId::Unspecified;
  std::string _suggestedFileName;
  Platform::AppModel::FileTypeChoiceMap _choices;
};

}  // namespace Korvane::Shell

#endif  // KORVANE_INTERNAL_BUILD
