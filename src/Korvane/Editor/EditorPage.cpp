#include "Korvane/Editor/EditorPage.h"

#include "Korvane/Editor/EditorPanelHost.h"
#include "Korvane/Editor/EditorPopoverPresenter.h"
#include "Korvane/Layout/NonModalPanel.h"

#include <QApplication>
#include <QResizeEvent>
#include <QTimer>

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/App/StartupServices.h"
#include "AppLogic/App/ThemeManager.h"
#include "AppLogic/Editor/ThumbnailUpdaterDelegate.h"
#include "AppLogic/Foundation/CoreDispatcherTrampoline.h"
#include "AppLogic/ImportExport/ExportFilePicker.h"
#include "AppLogic/ImportExport/ImportFilePicker.h"
#include "AppLogic/Preferences/KernelPreferences.h"
#include "AppLogic/Preferences/UserPreferences.h"
#include "AppLogic/Sync/MTSyncStub.h"
#include "AppLogic/Sync/SyncController.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "Korvane/Overlay/TitleBar/SnappingMenu.h"
#include "Korvane/Overlay/TitleBar/UnitsDropdown.h"
#include "Korvane/Overlay/TitleBar/ViewsDropdown.h"
#include "Korvane/ProjectSidebar/ProjectNavigationView.h"
#include "Korvane/Shell/App.h"
#include "ModelCore.UI/RenderPanel.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "ModelCore/MTSync.h"
#include "Platform.UI/Frame.h"
#include "Platform.UI/QtPickers.h"

namespace Korvane::Editor {

namespace {

#if KORVANE_INTERNAL_BUILD
std::shared_ptr<ModelCore::IKorvaAppInterface> g_appInterfaceForTesting;
#endif

// The page as a shared keyboard controller without owning it: the page lives for the process and
// hands itself out only while shown.
class PageKeyboardController : public App::IKeyboardController {
public:
  PageKeyboardController(EditorPage* page, Platform::UI::ViewLifetime::Watcher alive) : _page(page), _alive(std::move(alive)) {}
  App::KeyboardCaptureScope CreateCaptureScope() override {
    return !_alive ? std::make_unique<App::IKeyboardCaptureScope>() : _page->CreateCaptureScope();
  }

private:
  // Ended while the page's members go, before its widgets do.
  EditorPage* _page;
  Platform::UI::ViewLifetime::Watcher _alive;
};

}  // namespace

void EditorPage::RegisterPageType() {
  Platform::UI::Frame::RegisterPageType(App::kEditorPage, [] { return new EditorPage(); });
}

#if KORVANE_INTERNAL_BUILD
std::shared_ptr<ModelCore::IKorvaAppInterface> EditorPage::AppInterfaceInstanceForTesting() { return g_appInterfaceForTesting; }
void EditorPage::ResetForTesting() { g_appInterfaceForTesting.reset(); }
#endif

bool EditorPage::IsInDarkMode() {
  auto* app = Shell::App::Current();
  auto theme = app ? app->ThemeManager() : nullptr;
  return theme && theme->CurrentTheme() == App::ElementTheme::Dark;
}

EditorPage::EditorPage(QWidget* parent) : Page(parent) {
  setObjectName("EditorPage");
  // 1, 2. The element tree, with the popover presenter (its content removal timer not started)
  // and the floating-panel layer.
  InitializeComponent();
  _popovers = std::make_unique<EditorPopoverPresenter>(*this);
  _panels = std::make_unique<EditorPanelHost>(nonModalPanel);
  // A bubble panel added while the overlay is narrow starts hidden.
  _subscriptions.push_back(nonModalPanel->NonModals().VectorChanged.Subscribe(
      [this](auto&, const UI::Controls::VectorChangedEventArgs& args) {
        if (args.GetCollectionChange() != UI::Controls::CollectionChange::ItemRemoved) UpdateInfoBubbleVisibility();
      }));

  // 4. One page for the process.
  SetNavigationCacheMode(Platform::UI::NavigationCacheMode::Required);

  // 5, 6. The component, and the stored modelling preferences before any design opens.
  _app = ModelCore::MTKorvaAppEntryPoint::GetKorvaAppInterface();
#if KORVANE_INTERNAL_BUILD
  g_appInterfaceForTesting = _app;
#endif
  if (auto controller = _app->GetEditorController()) {
    Preferences::KernelPreferences::Init(controller->GetModelEditor());
    Preferences::KernelPreferences::Apply();
  }

  // 8 to 11. The view model over the component's settings and command store.
  auto config = ModelCore::MTKorvaAppConfig::GetInstance();
  auto folderPicker = std::make_shared<ImportExport::ImportFolderPicker>(std::make_shared<Platform::UI::QtFolderPicker>(this));
  auto filePicker = std::make_shared<ImportExport::ImportFilePicker>(std::make_shared<Platform::UI::QtFileOpenPicker>(this));
  std::shared_ptr<ModelCore::IMTSync> syncEngine = ModelCore::MTSync::Instance();
  if (!syncEngine) syncEngine = std::make_shared<Sync::MTSyncStub>();
  auto* shell = Shell::App::Current();
  std::shared_ptr<ModelCore::MTSpaceMouseHandler> spaceMouse = shell ? shell->SpaceMouseHandler() : nullptr;
  auto alive = _lifetime.Watch();
  _editorPageVM = EditorPageViewModel::Create(
      _app, config->GetEditorSettings(), config->GetCommandStore(), folderPicker, filePicker,
      std::make_shared<ImportExport::ExportFilePicker>(std::make_shared<Platform::UI::QtFileSavePicker>(this)),
      std::make_shared<Foundation::CoreDispatcherTrampoline>(Dispatcher::Current()), Sync::SyncController::Instance(), syncEngine,
      [this, alive]() -> Task<void> {
        if (!alive || !_thumbnailGenerator) return Task<void>::CompletedTask();
        return _thumbnailGenerator->SaveThumbnail();
      },
      spaceMouse);
  _asKeyboardController = std::make_shared<PageKeyboardController>(this, _lifetime.Watch());
  // The component's import and export commands are answered for a signed-in user who has finished
  // the onboarding.
  _editorPageVM->UseAccount(Account::AccountManager::Instance(), [] { return App::StartupServices::Current().OnboardingFlow; });

  // 12, 13. The project sidebar, and the menu bar following the export flow.
  const auto& menus = _editorPageVM->OverlayVM() ? _editorPageVM->OverlayVM()->MenuSystem() : nullptr;
  projectSidebar->Initialize(menus ? menus->Navigation() : nullptr, _editorPageVM->DrawingsSidebarMenuVM());
  _subscriptions.push_back(_editorPageVM->Exporter()->IsInExportFlowChanged.Subscribe([this](bool exporting) {
    OnIsExportingChanged(exporting);
  }));

  // 14. The new side menu, when the user has it.
  const bool newSideMenu = Preferences::UserPreferences::NewSideMenuEnabled();
  _editorPageVM->OverlayVM()->SetIsNewSideMenuVisible(newSideMenu);

  // 16. The render panel follows the component and the 3D mouse, and draws once shown.
  RenderPanel->BindToEditor(_app);
  if (spaceMouse) RenderPanel->SetSpaceMouseHandler(spaceMouse);
  RenderPanel->OnResuming();

  // 17. The theme follows the component.
  auto themeManager = shell ? shell->ThemeManager() : nullptr;
  if (themeManager) themeManager->SetAppInterface(_app);
  _themeManager = themeManager;

  // 19. The thumbnails are the render panel's pictures.
  QPointer<ModelCore::RenderPanel> panel = RenderPanel;
  _thumbnailGenerator = Editor::ThumbnailUpdaterDelegate::Create(
      _editorPageVM, [panel](ModelCore::MTCanvasSnapshotConfiguration configuration,
                             Editor::ThumbnailUpdaterDelegate::SnapshotCreatedDelegate created) {
        if (!panel) return;
        panel->CreateSnapshot(configuration, std::move(created));
      });

  // 20. The panel and dialog factories came with the panel host. Panels already requested come
  // with the first visit, which adds every one (adding them here too would show each twice).

  // 21. The menu bar's drop-downs, by their view models' types.
  RegisterMenuBarContentGenerator(typeid(Korvane::Overlay::NewSideMenu::SnappingSideMenuFlyoutViewModel),
                                  std::make_shared<Korvane::Overlay::TitleBar::SnappingMenuGenerator>(), snapButton);
  RegisterMenuBarContentGenerator(typeid(Korvane::Overlay::NewSideMenu::UnitsSideMenuFlyoutViewModel),
                                  std::make_shared<Korvane::Overlay::TitleBar::UnitsDropdownGenerator>(), unitsButton);
  RegisterMenuBarContentGenerator(typeid(Korvane::Overlay::NewSideMenu::ViewsSideMenuFlyoutViewModel),
                                  std::make_shared<Korvane::Overlay::TitleBar::ViewsDropdownGenerator>(), viewsButton);

  // 22. The new side menu's own commands leave the menu bar.
  if (newSideMenu) RemoveMenuBarItemsOfTheNewSideMenu();

  InitializeBindings();

  // Quitting while a design is open stops its observation, which hands on its pending changes.
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
    if (IsFrameContent()) _editorPageVM->StopObservingProjectSyncState();
  });
}

