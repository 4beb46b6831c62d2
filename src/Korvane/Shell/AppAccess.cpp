/*
 * Puts the running application into the state an in-app test asks for and signals through a
 * completion callback. Work that has to wait runs in a FireAndForget coroutine started by a plain
 * override, while the short operations finish before returning. Editor and onboarding steps go
 * through services looked up in StartupServices at the moment of use, and most are skipped when
 * the service is not registered. TriggerExport sets _exportTriggered, which a later
 * ResetToKnownState reads to decide whether the export choices and picker need putting back.
 */
#include "Korvane/Shell/AppAccess.h"

#if KORVANE_INTERNAL_BUILD

#include <fstream>
#include <stdexcept>

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/Account/AuthHelper.h"
#include "AppLogic/App/INavigationFrame.h"
#include "AppLogic/App/NavigationHelper.h"
#include "AppLogic/App/StartupServices.h"
#include "AppLogic/Foundation/StorageHelper.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/Workspace/LegacyWorkspaceHandling.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "ModelCore/Assets.h"
#include "Platform.UI/Frame.h"
#include "Platform/AppModel/ApplicationData.h"

namespace Korvane::Shell {

using Preferences::UserPreferences;
using ModelCore::Completion;

namespace {

// An empty completion is accepted, so a caller that needs no signal can pass none.
void Complete(const Completion& completion) {
  if (completion) completion();
}

}  // namespace

void App::AppAccess::ResetToKnownState(Completion completion) { ResetToKnownStateAsync(std::move(completion)); }

FireAndForget App::AppAccess::ResetToKnownStateAsync(Completion completion) {
  if (_exportTriggered) {
    if (auto editor = Korvane::App::StartupServices::Current().EditorTests) {
      editor->ResetExportChoices();
      editor->ClearPickerOverride();
    }
    // Cleared even when no editor service was registered, so the next reset does not try again.
    _exportTriggered = false;
  }
  if (auto accounts = Account::AccountManager::Instance()) co_await accounts->LogOutCurrentUser();
  UserPreferences::Clear();
  co_await Workspace::WorkspaceStorage::DeleteAllWorkspacesAndProjects();
  Complete(completion);
}

void App::AppAccess::ResetExportSettings(Completion completion) {
  if (auto editor = Korvane::App::StartupServices::Current().EditorTests) editor->ResetExportChoices();
  Complete(completion);
}

void App::AppAccess::LoginAs(const std::string&, Completion completion) { LoginAsAsync(std::move(completion)); }

FireAndForget App::AppAccess::LoginAsAsync(Completion completion) {
  // Has to precede InitLogin, whose address depends on this preference.
  UserPreferences::SetAutoLogin(true);
  if (auto onboarding = Korvane::App::StartupServices::Current().OnboardingFlow) {
    // Marked before signing in, because HandleProtocolActivated goes straight on to
    // NavigateToNextPage once the login succeeds.
    onboarding->CompleteWorkSurvey();
    onboarding->CompleteTutorial(ModelCore::ModelingSetupEnum::KeyboardAndMouse);
    onboarding->CompleteGetStartedDialog();
  }
  // With AutoLogin set this is the address of the test login.
  std::string address = co_await Account::AuthHelper::InitLogin();
  // Awaited through the token exchange, but it also returns when the address does not parse or the
  // sign-in fails, so the completion says the attempt ended, not that a user is signed in.
  if (auto* app = App::Current()) co_await app->HandleProtocolActivated(std::move(address));
  Complete(completion);
}

void App::AppAccess::SetHasSeen3MFIsBetterThanSTLDialog(Completion completion) {
  UserPreferences::SetHasSeen3MFIsBetterThanSTLDialog(true);
  Complete(completion);
}

std::optional<std::filesystem::path> App::AppAccess::TestWorkspaceFolder(const std::string& path) {
  const std::filesystem::path relative(path);
  // Joining an absolute path with operator/ would discard the root on its left. On Windows a name
  // like "C:x" is relative yet has a root name, hence the extra test.
  if (path.empty() || relative.is_absolute() || relative.has_root_name()) return std::nullopt;
  // Compares whole path components: "a/../b" is refused, while a folder called "a..b" passes.
  for (const auto& part : relative)
    if (part == "..") return std::nullopt;
  const auto root = ModelCore::AssetsFolder();
  if (root.empty()) return std::nullopt;
  auto folder = root / kTestWorkspacesFolder / relative;
  std::error_code error;
  // The error_code overload turns a missing or unreadable folder into false instead of an
  // exception.
  if (!std::filesystem::is_directory(folder, error)) return std::nullopt;
  return folder;
}

void App::AppAccess::OpenWorkspace(const std::string& path, Completion completion) {
  OpenWorkspaceAsync(path, std::move(completion));
}

// Takes the path by value, since the coroutine outlives the caller's reference at its first
// suspension.
FireAndForget App::AppAccess::OpenWorkspaceAsync(std::string path, Completion completion) {
  auto id = co_await Workspace::WorkspaceStorage::CreateWorkspace(true);
  if (!id) co_return;
  auto source = TestWorkspaceFolder(path);
  if (!source) co_return;  // the empty design stays, as any design created and left
  co_await Foundation::StorageHelper::CopyAndReplaceFolderContentAsync(
      *source, Workspace::LegacyWorkspaceHandling::GetWorkspaceFolderPath(*id));
  // Looked up only after the awaits, as the application object may have gone in the meantime.
  auto* app = App::Current();
  auto* frame = app ? app->RootFrame() : nullptr;
  if (!frame) co_return;
  // Subscribed before OpenExistingDesign, so a navigation raised during that call is not missed.
  // The first navigation uses up the subscription, whichever page it leads to.
  _navigated = frame->Navigated.Subscribe([this, completion](const Platform::UI::NavigationEventArgs& args) {
    _navigated.Reset();
    auto editor = Korvane::App::StartupServices::Current().EditorTests;
    if (args.SourcePageType == Korvane::App::kEditorPage && editor) editor->WhenModelTreeBuilt(completion);
  });
  Korvane::App::NavigationHelper::OpenExistingDesign(*frame, *id);
}

void App::AppAccess::TriggerExport(Completion completion) {
  auto editor = Korvane::App::StartupServices::Current().EditorTests;
  if (!editor || !editor->ShowExportDialog(std::make_shared<DummyFilePicker>()))
    throw std::logic_error("TriggerExport needs the editor on screen");
  // Reached only when the dialog was shown, so a failed call leaves nothing for ResetToKnownState
  // to undo.
  _exportTriggered = true;
  Complete(completion);
}

Task<std::optional<std::filesystem::path>> App::DummyFilePicker::PickSaveFileAsync() {
  auto file = Platform::AppModel::ApplicationData::Current()->LocalFolder() / kFileName;
  // The temporary stream closes at the end of this statement, so the empty file is complete before
  // Closed is raised.
  std::ofstream(file, std::ios::binary | std::ios::trunc);
  Closed.Raise();
  co_return file;
}

}  // namespace Korvane::Shell

#endif  // KORVANE_INTERNAL_BUILD
