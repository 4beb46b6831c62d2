/*
 * Puts a tab menu beside a frame and shows the chosen settings page in it, with one view model
 * shared by all the pages. A menu click leads to NavigateTo, which turns the tab into a page type
 * and passes the view model along as the navigation argument. Requests come back as events of the
 * view model, which hide the dialog, open the navigation presets or restart the application.
 * Opening the dialog starts the login watch and shows the first page; closing it ends the watch,
 * clears the page and disposes the view model, in that order.
 */
#include "Korvane/Settings/SettingsContentDialog.h"

#include <QHBoxLayout>
#include <QListWidget>

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/App/DialogManager.h"
#include "AppLogic/Dialogs/NavigationPresetDialogViewModel.h"
#include "AppLogic/Sync/SyncController.h"
#include "Korvane/Editor/EditorPage.h"
#include "Korvane/Settings/AccountSettingsTab.h"
#include "Korvane/Settings/GeneralSettingsTab.h"
#include "Korvane/Settings/SyncSettingsTab.h"
#include "Korvane/Shell/App.h"
#include "ModelCore.UI/RenderPanel.h"
#include "ModelCore/MTKorvaAppConfig.h"
#include "Platform.UI/Frame.h"
#include "Platform.UI/Texts.h"
#include "UI.Controls/Dialogs/NavigationPresetSelectionDialog.h"

