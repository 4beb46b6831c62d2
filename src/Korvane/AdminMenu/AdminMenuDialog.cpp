/*
 * Shows the admin menu, a list of pages beside a frame that displays the chosen one. Selection
 * drives it: a change of the list's current item leads to OnSelectionChanged, which reads the page
 * tag from the item and has ShowPage navigate the frame with a newly made view model. Create
 * gathers the editor's app interface and onboarding view model, which may be null, and passes them
 * to the constructor. View models that must ask the user, leave the design or quit the program do
 * so through the callbacks built by Host.
 */
#include "Korvane/AdminMenu/AdminMenuDialog.h"

#include <stdexcept>

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/Account/RemoteProperties.h"
#include "AppLogic/AdminMenu/CameraAdminPageViewModel.h"
#include "AppLogic/AdminMenu/DeveloperAdminPageViewModel.h"
#include "AppLogic/AdminMenu/InfoAdminPageViewModel.h"
#include "AppLogic/AdminMenu/LocalizationAdminPageViewModel.h"
#include "AppLogic/AdminMenu/OnboardingAdminPageViewModels.h"
#include "AppLogic/AdminMenu/RemoteConfigurationAdminPageViewModel.h"
#include "AppLogic/AdminMenu/SyncAdminPageViewModel.h"
#include "AppLogic/AdminMenu/UmsAdminPageViewModel.h"
#include "AppLogic/AdminMenu/UserAdminPageViewModel.h"
#include "AppLogic/App/DialogManager.h"
#include "AppLogic/Diagnostics/ErrorReporter.h"
#include "AppLogic/Foundation/EnumExtensions.h"
#include "Korvane/AdminMenu/Pages/CameraAdminPage.h"
#include "Korvane/AdminMenu/Pages/DeveloperAdminPage.h"
#include "Korvane/AdminMenu/Pages/InfoAdminPage.h"
#include "Korvane/AdminMenu/Pages/LocalizationAdminPage.h"
#include "Korvane/AdminMenu/Pages/OnboardingAdminPages.h"
#include "Korvane/AdminMenu/Pages/RemoteConfigurationAdminPage.h"
#include "Korvane/AdminMenu/Pages/SyncAdminPage.h"
#include "Korvane/AdminMenu/Pages/UmsAdminPage.h"
#include "Korvane/AdminMenu/Pages/UserAdminPage.h"
#include "Korvane/Editor/EditorPage.h"
#include "Korvane/Shell/App.h"
#include "Platform.UI/Frame.h"
#include "Platform.UI/Texts.h"

