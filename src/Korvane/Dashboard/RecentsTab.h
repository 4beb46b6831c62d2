#pragma once

#include <memory>

#include "AppLogic/Dashboard/RecentsTabViewModel.h"
#include "Core/Task.h"
#include "Korvane/Dashboard/CardGrid.h"
#include "Platform/UI/Bindings.h"
#include "Platform/UI/ObservableVectorListModel.h"
#include "Platform/UI/Page.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace Korvane::Dashboard {

// The recents tab page: the newest designs as cards, the empty state and the survey banner.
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

  QLabel* TitleText;
  QWidget* SurveyBanner;
  QLabel* RecentDesignsHeader;
  CardGrid* RecentDesigns;
  QWidget* EmptyState;
  QPushButton* StartDesigningButton;
  QMenu* CardMenu;
  QAction *OpenMenuItem, *RenameMenuItem, *DeleteMenuItem;

protected:
  void OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) override;
  void OnNavigatedFrom(const Platform::UI::NavigationEventArgs& args) override;

private:
  void BindViewModel();
  void Activate();
  FireAndForget OpenSurvey();

  std::shared_ptr<RecentsTabViewModel> _viewModel;
  Platform::UI::ObservableVectorListModel<std::shared_ptr<DashboardItemProjectViewModel>>* _model;
  std::shared_ptr<DashboardItemProjectViewModel> _menuCard;
  bool _isShown = false;
  Platform::UI::Bindings _bindings;  // last: ends first
};

}  // namespace Korvane::Dashboard