EditorPage::~EditorPage() {
  _bindings.Reset();
  UnsubscribeVisit();
  _subscriptions.clear();
  _popovers->ReleaseKeyboard();
  _thumbnailGenerator.reset();
  if (_editorPageVM) _editorPageVM->Dispose();
}

Korvane::Overlay::OverlayBase* EditorPage::ActiveOverlay() const {
  switch (_editorPageVM->ActiveEditor()) {
    case EditorType::Drawings: return DrawingsOverlay;
    case EditorType::Model: return Overlay;
    case EditorType::None: return nullptr;
  }
  return nullptr;
}

std::optional<std::string> EditorPage::GetWorkspaceThumbnail(const std::optional<ModelCore::MTProjectID>& id) {
  if (!id) return std::nullopt;
  return Workspace::WorkspaceStorage::GetWorkspaceThumbnailURI(*id, IsInDarkMode());
}

void EditorPage::Current_Suspending() { RenderPanel->OnSuspending(); }
void EditorPage::Current_Resuming() { RenderPanel->OnResuming(); }
void EditorPage::OnLoaded() { UpdateInfoBubbleVisibility(); }
void EditorPage::OnOverlaySizeChanged() { UpdateInfoBubbleVisibility(); }

void EditorPage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  UpdateItemsSidebarMaxWidth();
  UpdateRenderingPanel(false);
}

bool EditorPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _watchedWindow && event->type() == QEvent::Resize)
    OnWindowSizeChanged(static_cast<QResizeEvent*>(event)->size().width());
  return Page::eventFilter(watched, event);
}

void EditorPage::showEvent(QShowEvent* event) {
  Page::showEvent(event);
  OnLoaded();
}

}  // namespace Korvane::Editor