namespace Korvane::AdminMenu {

using Platform::UI::Tr;

namespace {

// Item data role holding the AdminPages value as an int. Rows are identified by this value, not by
// their position or translated text.
constexpr int kTagRole = Qt::UserRole + 1;

// Not awaited: the dialog is gone by the time it answers.
FireAndForget SyncAppProperties() {
  // Since no caller awaits this coroutine, a failed sync can only be reported here.
  try {
    auto account = Account::AccountManager::Instance();
    if (!account) co_return;
    Task<std::optional<Account::AppProperties>> syncing = account->SyncAppProperties();
    co_await syncing;
  } catch (...) {
    Diagnostics::ErrorReporter::CaptureException(std::current_exception());
  }
}

// The entries whose page this build has; the others are listed, greyed.
bool HasPage(AdminPages tag) {
  // Keep this list in step with ShowPage and RegisterPageTypes. A page missing here stays greyed
  // even if it could be shown; one listed here without a case in ShowPage makes its selection
  // throw.
  switch (tag) {
    case AdminPages::UMS:
    case AdminPages::Sync:
    case AdminPages::Developer:
    case AdminPages::Info:
    case AdminPages::User:
    case AdminPages::RemoteConfiguration:
    case AdminPages::Localization:
    case AdminPages::OnboardingFlow:
    case AdminPages::OnboardingTutorial:
    case AdminPages::PostOnboarding:
    case AdminPages::Camera:
      return true;
  }
  return false;
}

// Returns null when there is no app, no root frame, or when the frame shows some other page.
// Callers look the page up each time they need it, because the frame's content can change while
// the menu exists.
Editor::EditorPage* ShownEditorPage() {
  auto* app = Shell::App::Current();
  auto* frame = app ? app->RootFrame() : nullptr;
  return frame ? dynamic_cast<Editor::EditorPage*>(frame->Content()) : nullptr;
}

}  // namespace

void AdminMenuDialog::RegisterPageTypes() {
  using namespace Pages;
  // One type stands for the whole set: if it is registered, the rest were registered in the same
  // earlier call. This lets every new dialog call the method without registering anything twice.
  if (Platform::UI::Frame::IsPageTypeRegistered(UmsAdminPage::kPageType)) return;
  // The factories take no arguments. What a page works on comes separately, as the view model that
  // ShowPage passes to Navigate.
  Platform::UI::Frame::RegisterPageType(UmsAdminPage::kPageType, [] { return new UmsAdminPage(); });
  Platform::UI::Frame::RegisterPageType(SyncAdminPage::kPageType, [] { return new SyncAdminPage(); });
  Platform::UI::Frame::RegisterPageType(DeveloperAdminPage::kPageType, [] { return new DeveloperAdminPage(); });
  Platform::UI::Frame::RegisterPageType(InfoAdminPage::kPageType, [] { return new InfoAdminPage(); });
  Platform::UI::Frame::RegisterPageType(UserAdminPage::kPageType, [] { return new UserAdminPage(); });
  Platform::UI::Frame::RegisterPageType(RemoteConfigurationAdminPage::kPageType,
                                        [] { return new RemoteConfigurationAdminPage(); });
  Platform::UI::Frame::RegisterPageType(LocalizationAdminPage::kPageType, [] { return new LocalizationAdminPage(); });
  Platform::UI::Frame::RegisterPageType(OnboardingFlowAdminPage::kPageType, [] { return new OnboardingFlowAdminPage(); });
  Platform::UI::Frame::RegisterPageType(OnboardingTutorialAdminPage::kPageType,
                                        [] { return new OnboardingTutorialAdminPage(); });
  Platform::UI::Frame::RegisterPageType(PostOnboardingAdminPage::kPageType, [] { return new PostOnboardingAdminPage(); });
  Platform::UI::Frame::RegisterPageType(CameraAdminPage::kPageType, [] { return new CameraAdminPage(); });
}

// Outside the editor, or when no editor page is actually shown, app and onboardingVM stay null and
// the dialog is still created. The pages that use them then receive null.
std::shared_ptr<AdminMenuDialog> AdminMenuDialog::Create(bool onEditorPage) {
  std::shared_ptr<ModelCore::IKorvaAppInterface> app;
  std::shared_ptr<Onboarding::OnboardingViewModel> onboardingVM;
  if (auto* editor = onEditorPage ? ShownEditorPage() : nullptr) {
    app = editor->GetKorvaAppInterface();
    if (auto viewModel = editor->GetEditorPageViewModel()) onboardingVM = viewModel->OnboardingVM();
  }
  return Platform::UI::MakeDialog<AdminMenuDialog>(std::move(app), ModelCore::MTKorvaAppConfig::GetInstance(),
                                                   std::move(onboardingVM), Account::RemoteProperties::Current());
}

AdminMenuDialog::AdminMenuDialog(std::shared_ptr<ModelCore::IKorvaAppInterface> app,
                                 std::shared_ptr<ModelCore::MTKorvaAppConfig> appConfig,
                                 std::shared_ptr<Onboarding::OnboardingViewModel> onboardingVM,
                                 std::shared_ptr<Account::IRemoteProperties> remoteProperties)
    : _app(std::move(app)),
      _appConfig(std::move(appConfig)),
      _onboardingVM(std::move(onboardingVM)),
      _remoteProperties(std::move(remoteProperties)) {
  // Comes before anything can select an entry, because navigation refers to pages by their
  // registered type.
  RegisterPageTypes();
  SetTitle(Tr("AdminMenu.title"));
  SetCloseButtonText(Tr("General.close"));

  auto* content = new QWidget();
  content->setObjectName("AdminMenuContent");
  auto* layout = new QHBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(16);
  NavView = new QListWidget(content);
  NavView->setObjectName("NavView");
  NavView->setFixedWidth(190);
  NavView->setFrameShape(QFrame::NoFrame);
  // Keeps the list from painting its own background, so that the dialog's shows through.
  NavView->viewport()->setAutoFillBackground(false);
  // The order of kAdminMenuEntries is the order of the rows, and its first enabled entry becomes
  // the start page.
  for (AdminPages tag : kAdminMenuEntries) {
    const std::string name(Foundation::EnumExtensions::NameOf(tag));
    // The text key is built from the enumerator's name: the name Sync, for example, gives
    // AdminMenu.page.Sync. A new page therefore needs a text under the matching key.
    auto* entry = new QListWidgetItem(Tr("AdminMenu.page." + name), NavView);
    entry->setData(kTagRole, static_cast<int>(tag));
    // The accessible text is the untranslated name, so it stays the same in every interface
    // language, unlike the visible label.
    entry->setData(Qt::AccessibleTextRole, QString::fromStdString(name));
    entry->setSizeHint(QSize(0, 34));
  }
  // Pages this build does not have yet are listed, greyed.
  for (int i = 0; i < NavView->count(); ++i) {
    auto* entry = NavView->item(i);
    const auto tag = static_cast<AdminPages>(entry->data(kTagRole).toInt());
    // Clearing the enabled flag greys the row and also makes OnNavViewLoaded pass over it when it
    // looks for the first page.
    if (!HasPage(tag))
      entry->setFlags(entry->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
  }
  layout->addWidget(NavView);
  auto* pane = new QVBoxLayout();
  pane->setSpacing(8);
  PaneTitle = new QLabel(content);
  PaneTitle->setObjectName("PaneTitle");
  PaneTitle->setProperty("textRole", "sectionTitle");
  pane->addWidget(PaneTitle);
  ContentFrame = new Platform::UI::Frame(content);
  ContentFrame->setObjectName("ContentFrame");
  // The list is the way to move between pages, so the frame keeps no history.
  ContentFrame->SetIsNavigationStackEnabled(false);
  ContentFrame->setMinimumSize(560, 540);
  pane->addWidget(ContentFrame, 1);
  layout->addLayout(pane, 1);
  SetContent(content);

  // The signal follows the current item, so moving through the list with the keyboard shows pages
  // just as clicking does.
  connect(NavView, &QListWidget::currentItemChanged, this,
          [this](QListWidgetItem* current, QListWidgetItem*) { OnSelectionChanged(current); });
  // Tied to the button and not to Closed: when a question from Host replaces the menu, no click
  // occurs and no sync is started.
  connect(CloseButton(), &QPushButton::clicked, this, [this] { OnCloseButtonClicked(); });
  // The first page waits until the dialog opens, so merely constructing the dialog creates no page
  // and no view model.
  _subscriptions.push_back(Opened.Subscribe([this] { OnNavViewLoaded(); }));
  // Empties the frame on closing, so the shown page need not last as long as the dialog object.
  _subscriptions.push_back(Closed.Subscribe([this](App::ContentDialogResult) { ContentFrame->ClearContent(); }));
}

void AdminMenuDialog::OnNavViewLoaded() {
  // A repeated Opened must not throw the user back to the first entry.
  if (_loaded) return;
  _loaded = true;
  for (int i = 0; i < NavView->count(); ++i)
    if (NavView->item(i)->flags() & Qt::ItemIsEnabled) {
      // Setting the current item raises currentItemChanged, which shows the page, so ShowPage is
      // not called directly. If every entry were greyed, nothing would be selected and the frame
      // would stay empty.
      NavView->setCurrentItem(NavView->item(i));
      return;
    }
}

// Compares the stored tags row by row, so greyed entries are found too. Returns null for a tag
// that is not in the list.
QListWidgetItem* AdminMenuDialog::EntryOf(AdminPages tag) const {
  for (int i = 0; i < NavView->count(); ++i)
    if (NavView->item(i)->data(kTagRole).toInt() == static_cast<int>(tag)) return NavView->item(i);
  return nullptr;
}

void AdminMenuDialog::OnSelectionChanged(QListWidgetItem* selected) {
  // Qt passes null when the list no longer has a current item; the shown page then stays.
  if (!selected) return;
  try {
    // The title changes only after a successful navigation. If ShowPage returns false or throws,
    // the previous title remains.
    if (ShowPage(static_cast<AdminPages>(selected->data(kTagRole).toInt()))) PaneTitle->setText(selected->text());
  } catch (...) {
    // Creating a view model or page may throw, and Qt does not support exceptions leaving a slot,
    // so they end here.
    Diagnostics::ErrorReporter::CaptureException(std::current_exception());
  }
}

// Makes a new view model on each call, so coming back to a page does not bring back its earlier
// one. Developer and Camera receive _app and OnboardingTutorial receives _onboardingVM, either of
// which is null when the menu was not opened from the editor.
bool AdminMenuDialog::ShowPage(AdminPages tag) {
  switch (tag) {
    case AdminPages::UMS:
      return ContentFrame->Navigate(Pages::UmsAdminPage::kPageType, std::make_shared<UmsAdminPageViewModel>());
    case AdminPages::Sync:
      return ContentFrame->Navigate(Pages::SyncAdminPage::kPageType, std::make_shared<SyncAdminPageViewModel>(Host()));
    case AdminPages::Developer:
      return ContentFrame->Navigate(Pages::DeveloperAdminPage::kPageType,
                                    std::make_shared<DeveloperAdminPageViewModel>(_app, Host()));
    case AdminPages::Info:
      return ContentFrame->Navigate(Pages::InfoAdminPage::kPageType, std::make_shared<InfoAdminPageViewModel>(Host()));
    case AdminPages::User:
      return ContentFrame->Navigate(Pages::UserAdminPage::kPageType, std::make_shared<UserAdminPageViewModel>(_appConfig));
    case AdminPages::RemoteConfiguration:
      return ContentFrame->Navigate(Pages::RemoteConfigurationAdminPage::kPageType,
                                    std::make_shared<RemoteConfigurationAdminPageViewModel>());
    case AdminPages::Localization:
      return ContentFrame->Navigate(Pages::LocalizationAdminPage::kPageType,
                                    std::make_shared<LocalizationAdminPageViewModel>());
    case AdminPages::OnboardingFlow:
      return ContentFrame->Navigate(Pages::OnboardingFlowAdminPage::kPageType,
                                    std::make_shared<OnboardingFlowAdminPageViewModel>(_remoteProperties));
    case AdminPages::OnboardingTutorial:
      return ContentFrame->Navigate(Pages::OnboardingTutorialAdminPage::kPageType,
                                    std::make_shared<OnboardingTutorialAdminPageViewModel>(_onboardingVM));
    case AdminPages::PostOnboarding:
      return ContentFrame->Navigate(Pages::PostOnboardingAdminPage::kPageType,
                                    std::make_shared<PostOnboardingAdminPageViewModel>());
    case AdminPages::Camera:
      return ContentFrame->Navigate(Pages::CameraAdminPage::kPageType, std::make_shared<CameraAdminPageViewModel>(_app));
  }
  // Entries without a page are greyed by HasPage and cannot be picked in the list, so reaching
  // this means that the two switches disagree.
  throw std::invalid_argument("Unknown admin page selected");
}

AdminMenuHost AdminMenuDialog::Host() const {
  // None of the callbacks captures the dialog or its members. They can therefore outlive it, which
  // matters for Confirm, as it takes the menu off the screen while its caller is still waiting for
  // the answer.
  AdminMenuHost host;
  // The question replaces the menu: only one dialog shows at a time.
  host.Confirm = [](std::string title, std::string message, std::string confirm) -> Task<bool> {
    // The three strings are text keys, translated here. They are taken by value so that the
    // coroutine owns them across its suspension; references could dangle by then.
    auto dialog = Platform::UI::MakeDialog<UI::Controls::ConfirmDialog>(Tr(title), Tr(message));
    dialog->AddAction(Tr(confirm), nullptr, false, App::ContentDialogResult::Primary);
    dialog->AddAction(Tr("General.cancel"), nullptr, true);
    const auto result = co_await App::DialogManager::ShowAsync(dialog, App::DialogMode::Replace);
    // Only the confirming action counts as yes. Cancelling, or closing the question with any other
    // result, gives false.
    co_return result == App::ContentDialogResult::Primary;
  };
  // Completes without doing anything when no editor page is shown. The page is looked up when the
  // callback runs, not when Host is called.
  host.CloseOpenDesign = []() -> Task<void> {
    if (auto* editor = ShownEditorPage()) co_await editor->GoBackToDashboardPage();
  };
  host.ExitApplication = [] {
    if (auto* app = Shell::App::Current()) app->ExitApplication(0);
  };
  return host;
}

// Starts the sync and returns at once, so the close is not held up by it.
void AdminMenuDialog::OnCloseButtonClicked() { SyncAppProperties(); }

// Gives callers the menu as a plain IContentDialog, so they need not know the dialog's class.
std::shared_ptr<App::IContentDialog> AdminMenuService::CreateAdminMenuDialog(bool onEditorPage) {
  return AdminMenuDialog::Create(onEditorPage);
}

}  // namespace Korvane::AdminMenu