namespace Korvane::Settings {

using Platform::UI::Tr;

namespace {

// The item data role under which each menu entry keeps its tab as an int. Qt leaves the roles from
// UserRole upwards to applications, so it does not clash with the text or size roles.
constexpr int kTagRole = Qt::UserRole + 1;

// The General page's key stands for all three, so opening the dialog again registers nothing
// twice. A new tab needs a line here, a case in PageTypeOf and a menu item.
void RegisterTabPages() {
  if (Platform::UI::Frame::IsPageTypeRegistered(GeneralSettingsTab::kPageType)) return;
  Platform::UI::Frame::RegisterPageType(GeneralSettingsTab::kPageType, [] { return new GeneralSettingsTab(); });
  Platform::UI::Frame::RegisterPageType(SyncSettingsTab::kPageType, [] { return new SyncSettingsTab(); });
  Platform::UI::Frame::RegisterPageType(AccountSettingsTab::kPageType, [] { return new AccountSettingsTab(); });
}

const char* PageTypeOf(SettingsTab tab) {
  switch (tab) {
    case SettingsTab::General: return GeneralSettingsTab::kPageType;
    case SettingsTab::Sync: return SyncSettingsTab::kPageType;
    case SettingsTab::Account: return AccountSettingsTab::kPageType;
  }
  // Reached only by a value outside the enum; NavigateTo then leaves the frame as it is.
  return nullptr;
}

}  // namespace

// Fetches the view navigation and editor settings from the app configuration, so a caller supplies
// only the panel and the place it comes from. The panel may be null, in which case the view model
// gets no render settings.
std::shared_ptr<SettingsContentDialog> SettingsContentDialog::Create(ModelCore::RenderPanel* renderPanel,
                                                                     InvokedFrom invokedFrom) {
  auto config = ModelCore::MTKorvaAppConfig::GetInstance();
  return Platform::UI::MakeDialog<SettingsContentDialog>(renderPanel, config->GetViewNavigation(),
                                                         config->GetEditorSettings(), invokedFrom);
}

SettingsContentDialog::SettingsContentDialog(ModelCore::RenderPanel* renderPanel,
                                             std::shared_ptr<ModelCore::IMTViewNavigation> viewNavigation,
                                             std::shared_ptr<ModelCore::IMTEditorSettings> editorSettings,
                                             InvokedFrom invokedFrom)
    : _viewNavigation(std::move(viewNavigation)), _invokedFrom(invokedFrom) {
  RegisterTabPages();
  SetTitle(Tr("Dashboard.Settings.title"));
  SetPrimaryButtonText(Tr("General.done"));
  SetDefaultButton(App::ContentDialogResult::Primary);

  auto* content = new QWidget();
  content->setObjectName("SettingsContent");
  auto* layout = new QHBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(16);
  NavMenu = new QListWidget(content);
  NavMenu->setObjectName("NavMenu");
  NavMenu->setFixedWidth(170);
  NavMenu->setFrameShape(QFrame::NoFrame);
  // The list lies on the dialog's own background.
  NavMenu->viewport()->setAutoFillBackground(false);
  auto item = [this](const char* name, const char* key, SettingsTab tab) {
    // Giving the list as parent also appends the entry, so the order of the calls below is the
    // order of the menu.
    auto* entry = new QListWidgetItem(Tr(key), NavMenu);
    entry->setData(kTagRole, static_cast<int>(tab));
    entry->setData(Qt::AccessibleTextRole, QString::fromLatin1(name));
    entry->setSizeHint(QSize(0, 36));
    return entry;
  };
  GeneralMenuItem = item("GeneralMenuItem", "Dashboard.Settings.General.title", SettingsTab::General);
  SyncMenuItem = item("SyncMenuItem", "Dashboard.Settings.Sync.title", SettingsTab::Sync);
  AccountMenuItem = item("Settings_AccountTab", "Dashboard.Settings.Account.title", SettingsTab::Account);
  layout->addWidget(NavMenu);
  ContentFrame = new Platform::UI::Frame(content);
  ContentFrame->setObjectName("ContentFrame");
  // Switching tabs is not a history to step back through, so the frame keeps none.
  ContentFrame->SetIsNavigationStackEnabled(false);
  ContentFrame->setMinimumSize(540, 520);
  layout->addWidget(ContentFrame, 1);
  SetContent(content);

  // Without a sync controller (none yet, or storage failed) there is no sync menu and no Sync tab.
  auto controller = Sync::SyncController::Instance();
  std::shared_ptr<Sync::SyncMenuViewModel> syncMenu;
  if (controller)
    syncMenu = std::make_shared<Sync::SyncMenuViewModel>(controller, std::nullopt,
                                                         invokedFrom == InvokedFrom::Dashboard
                                                             ? Sync::SyncMenuViewModel::Placement::DashboardSettings
                                                             : Sync::SyncMenuViewModel::Placement::EditorSettings);
  // The view navigation is copied, not moved, because OpenNavigationPresets needs the member
  // later.
  _viewModel = std::make_shared<SettingsViewModel>(renderPanel ? renderPanel->Settings() : nullptr, controller, syncMenu,
                                                   _viewNavigation, std::move(editorSettings),
                                                   invokedFrom == InvokedFrom::Editor ? SettingsPlacement::Editor
                                                                                      : SettingsPlacement::Dashboard);
  // Read once: the item keeps its visibility for the dialog's life.
  SyncMenuItem->setHidden(!_viewModel->IsSyncTabVisible());

  // itemClicked comes from the user only, so the setCurrentItem call in NavigateTo does not lead
  // back here.
  connect(NavMenu, &QListWidget::itemClicked, this, [this](QListWidgetItem* clicked) {
    if (!clicked) return;
    NavigateTo(static_cast<SettingsTab>(clicked->data(kTagRole).toInt()));
  });
  _subscriptions.push_back(_viewModel->SettingsDialogHidden.Subscribe([this] { Hide(); }));
  _subscriptions.push_back(_viewModel->NavigationPresetsDialogShown.Subscribe([this] { OpenNavigationPresets(); }));
  _subscriptions.push_back(_viewModel->RestartRequested.Subscribe([this] { RestartForLanguage(); }));
  _subscriptions.push_back(Opened.Subscribe([this] { OnLoaded(); }));
  _subscriptions.push_back(Closed.Subscribe([this](App::ContentDialogResult) { OnClosed(); }));
}

// Covers a dialog destroyed without having been closed, whose login handler would otherwise keep a
// dangling this. After OnClosed the token is empty and nothing is removed twice.
SettingsContentDialog::~SettingsContentDialog() {
  if (_loginStateToken)
    if (auto account = Account::AccountManager::Instance()) account->LoginStateChanged.Remove(*_loginStateToken);
}

void SettingsContentDialog::OnLoaded() {
  // A second Opened would add another login handler and overwrite the token of the first, which
  // could then no longer be removed.
  if (_loaded) return;
  _loaded = true;
  if (auto account = Account::AccountManager::Instance())
    _loginStateToken = account->LoginStateChanged.Add([this](Account::AuthState state) {
      // Only these two states hide the dialog; other login changes leave it open.
      if (state == Account::AuthState::NormalLogout || state == Account::AuthState::Unauthorized) Hide();
    });
  NavigateTo(SettingsTab::General);
}

void SettingsContentDialog::OnClosed() {
  if (_loginStateToken)
    if (auto account = Account::AccountManager::Instance()) account->LoginStateChanged.Remove(*_loginStateToken);
  _loginStateToken.reset();
  if (auto* app = Shell::App::Current()) app->UpdateTutorialMode();
  // The shown page lets go of the view model before it is disposed.
  ContentFrame->ClearContent();
  _viewModel->Dispose();
}

void SettingsContentDialog::NavigateTo(SettingsTab tab) {
  // A click on the tab already shown keeps its page as it is. For the first page to appear,
  // _activeTab must start out different from General.
  if (_activeTab == tab) return;
  _activeTab = tab;
  const char* pageType = PageTypeOf(tab);
  if (!pageType) return;
  // The pages unpack the argument by its exact type, a shared_ptr to SettingsViewModel; with any
  // other type they would get no view model.
  ContentFrame->Navigate(pageType, _viewModel, App::NavigationTransition::Default);
  QListWidgetItem* selected = tab == SettingsTab::General ? GeneralMenuItem : tab == SettingsTab::Sync ? SyncMenuItem : AccountMenuItem;
  // Needed when the change did not come from a click, as with the first page, so that the menu
  // matches the frame.
  NavMenu->setCurrentItem(selected);
}

// The coroutine holds the new dialog and its view model until ShowAsync completes, and it uses no
// member after the await.
FireAndForget SettingsContentDialog::OpenNavigationPresets() {
  auto viewModel = std::make_shared<Dialogs::NavigationPresetDialogViewModel>(_viewNavigation);
  auto dialog = Platform::UI::MakeDialog<UI::Controls::NavigationPresetSelectionDialog>(
      viewModel, UI::Controls::NavigationPresetSelectionDialog::OpenedFrom::Settings);
  co_await App::DialogManager::ShowAsync(dialog, App::DialogMode::Replace);
}

FireAndForget SettingsContentDialog::RestartForLanguage() {
  // Copied before Hide, so that the steps after it use only locals and static calls and do not
  // depend on this dialog still existing.
  const bool fromEditor = _invokedFrom == InvokedFrom::Editor;
  Hide();
  // From the editor the way back saves the design and its thumbnails first.
  auto* app = Shell::App::Current();
  if (fromEditor && app && app->RootFrame())
    if (auto* editor = dynamic_cast<Editor::EditorPage*>(app->RootFrame()->Content())) co_await editor->GoBackToDashboardPage();
  // Runs after the await, so the way back from the editor has finished before the restart. If the
  // root frame shows no editor page, the cast gives null and the restart follows at once.
  Shell::App::RestartApplication("-fastInit");
}

}  // namespace Korvane::Settings
