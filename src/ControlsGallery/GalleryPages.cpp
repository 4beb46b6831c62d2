/*
 * Opens a sync page or menu in a window of its own, picked by name, and gives the caller ownership
 * of that window. The menus run on controllers that report one fixed state, so several states can
 * stand side by side without a sync service. The join flyout needs only a host window and a view
 * model. The download page needs a real project, so storage is first set up in a temporary folder
 * and a project is created there before the frame navigates to it.
 */
#include "ControlsGallery/GalleryPages.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "AppLogic/App/INavigationFrame.h"
#include "Core/Guid.h"
#include "Korvane/Sync/JoinSyncFlyout.h"
#include "AppLogic/Sync/SyncControllerStub.h"
#include "Korvane/Sync/SyncDownloadPage.h"
#include "Korvane/Sync/SyncMenu.h"
#include "ModelCore/MTProjectStorage.h"
#include "Platform.UI/Frame.h"

namespace Korvane::ControlsGallery {

namespace {
// Sync on, in one fixed state.
class FixedSyncController : public Sync::SyncControllerStub {
public:
  // The design state is empty for samples that stand for the dashboard, where no project is open.
  FixedSyncController(Sync::GlobalSyncState global, std::optional<Sync::InEditorSyncState> design)
      : _global(global), _design(design) {}
  bool IsEnabled() const override { return true; }
  bool IsVisible() const override { return true; }
  Sync::GlobalSyncState GlobalSyncState() const override { return _global; }
  // The project id is ignored: whichever design is asked about, the answer is the one given at
  // construction.
  std::optional<Sync::InEditorSyncState> GetInEditorSyncStateForProject(const ModelCore::MTProjectID&) const override {
    return _design;
  }

private:
  Sync::GlobalSyncState _global;
  std::optional<Sync::InEditorSyncState> _design;
};

// Menus in several states side by side, each in a flyout's panel, with the sync buttons' badges below.
std::unique_ptr<QWidget> SyncMenus() {
  using Kind = Sync::GlobalSyncState::Kind;
  using ModelCore::SyncUIState;
  using Placement = Sync::SyncMenuViewModel::Placement;
  auto idle = Sync::GlobalSyncState::Of(Kind::Idle);
  // Three of the samples below share this state, so they show the same last sync time.
  idle.LastSuccessfulSyncDate = DateTimeOffset::Now();
  auto retry = DateTimeOffset::Now();
  // Puts the retry ahead of the present: at 12:00:00 it is set for 12:00:30.
  retry.UtcTime += std::chrono::seconds(30);
  struct Sample {
    Sync::GlobalSyncState global;
    std::optional<Sync::InEditorSyncState> design;
    Placement placement;
  };
  const std::vector<Sample> samples{
      {idle, std::nullopt, Placement::Dashboard},
      {Sync::GlobalSyncState::Syncing(2, 5), std::nullopt, Placement::Dashboard},
      {Sync::GlobalSyncState::ServiceUnreachable(retry), std::nullopt, Placement::Dashboard},
      {Sync::GlobalSyncState::Of(Kind::ServiceGone), std::nullopt, Placement::Dashboard},
      {idle, Sync::InEditorSyncState{SyncUIState::Conflict, false, std::nullopt, std::nullopt}, Placement::Editor},
      {idle, Sync::InEditorSyncState{SyncUIState::RemoteChange, false, DateTimeOffset::Now(), std::nullopt}, Placement::Editor},
  };
  auto window = std::make_unique<QWidget>();
  window->setObjectName("SyncMenus");
  auto* rows = new QVBoxLayout(window.get());
  auto* menus = new QHBoxLayout();
  menus->setSpacing(12);
  auto* badges = new QHBoxLayout();
  rows->addLayout(menus);
  rows->addLayout(badges);
  rows->addStretch(1);
  for (const auto& sample : samples) {
    auto controller = std::make_shared<FixedSyncController>(sample.global, sample.design);
    std::optional<ModelCore::MTProjectID> id;
    // Only samples with a design state get a project id; the dashboard ones pass an empty one to
    // the view model.
    if (sample.design) id = ModelCore::MTProjectID{"gallery"};
    auto viewModel = std::make_shared<Sync::SyncMenuViewModel>(controller, id, sample.placement);
    auto* panel = new QWidget(window.get());
    panel->setObjectName("FlyoutPresenter");  // the flyouts' panel look
    panel->setAttribute(Qt::WA_StyledBackground);
    auto* inside = new QVBoxLayout(panel);
    inside->setContentsMargins(8, 8, 8, 8);
    auto* menu = new Sync::SyncMenu(panel);
    menu->SetViewModel(viewModel);
    inside->addWidget(menu);
    menus->addWidget(panel, 0, Qt::AlignTop);
    auto* button = new QToolButton(window.get());
    button->setAutoRaise(true);
    // The badge reads the same view model as the menu, and both rows are filled in sample order,
    // so the third button belongs to the third menu.
    Sync::ShowSyncBadge(Sync::AddSyncBadge(button), viewModel.get());
    badges->addWidget(button);
  }
  badges->addStretch(1);
  window->resize(1900, 520);
  window->show();
  return window;
}
}  // namespace

// Matches the name exactly and returns null for one it doesn't know. Null also means that storage
// could not be set up or the project not created, so callers must check it. The window closes when
// the returned pointer is destroyed.
std::unique_ptr<QWidget> OpenGalleryPage(const QString& name) {
  if (name == "SyncMenu") return SyncMenus();
  if (name == "JoinSyncFlyout") {
    auto window = std::make_unique<QWidget>();
    window->resize(1000, 700);
    window->show();
    // The host is sized and shown before the flyout is opened on it.
    auto* flyout = new Sync::JoinSyncFlyout(window.get());
    flyout->SetViewModel(
        std::make_shared<Sync::JoinSyncViewModel>(Sync::JoinSyncViewModel::DisplayedFrom::Dashboard, false, nullptr));
    flyout->Open(QPoint(600, 60));
    return window;
  }
  if (name != "SyncDownloadPage") return nullptr;
  // A new GUID on each call gives every opening its own folder, so projects from an earlier one
  // don't turn up.
  const auto folder = std::filesystem::temp_directory_path() / ("korvane-gallery-" + NewGuidString());
  // Storage must be configured before Instance is used below; any result but success stops here,
  // before a project is created.
  if (ModelCore::MTProjectStorage::Configure(folder / "projects", folder / "support") !=
      ModelCore::ProjectStorageInitializeResult::Success)
    return nullptr;
  auto storage = ModelCore::MTProjectStorage::Instance();
  auto id = storage->CreateProject("gallery");
  if (!id) return nullptr;
  // The page is handed only the id, so the display name has to be put in storage before
  // navigating.
  storage->RenameProject(*id, "Gearbox housing");
  // Registered before Navigate, which refers to the page by its key alone.
  Sync::SyncDownloadPage::RegisterPageType();
  auto frame = std::make_unique<Platform::UI::Frame>();
  frame->resize(1000, 700);
  frame->show();
  frame->Navigate(App::kSyncDownloadPage, *id, App::NavigationTransition::Suppress);
  return frame;
}

}  // namespace Korvane::ControlsGallery
