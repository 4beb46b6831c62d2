#pragma once

#include <array>
#include <memory>

#include <QString>

#include "AppLogic/Dashboard/SyncResolveConflictViewModel.h"
#include "Core/Event.h"
#include "Platform.UI/Bindings.h"
#include "UI.Controls/Dialogs/ConfirmDialog.h"

class QLabel;
class QWidget;

namespace Korvane::Dashboard {
class DashboardItem;
}

namespace Korvane::Sync {

// The local and the remote version of a design in conflict side by side, as design cards; the
// user keeps the selected one, or both.
class SyncResolveConflictDialog : public UI::Controls::ContentDialogBase {
  Q_OBJECT
public:
  static constexpr double kColumnSpacing = 4.0;
  static constexpr double kDialogPaddingTop = 18.0;
  static constexpr double kDialogPadding = 24.0;
  static constexpr double kDialogMaxWidth = 668.0;
  static constexpr double kBorderWidth = 1.0;

  explicit SyncResolveConflictDialog(std::shared_ptr<Dashboard::SyncResolveConflictViewModel> viewModel);

  // "Modified {time}" in the short date and time of the current locale.
  static QString FormatModifiedAt(const DateTimeOffset& time);
  // Selects a card as a click on it does (index 0 the local version).
  void SelectCard(int index);

  Event<ModelCore::SyncConflictResolutionStrategy> StrategySelected;

  QLabel* LocalHeaderText;
  QLabel* RemoteHeaderText;
  QLabel* LocalModifiedText;
  QLabel* RemoteModifiedText;
  QLabel* LocalNewerBadge;
  QLabel* RemoteNewerBadge;
  QWidget* CardGrid;
  std::array<Dashboard::DashboardItem*, 2> Cards{};

  // As wide as the dialog may be; the window may make it narrower, and the cards follow.
  QSize sizeHint() const override;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void UpdateHeaders();
  void UpdateCards();
  void UpdateSelection();
  void LayOutCards(int dialogWidth);

  std::shared_ptr<Dashboard::SyncResolveConflictViewModel> _viewModel;
  std::vector<Subscription> _subscriptions;
  std::array<Subscription, 2> _cardChanges;
  Platform::UI::Bindings _bindings;
};

}  // namespace Korvane::Sync
