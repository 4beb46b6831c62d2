/*
 * Shows a view model's learn items as a grid under a header and carries out the action of a
 * clicked one. SetViewModel feeds the grid's model and binds the header to ActiveSubType. The
 * grid's SizeChanged leads back to its SetItemWidth with a width that fills the row. A click
 * starts a coroutine that awaits PresentContent and then, depending on the answer, navigates in
 * the frame received by OnNavigatedTo or shows a dialog.
 */
#include "Korvane/Dashboard/LearnTab.h"

#include <cmath>
#include <stdexcept>

#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "AppLogic/App/DialogManager.h"
#include "AppLogic/App/NavigationHelper.h"
#include "AppLogic/Dashboard/DashboardItemExtension.h"
#include "Korvane/Dashboard/LearnItemGrid.h"
#include "Korvane/Dashboard/SubLinksDialog.h"
#include "ModelCore/Localization.h"
#include "Platform.UI/Texts.h"

namespace Korvane::Dashboard {

using Platform::UI::Tr;

using App::NavigationHelper;

LearnTab::LearnTab(QWidget* parent) : Page(parent) {
  setObjectName("LearnTab");
  auto* layout = new QVBoxLayout(this);
  // A slot leaves 6 pixels around its card, so a margin of 16 - 6 = 10 puts the card edges at 16.
  // The header gets the same 6 pixels as its own margin and lines up with them.
  layout->setContentsMargins(16 - kItemSpacing / 2, 8, 16 - kItemSpacing / 2, 0);
  layout->setSpacing(8);
  HeaderText = new QLabel(this);
  HeaderText->setObjectName("HeaderText");
  HeaderText->setProperty("textRole", "title");
  HeaderText->setContentsMargins(kItemSpacing / 2, 0, 0, 0);
  layout->addWidget(HeaderText);
  GridView = new LearnItemGrid(this);
  GridView->setObjectName("GridView");
  layout->addWidget(GridView, 1);
  _subscriptions.push_back(GridView->ItemClick.Subscribe([this](DashboardContentItemPtr item) { OnGridViewItemClick(item); }));
  _subscriptions.push_back(GridView->SizeChanged.Subscribe([this] { OnGridViewSizeChanged(); }));
}

// The bound callback uses this page and its label, so it has to end before either is torn down.
LearnTab::~LearnTab() { _bindings.Reset(); }

void LearnTab::SetViewModel(std::shared_ptr<LearnTabViewModel> viewModel) {
  // The old binding goes first because its callback reads _viewModel, which the next line
  // replaces. With a null view model nothing is bound and the header keeps its text.
  _bindings.Reset();
  _viewModel = std::move(viewModel);
  GridView->ItemsModel()->SetSource(_viewModel ? _viewModel->LearnItemsList() : nullptr);
  if (!_viewModel) return;
  _bindings.Bind(_viewModel, "ActiveSubType", [this] {
    // Without a sub-type the last header stays.
    if (auto subType = _viewModel->ActiveSubType()) HeaderText->setText(GetHeaderText(subType));
  });
}

QString LearnTab::GetHeaderText(std::optional<LearnSubtype> subType) {
  if (!subType) throw std::out_of_range("no learn sub-type");
  switch (*subType) {
    case LearnSubtype::Tutorials: return Tr("Dashboard.Learn.Tabs.tutorials");
    // The text key says webinars where the enum says Workflows, so keys cannot be built from the
    // enum names.
    case LearnSubtype::Workflows: return Tr("Dashboard.Learn.Tabs.webinars");
    case LearnSubtype::Stories: return Tr("Dashboard.Learn.Tabs.stories");
  }
  throw std::out_of_range("Unknown Learn subtype " + std::to_string(static_cast<std::int32_t>(*subType)));
}

// n cards with gaps between them need n * 317 - 12 pixels, so adding one spacing first lets a
// plain division count the columns. Content 1000 gives floor(1012 / 317) = 3 columns and
// floor(1012 / 3) = 337 per slot. Content 200 is below one slot, so a single column takes 212.
double LearnTab::CalculateCardWidth(double contentWidth) {
  const double slot = contentWidth + kItemSpacing;
  const double minSlot = kItemMinWidth + kItemSpacing;
  const double columns = slot < minSlot ? 1.0 : std::floor(slot / minSlot);
  return std::floor(slot / columns);
}

void LearnTab::OnGridViewSizeChanged() {
  // The slots carry the spacing at both ends, so the cards' outer edges keep half of it free;
  // the scroll bar's room stays reserved so that showing it never reflows the grid. The list
  // wraps a row that would reach its edge exactly, hence one pixel less.
  const int scrollBar = GridView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, GridView);
  const auto margins = GridView->contentsMargins();
  // The spacing taken off here is added back by CalculateCardWidth. With a width of 1027, no
  // margins and a 14 pixel bar, content is 1000, and three slots of 337 take 1011 of the 1013
  // pixels beside the bar.
  const double content = GridView->width() - margins.left() - margins.right() - scrollBar - kItemSpacing - 1;
  GridView->SetItemWidth(CalculateCardWidth(std::max(0.0, content)));
}

void LearnTab::OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) {
  // The pointer form of any_cast gives null for another type, so such a parameter leaves
  // _rootFrame as it was. The type must be exactly INavigationFrame*; a pointer to a derived class
  // does not match.
  if (const auto* frame = std::any_cast<App::INavigationFrame*>(&args.Parameter)) _rootFrame = *frame;
}

void LearnTab::OnNavigatedFrom(const Platform::UI::NavigationEventArgs&) { _rootFrame = nullptr; }

FireAndForget LearnTab::OnGridViewItemClick(DashboardContentItemPtr item) {
  if (!item) co_return;
  co_await PerformDashboardItemAction(*item, _rootFrame);
}

// The item is taken by value because the coroutine uses it again after the await. rootFrame is a
// plain pointer used after the same await, so the frame must still exist then.
Task<void> LearnTab::PerformDashboardItemAction(DashboardContentItem item, App::INavigationFrame* rootFrame) {
  const auto action = co_await DashboardItemExtension::PresentContent(item);
  switch (action) {
    case RequestedUIAction::None:
      break;
    case RequestedUIAction::LaunchBracketMountTutorial:
      if (rootFrame) NavigationHelper::OpenEditor(*rootFrame, NavigationHelper::OpenEditorSource::TutorialVideoFromLearn);
      break;
    case RequestedUIAction::RestartOnboarding:
      if (rootFrame)
        NavigationHelper::OpenOnboardingTutorials(
            *rootFrame, Onboarding::OnboardingData{ModelCore::OnboardingTypeEnum::Manual, ModelCore::ModelingSetupEnum::Pencil, false});
      break;
    case RequestedUIAction::LaunchSublinkDialog: {
      auto dialog = Platform::UI::MakeDialog<SubLinksDialog>(std::move(item));
      co_await App::DialogManager::ShowAsync(dialog, App::DialogMode::Replace);
      break;
    }
  }
}

}  // namespace Korvane::Dashboard
