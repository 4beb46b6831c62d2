#pragma once

#include <memory>
#include <optional>
#include <string>

#include "AppLogic/App/INavigationFrame.h"
#include "AppLogic/Dashboard/LearnTabViewModel.h"
#include "Core/Task.h"
#include "Platform.UI/Bindings.h"
#include "Platform.UI/Page.h"

class QLabel;

namespace Korvane::Dashboard {

class LearnItemGrid;

// The page of the three learn tabs: the active list's items as cards under a header. A click
// performs the item's action.
class LearnTab : public Platform::UI::Page {
  Q_OBJECT
public:
  static constexpr const char* kPageType = "LearnTab";
  static constexpr double kItemMinWidth = 305.0;
  static constexpr int kItemSpacing = 12;

  explicit LearnTab(QWidget* parent = nullptr);
  ~LearnTab() override;

  std::shared_ptr<LearnTabViewModel> ViewModel() const { return _viewModel; }
  void SetViewModel(std::shared_ptr<LearnTabViewModel> viewModel);

  // Opens the item's page or video, restarts onboarding, opens the editor for the tutorial, or
  // shows the item's sub-links dialog. `rootFrame` may be none: then nothing is navigated.
  static Task<void> PerformDashboardItemAction(DashboardContentItem item, App::INavigationFrame* rootFrame);
  // Fails for no sub-type.
  static QString GetHeaderText(std::optional<LearnSubtype> subType);
  // The slot width of one card for the grid's content width: as many columns of at least
  // kItemMinWidth plus spacing as fit, sharing the width.
  static double CalculateCardWidth(double contentWidth);

  App::INavigationFrame* RootFrame() const { return _rootFrame; }
  FireAndForget OnGridViewItemClick(DashboardContentItemPtr item);
  void OnGridViewSizeChanged();

  QLabel* HeaderText;
  LearnItemGrid* GridView;

protected:
  void OnNavigatedTo(const Platform::UI::NavigationEventArgs& args) override;
  void OnNavigatedFrom(const Platform::UI::NavigationEventArgs& args) override;

private:
  App::INavigationFrame* _rootFrame = nullptr;
  std::shared_ptr<LearnTabViewModel> _viewModel;
  std::vector<Subscription> _subscriptions;
  Platform::UI::Bindings _bindings;  // last: ends first
};

}  // namespace Korvane::Dashboard
