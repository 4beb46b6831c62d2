/*
 * Builds a scrolling page of learn cards, recent design cards, an empty state and a survey banner,
 * and ties it to a replaceable view model. The constructor makes the widgets and connections once;
 * SetViewModel then points both grids at the view model's lists and rebinds the visibility flags.
 * OnNavigatedTo activates the view model and OnNavigatedFrom deactivates it, while _isShown lets
 * one that arrives on a shown page start at once. The card menu's actions share _menuCard, so
 * ContextMenuFor has to run before the menu opens.
 */
#include "Korvane/Dashboard/RecentsTab.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "AppLogic/Account/AccountManager.h"
#include "AppLogic/App/BrowserHandler.h"
#include "AppLogic/App/DialogManager.h"
#include "AppLogic/App/StartupServices.h"
#include "AppLogic/Workspace/WorkspaceStorage.h"
#include "AppLogic/Account/UserManagementConfig.h"
#include "AppLogic/Dashboard/SurveyAddress.h"
#include "Korvane/Dashboard/LearnItemGrid.h"
#include "Korvane/Dashboard/LearnTab.h"
#include "ModelCore/Localization.h"
#include "Platform.UI/ApplicationStyle.h"
#include "Platform.UI/Texts.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"
#include "UI.Controls/Dialogs/DeleteAlertDialog.h"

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

  ContentScroller = new QScrollArea(this);
  ContentScroller->setObjectName("ContentScroller");
  ContentScroller->setWidgetResizable(true);
  ContentScroller->setFrameShape(QFrame::NoFrame);
  ContentScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ContentScroller->viewport()->setAutoFillBackground(false);
  auto* body = new QWidget();
  body->setObjectName("RecentsBody");
  body->setAutoFillBackground(false);
  auto* content = new QVBoxLayout(body);
  content->setContentsMargins(0, 0, 0, 8);
  content->setSpacing(8);
  SurveyBanner = new QWidget(body);
  SurveyBanner->setObjectName("SurveyBanner");
  auto* banner = new QHBoxLayout(SurveyBanner);
  auto* surveyTitle = new QLabel(Tr("Dashboard.Discover.Survey.title"), SurveyBanner);
  surveyTitle->setWordWrap(true);
  auto* surveyButton = new QPushButton(Tr("Dashboard.Discover.Survey.completeSurvey"), SurveyBanner);
  surveyButton->setProperty("accent", true);
  banner->addWidget(surveyTitle, 1);
  banner->addWidget(surveyButton);
  SurveyBanner->hide();
  content->addWidget(SurveyBanner);

  WhatsNewHeader = new QLabel(Tr("Dashboard.Discover.whatsNew"), body);
  WhatsNewHeader->setObjectName("WhatsNewHeader");
  WhatsNewHeader->setProperty("textRole", "sectionTitle");
  content->addWidget(WhatsNewHeader);
  WhatsNewGrid = new LearnItemGrid(body);
  WhatsNewGrid->setObjectName("WhatsNewGrid");
  WhatsNewGrid->SetShouldDisplayCardType(true);
  WhatsNewGrid->SetFitsContent(true);
  WhatsNewGrid->SetIsSingleRow(true);
  // The cards' outer edges line up with the design cards below.
  WhatsNewGrid->setContentsMargins(0, 0, 0, 0);
  content->addWidget(WhatsNewGrid);
  content->addSpacing(8);

  RecentDesignsHeader = new QLabel(Tr("Dashboard.Discover.recentDesigns"), body);
  RecentDesignsHeader->setProperty("textRole", "sectionTitle");
  content->addWidget(RecentDesignsHeader);
  RecentDesigns = new CardGrid(body);
  RecentDesigns->setObjectName("RecentDesigns");
  _model = new Platform::UI::ObservableVectorListModel<std::shared_ptr<DashboardItemProjectViewModel>>(this);
  _model->SetDisplayText([](const auto& card) { return QString::fromStdString(card->Title()); });
  RecentDesigns->setModel(_model);
  RecentDesigns->SetCardAt([this](int row) { return std::static_pointer_cast<DashboardItemViewModel>(_model->At(row)); });
  RecentDesigns->SetFitsContent(true);
  content->addWidget(RecentDesigns);

  EmptyState = new QWidget(body);
  EmptyState->setObjectName("EmptyState");
  auto* empty = new QVBoxLayout(EmptyState);
  auto* noDesigns = new QLabel(Tr("Dashboard.Recents.noDesigns"), EmptyState);
  noDesigns->setAlignment(Qt::AlignCenter);
  noDesigns->setWordWrap(true);
  StartDesigningButton = new QPushButton(Tr("Dashboard.Designs.startDesigning"), EmptyState);
  StartDesigningButton->setProperty("accent", true);
  // The stretches of 1 and 2 set the text and button above the middle: of 300 spare pixels, 100 go
  // above them and 200 below.
  empty->addStretch(1);
  empty->addWidget(noDesigns);
  empty->addWidget(StartDesigningButton, 0, Qt::AlignHCenter);
  empty->addStretch(2);
  content->addWidget(EmptyState, 1);
  // With stretch 0 this spacer gives way to the empty state, whose stretch is 1, and comes into
  // play only while that is hidden.
  content->addStretch(0);

  ContentScroller->setWidget(body);
  layout->addWidget(ContentScroller, 1);
  // Watches the scroller and not its viewport, whose width also changes when the scroll bar comes
  // or goes.
  ContentScroller->installEventFilter(this);

  CardMenu = new QMenu(this);
  OpenMenuItem = CardMenu->addAction(Tr("Dashboard.Designs.Buttons.openButton"));
  RenameMenuItem = CardMenu->addAction(Tr("Dashboard.Designs.Buttons.renameButton"));
  DeleteMenuItem = CardMenu->addAction(Tr("Dashboard.Designs.Buttons.deleteButton"));
  // The three actions work on _menuCard, which holds the card by shared pointer, so a list change
  // while the menu is open neither redirects the action nor frees the card.
  connect(OpenMenuItem, &QAction::triggered, this, [this] { if (_viewModel && _menuCard) _viewModel->HandleDashboardItemTapped(_menuCard); });
  connect(RenameMenuItem, &QAction::triggered, this, [this] {
    if (_menuCard)
      _menuCard->StartRenaming([](const ModelCore::MTProjectID& id, const std::string& title) { WorkspaceStorage::RenameWorkspace(id, title); });
  });
  connect(DeleteMenuItem, &QAction::triggered, this, [this] { ConfirmDelete(_menuCard); });
  RecentDesigns->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(RecentDesigns, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
    // The signal gives the point in viewport coordinates, as indexAt expects and as mapToGlobal
    // below needs. Beside the cards the index is invalid, its row is -1, and no menu opens.
    int row = RecentDesigns->indexAt(at).row();
    if (row < 0) return;
    ContextMenuFor(_model->At(row))->popup(RecentDesigns->viewport()->mapToGlobal(at));
  });
  connect(RecentDesigns, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    if (_viewModel && index.isValid()) _viewModel->HandleDashboardItemTapped(_model->At(index.row()));
  });
  connect(StartDesigningButton, &QPushButton::clicked, this, [this] { if (_viewModel) _viewModel->OnPlaceholderClicked(); });
  connect(surveyButton, &QPushButton::clicked, this, [this] { OpenSurvey(); });
  // No catalogue, no what's-new section.
  auto* whatsNew = WhatsNewGrid->ItemsModel();
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(whatsNew, signal, this, [this] { UpdateWhatsNewVisibility(); });
  connect(whatsNew, &QAbstractItemModel::modelReset, this, [this] { UpdateWhatsNewVisibility(); });
  // No model signal has come yet, so this call hides the header and the grid for as long as the
  // catalogue is empty.
  UpdateWhatsNewVisibility();
  _subscriptions.push_back(WhatsNewGrid->ItemClick.Subscribe([this](DashboardContentItemPtr item) {
    if (_viewModel) _viewModel->HandleDashboardContentItemTapped(item);
  }));
}

