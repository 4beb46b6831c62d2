#include "Korvane/Dashboard/RecentsTab.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/App/BrowserHandler.h"
#include "AppLogic/App/DialogManager.h"
#include "AppLogic/App/StartupServices.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "AppLogic/Account/UserManagementConfig.h"
#include "AppLogic/Dashboard/SurveyAddress.h"
#include "ModelCore/Localization.h"
#include "Platform/UI/ApplicationStyle.h"
#include "Platform/UI/Texts.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"

namespace Korvane::Dashboard {

using ModelCore::Localization;
using Platform::UI::Tr;
using Workspace::WorkspaceStorage;

namespace {
std::string AccountPageUrl() {
  auto config = Account::UserManagementConfig::Instance();
  return config ? config->AccountPageUrl() : std::string();
}
}  // namespace

RecentsTab::RecentsTab(QWidget* parent) : Page(parent) {
  setObjectName("RecentsTab");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 8, 16, 0);
  layout->setSpacing(8);
  TitleText = new QLabel(Tr("Dashboard.Tabs.recentsTab"), this);
  TitleText->setObjectName("TitleText");
  TitleText->setProperty("textRole", "title");
  layout->addWidget(TitleText);

  SurveyBanner = new QWidget(this);
  SurveyBanner->setObjectName("SurveyBanner");
  auto* banner = new QHBoxLayout(SurveyBanner);
  auto* surveyTitle = new QLabel(Tr("Dashboard.Discover.Survey.title"), SurveyBanner);
  surveyTitle->setWordWrap(true);
  auto* surveyButton = new QPushButton(Tr("Dashboard.Discover.Survey.completeSurvey"), SurveyBanner);
  surveyButton->setProperty("accent", true);
  banner->addWidget(surveyTitle, 1);
  banner->addWidget(surveyButton);
  SurveyBanner->hide();
  layout->addWidget(SurveyBanner);

  RecentDesignsHeader = new QLabel(Tr("Dashboard.Discover.recentDesigns"), this);
  RecentDesignsHeader->setProperty("textRole", "sectionTitle");
  layout->addWidget(RecentDesignsHeader);
  RecentDesigns = new CardGrid(this);
  RecentDesigns->setObjectName("RecentDesigns");
  _model = new Platform::UI::ObservableVectorListModel<std::shared_ptr<DashboardItemProjectViewModel>>(this);
  _model->SetDisplayText([](const auto& card) { return QString::fromStdString(card->Title()); });
  RecentDesigns->setModel(_model);
  RecentDesigns->SetCardAt([this](int row) { return std::static_pointer_cast<DashboardItemViewModel>(_model->At(row)); });
  layout->addWidget(RecentDesigns, 1);

  EmptyState = new QWidget(this);
  EmptyState->setObjectName("EmptyState");
  auto* empty = new QVBoxLayout(EmptyState);
  auto* noDesigns = new QLabel(Tr("Dashboard.Recents.noDesigns"), EmptyState);
  noDesigns->setAlignment(Qt::AlignCenter);
  noDesigns->setWordWrap(true);
  StartDesigningButton = new QPushButton(Tr("Dashboard.Designs.startDesigning"), EmptyState);
  StartDesigningButton->setProperty("accent", true);
  empty->addStretch(1);
  empty->addWidget(noDesigns);
  empty->addWidget(StartDesigningButton, 0, Qt::AlignHCenter);
  empty->addStretch(2);
  layout->addWidget(EmptyState, 1);

  CardMenu = new QMenu(this);
  OpenMenuItem = CardMenu->addAction(Tr("Dashboard.Designs.Buttons.openButton"));
  RenameMenuItem = CardMenu->addAction(Tr("Dashboard.Designs.Buttons.renameButton"));
  DeleteMenuItem = CardMenu->addAction(Tr("Dashboard.Designs.Buttons.deleteButton"));
  connect(OpenMenuItem, &QAction::triggered, this, [this] { if (_viewModel && _menuCard) _viewModel->HandleDashboardItemTapped(_menuCard); });
  connect(RenameMenuItem, &QAction::triggered, this, [this] {
    if (_menuCard)
      _menuCard->StartRenaming([](const ModelCore::MTProjectID& id, const std::string& title) { WorkspaceStorage::RenameWorkspace(id, title); });
  });
  connect(DeleteMenuItem, &QAction::triggered, this, [this] { ConfirmDelete(_menuCard); });
  RecentDesigns->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(RecentDesigns, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
    int row = RecentDesigns->indexAt(at).row();
    if (row < 0) return;
    ContextMenuFor(_model->At(row))->popup(RecentDesigns->viewport()->mapToGlobal(at));
  });
  connect(RecentDesigns, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    if (_viewModel && index.isValid()) _viewModel->HandleDashboardItemTapped(_model->At(index.row()));
  });
  connect(StartDesigningButton, &QPushButton::clicked, this, [this] { if (_viewModel) _viewModel->OnPlaceholderClicked(); });
  connect(surveyButton, &QPushButton::clicked, this, [this] { OpenSurvey(); });
}

