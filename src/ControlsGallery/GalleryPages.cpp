#include "ControlsGallery/GalleryPages.h"

#include <filesystem>

#include "AppLogic/App/INavigationFrame.h"
#include "Core/Guid.h"
#include "Korvane/Sync/JoinSyncFlyout.h"
#include "Korvane/Sync/SyncDownloadPage.h"
#include "ModelCore/MTProjectStorage.h"
#include "Platform.UI/Frame.h"

namespace Korvane::ControlsGallery {

std::unique_ptr<QWidget> OpenGalleryPage(const QString& name) {
  if (name == "JoinSyncFlyout") {
    auto window = std::make_unique<QWidget>();
    window->resize(1000, 700);
    window->show();
    auto* flyout = new Sync::JoinSyncFlyout(window.get());
    flyout->SetViewModel(
        std::make_shared<Sync::JoinSyncViewModel>(Sync::JoinSyncViewModel::DisplayedFrom::Dashboard, false, nullptr));
    flyout->Open(QPoint(600, 60));
    return window;
  }
  if (name != "SyncDownloadPage") return nullptr;
  const auto folder = std::filesystem::temp_directory_path() / ("korvane-gallery-" + NewGuidString());
  if (ModelCore::MTProjectStorage::Configure(folder / "projects", folder / "support") !=
      ModelCore::ProjectStorageInitializeResult::Success)
    return nullptr;
  auto storage = ModelCore::MTProjectStorage::Instance();
  auto id = storage->CreateProject("gallery");
  if (!id) return nullptr;
  storage->RenameProject(*id, "Gearbox housing");
  Sync::SyncDownloadPage::RegisterPageType();
  auto frame = std::make_unique<Platform::UI::Frame>();
  frame->resize(1000, 700);
  frame->show();
  frame->Navigate(App::kSyncDownloadPage, *id, App::NavigationTransition::Suppress);
  return frame;
}

}  // namespace Korvane::ControlsGallery