bool RecentsTab::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ContentScroller && event->type() == QEvent::Resize) OnSizeChanged();
  return Page::eventFilter(watched, event);
}

void RecentsTab::UpdateWhatsNewVisibility() {
  const bool any = WhatsNewGrid->ItemsModel()->rowCount() > 0;
  WhatsNewHeader->setVisible(any);
  WhatsNewGrid->setVisible(any);
}

void RecentsTab::OnSizeChanged() {
  // Sized from the scroller's whole width with the scroll bar's room kept free, so that the bar
  // coming or going never changes the cards (and with them whether the bar is needed).
  const int scrollBar = ContentScroller->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ContentScroller);
  // A scroller 1000 wide with a 16 wide bar gives 984: the design grid lays out in 984 and the
  // learn cards are sized for 984 - 32 = 952. The lower bounds of 0 cover a scroller narrower than
  // the bar or the padding.
  const int width = std::max(0, ContentScroller->width() - scrollBar);
  WhatsNewGrid->SetItemWidth(LearnTab::CalculateCardWidth(std::max(0, width - kDashboardHorizontalPadding)));
  RecentDesigns->SetLayoutWidth(width);
}

// Ends the bindings while the view model and the child widgets that their callbacks use still
// exist.
RecentsTab::~RecentsTab() { _bindings.Reset(); }

