#pragma once

#include <memory>

#include "AppLogic/Dashboard/RecentsTabViewModel.h"
#include "Core/Task.h"
#include "Korvane/Dashboard/CardGrid.h"
#include "Platform.UI/Bindings.h"
#include "Platform.UI/ObservableVectorListModel.h"
#include "Platform.UI/Page.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;

namespace Korvane::Dashboard {

class LearnItemGrid;

// The recents tab page: the what's-new learn cards, the newest designs as cards, the empty state
// and the survey banner. Below the title the page scrolls as a whole.
class RecentsTab : public Platform::UI::Page {
  Q_OBJECT
public:
  static constexpr const char* kPageType = "RecentsTab";

  explicit RecentsTab(QWidget* parent = nullptr);
  ~RecentsTab() override;

  std::shared_ptr<RecentsTabViewModel> ViewModel() const { return _viewModel; }
  void SetViewModel(std::shared_ptr<RecentsTabViewModel> viewModel);

  // The card menu as it is about to open on `card`.
  QMenu* ContextMenuFor(const std::shared_ptr<DashboardItemProjectViewModel>& card);
  Task<void> ConfirmDelete(std::shared_ptr<DashboardItemProjectViewModel> card);

  static constexpr int kDashboardHorizontalPadding = 32;

  QLabel* TitleText;
  QScrollArea* ContentScroller;
  QWidget* SurveyBanner;
  QLabel* WhatsNewHeader;
  LearnItemGrid* WhatsNewGrid;
  QLabel* RecentDesignsHeader;
  CardGrid* RecentDesigns;
  QWidget* EmptyState;
  QPushButton* StartDesigningButton;
  QMenu* CardMenu;
  QAction *OpenMenuItem, *RenameMenuItem, *DeleteMenuItem;

protected:
  void OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) override;
  void OnNavigatedFrom(const Platform::UI::NavigationEventArgs& args) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BindViewModel();
  void Activate();
  // The grids' item sizes for the page's width.
  void OnSizeChanged();
  void UpdateWhatsNewVisibility();
  FireAndForget OpenSurvey();

  std::shared_ptr<RecentsTabViewModel> _viewModel;
  Platform::UI::ObservableVectorListModel<std::shared_ptr<DashboardItemProjectViewModel>>* _model;
  std::shared_ptr<DashboardItemProjectViewModel> _menuCard;
  bool _isShown = false;
  std::vector<Subscription> _subscriptions;
  Platform::UI::Bindings _bindings;  // last: ends first
};

}  // namespace Korvane::Dashboard