RecentsTab::~RecentsTab() { _bindings.Reset(); }

void RecentsTab::SetViewModel(std::shared_ptr<RecentsTabViewModel> viewModel) {
  _viewModel = std::move(viewModel);
  BindViewModel();
  if (_isShown) Activate();
}

void RecentsTab::BindViewModel() {
  _bindings.Reset();
  if (!_viewModel) return;
  _model->SetSource(_viewModel->RecentProjectsList());
  _bindings.Bind(_viewModel, "HasRecentProjects", [this] {
    const bool has = _viewModel->HasRecentProjects();
    EmptyState->setVisible(!has);
    RecentDesigns->setVisible(has);
    RecentDesignsHeader->setVisible(has);
  });
  _bindings.Bind(_viewModel, "ShouldShowProgressiveProfilingSurveyBanner",
                 [this] { SurveyBanner->setVisible(_viewModel->ShouldShowProgressiveProfilingSurveyBanner()); });
}

void RecentsTab::Activate() {
  if (!_viewModel) return;
  _viewModel->Activate();
  bool banner = false;
  if (auto onboarding = App::StartupServices::Current().OnboardingFlow)
    banner = onboarding->ShouldViewProgressiveProfilingSurveyBanner();
  _viewModel->SetShouldShowProgressiveProfilingSurveyBanner(banner);
}

void RecentsTab::OnNavigatedTo(const Platform::UI::NavigationEventArgs&) {
  _isShown = true;
  Activate();
}

void RecentsTab::OnNavigatedFrom(const Platform::UI::NavigationEventArgs&) {
  _isShown = false;
  if (_viewModel) _viewModel->Deactivate();
}

QMenu* RecentsTab::ContextMenuFor(const std::shared_ptr<DashboardItemProjectViewModel>& card) {
  _menuCard = card;
  return CardMenu;
}

Task<void> RecentsTab::ConfirmDelete(std::shared_ptr<DashboardItemProjectViewModel> card) {
  if (!card) co_return;
  auto viewModel = _viewModel;
  auto dialog = Platform::UI::MakeDialog<UI::Controls::ConfirmDialog>(
      Localization::LocalizedPluralString("Dashboard.Designs.DeleteAlert.title.Win", 1),
      Localization::LocalizedPluralString("Dashboard.Designs.DeleteAlert.message.Win", 1));
  auto deleting = std::make_shared<bool>(false);
  dialog->AddAction(Localization::LocalizedString("General.delete"), [deleting] { *deleting = true; }, false);
  dialog->AddAction(Localization::LocalizedString("General.cancel"), nullptr, false);
  co_await App::DialogManager::ShowAsync(dialog, App::DialogMode::Replace);
  if (!*deleting || !viewModel) co_return;
  std::vector<ModelCore::MTProjectID> ids{card->ProjectID()};  // not a braced list inside co_await (GCC)
  co_await viewModel->DeleteWorkspaces(std::move(ids));
}

FireAndForget RecentsTab::OpenSurvey() {
  auto account = Account::AccountManager::Instance();
  if (!account) co_return;
  const bool dark = Platform::UI::ApplicationStyle::RequestedTheme() == App::ApplicationTheme::Dark;
  auto uri = co_await account->GetProgressiveProfilingSurvey(dark, std::nullopt);
  // Only an https address on the account host opens; the address itself is never logged.
  if (uri && IsAllowedSurveyAddress(*uri, AccountPageUrl())) co_await App::BrowserHandler::OpenURL(*uri);
}

}  // namespace Korvane::Dashboard