// Binds first and activates second, so that changes made by the activation already reach the
// widgets. On a page not shown, activation waits for OnNavigatedTo.
void RecentsTab::SetViewModel(std::shared_ptr<RecentsTabViewModel> viewModel) {
  _viewModel = std::move(viewModel);
  BindViewModel();
  if (_isShown) Activate();
}

void RecentsTab::BindViewModel() {
  // Runs before the null check, so clearing the view model also ends the old callbacks. They read
  // _viewModel without a check and rely on this reset at every replacement.
  _bindings.Reset();
  if (!_viewModel) return;
  _model->SetSource(_viewModel->RecentProjectsList());
  WhatsNewGrid->ItemsModel()->SetSource(_viewModel->WhatsNewItemsList());
  _bindings.Bind(_viewModel, "HasRecentProjects", [this] {
    const bool has = _viewModel->HasRecentProjects();
    EmptyState->setVisible(!has);
    RecentDesigns->setVisible(has);
    RecentDesignsHeader->setVisible(has);
  });
  _bindings.Bind(_viewModel, "ShouldShowProgressiveProfilingSurveyBanner",
                 [this] { SurveyBanner->setVisible(_viewModel->ShouldShowProgressiveProfilingSurveyBanner()); });
}

// The banner flag is worked out anew at each activation and is false without an onboarding flow.
// It is set on the view model and not on the widget; the binding made in BindViewModel carries it
// to SurveyBanner.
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

// Only remembers the card and returns the shared menu; the caller opens it. A second call before
// an action runs changes that action's target.
QMenu* RecentsTab::ContextMenuFor(const std::shared_ptr<DashboardItemProjectViewModel>& card) {
  _menuCard = card;
  return CardMenu;
}

Task<void> RecentsTab::ConfirmDelete(std::shared_ptr<DashboardItemProjectViewModel> card) {
  if (!card) co_return;
  // Copied before the dialog, so the deletion goes to the view model that was current when the
  // question came up, even if the page gets another one meanwhile. The by-value card likewise
  // stays alive across the wait.
  auto viewModel = _viewModel;
  if (!co_await UI::Controls::ConfirmDeleteAsync(1) || !viewModel) co_return;
  std::vector<ModelCore::MTProjectID> ids{card->ProjectID()};  // not a braced list inside co_await (GCC)
  co_await viewModel->DeleteWorkspaces(std::move(ids));
}

FireAndForget RecentsTab::OpenSurvey() {
  // No member is used after the await, so the request does not depend on the page still being
  // there. Nothing opens without an account or when the request gives no address.
  auto account = Account::AccountManager::Instance();
  if (!account) co_return;
  const bool dark = Platform::UI::ApplicationStyle::RequestedTheme() == App::ApplicationTheme::Dark;
  auto uri = co_await account->GetProgressiveProfilingSurvey(dark, std::nullopt);
  // Only an https address on the account host opens; the address itself is never logged.
  if (uri && IsAllowedSurveyAddress(*uri, AccountPageUrl())) co_await App::BrowserHandler::OpenURL(*uri);
}

}  // namespace Korvane::Dashboard
